#include "Unit2.h"

#include "Application.h"
#include "CellText.h"
#include "ChoiceListAccessible.h"
#include "Globals.h"
#include "GridView.h"
#include "Look.h"
#include "LongText.h"
#include "MessageBox.h"
#include "Roster.h"
#include "Unit1.h"
#include "WindowFrame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <optional>

TForm2 *Form2 = nullptr;

namespace {

// Cuts what is typed or pasted at eight characters, keeping its first part,
// while a longer number loaded from the data file is still shown and saved
// whole.
class TypedLengthLimit : public QValidator
{
public:
    TypedLengthLimit(QLineEdit *edit, int limit)
        : QValidator(edit)
        , m_limit(limit)
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_text = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        const qsizetype excess = input.size() - std::max<qsizetype>(m_limit, m_text.size());
        if (excess <= 0) {
            return Acceptable;
        }
        // What was put in ends at the cursor; none of it fits when the cut
        // leaves the text as it was.
        if (pos < excess) {
            return Invalid;
        }
        input.remove(pos - excess, excess);
        pos -= int(excess);
        return input == m_text ? Invalid : Acceptable;
    }

private:
    int m_limit;
    QString m_text;
};

// Puts a loaded text in a box with a TypedLengthLimit. The validator judges
// a new text before textChanged tells it the length, so it would find a
// longer loaded number too long, and QLineEdit stops refusing typed
// characters once its text has been judged invalid.
void setLoadedText(QLineEdit *edit, const QString &text)
{
    const QValidator *limit = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(limit);
}

void setBlackText(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
}

// The bytes to store for a field: those it was shown with while the user
// has not changed it, else what was typed, as UTF-8. A box's text is no guide:
// it differs from the shown bytes whenever they are not UTF-8.
std::string fieldBytes(const QLineEdit *edit, const std::string &shownBytes)
{
    return edit->isModified() ? cellBytes(edit->text()) : shownBytes;
}

// The description as typed: toPlainText() would turn a no-break space into a
// blank and a U+2028 into a line break. Only the breaks between the
// document's blocks are line breaks.
QString typedDescription(const QPlainTextEdit *memo)
{
    return memo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Why a field cannot go into the data file, where a comma ends the name and
// the ICQ number and the character 0x1A ends the file; nothing when it can.
std::optional<QString> refusal(const QString &name, const QString &icq, const QString &description)
{
    const QChar endOfFile(0x1A);
    if (name.contains(QLatin1Char(','))) {
        return QStringLiteral("A player's name cannot contain a comma");
    }
    if (icq.contains(QLatin1Char(','))) {
        return QStringLiteral("An ICQ number cannot contain a comma");
    }
    if (name.contains(endOfFile) || icq.contains(endOfFile) || description.contains(endOfFile)) {
        return QStringLiteral("A player's fields cannot contain the control character 1A (hex)");
    }
    return std::nullopt;
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // A dialog, not modal: the window manager keeps it above the main window
    // it is shown over (TForm1::showOver).
    setWindowTitle(QStringLiteral("New Character"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(233, 272);
    setFrameFunctions(this, FrameFunctions::MoveOnly);
    setBlackBackground(this);

    SpeedButton4 = makeSpeedButton(this, QStringLiteral("Close"), QStringLiteral("close"), QRect(160, 239, 65, 25));
    SpeedButton1 = makeSpeedButton(this, QStringLiteral("Save"), QStringLiteral("save"), QRect(88, 239, 65, 25));

    GroupBox1 = new QGroupBox(QStringLiteral(" Charecter Information "), this);
    GroupBox1->setGeometry(8, 8, 217, 225);
    setTextColour(GroupBox1, QColor(0, 187, 187));

    Label1 = makeLabel(GroupBox1, QStringLiteral("Player Name:"), QRect(8, 32, 63, 13), Qt::AlignRight);
    Label2 = makeLabel(GroupBox1, QStringLiteral("ICQ Number:"), QRect(10, 56, 61, 13), Qt::AlignRight);
    Label4 = makeLabel(GroupBox1, QStringLiteral("Category:"), QRect(26, 80, 45, 13), Qt::AlignRight);
    Label3 = makeLabel(GroupBox1, QStringLiteral("Description:"), QRect(8, 124, 56, 13), Qt::AlignLeft);

    Bevel1 = new QFrame(GroupBox1);
    Bevel1->setGeometry(8, 104, 201, 10);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setGeometry(80, 24, 129, 21);
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setGeometry(80, 48, 129, 21);
    Edit2->setValidator(new TypedLengthLimit(Edit2, 8));

    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setGeometry(80, 72, 129, 21);
    ComboBox1->setEditable(false);
    for (const std::string &name : CategoryNames) {
        ComboBox1->addItem(QString::fromStdString(name));
    }
    ComboBox1->model()->sort(0);

    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setGeometry(8, 144, 201, 73);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);

    for (QWidget *field : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2),
                           static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(Memo1)}) {
        setBlackText(field);
    }
    // Each label names its field to a screen reader.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label4->setBuddy(ComboBox1);
    describeChoiceList(ComboBox1);
    Label3->setBuddy(Memo1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, ComboBox1);
    setTabOrder(ComboBox1, Memo1);

    // A change however it comes, typed, pasted or set by a screen reader,
    // marks a field changed; the texts a show puts there are unmarked after.
    for (QLineEdit *edit : {Edit1, Edit2}) {
        connect(edit, &QLineEdit::textChanged, edit, [edit] { edit->setModified(true); });
    }

    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, &TForm2::SpeedButton1Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded(this, &TForm2::SpeedButton4Click));

    Roster.categories.clear();
    for (int i = 0; i < ComboBox1->count(); ++i) {
        Roster.categories.push_back(cellBytes(ComboBox1->itemText(i)));
    }
}

