#include "Unit1.h"

#include "Application.h"
#include "CellText.h"
#include "Clipboard.h"
#include "Globals.h"
#include "GridAccessible.h"
#include "GridView.h"
#include "Look.h"
#include "LongText.h"
#include "MessageBox.h"
#include "Roster.h"
#include "DataFile.h"
#include "Startup.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowFrame.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdio>

TForm1 *Form1 = nullptr;

namespace {

// The file on disk was not the one loaded: another program changed it, and
// its version was kept before the save replaced it.
QString changedFileText(const std::string &keptAs)
{
    return QStringLiteral("%1 was changed by another program while Korvendel ran. That version is kept as %2; "
                          "%1 now holds the roster shown here.")
        .arg(cellText(DataFile.name()), cellText(keptAs));
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    auto *client = new QWidget(this);
    client->setFixedSize(322, 338);
    setBlackBackground(client);
    setCentralWidget(client);

    SpeedButton4 = makeSpeedButton(client, QStringLiteral("Close"), QStringLiteral("close"), QRect(248, 304, 65, 25));

    Image1 = new QLabel(client);
    Image1->setGeometry(8, 294, 104, 39);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(picture(QStringLiteral("logo")).pixmap(QSize(104, 39)));
    Image1->setAccessibleName(QStringLiteral("Korvendel logo"));

    GroupBox1 = new QGroupBox(client);
    GroupBox1->setGeometry(8, 8, 305, 281);
    setBlackBackground(GroupBox1);
    setTextColour(GroupBox1, QColor(0, 185, 185));
    // The box has no title on screen; to a screen reader it is the roster.
    GroupBox1->setAccessibleName(QStringLiteral("Roster"));

    PlayerGrid = new GridView(GroupBox1);
    PlayerGrid->setGeometry(16, 24, 273, 100);
    PlayerGrid->setAccessibleName(QStringLiteral("Players"));
    PlayerGrid->recordCount = [] { return std::max(NextRow - 1, 0); };

    SpeedButton1 = makeSpeedButton(GroupBox1, QStringLiteral("New   "), QStringLiteral("new"), QRect(48, 136, 65, 25));
    SpeedButton2 =
        makeSpeedButton(GroupBox1, QStringLiteral("Edit    "), QStringLiteral("edit"), QRect(120, 136, 65, 25));
    SpeedButton3 =
        makeSpeedButton(GroupBox1, QStringLiteral("Delete"), QStringLiteral("delete"), QRect(192, 136, 65, 25));

    Label3 = makeLabel(GroupBox1, QStringLiteral("Description:"), QRect(16, 168, 56, 13));

    Description = new QPlainTextEdit(GroupBox1);
    Description->setGeometry(16, 184, 273, 81);
    Description->setReadOnly(true);
    Description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Description->viewport()->setCursor(Qt::ArrowCursor);
    Description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette descriptionPalette = Description->palette();
    descriptionPalette.setColor(QPalette::Base, Qt::white);
    descriptionPalette.setColor(QPalette::Text, Qt::black);
    Description->setPalette(descriptionPalette);
    Label3->setBuddy(Description);
    setTabOrder(Description, PlayerGrid);

    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    Exit1 = fileMenu->addAction(QStringLiteral("E&xit"));
    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    About1 = helpMenu->addAction(QStringLiteral("&About"));

    PopupMenu1 = new QMenu(this);
    CopyICQNumber1 = PopupMenu1->addAction(QStringLiteral("Copy Cell"));

    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, &TForm1::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded(this, &TForm1::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded(this, &TForm1::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded(this, &TForm1::SpeedButton4Click));
    connect(Exit1, &QAction::triggered, this, guarded(this, &TForm1::SpeedButton4Click));
    connect(About1, &QAction::triggered, this, guarded(this, &TForm1::About1Click));
    connect(CopyICQNumber1, &QAction::triggered, this, guarded(this, &TForm1::CopyICQNumber1Click));
    connect(PlayerGrid, &GridView::contextMenuRequested, PopupMenu1,
            [this](const QPoint &globalPos) { PopupMenu1->popup(globalPos); });

    Roster.PlayerGrid = &PlayerGrid->store();
    Roster.setDescription = [this](std::string_view text) { setLongPlainText(Description, descriptionText(text)); };
    PlayerGrid->store().onSelectCell = [this](int col, int row) { PlayerGridSelectCell(col, row); };

    setFixedSize(sizeHint());
    setFrameFunctions(this, FrameFunctions::MoveMinimiseClose);
}

void TForm1::FormCreate()
{
    setProgramStrings();
    setApplicationTitle(Title);
    setWindowTitle(applicationTitle());
    openDataFile();
    writeHeaderRow();
}

void TForm1::FormShow()
{
    PlayerGrid->setFocus();
}

void TForm1::FormClose(QCloseEvent *event)
{
    try {
        const std::string changedKeptAs = SaveDataFile();
        if (!changedKeptAs.empty()) {
            showMessageBox(QStringLiteral("Information"), changedFileText(changedKeptAs), QMessageBox::Information);
        }
        event->accept();
        emit closed();
    } catch (const std::exception &error) {
        event->ignore();
        showException(error);
    }
}

void TForm1::showEvent(QShowEvent *event)
{
    if (!m_shownBefore) {
        m_shownBefore = true;
        centreOnScreen(this);
    }
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TForm1::showOver(QWidget *window)
{
    // Transient for this window, so the window manager keeps the dialog on
    // top: a click on this disabled window must not bury it. (A child widget
    // would be disabled along with this window.)
    window->winId();
    window->windowHandle()->setTransientParent(windowHandle());
    window->show();
    window->raise();
    window->activateWindow();
    setEnabled(false);
}

void TForm1::SpeedButton1Click()
{
    EditMode = 0;
    showOver(Form2);
}

void TForm1::SpeedButton2Click()
{
    const int row = PlayerGrid->store().selection().top;
    if (rowHoldsRecord(row)) {
        EditMode = 1;
        showOver(Form2);
    } else {
        showMessageBox(QStringLiteral("Information"), QStringLiteral("Select a player to edit, then try again."),
                       QMessageBox::Information);
    }
}

void TForm1::SpeedButton3Click()
{
    const int row = PlayerGrid->store().selection().top;
    if (rowHoldsRecord(row)) {
        deletePlayer(row);
    } else {
        // Below the last record there is nothing to delete; NextRow stays.
        showMessageBox(QStringLiteral("Information"), QStringLiteral("Select a player to delete, then try again."),
                       QMessageBox::Information);
    }
}

void TForm1::SpeedButton4Click()
{
    close();
}

void TForm1::About1Click()
{
    showOver(Form3);
}

void TForm1::CopyICQNumber1Click()
{
    const GridStore::Rect selection = PlayerGrid->store().selection();
    setClipboardText(cellText(PlayerGrid->store().cell(selection.left, selection.top)));
}

void TForm1::PlayerGridSelectCell(int, int row)
{
    setLongPlainText(Description, descriptionText(PlayerGrid->store().cell(3, row)));
}

void TForm1::keepDamagedFile()
{
    if (!Damage.damaged) {
        return;
    }
    const QString file = cellText(DataFile.name());
    try {
        const std::string keptAs = ::keepDamagedFile();
        if (keptAs.empty()) {
            return;
        }
        showMessageBox(QStringLiteral("Information"),
                       QStringLiteral("%1 could not be read whole. The file as it was is kept as %2; "
                                      "closing the program saves the roster shown here as %1.")
                           .arg(file, cellText(keptAs)),
                       QMessageBox::Information);
    } catch (const std::exception &error) {
        showMessageBox(applicationTitle(),
                       QStringLiteral("%1 could not be read whole, and no copy of it could be kept: %2 "
                                      "It is not replaced until a copy can be kept.")
                           .arg(file, exceptionText(error.what())),
                       QMessageBox::Critical);
    }
}

bool TForm1::saveForSessionEnd()
{
    try {
        const std::string changedKeptAs = SaveDataFile();
        if (!changedKeptAs.empty()) {
            std::fprintf(stderr, "%s: %s\n", Title.c_str(), changedFileText(changedKeptAs).toLocal8Bit().constData());
        }
        return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s could not be saved: %s\n", Title.c_str(), DataFile.name().c_str(),
                     exceptionText(error.what()).toLocal8Bit().constData());
        return false;
    }
}

void createForms()
{
    installAccessibility();
    Form1 = new TForm1;
    guarded(Form1, &TForm1::FormCreate)();
    Form2 = new TForm2;
    guarded(Form2, &TForm2::FormCreate)();
    Form3 = new TForm3;
    guarded(Form3, &TForm3::FormCreate)();
    Form1->keepDamagedFile();
}

void destroyForms()
{
    delete Form3;
    delete Form2;
    delete Form1;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}
