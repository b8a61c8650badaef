/*
 * Drives the main window Form1 and the editor Form2 with clicks and key events, then checks the
 * grid, NextRow, the windows and the saved file. A test first builds Forms from the bytes of a
 * data file, since the global forms, the grid and NextRow it relies on belong to that setup. It
 * then opens the editor with open(), fills fields mostly through enter() or paste(), and ends with
 * Form2's SpeedButton1 to save or SpeedButton4 to drop the input. Tests that look at the file also
 * click Form1's SpeedButton4, because the roster is written when the main window closes.
 */
#include "FormsFixture.h"

#include <QAccessible>
#include <QtTest>

namespace {

// Ann has a category, Bob a description of two lines with a comma, Cid no
// category, an ICQ number longer than the editor lets one type, and no
// description.
const QByteArray threeRecords = savedHeader
    + "Ann,0,111,first\xFF\r\n"
      "Bob,2,222,second line\r\nthird, with comma\xFF\r\n"
      "Cid,-1,1234567890,\xFF\r\n";

// Takes a snapshot of grid rows 1 to count, leaving out the heading row 0. Grid row r is therefore
// at index r - 1 of the list. Tests ask for more rows than there are records, so a write into a
// blank row shows up too.
QByteArrayList rows(int count)
{
    QByteArrayList list;
    for (int row = 1; row <= count; ++row) {
        list.append(rowOf(row));
    }
    return list;
}

// Points are (column, row). The current cell and the anchor span the selection; equal points
// select one cell. Any mode other than "new" opens the editor for Edit. A QVERIFY that fails here
// returns from this helper only: the failure is recorded, but the calling test runs on.
void open(const QString &mode, QPoint current, QPoint anchor)
{
    select(current, anchor);
    clickOn(mode == QLatin1String("new") ? Form1->SpeedButton1 : Form1->SpeedButton2);
    QVERIFY(Form2->isVisible());
}

// Puts text in a box the way a user does: typed, except characters no key
// types (U+001A), which come in through the clipboard.
template<typename Box>
void enter(Box *box, const QString &text)
{
    // Selecting everything first makes the first character typed, or the paste, replace the old
    // text instead of adding to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // With no character to type, nothing would replace the selection, so it has to be deleted
    // explicitly.
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
        return;
    }
    bool printable = true;
    for (const QChar c : text) {
        // A line feed does not count as printable, but it can be typed with the Return key, so it
        // must not send the text to the clipboard.
        printable = printable && (c.isPrint() || c == QLatin1Char('\n'));
    }
    // One such character sends the whole text through the clipboard, not just that character.
    if (!printable) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Return is pressed between lines and not after the last one, so "a\nb" gives a, Return, b.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(box, Qt::Key_Return);
        }
        for (const QChar c : lines.at(i)) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                // The char overload of keyClick() covers ASCII input here. Other characters go as
                // a key event that carries the text itself, with no key code of its own.
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
}