void TForm2::FormCreate()
{
    fillRoster();
}

void TForm2::FormShow()
{
    Edit1->setFocus();
    if (EditMode == 0) {
        setWindowTitle(QStringLiteral("New Character"));
        m_shown = Shown{};
        setLongPlainText(Memo1, QString());
        Edit1->clear();
        Edit2->clear();
        ComboBox1->setCurrentIndex(0);
        return;
    }
    setWindowTitle(QStringLiteral("Edit Character"));
    const GridStore &grid = Form1->PlayerGrid->store();
    const int row = grid.selection().top;
    m_shown = Shown{std::string(grid.cell(0, row)), std::string(grid.cell(2, row)), std::string(grid.cell(3, row))};
    Edit1->setText(cellText(m_shown.name));
    ComboBox1->setCurrentIndex(categoryIndex(grid.cell(1, row)));
    setLoadedText(Edit2, cellText(m_shown.icq));
    Edit1->setModified(false);
    Edit2->setModified(false);
    setLongPlainText(Memo1, descriptionText(m_shown.description));
}

void TForm2::FormClose()
{
    Form1->setEnabled(true);
}

void TForm2::SpeedButton1Click()
{
    if (Edit1->text().isEmpty()) {
        showMessageBox(QStringLiteral("Error"), QStringLiteral("You have no name for this character"),
                       QMessageBox::Critical);
        return;
    }
    const bool descriptionTyped = Memo1->document()->isModified();
    if (descriptionTyped) {
        // What was typed goes with the whole of a long text, not the part in so far.
        finishLongText(Memo1);
    }
    const QString typed = descriptionTyped ? typedDescription(Memo1) : QString();
    if (const auto reason = refusal(Edit1->text(), Edit2->text(), typed)) {
        showMessageBox(QStringLiteral("Error"), *reason, QMessageBox::Critical);
        return;
    }
    if (Edit2->text().isEmpty()) {
        Edit2->setText(QStringLiteral("none"));
    }

    std::string name = fieldBytes(Edit1, m_shown.name);
    std::string category = categoryName(ComboBox1->currentIndex());
    std::string icq = fieldBytes(Edit2, m_shown.icq);
    std::string description = descriptionTyped ? descriptionBytes(typed) : m_shown.description;
    if (EditMode == 0) {
        addPlayer(std::move(name), std::move(category), std::move(icq), std::move(description));
    } else {
        const int row = Form1->PlayerGrid->store().selection().top;
        replacePlayer(row, std::move(name), std::move(category), std::move(icq), std::move(description));
    }

    Edit1->clear();
    Edit2->clear();
    ComboBox1->setCurrentIndex(0);
    setLongPlainText(Memo1, QString());
    m_shown = Shown{};
    close();
    Form1->setEnabled(true);
}

void TForm2::SpeedButton4Click()
{
    close();
}

void TForm2::showEvent(QShowEvent *event)
{
    if (!m_shownBefore) {
        m_shownBefore = true;
        centreOnScreen(this);
    }
    QWidget::showEvent(event);
    // Restoring the window after it was minimised is no new show: what was
    // typed in it stays.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TForm2::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}
