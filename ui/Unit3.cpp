#include "Unit3.h"

#include "Application.h"
#include "CellText.h"
#include "Globals.h"
#include "Look.h"
#include "Unit1.h"
#include "WindowFrame.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolButton>

TForm3 *Form3 = nullptr;

namespace {

const QStringList aboutLines = {
    QString(),
    QStringLiteral("This Program was designed to keep record"),
    QStringLiteral("of players stats for the game Ultima Online."),
    QString(),
    QStringLiteral("Korvendel keeps the names, categories,"),
    QStringLiteral("ICQ numbers and notes of the players"),
    QStringLiteral("you meet, in one file of your own."),
    QString(),
    QStringLiteral("Written and kept up by the"),
    QStringLiteral("Korvendel developers."),
    QString(),
    QStringLiteral("Found a problem? Report it on the"),
    QStringLiteral("project's issue tracker, with the"),
    QStringLiteral("steps that show it. Thank you!"),
};

} // namespace

TForm3::TForm3(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // A dialog, not modal: the window manager keeps it above the main window
    // it is shown over (TForm1::showOver).
    setWindowTitle(QStringLiteral("About"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(370, 252);
    setFrameFunctions(this, FrameFunctions::MoveOnly);
    setBlackBackground(this);

    SpeedButton4 = makeSpeedButton(this, QStringLiteral("Close"), QStringLiteral("close"), QRect(296, 219, 65, 25));

    Image1 = new QLabel(this);
    Image1->setGeometry(8, 16, 118, 195);
    Image1->setPixmap(picture(QStringLiteral("about")).pixmap(QSize(118, 195)));
    Image1->setAccessibleName(QStringLiteral("Korvendel picture"));

    versionlbl = new QLabel(QStringLiteral("Version Info..."), this);
    versionlbl->setGeometry(8, 232, 65, 13);
    setTextColour(versionlbl, Qt::white);

    AboutInfo = new QPlainTextEdit(this);
    AboutInfo->setGeometry(144, 16, 217, 193);
    AboutInfo->setReadOnly(true);
    // The lines fit the box without scroll bars; where the fallback font is
    // wider than the named one, a line wraps rather than being cut off.
    AboutInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    AboutInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AboutInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AboutInfo->document()->setDocumentMargin(1);
    QPalette palette = AboutInfo->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(0, 255, 255));
    AboutInfo->setPalette(palette);
    AboutInfo->setPlainText(aboutLines.join(QLatin1Char('\n')));
    AboutInfo->setAccessibleName(QStringLiteral("About Korvendel"));
    // The box opens on its empty first line, which is all a screen reader
    // would read of it: its description carries the text.
    AboutInfo->setAccessibleDescription(
        aboutLines.filter(QRegularExpression(QStringLiteral("."))).join(QLatin1Char(' ')));

    connect(SpeedButton4, &QToolButton::clicked, this, guarded(this, &TForm3::SpeedButton4Click));
}

void TForm3::FormCreate()
{
    versionlbl->setText(cellText("Version: " + Version + " [" + BuildDate + "]"));
    versionlbl->adjustSize();
}

void TForm3::FormClose()
{
    Form1->setEnabled(true);
}

void TForm3::SpeedButton4Click()
{
    close();
}

void TForm3::showEvent(QShowEvent *event)
{
    if (!m_shownBefore) {
        m_shownBefore = true;
        centreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void TForm3::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}
