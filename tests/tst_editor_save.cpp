#include "EditorFixture.h"

#include <QtTest>

// The editor's Save: what it writes into the roster, and what it refuses.
class tst_EditorSave : public QObject
{
    Q_OBJECT

private slots:
    void saveWrites_data();
    void saveWrites();
    void saveOfNoChangeLeavesFile_data();
    void saveOfNoChangeLeavesFile();
    void saveRefused_data();
    void saveRefused();
};

void tst_EditorSave::saveWrites_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    // What the user puts in each field; a null text leaves the field as shown.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icq");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("descriptionShown"); // in the main window's box after Save

    const QString keep;
    QTest::newRow("New, name only: Enemy and none")
        << threeRecords << "new" << QPoint(0, 1) << QPoint(0, 1) << "Dee" << keep << keep << keep << 4
        << QByteArray("Dee|Enemy|none|") << 5 << 7 << "first";
    QTest::newRow("New, every field; Enter in the description")
        << threeRecords << "new" << QPoint(0, 1) << QPoint(0, 1) << "Eve"
        << "5551234"
        << "NPC"
        << "line one, with comma\nline two" << 4 << QByteArray("Eve|NPC|5551234|line one, with comma\r\nline two") << 5
        << 7 << "first";
    QTest::newRow("New, a no-break space typed") << threeRecords << "new" << QPoint(0, 1) << QPoint(0, 1) << "Ida"
                                                 << keep << keep << QStringLiteral("a\u00A0b") << 4
                                                 << QByteArray("Ida|Enemy|none|a\xC2\xA0"
                                                               "b")
                                                 << 5 << 7 << "first";
    QTest::newRow("New, blanks kept as typed")
        << threeRecords << "new" << QPoint(0, 1) << QPoint(0, 1) << " Fay "
        << " 1 " << keep << keep << 4 << QByteArray(" Fay |Enemy| 1 |") << 5 << 7 << "first";
    QTest::newRow("New, a name of blanks only is a name")
        << threeRecords << "new" << QPoint(0, 1) << QPoint(0, 1) << "   " << keep << keep << keep << 4
        << QByteArray("   |Enemy|none|") << 5 << 7 << "first";
    QTest::newRow("New as the seventh record grows the grid")
        << numberedFile(6) << "new" << QPoint(0, 1) << QPoint(0, 1) << "Gus" << keep << "P-Killer" << keep << 7
        << QByteArray("Gus|P-Killer|none|") << 8 << 8 << "about 1";
    QTest::newRow("New without a data file: row 1")
        << QByteArray() << "new" << QPoint(0, 3) << QPoint(0, 3) << "Hal" << keep << keep << keep << 1
        << QByteArray("Hal|Enemy|none|") << 2 << 7 << QString();
    QTest::newRow("New into the blank current row")
        << threeRecords << "new" << QPoint(0, 4) << QPoint(0, 4) << "Jo" << keep << keep << "typed now" << 4
        << QByteArray("Jo|Enemy|none|typed now") << 5 << 7 << "typed now";
    QTest::newRow("Edit, new ICQ number")
        << threeRecords << "edit" << QPoint(0, 1) << QPoint(0, 1) << keep << "999" << keep << keep << 1
        << QByteArray("Ann|Enemy|999|first") << 4 << 7 << "first";
    QTest::newRow("Edit, ICQ emptied: none")
        << threeRecords << "edit" << QPoint(0, 1) << QPoint(0, 1) << keep << "" << keep << keep << 1
        << QByteArray("Ann|Enemy|none|first") << 4 << 7 << "first";
    QTest::newRow("Edit, no category stays empty")
        << threeRecords << "edit" << QPoint(2, 3) << QPoint(2, 3) << keep << keep << keep << "x" << 3
        << QByteArray("Cid||1234567890|x") << 4 << 7 << "x";
    QTest::newRow("Edit, range: the top row is replaced")
        << threeRecords << "edit" << QPoint(3, 3) << QPoint(0, 2) << "Bea" << keep << "Friend" << keep << 2
        << QByteArray("Bea|Friend|222|second line\r\nthird, with comma") << 4 << 7 << QString();
}