// Unlike enter(), this leaves the selection alone: the text goes in at the cursor or replaces what
// the caller selected, which the ICQ limit tests depend on.
void paste(QLineEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// it is named after. There is no init() to clear state: each test builds its own Forms as a local
// object. The class is declared in a .cpp file, so the moc output has to be included at the end.
class tst_Editor : public QObject
{
    Q_OBJECT

private slots:
    void shows_data();
    void shows();
    void saveWrites_data();
    void saveWrites();
    void saveOfNoChangeLeavesFile_data();
    void saveOfNoChangeLeavesFile();
    void saveRefused_data();
    void saveRefused();
    void icqLimit_data();
    void icqLimit();
    void closeLeavesRoster_data();
    void closeLeavesRoster();
    void enterAndEscDoNothing();
    void loadedBytesKept_data();
    void loadedBytesKept();
    void longDescription_data();
    void longDescription();
    void fieldsSetByScreenReaderAreSaved();
    void keepsItsPlace();
    void restoredKeepsFields();
};

void tst_Editor::shows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QByteArray>("categoryCell"); // written over the row's category when not null
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icq");
    QTest::addColumn<QString>("category"); // empty: none selected
    QTest::addColumn<QString>("memo");

    // Bob's row is current, yet New must take nothing from it. The category starts as Enemy, the
    // first in the list, and not as an empty choice.
    QTest::newRow("New: empty, Enemy") << "new" << QPoint(0, 2) << QPoint(0, 2) << QByteArray() << "New Character"
                                       << ""
                                       << ""
                                       << "Enemy"
                                       << "";
    // The file's 2 is shown as Guild Member, and the CR LF inside the stored description appears
    // as a single line feed in the box.
    QTest::newRow("Edit: the row's fields")
        << "edit" << QPoint(0, 2) << QPoint(0, 2) << QByteArray() << "Edit Character"
        << "Bob"
        << "222"
        << "Guild Member"
        << "second line\nthird, with comma";
    // The match with the list ignores case, and the box shows the list's own spelling.
    QTest::newRow("Edit: category in another case")
        << "edit" << QPoint(1, 1) << QPoint(1, 1) << QByteArray("fRIEND") << "Edit Character"
        << "Ann"
        << "111"
        << "Friend"
        << "first";
    // The file's -1 leaves the box without a selection. All ten digits of the ICQ number are
    // shown, although only eight can be typed.
    QTest::newRow("Edit: no category") << "edit" << QPoint(0, 3) << QPoint(0, 3) << QByteArray() << "Edit Character"
                                       << "Cid"
                                       << "1234567890"
                                       << ""
                                       << "";
    QTest::newRow("Edit: category not in the list")
        << "edit" << QPoint(0, 1) << QPoint(0, 1) << QByteArray("Wizard") << "Edit Character"
        << "Ann"
        << "111"
        << ""
        << "first";
    // The current cell is in row 3 and the anchor in row 1. Edit takes the upper row of the
    // selection, so Ann is shown and not Cid.
    QTest::newRow("Edit: a range's top row")
        << "edit" << QPoint(3, 3) << QPoint(1, 1) << QByteArray() << "Edit Character"
        << "Ann"
        << "111"
        << "Enemy"
        << "first";
}

void tst_Editor::shows()
{
    QFETCH(QString, mode);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QByteArray, categoryCell);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, icq);
    QFETCH(QString, category);
    QFETCH(QString, memo);

    Forms forms(threeRecords);
    if (!categoryCell.isNull()) {
        // The file stores a category as a number, so an odd spelling cannot come from it. It is
        // put straight into the loaded grid, in column 1, before the editor reads the row.
        grid().setCell(1, anchor.y(), categoryCell.toStdString());
    }
    open(mode, current, anchor);
    QCOMPARE(Form2->windowTitle(), caption);
    QCOMPARE(Form2->Edit1->text(), name);
    QCOMPARE(Form2->Edit2->text(), icq);
    QCOMPARE(Form2->ComboBox1->currentText(), category);
    QCOMPARE(Form2->Memo1->toPlainText(), memo);
    // focusWidget() tells which child has the focus within its window, so the check does not
    // depend on the window being active on the desktop.
    QCOMPARE(Form2->focusWidget(), Form2->Edit1);
}

