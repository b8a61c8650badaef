#include "EditorFixture.h"

#include <QtTest>

// A record's text as the data file holds it, kept through an edit unless the
// user retypes it.
class tst_EditorLoadedText : public QObject
{
    Q_OBJECT

private slots:
    void loadedBytesKept_data();
    void loadedBytesKept();
    void longDescription_data();
    void longDescription();
};

void tst_EditorLoadedText::loadedBytesKept_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icq");
    QTest::addColumn<QByteArray>("record");

    const QByteArray loaded = "Jos\xE9,3,none,caf\xE9 au lait\r\n2 \x80\xFF\r\n";
    QTest::newRow("saved unchanged") << loaded << QString() << QString() << loaded;
    QTest::newRow("ICQ changed, the rest kept")
        << loaded << QString() << "777" << QByteArray("Jos\xE9,3,777,caf\xE9 au lait\r\n2 \x80\xFF\r\n");
    QTest::newRow("name retyped: UTF-8") << loaded << QStringLiteral("Josè") << QString()
                                         << QByteArray("Jos\xC3\xA8,3,none,caf\xE9 au lait\r\n2 \x80\xFF\r\n");
    // Bytes the description box shows otherwise than they are stored.
    const QByteArrayList descriptions{
        "caf\xE9\xA0"
        "au lait",
        "caf\xC3\xA9\xC2\xA0"
        "au lait",
        "lone\rCR and\nLF",
        "line\xE2\x80\xA8paragraph\xE2\x80\xA9"
        "end",
    };
    const char *names[] = {"Windows-1252 no-break space kept", "UTF-8 no-break space kept", "lone CR and LF kept",
                           "U+2028 and U+2029 kept"};
    for (int i = 0; i < descriptions.size(); ++i) {
        const QByteArray record = "Jos\xE9,3,none," + descriptions[i] + "\xFF\r\n";
        QTest::newRow(names[i]) << record << QString() << QString() << record;
    }
}

void tst_EditorLoadedText::loadedBytesKept()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QString, name);
    QFETCH(QString, icq);
    QFETCH(QByteArray, record);

    const QByteArray other = "Ann,0,111,first\xFF\r\n";
    Forms forms(savedHeader + loaded + other);
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    QCOMPARE(widgetOf(Form2->Edit1)->text(), QStringLiteral("José"));
    if (!name.isNull()) {
        enter(widgetOf(Form2->Edit1), name);
    }
    if (!icq.isNull()) {
        enter(widgetOf(Form2->Edit2), icq);
    }
    clickOn(widgetOf(Form2->SpeedButton1));
    clickOn(widgetOf(Form1->SpeedButton4));
    QVERIFY(!Form1->isVisible());
    QCOMPARE(readBytes("Pelloran.dat"), savedHeader + record + other);
}

void tst_EditorLoadedText::longDescription_data()
{
    QTest::addColumn<bool>("typed");      // a character typed at its start
    QTest::addColumn<bool>("shownWhole"); // Save once the box has taken it all

    QTest::newRow("untouched, saved at once") << false << false;
    QTest::newRow("typed into, saved at once") << true << false;
    QTest::newRow("typed into, saved when shown whole") << true << true;
}

void tst_EditorLoadedText::longDescription()
{
    QFETCH(bool, typed);
    QFETCH(bool, shownWhole);

    // Windows-1252 at its start: a save of what the box holds would store it as UTF-8.
    QByteArray description = "caf\xE9\r\n";
    for (int i = 0; i < 40000; ++i) {
        description += "line " + QByteArray::number(i) + " of a long description\r\n";
    }
    Forms forms(savedHeader + "Big,3,none," + description + "\xFF\r\n");
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    const qsizetype wholeSize = description.size() - 40001;
    // The editor opens without taking the whole text in one go.
    QVERIFY(widgetOf(Form2->Memo1)->toPlainText().size() < wholeSize);
    if (typed) {
        QTest::keyClick(widgetOf(Form2->Memo1), 'x');
    }
    if (shownWhole) {
        QTRY_COMPARE_WITH_TIMEOUT(widgetOf(Form2->Memo1)->toPlainText().size(), wholeSize + 1, 20000);
    }
    clickOn(widgetOf(Form2->SpeedButton1));
    QCOMPARE(QByteArray::fromStdString(std::string(grid().cell(3, 1))),
             typed ? "x" + description.replace("caf\xE9", "caf\xC3\xA9") : description);
}

QTEST_MAIN(tst_EditorLoadedText)
#include "tst_editor_loadedtext.moc"