void tst_EditorSave::saveWrites()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, mode);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QString, name);
    QFETCH(QString, icq);
    QFETCH(QString, category);
    QFETCH(QString, memo);
    QFETCH(int, row);
    QFETCH(QByteArray, written);
    QFETCH(int, nextRow);
    QFETCH(int, rowCount);
    QFETCH(QString, descriptionShown);

    Forms forms(file);
    open(mode, current, anchor);
    QByteArrayList expected = rows(rowCount);

    if (!name.isNull()) {
        enter(widgetOf(Form2->Edit1), name);
    }
    if (!icq.isNull()) {
        enter(widgetOf(Form2->Edit2), icq);
    }
    if (!category.isNull()) {
        widgetOf(Form2->ComboBox1)->setCurrentIndex(widgetOf(Form2->ComboBox1)->findText(category));
    }
    if (!memo.isNull()) {
        enter(widgetOf(Form2->Memo1), memo);
    }
    clickOn(widgetOf(Form2->SpeedButton1));

    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isEnabled());
    expected[row - 1] = written;
    QCOMPARE(rows(rowCount), expected);
    QCOMPARE(NextRow, nextRow);
    QCOMPARE(grid().RowCount(), rowCount);
    // The description box shows the current row's description, the one just
    // written when it is in that row.
    QCOMPARE(description(), descriptionShown);

    // The next show starts from empty fields again.
    clickOn(widgetOf(Form1->SpeedButton1));
    QCOMPARE(widgetOf(Form2->Edit1)->text(), QString());
    QCOMPARE(widgetOf(Form2->Edit2)->text(), QString());
    QCOMPARE(widgetOf(Form2->ComboBox1)->currentText(), QStringLiteral("Enemy"));
    QCOMPARE(widgetOf(Form2->Memo1)->toPlainText(), QString());
}

void tst_EditorSave::saveOfNoChangeLeavesFile_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("a category and one line") << 1;
    QTest::newRow("a description of two lines with a comma") << 2;
    QTest::newRow("no category, an ICQ number longer than one may type") << 3;
}

// Edit, then Save with every field as shown: the roster is as loaded, so the
// close leaves the file as it was, inode and time stamp included.
void tst_EditorSave::saveOfNoChangeLeavesFile()
{
    QFETCH(int, row);
    Forms forms(threeRecords);
    const QByteArray before = fileStamp("Pelloran.dat");
    open(QStringLiteral("edit"), QPoint(0, row), QPoint(0, row));
    clickOn(widgetOf(Form2->SpeedButton1));
    QVERIFY(!Form2->isVisible());
    clickOn(widgetOf(Form1->SpeedButton4));
    QVERIFY(!Form1->isVisible());
    QCOMPARE(fileStamp("Pelloran.dat"), before);
    QCOMPARE(readBytes("Pelloran.dat"), threeRecords);
}

void tst_EditorSave::saveRefused_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icq");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");

    const QString sub(QChar(0x1A));
    const QString noName = QStringLiteral("You have no name for this character");
    const QString eof = QStringLiteral("A player's fields cannot contain the control character 1A (hex)");
    QTest::newRow("no name, Enter") << "new"
                                    << ""
                                    << "42"
                                    << "notes" << int(Qt::Key_Return) << noName;
    QTest::newRow("no name, Esc") << "new"
                                  << ""
                                  << ""
                                  << "" << int(Qt::Key_Escape) << noName;
    QTest::newRow("name emptied in Edit") << "edit"
                                          << ""
                                          << "42"
                                          << "notes" << int(Qt::Key_Enter) << noName;
    QTest::newRow("comma in the name") << "new"
                                       << "Ann, Bob"
                                       << "1"
                                       << "" << int(Qt::Key_Return) << "A player's name cannot contain a comma";
    QTest::newRow("comma in the ICQ number") << "edit"
                                             << "Ann"
                                             << "1,2"
                                             << "x" << int(Qt::Key_Escape) << "An ICQ number cannot contain a comma";
    QTest::newRow("U+001A in the name") << "new"
                                        << "A" + sub + "B"
                                        << ""
                                        << "" << int(Qt::Key_Return) << eof;
    QTest::newRow("U+001A in the ICQ number") << "new"
                                              << "Ann"
                                              << "1" + sub << "" << int(Qt::Key_Return) << eof;
    QTest::newRow("U+001A in the description") << "edit"
                                               << "Ann"
                                               << "1"
                                               << "one" + sub + "two" << int(Qt::Key_Return) << eof;
}

void tst_EditorSave::saveRefused()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, icq);
    QFETCH(QString, memo);
    QFETCH(int, key);
    QFETCH(QString, message);

    Forms forms(threeRecords);
    open(mode, {0, 2}, {0, 2});
    const QByteArrayList before = rows(4);
    enter(widgetOf(Form2->Edit1), name);
    enter(widgetOf(Form2->Edit2), icq);
    enter(widgetOf(Form2->Memo1), memo);
    QCOMPARE(widgetOf(Form2->Edit1)->text(), name);
    QCOMPARE(widgetOf(Form2->Edit2)->text(), icq);
    QCOMPARE(widgetOf(Form2->Memo1)->toPlainText(), memo);

    const BoxSeen box = boxFrom([] { clickOn(widgetOf(Form2->SpeedButton1)); }, Qt::Key(key));
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(box.closedByKey);
    QVERIFY(centredOnScreen(box.centre, widgetOf(*Form2)));

    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isEnabled());
    QCOMPARE(widgetOf(Form2->Edit1)->text(), name);
    QCOMPARE(widgetOf(Form2->Edit2)->text(), icq);
    QCOMPARE(widgetOf(Form2->Memo1)->toPlainText(), memo);
    QCOMPARE(rows(4), before);
    QCOMPARE(NextRow, 4);
}

QTEST_MAIN(tst_EditorSave)
#include "tst_editor_save.moc"
