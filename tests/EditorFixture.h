#pragma once

// What the editor tests share: a roster of three unlike records, the editor
// opened on a selection, and text put in its boxes as a user does.

#include "FormsFixture.h"

// Ann has a category, Bob a description of two lines with a comma, Cid no
// category, an ICQ number longer than the editor lets one type, and no
// description.
inline const QByteArray threeRecords = savedHeader
    + "Ann,0,111,first\xFF\r\n"
      "Bob,2,222,second line\r\nthird, with comma\xFF\r\n"
      "Cid,-1,1234567890,\xFF\r\n";

inline QByteArrayList rows(int count)
{
    QByteArrayList list;
    for (int row = 1; row <= count; ++row) {
        list.append(rowOf(row));
    }
    return list;
}

inline void open(const QString &mode, QPoint current, QPoint anchor)
{
    select(current, anchor);
    clickOn(mode == QLatin1String("new") ? widgetOf(Form1->SpeedButton1) : widgetOf(Form1->SpeedButton2));
    QVERIFY(Form2->isVisible());
}

// Puts text in a box the way a user does: typed, except characters no key
// types (U+001A), which come in through the clipboard.
template<typename Box>
void enter(Box *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
        return;
    }
    bool printable = true;
    for (const QChar c : text) {
        printable = printable && (c.isPrint() || c == QLatin1Char('\n'));
    }
    if (!printable) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(box, Qt::Key_Return);
        }
        for (const QChar c : lines.at(i)) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
}
