#pragma once

#include "Bevel.h"
#include "ComboBox.h"
#include "Edit.h"
#include "Form.h"
#include "GroupBox.h"
#include "Label.h"
#include "Memo.h"
#include "SpeedButton.h"

#include <string>

// The character editor: the one place where a record's fields are typed.
// EditMode says whether Save adds a record or replaces the selected one. Its
// ComboBox1 items are the category list the whole roster uses.
class TForm2 : public Form
{
public:
    TForm2();

    void FormCreate();
    void FormShow();
    void FormClose();

    void SpeedButton1Click(); // Save
    void SpeedButton4Click(); // Close

    SpeedButton SpeedButton4;
    SpeedButton SpeedButton1;
    GroupBox GroupBox1;
    Label Label1;
    Label Label2;
    Label Label4;
    Label Label3;
    Bevel Bevel1;
    Edit Edit1;
    Edit Edit2;
    ComboBox ComboBox1;
    Memo Memo1;

private:
    // The bytes of the record shown in edit mode, so that a field left as it
    // was shown is saved with the bytes it was loaded with.
    struct Shown
    {
        std::string name, icq, description;
    };
    Shown m_shown;
};

extern TForm2 *Form2;
