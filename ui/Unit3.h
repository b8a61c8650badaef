#pragma once

#include "Form.h"
#include "Label.h"
#include "Memo.h"
#include "Picture.h"
#include "SpeedButton.h"

// The about window: what the program is for and which version it is.
class TForm3 : public Form
{
public:
    TForm3();

    void FormCreate();
    void FormClose();
    void SpeedButton4Click();

    SpeedButton SpeedButton4;
    Picture Image1;
    Label versionlbl;
    Memo AboutInfo;
};

extern TForm3 *Form3;