void tst_Editor::saveWrites_data()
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
    // The grid row the record must land in, followed by its text, then NextRow and the grid's row
    // count after the save.
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("descriptionShown"); // in the main window's box after Save

    // A null string and an empty one mean different things in this table: keep is null and leaves
    // the field as shown, while "" empties it.
    const QString keep;
    // Three records leave NextRow at 4, so the new one goes into row 4 and NextRow becomes 5. An
    // empty ICQ number is stored as none. Row 1 stays current, so the main window still shows
    // "first".
    QTest::newRow("New, name only: Enemy and none")
        << threeRecords << "new" << QPoint(0, 1) << QPoint(0, 1) << "Dee" << keep << keep << keep << 4
        << QByteArray("Dee|Enemy|none|") << 5 << 7 << "first";
    QTest::newRow("New, every field; Enter in the description")
        << threeRecords << "new" << QPoint(0, 1) << QPoint(0, 1) << "Eve"
        << "5551234"
        << "NPC"
        << "line one, with comma\nline two" << 4 << QByteArray("Eve|NPC|5551234|line one, with comma\r\nline two") << 5
        << 7 << "first";
    // Qt's toPlainText() turns U+00A0 into a plain space, so a save that relied on it would lose
    // the character. The expected literal is split because \xA0b would be read as one hex escape.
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
    // Six records leave row 7 as the next one. Counting the heading row, the grid needs 8 rows to
    // hold it.
    QTest::newRow("New as the seventh record grows the grid")
        << numberedFile(6) << "new" << QPoint(0, 1) << QPoint(0, 1) << "Gus" << keep << "P-Killer" << keep << 7
        << QByteArray("Gus|P-Killer|none|") << 8 << 8 << "about 1";
    // The first record goes into row 1 because row 0 holds the headings, and NextRow is then 2.
    QTest::newRow("New without a data file: row 1")
        << QByteArray() << "new" << QPoint(0, 3) << QPoint(0, 3) << "Hal" << keep << keep << keep << 1
        << QByteArray("Hal|Enemy|none|") << 2 << 7 << QString();
    // Row 4 is both the current row and the one New fills, so the main window's box must change to
    // the new description without another selection.
    QTest::newRow("New into the blank current row")
        << threeRecords << "new" << QPoint(0, 4) << QPoint(0, 4) << "Jo" << keep << keep << "typed now" << 4
        << QByteArray("Jo|Enemy|none|typed now") << 5 << 7 << "typed now";
    QTest::newRow("Edit, new ICQ number")
        << threeRecords << "edit" << QPoint(0, 1) << QPoint(0, 1) << keep << "999" << keep << keep << 1
        << QByteArray("Ann|Enemy|999|first") << 4 << 7 << "first";
    // The empty text is not null, so the field really is cleared, and the save stores none in its
    // place.
    QTest::newRow("Edit, ICQ emptied: none")
        << threeRecords << "edit" << QPoint(0, 1) << QPoint(0, 1) << keep << "" << keep << keep << 1
        << QByteArray("Ann|Enemy|none|first") << 4 << 7 << "first";
    // An Edit must not fall back to Enemy as New does: with nothing selected the cell stays empty.
    QTest::newRow("Edit, no category stays empty")
        << threeRecords << "edit" << QPoint(2, 3) << QPoint(2, 3) << keep << keep << keep << "x" << 3
        << QByteArray("Cid||1234567890|x") << 4 << 7 << "x";
    // Bob's row 2 is the top of the range and is replaced, but row 3 stays current. The box
    // therefore shows Cid's description, which is empty.
    QTest::newRow("Edit, range: the top row is replaced")
        << threeRecords << "edit" << QPoint(3, 3) << QPoint(0, 2) << "Bea" << keep << "Friend" << keep << 2
        << QByteArray("Bea|Friend|222|second line\r\nthird, with comma") << 4 << 7 << QString();
}

void tst_Editor::saveWrites()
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
    // The snapshot is taken before the save but with the row count expected after it, so the two
    // lists have the same length even when the save makes the grid grow.
    QByteArrayList expected = rows(rowCount);

    if (!name.isNull()) {
        enter(Form2->Edit1, name);
    }
    if (!icq.isNull()) {
        enter(Form2->Edit2, icq);
    }
    if (!category.isNull()) {
        Form2->ComboBox1->setCurrentIndex(Form2->ComboBox1->findText(category));
    }
    if (!memo.isNull()) {
        enter(Form2->Memo1, memo);
    }
    clickOn(Form2->SpeedButton1);

    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isEnabled());
    // Only this one entry is replaced, so the comparison also proves that no other row was
    // touched.
    expected[row - 1] = written;
    QCOMPARE(rows(rowCount), expected);
    QCOMPARE(NextRow, nextRow);
    QCOMPARE(grid().RowCount(), rowCount);
    // The description box shows the current row's description, the one just
    // written when it is in that row.
    QCOMPARE(description(), descriptionShown);

    // The next show starts from empty fields again.
    clickOn(Form1->SpeedButton1);
    QCOMPARE(Form2->Edit1->text(), QString());
    QCOMPARE(Form2->Edit2->text(), QString());
    QCOMPARE(Form2->ComboBox1->currentText(), QStringLiteral("Enemy"));
    QCOMPARE(Form2->Memo1->toPlainText(), QString());
}

