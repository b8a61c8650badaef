/*
 * Builds the main window and ties its controls to the roster and the data file. The constructor
 * makes the controls and hands the grid's store and a way to set the description to the global
 * Roster; FormCreate then loads the file into them. Buttons and menu items act on the grid's
 * selected row, or open Form2 and Form3 over this form. Closing the form or ending the session
 * saves the file, and a failed save is reported. createForms() and destroyForms() govern the life
 * of all three forms.
 */
#include "Unit1.h"

#include "CellText.h"
#include "Clipboard.h"
#include "DataFile.h"
#include "ExceptionBox.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Roster.h"
#include "Startup.h"
#include "Unit2.h"
#include "Unit3.h"

#include <algorithm>
#include <cstdio>

TForm1 *Form1 = nullptr;

namespace {

// The file on disk was not the one loaded: another program changed it, and
// its version was kept before the save replaced it.
std::u16string changedFileText(const std::string &keptAs)
{
    const std::u16string file = cellText(DataFile.name());
    return file + u" was changed by another program while Korvendel ran. That version is kept as " + cellText(keptAs)
        + u"; " + file + u" now holds the roster shown here.";
}

} // namespace

// Members are built in the order the class declares them, and each control takes its parent as an
// argument, so a parent such as GroupBox1, File1 or PopupMenu1 must be declared before its
// children.
TForm1::TForm1()
    : Form(FormKind::Main, u"", {322, 338}, Black)
    , SpeedButton4(*this, u"Close", "close", {248, 304, 65, 25})
    , Image1(*this, "logo", {8, 294, 104, 39}, u"Korvendel logo")
    , GroupBox1(*this, u"", {8, 8, 305, 281})
    , PlayerGrid(GroupBox1, {16, 24, 273, 100})
    , SpeedButton1(GroupBox1, u"New   ", "new", {48, 136, 65, 25})
    , SpeedButton2(GroupBox1, u"Edit    ", "edit", {120, 136, 65, 25})
    , SpeedButton3(GroupBox1, u"Delete", "delete", {192, 136, 65, 25})
    , Label3(GroupBox1, u"Description:", {16, 168, 56, 13})
    , Description(GroupBox1, {16, 184, 273, 81}, ScrollBars::Vertical)
    , File1(*this, u"&File")
    , Exit1(File1, u"E&xit")
    , Help1(*this, u"&Help")
    , About1(Help1, u"&About")
    , PopupMenu1(*this)
    , CopyICQNumber1(PopupMenu1, u"Copy Cell")
{
    GroupBox1.setTextColour({0, 185, 185});
    // The box has no title on screen; to a screen reader it is the roster.
    GroupBox1.setAccessibleName(u"Roster");
    PlayerGrid.setAccessibleName(u"Players");
    // NextRow is the row the next record would get, and records start at row 1: with NextRow 4
    // there are 3 records. The max() keeps the count from going below 0 while NextRow is still 0.
    PlayerGrid.setRecordCount([] { return std::max(NextRow - 1, 0); });
    PlayerGrid.setPopupMenu(PopupMenu1);
    Description.setReadOnly(true);
    Label3.setFocusControl(Description);
    // The grid comes directly after the description in the tab order, although it was created
    // first.
    setTabOrder(Description, PlayerGrid);

    SpeedButton1.onClick = guarded(this, &TForm1::SpeedButton1Click);
    SpeedButton2.onClick = guarded(this, &TForm1::SpeedButton2Click);
    SpeedButton3.onClick = guarded(this, &TForm1::SpeedButton3Click);
    SpeedButton4.onClick = guarded(this, &TForm1::SpeedButton4Click);
    // The menu's Exit and the Close button share one handler, so both go through close().
    Exit1.onClick = guarded(this, &TForm1::SpeedButton4Click);
    About1.onClick = guarded(this, &TForm1::About1Click);
    CopyICQNumber1.onClick = guarded(this, &TForm1::CopyICQNumber1Click);
    onShow = [this] { FormShow(); };
    onClose = [this](CloseAction &action) { FormClose(action); };

    // Roster keeps a pointer into this form and a function that uses it, so neither may be used
    // once the form is deleted.
    Roster.PlayerGrid = &PlayerGrid.store();
    Roster.setDescription = [this](std::string_view text) { Description.setText(descriptionText(text)); };
    PlayerGrid.store().onSelectCell = guarded(this, &TForm1::PlayerGridSelectCell);
}

void TForm1::FormCreate()
{
    setProgramStrings();
    setApplicationTitle(Title);
    setCaption(applicationTitle());
    openDataFile();
    writeHeaderRow();
}

void TForm1::FormShow()
{
    PlayerGrid.setFocus();
}

