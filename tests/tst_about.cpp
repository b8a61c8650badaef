/*
 * Opens the About window from the main window's Help menu and checks its version line, its text
 * and its place on the screen. The tests make a fresh Forms first and then work through Form1, the
 * main window, and Form3, the About window. The last test opens and closes the window four times
 * over one Forms, so that whatever one showing leaves behind would be found in the next.
 */
#include "FormsFixture.h"

#include <QTextBlock>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

class tst_About : public QObject
{
    Q_OBJECT

private slots:
    void versionFromFirstShow();
    void aboutText();
    void roundsLeaveMainWindowEnabled();
};

void tst_About::versionFromFirstShow()
{
    Forms forms(QByteArray{});
    // Read before the window is opened and again after it: the text is there from the start and
    // showing the window must not alter it.
    QCOMPARE(widgetOf(Form3->versionlbl)->text(), QStringLiteral("Version: 1.0 [20/03/98]"));
    QVERIFY(chooseMenu(widgetOf(*Form1), QStringLiteral("&Help"), QStringLiteral("&About")));
    QVERIFY(Form3->isVisible());
    QCOMPARE(widgetOf(*Form3)->windowTitle(), QStringLiteral("About"));
    QCOMPARE(widgetOf(*Form3)->size(), QSize(370, 252));
    QCOMPARE(widgetOf(Form3->versionlbl)->text(), QStringLiteral("Version: 1.0 [20/03/98]"));
    // Sized to its text: none of it is cut off.
    const QFontMetrics metrics(widgetOf(Form3->versionlbl)->font());
    QVERIFY(widgetOf(Form3->versionlbl)->width() >= metrics.horizontalAdvance(widgetOf(Form3->versionlbl)->text()));
    QVERIFY(widgetOf(*Form3)->rect().contains(widgetOf(Form3->versionlbl)->geometry()));
    QCOMPARE(widgetOf(Form3->versionlbl)->pos(), QPoint(8, 232));
    QVERIFY(centredOnScreen(widgetOf(*Form3)->frameGeometry().center(), widgetOf(*Form3)));
}

void tst_About::aboutText()
{
    Forms forms(QByteArray{});
    QVERIFY(chooseMenu(widgetOf(*Form1), QStringLiteral("&Help"), QStringLiteral("&About")));
    const QString before = widgetOf(Form3->AboutInfo)->toPlainText();
    const QStringList lines = before.split(QLatin1Char('\n'));
    // Four opening lines, then ten of credits: eight with text and two empty.
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.mid(0, 4),
             (QStringList{QString(), QStringLiteral("This Program was designed to keep record"),
                          QStringLiteral("of players stats for the game Ultima Online."), QString()}));
    // Eight credit lines in groups of three, two and three, one empty line
    // between groups.
    QString shape;
    for (const QString &line : lines.mid(4)) {
        shape += line.trimmed().isEmpty() ? QLatin1Char('-') : QLatin1Char('x');
    }
    QCOMPARE(shape, QStringLiteral("xxx-xx-xxx"));

    // Every line is seen whole, on one line of the box: nothing is hidden
    // past an edge.
    QTextDocument *document = widgetOf(Form3->AboutInfo)->document();
    // A block is one line of the text, so a count of 2 would mean that it was wrapped. It is
    // counted with the window open, as wrapping depends on the width of the box.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
    }
    QCOMPARE(widgetOf(Form3->AboutInfo)->verticalScrollBar()->maximum(), 0);
    QCOMPARE(widgetOf(Form3->AboutInfo)->horizontalScrollBar()->maximum(), 0);

    // Read-only: typing and pasting change nothing.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(widgetOf(Form3->AboutInfo), QStringLiteral("typed"));
    // The clipboard was filled above so that there is something to paste: with nothing in it this
    // step would prove nothing.
    QTest::keyClick(widgetOf(Form3->AboutInfo), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(widgetOf(Form3->AboutInfo), Qt::Key_Delete);
    QCOMPARE(widgetOf(Form3->AboutInfo)->toPlainText(), before);
}

void tst_About::roundsLeaveMainWindowEnabled()
{
    Forms forms(QByteArray{});
    QPoint firstPlace;
    for (int round = 1; round <= 4; ++round) {
        QVERIFY2(chooseMenu(widgetOf(*Form1), QStringLiteral("&Help"), QStringLiteral("&About")),
                 qPrintable(QString::number(round)));
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form1->isEnabled());
        QCOMPARE(widgetOf(Form3->versionlbl)->text(), QStringLiteral("Version: 1.0 [20/03/98]"));
        if (round == 1) {
            widgetOf(*Form3)->move(30, 20);
            // Read back after the move, not taken to be (30, 20). A window that centred itself
            // again in rounds 2 to 4 would fail the comparison.
            firstPlace = widgetOf(*Form3)->pos();
        } else {
            QCOMPARE(widgetOf(*Form3)->pos(), firstPlace);
        }
        // Rounds 1 and 3 end with the window's button, rounds 2 and 4 with close(): either way
        // must enable the main window again.
        if (round % 2) {
            clickOn(widgetOf(Form3->SpeedButton4));
        } else {
            Form3->close();
        }
        QVERIFY(!Form3->isVisible());
        QVERIFY2(Form1->isEnabled(), qPrintable(QString::number(round)));
    }
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