void tst_Editor::saveOfNoChangeLeavesFile_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("a category and one line") << 1;
    QTest::newRow("a description of two lines with a comma") << 2;
    // Edit1 and Edit2 limit what is typed, not what is loaded: a save that cut the ten digits to
    // eight would change the file.
    QTest::newRow("no category, an ICQ number longer than one may type") << 3;
}

// Edit, then Save with every field as shown: the roster is as loaded, so the
// close leaves the file as it was, inode and time stamp included.
void tst_Editor::saveOfNoChangeLeavesFile()
{
    QFETCH(int, row);
    Forms forms(threeRecords);
    const QByteArray before = fileStamp("Pelloran.dat");
    // Opening and saving takes the record through the boxes and back. For row 2 that includes CR
    // LF shown as a line feed, which must come back as CR LF.
    open(QStringLiteral("edit"), QPoint(0, row), QPoint(0, row));
    clickOn(Form2->SpeedButton1);
    QVERIFY(!Form2->isVisible());
    // The main window's close is what would write the file, so the stamp can only be judged after
    // it.
    clickOn(Form1->SpeedButton4);
    QVERIFY(!Form1->isVisible());
    QCOMPARE(fileStamp("Pelloran.dat"), before);
    QCOMPARE(readBytes("Pelloran.dat"), threeRecords);
}

void tst_Editor::saveRefused_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icq");
    QTest::addColumn<QString>("memo");
    // The key that dismisses the message box. Return, Enter and Esc all have to close it.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");

    // The character is built from its number and joined at run time, so the letters after it
    // cannot be taken for part of a hex escape.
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
    // A comma separates the fields in the file, so one in a name would shift the fields after it.
    // The description comes last and may hold commas, as the saveWrites() rows show.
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

void tst_Editor::saveRefused()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, icq);
    QFETCH(QString, memo);
    QFETCH(int, key);
    QFETCH(QString, message);

    Forms forms(threeRecords);
    open(mode, {0, 2}, {0, 2});
    // Row 4 is the blank row New would fill, so it belongs in the snapshot along with the three
    // records.
    const QByteArrayList before = rows(4);
    enter(Form2->Edit1, name);
    enter(Form2->Edit2, icq);
    enter(Form2->Memo1, memo);
    // Checks that the input really arrived. Had a box dropped the comma or U+001A, a missing
    // refusal would be blamed on the wrong place.
    QCOMPARE(Form2->Edit1->text(), name);
    QCOMPARE(Form2->Edit2->text(), icq);
    QCOMPARE(Form2->Memo1->toPlainText(), memo);

    // The click is passed in as a function so that boxFrom() can set it off, note what the message
    // box shows and close it with the given key.
    const BoxSeen box = boxFrom([] { clickOn(Form2->SpeedButton1); }, Qt::Key(key));
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(box.closedByKey);
    QVERIFY(centredOnScreen(box.centre, Form2));

    QVERIFY(Form2->isVisible());
    // Form1 stays disabled while the editor is open, so a refused save must not hand control back
    // to it.
    QVERIFY(!Form1->isEnabled());
    QCOMPARE(Form2->Edit1->text(), name);
    QCOMPARE(Form2->Edit2->text(), icq);
    QCOMPARE(Form2->Memo1->toPlainText(), memo);
    QCOMPARE(rows(4), before);
    QCOMPARE(NextRow, 4);
}