// The action is left as it came when the save succeeds. When it throws, None keeps the window
// open, so the roster on screen is not lost and the user can try again. A returned name means that
// another program had changed the file and its version was kept under that name.
void TForm1::FormClose(CloseAction &action)
{
    try {
        const std::string changedKeptAs = SaveDataFile();
        if (!changedKeptAs.empty()) {
            showMessageBox(u"Information", changedFileText(changedKeptAs), MessageIcon::Information);
        }
    } catch (const std::exception &error) {
        action = CloseAction::None;
        showException(error);
    }
}

// Makes the window behave as a modal one without a nested message loop: the call returns at once,
// and this form takes no input until it is enabled again.
void TForm1::showOver(Form &window)
{
    window.showOwnedBy(*this);
    setEnabled(false);
}

void TForm1::SpeedButton1Click()
{
    // EditMode tells Form2 what it is opened for, 0 for a new player and 1 for the selected one,
    // so it must be set before the window is shown.
    EditMode = 0;
    showOver(*Form2);
}

void TForm1::SpeedButton2Click()
{
    // The selection may lie on a row without a record, for example in an empty roster, so the row
    // is checked before the edit window opens.
    const int row = PlayerGrid.store().selection().top;
    if (rowHoldsRecord(row)) {
        EditMode = 1;
        showOver(*Form2);
    } else {
        showMessageBox(u"Information", u"Select a player to edit, then try again.", MessageIcon::Information);
    }
}

void TForm1::SpeedButton3Click()
{
    const int row = PlayerGrid.store().selection().top;
    if (rowHoldsRecord(row)) {
        deletePlayer(row);
    } else {
        // Below the last record there is nothing to delete; NextRow stays.
        showMessageBox(u"Information", u"Select a player to delete, then try again.", MessageIcon::Information);
    }
}

void TForm1::SpeedButton4Click()
{
    close();
}

void TForm1::About1Click()
{
    showOver(*Form3);
}

void TForm1::CopyICQNumber1Click()
{
    // Copies a single cell, the top left one of the selection.
    const GridStore::Rect selection = PlayerGrid.store().selection();
    setClipboardText(cellText(PlayerGrid.store().cell(selection.left, selection.top)));
}

void TForm1::PlayerGridSelectCell(int, int row)
{
    // Column 3 of the row holds the description, whichever column was selected.
    Description.setText(descriptionText(PlayerGrid.store().cell(3, row)));
}

// Tells the user about a file that could not be read whole, and keeps a copy of it before a later
// save can replace it. Does nothing when the load found no damage.
void TForm1::keepDamagedFile()
{
    if (!Damage.damaged) {
        return;
    }
    const std::u16string file = cellText(DataFile.name());
    try {
        // The :: is needed: without it the name would mean this method and not the function that
        // makes the copy. An empty name means there is nothing to report.
        const std::string keptAs = ::keepDamagedFile();
        if (keptAs.empty()) {
            return;
        }
        showMessageBox(u"Information",
                       file + u" could not be read whole. The file as it was is kept as " + cellText(keptAs)
                           + u"; closing the program saves the roster shown here as " + file + u".",
                       MessageIcon::Information);
    } catch (const std::exception &error) {
        showMessageBox(applicationTitle(),
                       file + u" could not be read whole, and no copy of it could be kept: "
                           + exceptionText(error.what()) + u" It is not replaced until a copy can be kept.",
                       MessageIcon::Error);
    }
}

// Saves as FormClose does, but writes to stderr instead of opening a message box, which would wait
// for an answer while the session ends. The result tells the caller whether the roster was saved.
bool TForm1::saveForSessionEnd()
{
    try {
        const std::string changedKeptAs = SaveDataFile();
        if (!changedKeptAs.empty()) {
            // %s needs bytes, so the UTF-16 text is converted; the temporary strings live until
            // the call is done.
            std::fprintf(stderr, "%s: %s\n", Title.c_str(), cellBytes(changedFileText(changedKeptAs)).c_str());
        }
        return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s could not be saved: %s\n", Title.c_str(), DataFile.name().c_str(),
                     cellBytes(exceptionText(error.what())).c_str());
        return false;
    }
}

// Each global pointer is set before its FormCreate runs. The damage report comes last, because
// Form1's FormCreate opens the data file and all three forms should exist when a message box lets
// events through.
void createForms()
{
    Form1 = new TForm1;
    guarded(Form1, &TForm1::FormCreate)();
    Form2 = new TForm2;
    guarded(Form2, &TForm2::FormCreate)();
    Form3 = new TForm3;
    guarded(Form3, &TForm3::FormCreate)();
    Form1->keepDamagedFile();
}

// Deletes in the reverse order of creation, so Form1, over which the others are shown, goes last.
// The pointers are then cleared, which makes a second call harmless.
void destroyForms()
{
    delete Form3;
    delete Form2;
    delete Form1;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}
