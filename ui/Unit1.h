#pragma once

#include "Form.h"
#include "GroupBox.h"
#include "Label.h"
#include "Memo.h"
#include "Menu.h"
#include "Picture.h"
#include "RosterGrid.h"
#include "SpeedButton.h"

// The main window: the roster grid, the selected record's description and
// the commands. Closing it saves the data file and ends the program.
class TForm1 : public Form
{
public:
    TForm1();

    void FormCreate();
    void FormShow();
    // Saves; a failed save is shown and keeps the window open.
    void FormClose(CloseAction &action);

    void SpeedButton1Click(); // New
    void SpeedButton2Click(); // Edit
    void SpeedButton3Click(); // Delete
    void SpeedButton4Click(); // Close, and File, Exit
    void About1Click();
    void CopyICQNumber1Click();
    void PlayerGridSelectCell(int col, int row);

    // After start-up: a data file that could not be read whole is kept under
    // a new name before anything replaces it, and the user is told where.
    void keepDamagedFile();
    // The desktop session ends or the program is told to terminate: save
    // without asking; a failure can only be reported on the error output.
    bool saveForSessionEnd();

    SpeedButton SpeedButton4;
    Picture Image1;
    GroupBox GroupBox1;
    RosterGrid PlayerGrid;
    SpeedButton SpeedButton1;
    SpeedButton SpeedButton2;
    SpeedButton SpeedButton3;
    Label Label3;
    Memo Description;
    Menu File1;
    MenuItem Exit1;
    Menu Help1;
    MenuItem About1;
    Menu PopupMenu1;
    MenuItem CopyICQNumber1;

private:
    // Shows a secondary window and disables this one until that window closes.
    void showOver(Form &window);
};

extern TForm1 *Form1;

// Creates the three windows in their fixed order, each creation handler
// relying on the ones before it: the strings and the load table, then the
// fill with the editor's category list, then the version label. What a
// handler raises is shown in the exception box and the start-up goes on.
// Then a damaged data file is kept and the user told where.
void createForms();
// Destroys them at the end, without their close handlers.
void destroyForms();
