#pragma once

#include <QWidget>

#include <string>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The character editor: the one place where a record's fields are typed.
// EditMode says whether Save adds a record or replaces the selected one. Its
// ComboBox1 items are the category list the whole roster uses.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    void FormCreate();
    void FormShow();
    void FormClose();

    void SpeedButton1Click(); // Save
    void SpeedButton4Click(); // Close

    QToolButton *SpeedButton4;
    QToolButton *SpeedButton1;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label4;
    QFrame *Bevel1;
    QLabel *Label3;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QComboBox *ComboBox1;
    QPlainTextEdit *Memo1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The bytes of the record shown in edit mode, so that a field left as it
    // was shown is saved with the bytes it was loaded with.
    struct Shown
    {
        std::string name, icq, description;
    };
    Shown m_shown;
    bool m_shownBefore = false;
};

extern TForm2 *Form2;
