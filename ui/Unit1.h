#pragma once

#include <QMainWindow>

class GridView;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The main window: the roster grid, the selected record's description and
// the commands. Closing it saves the data file and ends the program.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    void FormCreate();
    void FormShow();
    // Saves; a failed save is shown and keeps the window open.
    void FormClose(QCloseEvent *event);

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

    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QLabel *Image1;
    QGroupBox *GroupBox1;
    GridView *PlayerGrid;
    QLabel *Label3;
    QPlainTextEdit *Description;
    QAction *Exit1;
    QAction *About1;
    QMenu *PopupMenu1;
    QAction *CopyICQNumber1;

signals:
    // The window closed after its save: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Shows a secondary window and disables this one until that window closes.
    void showOver(QWidget *window);
    bool m_shownBefore = false;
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
