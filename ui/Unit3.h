#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// The about window: what the program is for and which version it is.
class TForm3 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    void FormCreate();
    void FormClose();
    void SpeedButton4Click();

    QToolButton *SpeedButton4;
    QLabel *Image1;
    QLabel *versionlbl;
    QPlainTextEdit *AboutInfo;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_shownBefore = false;
};

extern TForm3 *Form3;