void tst_Editor::icqLimit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    // When false, the paste goes in at the end of what is there; when true, the whole text is
    // selected first.
    QTest::addColumn<bool>("pasteOver"); // the paste replaces the whole text

    QTest::newRow("typed: the ninth refused") << "new"
                                              << "123456789"
                                              << ""
                                              << "12345678" << false;
    QTest::newRow("pasted nine: the first eight kept") << "new"
                                                       << ""
                                                       << "123456789"
                                                       << "12345678" << false;
    // Five characters are there and the limit is eight, so 678 fits and the 9 is dropped. The
    // paste is cut and not refused as a whole.
    QTest::newRow("pasted past eight: what fits kept") << "new"
                                                       << "12345"
                                                       << "6789"
                                                       << "12345678" << false;
    QTest::newRow("pasted up to eight") << "new"
                                        << "12345"
                                        << "678"
                                        << "12345678" << false;
    // The selected text is about to go, so it must not count against the limit: all eight places
    // are free for the paste.
    QTest::newRow("pasted over the whole text: the first eight kept") << "new"
                                                                      << "12345678"
                                                                      << "abcdefghij"
                                                                      << "abcdefgh" << true;
    QTest::newRow("loaded ten: shown, typing refused") << "edit"
                                                       << "1"
                                                       << ""
                                                       << "1234567890" << false;
    // Ten characters are already past the limit. Nothing more may go in, but the loaded number
    // must not be cut down either.
    QTest::newRow("loaded ten: pasting refused") << "edit"
                                                 << ""
                                                 << "12"
                                                 << "1234567890" << false;
}

void tst_Editor::icqLimit()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(bool, pasteOver);

    Forms forms(threeRecords);
    open(mode, {0, 3}, {0, 3});
    // New would be refused without a name, and the save at the end has to go through. In Edit this
    // retypes the name already there.
    enter(Form2->Edit1, QStringLiteral("Cid"));
    QLineEdit *box = Form2->Edit2;
    // Moves the cursor to the end and clears any selection, so the typed characters are added to
    // the loaded number and do not replace it.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, typed);
    if (!pasted.isEmpty()) {
        if (pasteOver) {
            box->selectAll();
        }
        paste(box, pasted);
    }
    QCOMPARE(box->text(), shown);

    clickOn(Form2->SpeedButton1);
    // New fills the first free row after the three records; Edit replaces Cid's own row.
    const int row = mode == QLatin1String("new") ? 4 : 3;
    QCOMPARE(QString::fromStdString(std::string(grid().cell(2, row))),
             shown.isEmpty() ? QStringLiteral("none") : shown);
}

void tst_Editor::closeLeavesRoster_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("New") << "new";
    QTest::newRow("Edit") << "edit";
}

void tst_Editor::closeLeavesRoster()
{
    QFETCH(QString, mode);

    Forms forms(threeRecords);
    open(mode, {0, 2}, {0, 2});
    const QByteArrayList before = rows(4);
    enter(Form2->Edit1, QStringLiteral("Zed"));
    enter(Form2->Edit2, QStringLiteral("77"));
    // Index 3 differs from what either mode shows at first, Enemy for New and Guild Member for
    // Bob, so this is a real change to be dropped.
    Form2->ComboBox1->setCurrentIndex(3);
    enter(Form2->Memo1, QStringLiteral("typed, then dropped"));
    clickOn(Form2->SpeedButton4);

    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isEnabled());
    QCOMPARE(rows(4), before);
    QCOMPARE(NextRow, 4);

    // The window is used again for the next character, so the dropped input must not reappear when
    // it is shown.
    clickOn(Form1->SpeedButton1);
    QCOMPARE(Form2->windowTitle(), QStringLiteral("New Character"));
    QCOMPARE(Form2->Edit1->text(), QString());
    QCOMPARE(Form2->Edit2->text(), QString());
    QCOMPARE(Form2->ComboBox1->currentText(), QStringLiteral("Enemy"));
    QCOMPARE(Form2->Memo1->toPlainText(), QString());
}

