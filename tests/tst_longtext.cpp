/*
 * Checks that setLongPlainText fills a text box at once when the text is short, and otherwise puts
 * in a first part before it returns and the rest as the event loop turns. The long cases therefore
 * wait, polling the length first and then comparing the contents. A later call on the same box
 * must win over a fill still under way.
 */
#include "LongText.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Lines of different lengths, with a character outside the BMP now and then.
QString longText(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QString(i % 97, QLatin1Char('a' + i % 26));
        if (i % 5 == 0) {
            text += QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

class tst_LongText : public QObject
{
    Q_OBJECT

private slots:
    void shortTextAtOnce();
    void longTextInSteps();
    void newTextReplacesOneComingIn();
    void undoTakesBackOnlyWhatWasTyped();
};

void tst_LongText::shortTextAtOnce()
{
    QPlainTextEdit box;
    const QString text = longText(100);
    setLongPlainText(&box, text.toStdU16String());
    QCOMPARE(box.toPlainText(), text);
}

void tst_LongText::longTextInSteps()
{
    QPlainTextEdit box;
    box.setReadOnly(true);
    const QString text = longText(40000);
    setLongPlainText(&box, text.toStdU16String());
    const QString first = box.toPlainText();
    QVERIFY(!first.isEmpty());
    QVERIFY(first.size() < text.size());
    QVERIFY(text.startsWith(first));
    QTRY_COMPARE_WITH_TIMEOUT(box.toPlainText().size(), text.size(), 20000);
    QCOMPARE(box.toPlainText(), text);

    // One line far longer than a step, surrogate pairs across the step ends.
    QString line = QStringLiteral("x");
    // With one x in front the pairs start at odd offsets, so an even step end falls inside a pair.
    for (int i = 0; i < 100000; ++i) {
        line += QString::fromUtf8("\xF0\x9F\x98\x80");
    }
    setLongPlainText(&box, line.toStdU16String());
    QTRY_COMPARE_WITH_TIMEOUT(box.toPlainText().size(), line.size(), 20000);
    QCOMPARE(box.toPlainText(), line);
}

void tst_LongText::newTextReplacesOneComingIn()
{
    QPlainTextEdit box;
    setLongPlainText(&box, longText(40000).toStdU16String());
    // The second text has no 'a', so lines left over from the first would show in the comparison.
    const QString second = longText(30000).replace(QLatin1Char('a'), QLatin1Char('z'));
    setLongPlainText(&box, second.toStdU16String());
    QTRY_COMPARE_WITH_TIMEOUT(box.toPlainText().size(), second.size(), 20000);
    // Nothing of the first text follows later.
    QTest::qWait(200);
    QCOMPARE(box.toPlainText(), second);

    setLongPlainText(&box, longText(40000).toStdU16String());
    setLongPlainText(&box, u"short");
    QTest::qWait(200);
    QCOMPARE(box.toPlainText(), QStringLiteral("short"));
}

void tst_LongText::undoTakesBackOnlyWhatWasTyped()
{
    QPlainTextEdit box;
    const QString text = longText(40000);
    setLongPlainText(&box, text.toStdU16String());
    QTRY_COMPARE_WITH_TIMEOUT(box.toPlainText().size(), text.size(), 20000);
    QVERIFY(!box.document()->isModified());
    QTest::keyClick(&box, 'x');
    // The key goes in at the start, so the fill must leave the cursor there.
    QCOMPARE(box.toPlainText(), "x" + text);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    // The second undo must find nothing to take back: the fill itself is not to be undone.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.toPlainText(), text);
}

QTEST_MAIN(tst_LongText)
#include "tst_longtext.moc"
