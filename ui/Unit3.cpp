/*
 * Fills the about window and hands control back to the main window when it closes. The constructor
 * builds the text from one table of lines, in two forms: with line breaks for display and as
 * running text for screen readers. The version label keeps its placeholder until FormCreate runs.
 * Form1 must exist by the time the window closes.
 */
#include "Unit3.h"

#include "CellText.h"
#include "ExceptionBox.h"
#include "Globals.h"
#include "Unit1.h"

#include <array>
#include <string_view>

TForm3 *Form3 = nullptr;

namespace {

constexpr std::array<std::u16string_view, 14> aboutLines = {
    u"",
    u"This Program was designed to keep record",
    u"of players stats for the game Ultima Online.",
    u"",
    u"Korvendel keeps the names, categories,",
    u"ICQ numbers and notes of the players",
    u"you meet, in one file of your own.",
    u"",
    u"Written and kept up by the",
    u"Korvendel developers.",
    u"",
    u"Found a problem? Report it on the",
    u"project's issue tracker, with the",
    u"steps that show it. Thank you!",
};

// The lines joined by `separator`, the empty ones left out when asked.
std::u16string joined(std::u16string_view separator, bool keepEmpty)
{
    std::u16string text;
    // A flag, not a test for empty text: the table starts with an empty line, so with keepEmpty
    // the text is still empty at the second line, which needs its separator to keep the blank line
    // on top.
    bool first = true;
    for (const std::u16string_view line : aboutLines) {
        if (line.empty() && !keepEmpty) {
            continue;
        }
        if (!first) {
            text += separator;
        }
        text += line;
        first = false;
    }
    return text;
}

} // namespace

TForm3::TForm3()
    : Form(FormKind::Dialog, u"About", {370, 252}, Black)
    , SpeedButton4(*this, u"Close", "close", {296, 219, 65, 25})
    , Image1(*this, "about", {8, 16, 118, 195}, u"Korvendel picture")
    , versionlbl(*this, u"Version Info...", {8, 232, 65, 13})
    , AboutInfo(*this, {144, 16, 217, 193}, ScrollBars::None)
{
    versionlbl.setTextColour(White);
    AboutInfo.setReadOnly(true);
    AboutInfo.setColours({0, 255, 255}, Black);
    AboutInfo.setText(joined(u"\n", true));
    AboutInfo.setAccessibleName(u"About Korvendel");
    // The box opens on its empty first line, which is all a screen reader
    // would read of it: its description carries the text.
    AboutInfo.setAccessibleDescription(joined(u" ", false));

    SpeedButton4.onClick = guarded(this, &TForm3::SpeedButton4Click);
    onClose = [this](CloseAction &) { FormClose(); };
}

void TForm3::FormCreate()
{
    versionlbl.setText(cellText("Version: " + Version + " [" + BuildDate + "]"));
}

// Hooked to onClose, this undoes the disabling done by TForm1::showOver; without it the main
// window would stay disabled.
void TForm3::FormClose()
{
    Form1->setEnabled(true);
}

void TForm3::SpeedButton4Click()
{
    close();
}