void tst_Editor::enterAndEscDoNothing()
{
    Forms forms(threeRecords);
    open(QStringLiteral("new"), {0, 1}, {0, 1});
    // With a valid name a save would succeed. If one of the keys below set it off, the window
    // would close and NextRow would become 5.
    enter(Form2->Edit1, QStringLiteral("Ivy"));
    // The description box is left out because Return belongs there: it starts a new line.
    for (QWidget *field : {static_cast<QWidget *>(Form2->Edit1), static_cast<QWidget *>(Form2->Edit2),
                           static_cast<QWidget *>(Form2->ComboBox1)}) {
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        QTest::keyClick(field, Qt::Key_Escape);
    }
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("Ivy"));
    QCOMPARE(NextRow, 4);
    QVERIFY(!Form1->isEnabled());
}

void tst_Editor::loadedBytesKept_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icq");
    QTest::addColumn<QByteArray>("record");

    // \xE9 is é in Windows-1252 and not valid UTF-8 here, so writing the field back from its
    // decoded text would alter the byte. A field the user did not change must keep its loaded
    // bytes.
    const QByteArray loaded = "Jos\xE9,3,none,caf\xE9 au lait\r\n2 \x80\xFF\r\n";
    QTest::newRow("saved unchanged") << loaded << QString() << QString() << loaded;
    QTest::newRow("ICQ changed, the rest kept")
        << loaded << QString() << "777" << QByteArray("Jos\xE9,3,777,caf\xE9 au lait\r\n2 \x80\xFF\r\n");
    // Only the retyped name is stored as UTF-8, with è as C3 A8. The description in the same
    // record keeps its single byte E9.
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
    // The names pair with the descriptions by index, so both lists need the same order and length.
    const char *names[] = {"Windows-1252 no-break space kept", "UTF-8 no-break space kept", "lone CR and LF kept",
                           "U+2028 and U+2029 kept"};
    for (int i = 0; i < descriptions.size(); ++i) {
        // The record is also the expected result: an Edit saved without a change must give back
        // the same bytes.
        const QByteArray record = "Jos\xE9,3,none," + descriptions[i] + "\xFF\r\n";
        QTest::newRow(names[i]) << record << QString() << QString() << record;
    }
}

void tst_Editor::loadedBytesKept()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QString, name);
    QFETCH(QString, icq);
    QFETCH(QByteArray, record);

    // A second record after the edited one shows whether the save disturbs its neighbour.
    const QByteArray other = "Ann,0,111,first\xFF\r\n";
    Forms forms(savedHeader + loaded + other);
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    // The single byte E9 has to be shown as é, which proves the loaded name was decoded and not
    // merely passed through.
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("José"));
    if (!name.isNull()) {
        enter(Form2->Edit1, name);
    }
    if (!icq.isNull()) {
        enter(Form2->Edit2, icq);
    }
    clickOn(Form2->SpeedButton1);
    clickOn(Form1->SpeedButton4);
    QVERIFY(!Form1->isVisible());
    QCOMPARE(readBytes("Pelloran.dat"), savedHeader + record + other);
}

void tst_Editor::longDescription_data()
{
    QTest::addColumn<bool>("typed");      // a character typed at its start
    QTest::addColumn<bool>("shownWhole"); // Save once the box has taken it all

    QTest::newRow("untouched, saved at once") << false << false;
    QTest::newRow("typed into, saved at once") << true << false;
    QTest::newRow("typed into, saved when shown whole") << true << true;
}

void tst_Editor::longDescription()
{
    QFETCH(bool, typed);
    QFETCH(bool, shownWhole);

    // Windows-1252 at its start: a save of what the box holds would store it as UTF-8.
    QByteArray description = "caf\xE9\r\n";
    for (int i = 0; i < 40000; ++i) {
        // Each line ends in CR LF and adds no byte above 0x7F, so the E9 in the first line is the
        // only one in the text.
        description += "line " + QByteArray::number(i) + " of a long description\r\n";
    }
    Forms forms(savedHeader + "Big,3,none," + description + "\xFF\r\n");
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    // The box counts one line feed where the bytes hold CR LF. There are 40000 lines and the first
    // one, so 40001 carriage returns do not count; E9 is one byte and one character.
    const qsizetype wholeSize = description.size() - 40001;
    // The editor opens without taking the whole text in one go.
    QVERIFY(Form2->Memo1->toPlainText().size() < wholeSize);
    if (typed) {
        // The cursor is still at the start of the text, so the x lands before "caf".
        QTest::keyClick(Form2->Memo1, 'x');
    }
    if (shownWhole) {
        // The rest of the text arrives while the event loop runs, which this macro keeps going as
        // it waits. The 1 added is the typed x.
        QTRY_COMPARE_WITH_TIMEOUT(Form2->Memo1->toPlainText().size(), wholeSize + 1, 20000);
    }
    clickOn(Form2->SpeedButton1);
    // Saving before the box holds everything must not cut the description. Untouched, it keeps its
    // bytes; typed into, the whole of it is stored as UTF-8, so the one E9 becomes C3 A9 and the x
    // stands in front.
    QCOMPARE(QByteArray::fromStdString(std::string(grid().cell(3, 1))),
             typed ? "x" + description.replace("caf\xE9", "caf\xC3\xA9") : description);
}

void tst_Editor::fieldsSetByScreenReaderAreSaved()
{
    Forms forms(threeRecords);
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    // The first pair names its type so that the type of the whole list can be deduced; the others
    // are converted to it.
    for (const auto &[field, text] : {std::pair<QWidget *, QString>{Form2->Edit1, QStringLiteral("Anna")},
                                      {Form2->Edit2, QStringLiteral("4242")},
                                      {Form2->Memo1, QStringLiteral("set, not typed")}}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible && accessible->editableTextInterface());
        // Replaces the text from the first character to the last without any key event. A save
        // that noticed changes only through typing would keep the old fields.
        accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(), text);
    }
    clickOn(Form2->SpeedButton1);
    // The category was not touched, so Enemy stays.
    QCOMPARE(rowOf(1), QByteArray("Anna|Enemy|4242|set, not typed"));
}

void tst_Editor::keepsItsPlace()
{
    Forms forms(threeRecords);
    open(QStringLiteral("new"), {0, 1}, {0, 1});
    QCOMPARE(Form2->size(), QSize(233, 272));
    QVERIFY2(centredOnScreen(Form2->frameGeometry().center(), Form2),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(Form2->frameGeometry().x())
                            .arg(Form2->frameGeometry().y())
                            .arg(Form2->frameGeometry().width())
                            .arg(Form2->frameGeometry().height())));
    // A window the user has moved must open where it was left: centring applies to the first show
    // only.
    Form2->move(40, 50);
    // The position is read back and not assumed to be 40, 50, since the window system may place
    // the window slightly differently.
    const QPoint moved = Form2->pos();
    clickOn(Form2->SpeedButton4);
    open(QStringLiteral("edit"), {0, 1}, {0, 1});
    QCOMPARE(Form2->pos(), moved);
}

void tst_Editor::restoredKeepsFields()
{
    Forms forms(threeRecords);
    open(QStringLiteral("edit"), {0, 2}, {0, 2});
    enter(Form2->Edit1, QStringLiteral("Bobby"));
    enter(Form2->Memo1, QStringLiteral("changed"));
    // Showing the editor normally fills its fields afresh. Coming back from the minimized state
    // must not count as such a show, or the user's typing would be lost.
    Form2->showMinimized();
    // The window system may change the state some time after the call, so the test waits for it
    // before going on.
    QTRY_VERIFY(Form2->isMinimized());
    Form2->showNormal();
    QTRY_VERIFY(!Form2->isMinimized());
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->Edit1->text(), QStringLiteral("Bobby"));
    QCOMPARE(Form2->Memo1->toPlainText(), QStringLiteral("changed"));
}

// Widgets and the clipboard need a full QApplication, which this main function creates.
QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
