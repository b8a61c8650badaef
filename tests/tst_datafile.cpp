/*
 * Exercises the roster's data file from load to save: what is read from given bytes, what is
 * written back, and what stays on disk when a step fails. A typical test makes a RosterFixture,
 * writes Pelloran.dat, loads and fills the grid, changes the roster through addPlayer and its kin,
 * saves, then compares bytes, names, inodes and modes. The program's state is global (NextRow,
 * NoRecords, Damage, DataFile), so the fixture comes before the first touch of file or grid.
 * Failures are made with IoFault, which fails a chosen operation, with a file size limit, or with
 * permissions.
 */
#include "Exception.h"
#include "IoError.h"
#include "IoFault.h"
#include "RosterFixture.h"
#include "Startup.h"
#include "Unprivileged.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The header a save writes. A file that is only created gets another one, without the version, so
// tests that start from a created file compare against a literal instead.
const QByteArray header = "Korvendel 1.0 data file.\r\n";
// One record as stored: name, category number, ICQ number and description, split by commas, with
// 0xFF and CR LF at the end. Category 1 is Friend, so the grid shows this one as
// Bob|Friend|555|met at the bank.
const QByteArray bob = "Bob,1,555,met at the bank\xFF\r\n";

// Load and fill as the start-up does; the fill's error comes back as text.
QByteArray loadAndFill()
{
    // The load stands outside the try: an error it raises goes on to the test and fails it, while
    // a conversion error of the fill is an expected result that some rows compare.
    LoadDataFile();
    try {
        fillRoster();
    } catch (const EConvertError &error) {
        return QByteArray::fromStdString(error.message());
    }
    // An empty array stands for a fill without error, and rows that expect none carry QByteArray()
    // to match it.
    return {};
}

// "saved", or the message of the error the save raised.
QByteArray saveResult()
{
    // Just the I/O error becomes text. It gives tests one value to compare, and one that can be
    // handed back through runUnprivileged, whose result is a byte array.
    try {
        SaveDataFile();
        return "saved";
    } catch (const EInOutError &error) {
        return QByteArray::fromStdString(error.message());
    }
}

} // namespace

// Qt Test finds the tests through the private slots: a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. A new test must be declared here or it
// is never run.
class tst_DataFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so a fault that one row armed but never reached
    // cannot strike in the next.
    void init() { IoFault::reset(); }

    void load_data();
    void load();
    void loadGrowsPastTheTable();
    void save();
    void saveWithoutRecordsWritesHeaderOnly();
    void createWritesItsOwnHeader();
    void roundTrip_data();
    void roundTrip();
    void unchangedFileIsNotRewritten_data();
    void unchangedFileIsNotRewritten();
    void changedRosterIsRewritten_data();
    void changedRosterIsRewritten();
    void readOnlyFileRefusesSave_data();
    void readOnlyFileRefusesSave();
    void saveUnderOwnersAndModes_data();
    void saveUnderOwnersAndModes();
    void fullDiskLeavesOldFile_data();
    void fullDiskLeavesOldFile();
    void failedStepLeavesOldFile();
    void saveThroughSymbolicLink();
    void newFileFollowsUmask_data();
    void newFileFollowsUmask();
    void startupRemovesOnlyLeftovers_data();
    void startupRemovesOnlyLeftovers();
    void damagedFileIsKeptBeforeSave();
    void outsideChangeIsKept_data();
    void outsideChangeIsKept();
    void copyKeptWithoutHardLinks_data();
    void copyKeptWithoutHardLinks();
    void keepingFailsSoSaveFails();
    void startupCreatesMissingFile();
    void createdFileChangedOutsideIsKept();
};

// Each row gives the file's bytes and what must stand in the globals and the grid after load and
// fill. NextRow is the first free row, so n records give n + 1; NoRecords is 1 just when no record
// was read. The damaged flag means that a save would lose bytes of the file which are not
// understood.
void tst_DataFile::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("noRecords");
    QTest::addColumn<QByteArrayList>("rows");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QByteArray>("error");

    const QByteArrayList none;
    const QByteArrayList justBob{"Bob|Friend|555|met at the bank"};
    QTest::newRow("header only") << header << 1 << 1 << none << false << QByteArray();
    QTest::newRow("create header") << QByteArray("Korvendel data file.\r\n") << 1 << 1 << none << false << QByteArray();
    QTest::newRow("one record") << header + bob << 2 << 0 << justBob << false << QByteArray();
    QTest::newRow("any header text") << "whatever it says\r\n" + bob << 2 << 0 << justBob << false << QByteArray();
    // Only 0xFF ends a description, so the line break and the comma inside it belong to the text
    // and do not start a new record or field.
    QTest::newRow("description with CR LF and commas")
        << header + "Ann,2,none,line one\r\nline, two\xFF\r\n"
        << 2 << 0 << QByteArrayList{"Ann|Guild Member|none|line one\r\nline, two"} << false << QByteArray();
    QTest::newRow("LF-only line ends") << QByteArray("Korvendel 1.0 data file.\nBob,1,555,a\xFF\nAnn,3,9,b\xFF\n") << 3
                                       << 0 << QByteArrayList{"Bob|Friend|555|a", "Ann|NPC|9|b"} << false
                                       << QByteArray();
    // What follows 0xFF is taken as the line end even when it is not one: X and Y are dropped, the
    // next record starts at Al, and the file counts as damaged because two bytes were lost.
    QTest::newRow("two bytes that are not CR LF")
        << header + "Bob,1,555,d\xFFXYAl,2,6,e\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob|Friend|555|d", "Al|Guild Member|6|e"} << true << QByteArray();
    // A lone CR is not accepted as a line end the way a lone LF is. CR and the A behind it go as a
    // pair, so Ann arrives as nn.
    QTest::newRow("CR-only line ends") << header + "Bob,1,555,a\xFF\rAnn,3,9,b\xFF\r" << 3 << 0
                                       << QByteArrayList{"Bob|Friend|555|a", "nn|NPC|9|b"} << true << QByteArray();
    // With no line end at all the pair taken is A and n, which leaves a record named n.
    QTest::newRow("no line end between records")
        << header + "Bob,1,555,a\xFF" + "Ann,3,9,b\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob|Friend|555|a", "n|NPC|9|b"} << true << QByteArray();
    // The end of the file may stand in for the last line end, or for its LF as in the next row. No
    // content is lost, so neither is damage.
    QTest::newRow("no line end after the last record")
        << header + "Bob,1,555,a\xFF\r\nAnn,3,9,b\xFF" << 3 << 0 << QByteArrayList{"Bob|Friend|555|a", "Ann|NPC|9|b"}
        << false << QByteArray();
    QTest::newRow("a CR alone at the very end")
        << header + "Bob,1,555,a\xFF\r" << 2 << 0 << QByteArrayList{"Bob|Friend|555|a"} << false << QByteArray();
    // A record that ends before its 0xFF is dropped whole, in whichever field the cut falls:
    // NextRow stays at 2 for Bob alone, and the flag reports the lost bytes.
    QTest::newRow("cut in the name") << header + bob + "An" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the category") << header + bob + "Ann,2" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the ICQ number") << header + bob + "Ann,2,12" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the description")
        << header + bob + "Ann,2,12,tall" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("stray bytes after the last record") << header + bob + "\r\n"
                                                       << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("stray bytes, no record") << header + "xyz" << 1 << 1 << none << true << QByteArray();
    // Byte 0x1A ends the reading wherever it stands, so the record it falls in is dropped. The
    // literal is split after the escape because \x1A2 would be read as one hex number.
    QTest::newRow("0x1A inside a field") << header + bob
            + "Ann,2,1\x1A"
              "2,x\xFF\r\n" << 2 << 0 << justBob
                                         << true << QByteArray();
    // Ann's record is complete, but it lies behind the 0x1A and is not read. The split keeps the A
    // of Ann out of the hex escape.
    QTest::newRow("records behind a 0x1A byte") << header + bob
            + "\x1A"
              "Ann,2,none,x\xFF\r\n" << 2 << 0 << justBob
                                                << true << QByteArray();
    // One 0x1A as the very last byte is a plain end mark with nothing behind it. In the next row
    // the second one is a byte behind the first, and that counts as damage.
    QTest::newRow("a lone 0x1A at the very end") << header + bob + "\x1A" << 2 << 0 << justBob << false << QByteArray();
    QTest::newRow("two 0x1A at the end") << header + bob + "\x1A\x1A" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("0x1A first") << QByteArray("\x1A") + header + bob << 1 << 1 << none << true << QByteArray();
    // A header line without its LF is damage, while a file of no bytes at all is not: there is
    // nothing in it to lose.
    QTest::newRow("no line feed") << QByteArray("Korvendel 1.0 data file.") << 1 << 1 << none << true << QByteArray();
    QTest::newRow("empty file") << QByteArray() << 1 << 1 << none << false << QByteArray();
    // Numbers outside 0 to 5 convert well, so they raise no error and mark no damage; the category
    // cell is just left empty.
    QTest::newRow("category -1 and out of range")
        << header + "Bob,-1,555,a\xFF\r\nAnn,6,9,b\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob||555|a", "Ann||9|b"} << false << QByteArray();
    // The dollar sign marks a hexadecimal number, as in Pascal: $4 is category 4, Origin People.
    QTest::newRow("category in hex") << header + "Bob,$4,555,a\xFF\r\n"
                                     << 2 << 0 << QByteArrayList{"Bob|Origin People|555|a"} << false << QByteArray();
    // Two records fail to convert, x1 and the empty category of Cy. The fill still reaches the
    // last row, leaves both category cells empty, and raises the error of the first failure at the
    // end.
    QTest::newRow("category that does not convert, fill goes on")
        << header + "Bob,x1,555,a\xFF\r\nAnn,3,9,b\xFF\r\nCy,,7,c\xFF\r\n"
        << 4 << 0 << QByteArrayList{"Bob||555|a", "Ann|NPC|9|b", "Cy||7|c"} << true
        << QByteArray("'x1' is not a valid integer value");
    // A record without a name still takes a row and counts towards NextRow when loaded; it is the
    // save that leaves it out.
    QTest::newRow("empty name is shown") << header + ",0,none,nameless\xFF\r\n" + bob << 3 << 0
                                         << QByteArrayList{"|Enemy|none|nameless", "Bob|Friend|555|met at the bank"}
                                         << false << QByteArray();
    QTest::newRow("Windows-1252 bytes kept")
        << header
            + "Ren\xE9"
              ",5,\x80\x80,caf\xE9\xFF\r\n"
        << 2 << 0 << QByteArrayList{"Ren\xE9|P-Killer|\x80\x80|caf\xE9"} << false << QByteArray();
}

void tst_DataFile::load()
{
    QFETCH(QByteArray, file);
    QFETCH(int, nextRow);
    QFETCH(int, noRecords);
    QFETCH(QByteArrayList, rows);
    QFETCH(bool, damaged);
    QFETCH(QByteArray, error);

    // The fixture comes first because it supplies the grid and the fresh state that the load and
    // the fill work on.
    RosterFixture roster;
    writeBytes("Pelloran.dat", file);
    QCOMPARE(loadAndFill(), error);
    QCOMPARE(NextRow, nextRow);
    QCOMPARE(int(NoRecords), noRecords);
    QCOMPARE(Damage.damaged, damaged);
    // Row 0 of the grid holds the column titles, so record i stands in row i + 1.
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rowText(*roster.grid, i + 1), rows[i]);
    }
    // The row behind the last record must be blank. Its four empty cells joined by bars read |||,
    // which shows that no half-read record was left there.
    QCOMPARE(rowText(*roster.grid, int(rows.size()) + 1), QByteArray("|||"));
    // After a fill the description box shows the first record's text, column 3 of row 1, or
    // nothing when there are no records.
    QCOMPARE(roster.description, rows.isEmpty() ? std::string() : roster.grid->cell(3, 1));
}

void tst_DataFile::loadGrowsPastTheTable()
{
    RosterFixture roster;
    QByteArray file = header;
    // The remainder by 6 walks through all categories, 0 to 5. Record 150 gets 150 % 6 = 0, which
    // is the Enemy checked below.
    for (int i = 1; i <= 150; ++i) {
        file +=
            "P" + QByteArray::number(i) + "," + QByteArray::number(i % 6) + ",n" + QByteArray::number(i) + ",d\xFF\r\n";
    }
    writeBytes("Pelloran.dat", file);
    QCOMPARE(loadAndFill(), QByteArray());
    QCOMPARE(NextRow, 151);
    // 150 records and the title row make 151 rows: the grid grows with the file.
    QCOMPARE(roster.grid->RowCount(), 151);
    QCOMPARE(rowText(*roster.grid, 150), QByteArray("P150|Enemy|n150|d"));
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), file);
}

void tst_DataFile::save()
{
    RosterFixture roster;
    // The cells are set directly, not through addPlayer, so NextRow has to be set by hand. At 5 it
    // makes rows 1 to 4 the records.
    NextRow = 5;
    // Each row tests one rule of the save: a plain record, a nameless one that is skipped, a
    // category name matched without regard to case (guild member becomes 2), and an unknown name
    // that becomes -1.
    const QByteArrayList rows{"Bob|Friend|555|met at the bank", "|Enemy|none|no name: not saved",
                              "Ann|guild member|none|a\r\nb, c", "Cy|Wizard|7|"};
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArrayList cells = rows[i].split('|');
        for (int col = 0; col < 4; ++col) {
            roster.grid->setCell(col, i + 1, cells[col].toStdString());
        }
    }
    // Row 6 has a name but lies past NextRow. The save goes by NextRow and not by what the cells
    // hold, so this text must not reach the file.
    roster.grid->setCell(0, 6, "Beyond NextRow");
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), header + bob + "Ann,2,none,a\r\nb, c\xFF\r\n" + "Cy,-1,7,\xFF\r\n");
    // The directory holds the data file alone, so the save left neither a temporary file nor a
    // backup.
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFile::saveWithoutRecordsWritesHeaderOnly()
{
    RosterFixture roster;
    // With NextRow at 0 there are no records, whatever the cells say.
    roster.grid->setCell(0, 1, "not a record while NextRow is 0");
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), header);
}

void tst_DataFile::createWritesItsOwnHeader()
{
    RosterFixture roster;
    CreateDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), QByteArray("Korvendel data file.\r\n"));
    // Creating leaves NextRow at 0, while loading a file that has just a header leaves it at 1.
    // Code that uses NextRow has to cope with both.
    QCOMPARE(NextRow, 0);
    QCOMPARE(int(NoRecords), 0);
}

void tst_DataFile::roundTrip_data()
{
    QTest::addColumn<int>("records");
    // 6 and 7 lie on either side of the grid's smallest size of 7 rows: 6 records and the title
    // row just fit, 7 need an eighth row. The large counts make the grid grow far beyond that.
    for (const int records : {0, 1, 6, 7, 150, 2000}) {
        QTest::addRow("%d records", records) << records;
    }
}

void tst_DataFile::roundTrip()
{
    QFETCH(int, records);
    // The seed depends on the record count alone, for example 6 * 7919 + 1 = 47515, so a failing
    // row fails again with the same bytes.
    QRandomGenerator random(quint32(records) * 7919u + 1);
    // Any byte a field can carry: no comma in the first three fields, no
    // 0xFF in the description, no 0x1A anywhere.
    const auto field = [&](bool description, bool nonEmpty) {
        std::string text;
        // The upper bound is excluded: lengths run from 0, or 1 where the field may not be empty,
        // up to 11.
        const int length = int(random.bounded(nonEmpty ? 1 : 0, 12));
        while (int(text.size()) < length) {
            const char byte = char(random.bounded(256));
            // A byte the field cannot carry is drawn again. A comma would end one of the first
            // three fields, 0xFF would end the description, and 0x1A would end the whole file.
            if (byte == '\x1A' || (description ? byte == '\xFF' : byte == ',')) {
                continue;
            }
            text += byte;
        }
        return text;
    };

    std::vector<std::array<std::string, 4>> expected;
    {
        RosterFixture roster;
        for (int i = 0; i < records; ++i) {
            // The name must not be empty, or the save would skip the record and shift the later
            // ones. Categories run from -1, the one without a name, to 5. The braces evaluate the
            // draws from left to right, which keeps the sequence repeatable.
            std::array<std::string, 4> record{field(false, true), categoryName(int(random.bounded(-1, 6))),
                                              field(false, false), field(true, false)};
            addPlayer(record[0], record[1], record[2], record[3]);
            expected.push_back(record);
        }
        SaveDataFile();
        const QByteArray saved = readBytes("Pelloran.dat");

        // Acts as a new start of the program in the same fixture: the globals and the grid are
        // emptied, so whatever is compared below came from the file. Title, Version and the file
        // name are set again because the load and the second save need them.
        resetGlobals();
        Title = "Korvendel";
        Version = "1.0";
        roster.grid->clear();
        DataFile.assign(DataFileName);
        QCOMPARE(loadAndFill(), QByteArray());
        QCOMPARE(Damage.damaged, false);
        QCOMPARE(NextRow, records + 1);
        // The grid never has fewer than 7 rows: 0 records give 7, 7 records give 8.
        QCOMPARE(roster.grid->RowCount(), std::max(7, records + 1));
        for (int i = 0; i < records; ++i) {
            for (int col = 0; col < 4; ++col) {
                QCOMPARE(roster.grid->cell(col, i + 1), expected[std::size_t(i)][std::size_t(col)]);
            }
        }
        // Saving what was loaded writes the same bytes again.
        SaveDataFile();
        QCOMPARE(readBytes("Pelloran.dat"), saved);
    }
}

void tst_DataFile::unchangedFileIsNotRewritten_data()
{
    // Each file is loaded and saved without an edit. The second column is true where the save's
    // own form of the roster differs from the bytes in the file, even if the records mean the
    // same.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("rewritten"); // by a save of the roster just as it was loaded

    QTest::newRow("header only") << header << false;
    // The file is already in the form a save gives it, with -1 for no category and raw bytes above
    // 0x7F, so there is nothing to write.
    QTest::newRow("records as a save writes them") << header + bob + "Ann,2,none,line one\r\nline, two\xFF\r\n"
            + "Ren\xE9,-1,\x80\x80,caf\xE9\xFF\r\n" << false;
    QTest::newRow("created at the first start") << QByteArray("Korvendel data file.\r\n") + bob << true;
    QTest::newRow("another header") << "whatever it says\r\n" + bob << true;
    QTest::newRow("header ended by LF alone") << QByteArray("Korvendel 1.0 data file.\n") + bob << true;
    QTest::newRow("LF after a description") << header + "Bob,1,555,a\xFF\n" << true;
    QTest::newRow("CR after a description") << header + "Bob,1,555,a\xFF\rAnn,3,9,b\xFF\r\n" << true;
    QTest::newRow("no line end after the last record") << header + "Bob,1,555,a\xFF" << true;
    QTest::newRow("a lone 0x1A at the very end") << header + bob + "\x1A" << true;
    // 6 is no category, so the cell is empty and the save writes -1 in its place. In the next row
    // 01 is read as 1 and written without the zero.
    QTest::newRow("category outside the list") << header + "Bob,6,555,a\xFF\r\n" << true;
    QTest::newRow("category with a leading zero") << header + "Bob,01,555,a\xFF\r\n" << true;
    // The nameless record is shown but not saved, so the bytes differ although nobody edited
    // anything.
    QTest::newRow("a record without a name") << header + ",0,none,x\xFF\r\n" + bob << true;
    QTest::newRow("cut in the description") << header + bob + "Ann,2,12,tall" << true;
    QTest::newRow("empty file") << QByteArray() << true;
}

// A close that would write the very bytes the file holds writes nothing: the
// file keeps its inode and time stamp. Any other file is saved as always.
void tst_DataFile::unchangedFileIsNotRewritten()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, rewritten);
    RosterFixture roster;
    writeBytes("Pelloran.dat", file);
    loadAndFill();
    // Taken after the load and right before the save, so a difference can come only from the save.
    const QByteArray before = fileStamp("Pelloran.dat");
    SaveDataFile();
    QCOMPARE(fileStamp("Pelloran.dat") != before, rewritten);
    if (!rewritten) {
        QCOMPARE(readBytes("Pelloran.dat"), file);
    }
}

void tst_DataFile::changedRosterIsRewritten_data()
{
    QTest::addColumn<QString>("change"); // what happens between the load and the close
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<QByteArray>("saved");
    // Null and empty differ here: the test asks isNull() to decide whether a backup must exist at
    // all.
    QTest::addColumn<QByteArray>("kept"); // what the backup holds; null: there is none

    const QByteArray ann = "Ann,2,none,a\xFF\r\n";
    const QByteArray loaded = header + bob + ann;
    QTest::newRow("nothing") << "nothing" << false << loaded << QByteArray();
    // Replacing a record by the same values must count as no change: it is the bytes that decide,
    // not the fact that an edit was made.
    QTest::newRow("a Save that changed no field") << "replace alike" << false << loaded << QByteArray();
    QTest::newRow("a record added") << "add" << true << loaded + "Cy,5,7,\xFF\r\n" << QByteArray();
    QTest::newRow("an ICQ number replaced")
        << "replace icq" << true << header + "Bob,1,556,met at the bank\xFF\r\n" + ann << QByteArray();
    QTest::newRow("a category replaced") << "replace category" << true
                                         << header + "Bob,0,555,met at the bank\xFF\r\n" + ann << QByteArray();
    QTest::newRow("a record deleted") << "delete" << true << header + ann << QByteArray();
    // The roster itself is unchanged, but the file is no longer the one that was loaded. The
    // grid's version must still be written, and the outside one goes to the backup.
    QTest::newRow("the file replaced from outside")
        << "outside" << true << loaded << QByteArray(header + "Ed,3,1,typed by hand\xFF\r\n");
    // The outside version is kept by the first try; the second must still
    // put the grid's roster in its place.
    QTest::newRow("the file replaced from outside, the first save failing")
        << "outside, failing" << true << loaded << QByteArray(header + "Ed,3,1,typed by hand\xFF\r\n");
    // An unchanged roster is no reason to skip the save when the file is gone; with nothing to
    // keep, no backup appears.
    QTest::newRow("the file removed") << "remove" << true << loaded << QByteArray();
}

void tst_DataFile::changedRosterIsRewritten()
{
    QFETCH(QString, change);
    QFETCH(bool, rewritten);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, kept);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob + "Ann,2,none,a\xFF\r\n");
    QCOMPARE(loadAndFill(), QByteArray());
    if (change == "replace alike") {
        replacePlayer(1, "Bob", "Friend", "555", "met at the bank");
    } else if (change == "add") {
        addPlayer("Cy", "P-Killer", "7", "");
    } else if (change == "replace icq") {
        replacePlayer(1, "Bob", "Friend", "556", "met at the bank");
    } else if (change == "replace category") {
        replacePlayer(1, "Bob", "Enemy", "555", "met at the bank");
    } else if (change == "delete") {
        deletePlayer(1);
    } else if (change.startsWith("outside")) {
        // Written under another name and renamed over the data file, as many editors do, so the
        // file also gets a new inode.
        writeBytes("Pelloran.dat.new", kept);
        QVERIFY(::rename("Pelloran.dat.new", "Pelloran.dat") == 0);
    } else if (change == "remove") {
        QVERIFY(QFile::remove("Pelloran.dat"));
    }
    // The stamp is taken after the outside change, so it measures what the save does and not what
    // the other program did.
    const QByteArray before = fileStamp("Pelloran.dat");
    if (change == "outside, failing") {
        IoFault::failAt(2, ENOSPC); // the keep goes through, the new file is refused
        QVERIFY_THROWS_EXCEPTION(EInOutError, SaveDataFile());
        // The failed save must leave the outside version in place and not a half-written roster.
        QCOMPARE(readBytes("Pelloran.dat"), kept);
    }
    // The fault has struck and is spent, so this save runs through. It must not take the unchanged
    // roster for a saved one, although the first try already dealt with the outside version.
    SaveDataFile();
    QCOMPARE(fileStamp("Pelloran.dat") != before, rewritten);
    QCOMPARE(readBytes("Pelloran.dat"), saved);
    if (!kept.isNull()) {
        QCOMPARE(readBytes("Pelloran.dat.bak"), kept);
    }
    // The exact list also shows that the retry made no second backup and left no temporary file.
    const QStringList left =
        kept.isNull() ? QStringList{"Pelloran.dat"} : QStringList{"Pelloran.dat", "Pelloran.dat.bak"};
    QCOMPARE(filesHere(), left);
}

void tst_DataFile::readOnlyFileRefusesSave_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::newRow("as an unprivileged user") << false;
    // Root passes access(), yet a file no one may write is the user's word.
    QTest::newRow("as root") << true;
}

void tst_DataFile::readOnlyFileRefusesSave()
{
    QFETCH(bool, asRoot);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    // The mode is changed inside the lambda, so that under runUnprivileged it is the unprivileged
    // user who write-protects the file and then tries to save it.
    const auto save = [] {
        ::chmod("Pelloran.dat", 0444);
        try {
            SaveDataFile();
            return QByteArray("saved");
        } catch (const EInOutError &error) {
            return QByteArray::fromStdString(error.message());
        }
    };
    const QByteArray result = asRoot ? save() : runUnprivileged(roster.dir.path(), save);
    // Both users get the same refusal. For root this cannot come from the system's own permission
    // check, so the save has to look at the mode bits.
    QCOMPARE(result, QByteArray("File access denied"));
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFile::saveUnderOwnersAndModes_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<bool>("closedDirectory"); // the directory may not be written by the user
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("result");
    // No new file can be made beside it: the file is rewritten where it stands.
    QTest::newRow("own file, directory it may not write")
        << false << true << 0640 << header + bob << QByteArray("saved");
    // The original must be kept before it is replaced, and there is no room for it.
    QTest::newRow("damaged file, directory it may not write")
        << false << true << 0640 << header + bob + "An" << QByteArray("File access denied");
    QTest::newRow("another user's file, saved by root") << true << false << 0640 << header + bob << QByteArray("saved");
}

// A saved file keeps its owner, its group and its permissions; where only
// the file may be written, it is saved in place, and whatever cannot be
// done as it must be is refused with the old file left as it was.
void tst_DataFile::saveUnderOwnersAndModes()
{
    QFETCH(bool, asRoot);
    QFETCH(bool, closedDirectory);
    QFETCH(int, mode);
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, result);
    const uid_t nobody = 65534;
    // Giving a file to another user needs root, so without it this row is skipped and not failed.
    if (asRoot && ::geteuid() != 0) {
        QSKIP("only root may give a file to another user");
    }
    RosterFixture roster;
    writeBytes("Pelloran.dat", old);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    if (asRoot) {
        // Changes the owner after the load. The save must not take this, or the chmod below, for
        // an outside change of the content: the list at the end allows no backup.
        QCOMPARE(::chown("Pelloran.dat", nobody, nobody), 0);
    }
    struct stat before = {};
    ::stat("Pelloran.dat", &before);
    const auto save = [&] {
        ::chmod("Pelloran.dat", mode_t(mode));
        // Without write permission on the directory no file can be created, renamed or linked in
        // it, while the data file itself stays writable.
        if (closedDirectory) {
            ::chmod(".", 0555);
        }
        return saveResult();
    };
    // The directory is opened again right after the save and before the first check, since a
    // failed check returns at once and the temporary directory could then not be emptied.
    const QByteArray got = asRoot ? save() : runUnprivileged(roster.dir.path(), save);
    ::chmod(".", 0700);
    QCOMPARE(got, result);

    struct stat after = {};
    QCOMPARE(::stat("Pelloran.dat", &after), 0);
    // When the tests run as root, the file is expected to belong to nobody in both cases;
    // otherwise it belongs to the user running them.
    const uid_t owner = asRoot || ::geteuid() == 0 ? nobody : ::geteuid();
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, gid_t(asRoot || ::geteuid() == 0 ? nobody : ::getegid()));
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    QCOMPARE(after.st_mode & 07777, mode_t(mode));
    if (result == "saved") {
        QCOMPARE(readBytes("Pelloran.dat"), header + bob + "Ann,3,none,\xFF\r\n");
        // The inode tells the two ways of saving apart: rewritten in place it stays the same,
        // replaced by a new file it changes. In the closed directory only the first way is
        // possible.
        QCOMPARE(after.st_ino == before.st_ino, closedDirectory);
    } else {
        QCOMPARE(readBytes("Pelloran.dat"), old);
    }
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFile::fullDiskLeavesOldFile_data()
{
    QTest::addColumn<bool>("closedDirectory");
    QTest::newRow("replacing the file") << false;
    QTest::newRow("in place, in a directory it may not write") << true;
}

void tst_DataFile::fullDiskLeavesOldFile()
{
    QFETCH(bool, closedDirectory);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    // 300 KiB in one description is far more than the 64 KiB limit set below, so the write has to
    // fail part of the way through.
    addPlayer("Ann", "NPC", "none", std::string(300 * 1024, 'x'));

    // What the full disk left, then what the next try, with room, saved.
    const auto save = [&] {
        if (closedDirectory) {
            ::chmod(".", 0555);
        }
        // A limit on the file size plays the full disk: writing past it fails for this process
        // alone. Just the soft limit is lowered, because an unprivileged process may raise that
        // again up to the hard one.
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit before = limit;
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QByteArray outcome = saveResult();
        ::setrlimit(RLIMIT_FSIZE, &before);
        // The findings are gathered into one text because the lambda may run through
        // runUnprivileged, which hands back a byte array. They are taken before the second save
        // changes the file.
        outcome += readBytes("Pelloran.dat") == header + bob ? ", the old file" : ", a changed file";
        outcome += ", " + filesHere().join(' ').toUtf8();
        outcome += "; then " + saveResult();
        // The description's end with its 0xFF and CR LF shows that the long record was written to
        // its last byte.
        outcome += readBytes("Pelloran.dat").endsWith(QByteArray(300 * 1024, 'x').append("\xFF\r\n")) ? ", whole"
                                                                                                      : ", not whole";
        return outcome;
    };
    const QByteArray outcome = closedDirectory ? runUnprivileged(roster.dir.path(), save) : save();
    ::chmod(".", 0700);
    // One result for both ways of saving: even in place, where the file's own bytes are to be
    // overwritten, a failure must leave the old content.
    QCOMPARE(outcome, QByteArray("Disk full, the old file, Pelloran.dat; then saved, whole"));
}

void tst_DataFile::failedStepLeavesOldFile()
{
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    // The third operation of the save is the second line: a full disk there.
    IoFault::failAt(3, ENOSPC);
    QVERIFY_THROWS_EXCEPTION(EInOutError, SaveDataFile());
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    // The partly written new file must be gone as well, not just unused.
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFile::saveThroughSymbolicLink()
{
    RosterFixture roster;
    QDir().mkdir("real");
    writeBytes("real/roster.dat", header);
    // The first argument is the target and the second the link's name, so Pelloran.dat is the
    // link.
    QVERIFY(QFile::link("real/roster.dat", "Pelloran.dat"));
    ::chmod("real/roster.dat", 0640);
    addPlayer("Bob", "Friend", "555", "met at the bank");
    SaveDataFile();
    // The save must write to the target. Renaming a new file over the name Pelloran.dat would turn
    // the link into a plain file and leave the real roster old.
    QCOMPARE(QFileInfo("Pelloran.dat").symLinkTarget(), QFileInfo("real/roster.dat").absoluteFilePath());
    QCOMPARE(readBytes("real/roster.dat"), header + bob);
    // This is mode 0640. Qt reports the rights of the owner and those of the current user
    // separately, and as the test owns the file both sets appear.
    QCOMPARE(QFile::permissions("real/roster.dat"),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
}

void tst_DataFile::newFileFollowsUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    // The mode expected is 0666 without the bits of the mask: 0666 & ~022 = 0644, and with 077 it
    // is 0600.
    QTest::newRow("umask 022") << 022 << 0644;
    QTest::newRow("umask 077, a private roster") << 077 << 0600;
    QTest::newRow("umask 002, a group's roster") << 002 << 0664;
}

// The roster a first start creates is as private as the user's other files.
void tst_DataFile::newFileFollowsUmask()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    RosterFixture roster;
    const mode_t before = ::umask(mode_t(mask));
    // The umask belongs to the whole process. The guard puts it back even when a failed QCOMPARE
    // leaves the function early, so later tests are not affected.
    const auto restore = qScopeGuard([&] { ::umask(before); });
    openDataFile();
    struct stat info = {};
    QCOMPARE(::stat("Pelloran.dat", &info), 0);
    QCOMPARE(int(info.st_mode & 07777), mode);
}

void tst_DataFile::startupRemovesOnlyLeftovers_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("beside the data file") << false;
    QTest::newRow("beside a symbolic link's target") << true;
}

// A save killed between its link and its rename leaves its content under
// the replaced file's name, ".~" and six letters or digits; the next start
// removes those names and no other, however alike: an editor's numbered
// backups and the user's own files stay.
void tst_DataFile::startupRemovesOnlyLeftovers()
{
    QFETCH(bool, throughLink);
    RosterFixture roster;
    QString file = QStringLiteral("Pelloran.dat");
    if (throughLink) {
        QDir().mkdir("real");
        file = QStringLiteral("real/roster.dat");
        QVERIFY(QFile::link(file, "Pelloran.dat"));
    }
    writeBytes(file, header + bob);
    const QStringList leftovers{".~Ab3xY9", ".~000000", ".~zzzzzz"};
    // Near misses of the pattern: five and seven characters, a hyphen among the six, and 10000~,
    // which has six characters but ends in a tilde. A looser match would delete a user's file.
    const QStringList kept{".~1~", ".~10000~", ".~Ab3xY", ".~Ab3xY9z", ".~Ab-xY9", ".bak", "~"};
    for (const QString &ending : leftovers + kept) {
        writeBytes(file + ending, "a file of the user's");
    }
    // The start-up's order: the program's strings are set first, then the file is opened, which is
    // also when the leftovers are removed.
    setProgramStrings();
    openDataFile();
    fillRoster();
    QCOMPARE(rowText(*roster.grid, 1), QByteArray("Bob|Friend|555|met at the bank"));

    // The leftovers lie beside the real file, so with a link it is the target's directory that is
    // listed, not the link's.
    const QFileInfo target(file);
    QStringList expected{target.fileName()};
    for (const QString &ending : kept) {
        expected << target.fileName() + ending;
    }
    QStringList left = QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Both lists are sorted the same way, because the order of entryList need not be that of
    // QStringList.
    expected.sort();
    left.sort();
    QCOMPARE(left, expected);
}

void tst_DataFile::damagedFileIsKeptBeforeSave()
{
    RosterFixture roster;
    const QByteArray damaged = header + bob + "Ann,2,cut sh";
    writeBytes("Pelloran.dat", damaged);
    // The name .bak is taken by a file of the user's, which must not be overwritten; the damaged
    // original therefore goes to .bak2.
    writeBytes("Pelloran.dat.bak", "an older backup of the user's");
    LoadDataFile();
    fillRoster();
    QVERIFY(Damage.damaged);
    // The original is kept by a direct call here, before any save. The save that follows must know
    // this and not keep it a second time.
    QCOMPARE(keepDamagedFile(), std::string("Pelloran.dat.bak2"));
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    QCOMPARE(readBytes("Pelloran.dat.bak2"), damaged);
    QCOMPARE(readBytes("Pelloran.dat.bak"), QByteArray("an older backup of the user's"));
    SaveDataFile(); // kept once: a later save keeps nothing more
    QCOMPARE(filesHere(), (QStringList{"Pelloran.dat", "Pelloran.dat.bak", "Pelloran.dat.bak2"}));
}

void tst_DataFile::outsideChangeIsKept_data()
{
    QTest::addColumn<QByteArray>("outside"); // what another program leaves; <missing>: it removes the file
    QTest::addColumn<bool>("inPlace");       // written into the same file, not replacing it
    QTest::addColumn<bool>("throughLink");   // Pelloran.dat is a symbolic link; the target is changed
    const QByteArray edited = header + bob + "Ed,3,1,typed by hand\xFF\r\n";
    // The saved file's size: only the time stamp tells.
    const QByteArray sameSize = header + "Rob,1,555,met at the bank\xFF\r\nAnn,3,none,\xFF\r\n";
    QTest::newRow("replaced by an editor") << edited << false << false;
    QTest::newRow("rewritten in place, same size") << sameSize << true << false;
    QTest::newRow("restored from a backup") << QByteArray(header) << false << false;
    // The text is a marker the test looks for, not file content: the file is removed and nothing
    // is put in its place.
    QTest::newRow("removed") << QByteArray("<missing>") << false << false;
    QTest::newRow("link's target replaced by an editor") << edited << false << true;
    QTest::newRow("link's target rewritten in place, same size") << sameSize << true << true;
}

// Another program changes the file while the roster is open: the save keeps
// that version byte for byte before it writes the grid, and says under
// which name; a file that is gone is simply written.
void tst_DataFile::outsideChangeIsKept()
{
    QFETCH(QByteArray, outside);
    QFETCH(bool, inPlace);
    QFETCH(bool, throughLink);
    RosterFixture roster;
    QString changed = QStringLiteral("Pelloran.dat");
    if (throughLink) {
        QDir().mkdir("real");
        changed = QStringLiteral("real/roster.dat");
        QVERIFY(QFile::link(changed, "Pelloran.dat"));
    }
    writeBytes(changed, header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    const QByteArray grid = header + bob + "Ann,3,none,\xFF\r\n";
    // After this save the known version of the file is the one just written, not the one loaded.
    // An empty result means that nothing had to be kept.
    QCOMPARE(SaveDataFile(), std::string()); // its own save is no outside change
    // Another edit, so that the next save has something to write besides finding the outside
    // change.
    addPlayer("Cy", "Enemy", "7", "");
    const QByteArray next = grid + "Cy,0,7,\xFF\r\n";

    const QByteArray name = QFile::encodeName(changed);
    const bool removed = outside == "<missing>";
    if (removed) {
        QVERIFY(QFile::remove(changed));
    } else if (inPlace) {
        struct stat saved = {};
        QCOMPARE(::stat(name.constData(), &saved), 0);
        QFile file(changed);
        // ReadWrite does not cut the file, so the same inode is overwritten. As the new text is
        // just as long, no old bytes remain behind it.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(outside) == outside.size());
        file.close();
        // Within the second of the save, as a quick edit after it is: only
        // the nanoseconds tell, which a coarse clock tick would not.
        timespec stamp = saved.st_mtim;
        // One nanosecond later within the same second; the remainder turns 999999999 into 0, since
        // a larger value would be refused by utimensat.
        stamp.tv_nsec = (stamp.tv_nsec + 1) % 1000000000;
        // The call takes the access time first and then the modification time.
        const timespec times[2] = {stamp, stamp};
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    } else {
        writeBytes(changed + ".new", outside);
        QVERIFY(::rename((name + ".new").constData(), name.constData()) == 0);
    }
    const std::string keptAs = SaveDataFile();
    QCOMPARE(readBytes(changed), next);
    if (removed) {
        QCOMPARE(keptAs, std::string());
        QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
    } else {
        // The backup's name follows Pelloran.dat even when that is a link: it is made beside the
        // link, not in the target's directory.
        QCOMPARE(keptAs, std::string("Pelloran.dat.bak"));
        QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    }
    // The save's own file is the one it knows: the next save keeps nothing.
    QCOMPARE(SaveDataFile(), std::string());
    const QStringList left = removed ? QStringList{"Pelloran.dat"} : QStringList{"Pelloran.dat", "Pelloran.dat.bak"};
    QCOMPARE(filesHere(), left);
}

void tst_DataFile::copyKeptWithoutHardLinks_data()
{
    QTest::addColumn<int>("mode");           // the outside version's permissions
    // 300 KiB goes past the 64 KiB limit and stops the copy half-way, while 1 KiB stays well below
    // it.
    QTest::addColumn<int>("descriptionKiB"); // the size of its one description
    QTest::addColumn<bool>("diskFull");      // the copy meets a full disk half-way
    QTest::newRow("a private roster") << 0600 << 1 << false;
    QTest::newRow("a group's roster") << 0640 << 1 << false;
    QTest::newRow("disk full half-way through the copy") << 0644 << 300 << true;
}

// Where the file system has no hard links (FAT, many shares), the outside
// version is kept as a copy: as private as the original, and never half of it.
void tst_DataFile::copyKeptWithoutHardLinks()
{
    QFETCH(int, mode);
    QFETCH(int, descriptionKiB);
    QFETCH(bool, diskFull);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    const QByteArray outside = header + "Ed,3,1," + QByteArray(descriptionKiB * 1024, 'e') + "\xFF\r\n";
    writeBytes("Pelloran.dat.new", outside);
    // The mode is set before the rename, so the file appears under its final name with its rights
    // in place, whatever umask the test runs under.
    QCOMPARE(::chmod("Pelloran.dat.new", mode_t(mode)), 0);
    QCOMPARE(::rename("Pelloran.dat.new", "Pelloran.dat"), 0);
    struct stat original = {};
    QCOMPARE(::stat("Pelloran.dat", &original), 0);

    rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit before = limit;
    if (diskFull) {
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // EPERM is what link() gives on a file system without hard links. The save must answer it by
    // copying instead of giving up.
    IoFault::failAt(1, EPERM); // the hard link that would keep it
    QByteArray message;
    try {
        SaveDataFile();
    } catch (const EInOutError &error) {
        message = QByteArray::fromStdString(error.message());
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    if (diskFull) {
        QCOMPARE(message, QByteArray("Disk full"));
        // A half-written copy must be removed: left under a backup's name, it would pass for the
        // whole outside version.
        QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
        QCOMPARE(readBytes("Pelloran.dat"), outside);
        // A fault strikes once, so it is armed again to send the second try through the copy as
        // well.
        IoFault::failAt(1, EPERM); // the next try, with room, keeps it whole
        SaveDataFile();
    } else {
        QCOMPARE(message, QByteArray());
    }

    QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    QCOMPARE(readBytes("Pelloran.dat"), header + bob + "Ann,3,none,\xFF\r\n");
    struct stat kept = {};
    QCOMPARE(::stat("Pelloran.dat.bak", &kept), 0);
    // A hard link would share the inode. A different one proves that the copying path ran, without
    // which the checks on content and mode would say little.
    QVERIFY2(kept.st_ino != original.st_ino, "the outside version was linked, not copied");
    // The copy must not be more open than its source: a 0600 roster stays 0600.
    QCOMPARE(int(kept.st_mode & 07777), mode);
}

void tst_DataFile::keepingFailsSoSaveFails()
{
    RosterFixture roster;
    // The record is whole, but zz is not a number. The fill raises the error and the file has to
    // be kept before a save replaces the category.
    const QByteArray damaged = header + "Bob,zz,555,x\xFF\r\n";
    writeBytes("Pelloran.dat", damaged);
    LoadDataFile();
    QVERIFY_THROWS_EXCEPTION(EConvertError, fillRoster());
    // EACCES is a real refusal, unlike the EPERM of a missing feature, so the save must stop here
    // and not go on without a backup.
    IoFault::failAt(1, EACCES); // the link that keeps the original
    try {
        SaveDataFile();
        QFAIL("the save went on without keeping the damaged file");
    } catch (const EInOutError &error) {
        QCOMPARE(error.message(), std::string("File access denied"));
    }
    QCOMPARE(readBytes("Pelloran.dat"), damaged);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
    // With the fault spent, the same call keeps the original and then writes the roster. The
    // category that did not convert is saved as -1, which is why the original is worth keeping.
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat.bak"), damaged);
    QCOMPARE(readBytes("Pelloran.dat"), header + "Bob,-1,555,x\xFF\r\n");
}

void tst_DataFile::startupCreatesMissingFile()
{
    RosterFixture roster;
    // The steps follow a program start: clean globals, strings, data file, title row. There is no
    // file yet, so openDataFile has to create it.
    resetGlobals();
    setProgramStrings();
    openDataFile();
    writeHeaderRow();
    QCOMPARE(readBytes("Pelloran.dat"), QByteArray("Korvendel data file.\r\n"));
    QCOMPARE(rowText(*roster.grid, 0), QByteArray("Players Name|Genre|ICQ Number|Description"));
    QCOMPARE(NextRow, 0);

    QDir().remove("Pelloran.dat");
    // The name exists but cannot be read as a file. Start-up must report this as an error and not
    // treat it as a missing file to be created.
    QDir().mkdir("Pelloran.dat"); // a directory of that name is no data file
    try {
        openDataFile();
        QFAIL("a directory was taken for the data file");
    } catch (const EInOutError &error) {
        QCOMPARE(error.message(), std::string("File access denied"));
    }
}

// The file a first start creates is known as the one it loaded would be:
// another program's version put there before the close is kept.
void tst_DataFile::createdFileChangedOutsideIsKept()
{
    RosterFixture roster;
    setProgramStrings();
    openDataFile();
    // NextRow is 0 after a creation, and the first player still has to land in row 1 and be saved
    // as the only record.
    addPlayer("Bob", "Friend", "555", "met at the bank");
    const QByteArray outside = header + "Ed,3,1,typed by hand\xFF\r\n";
    writeBytes("Pelloran.dat.new", outside);
    QCOMPARE(::rename("Pelloran.dat.new", "Pelloran.dat"), 0);
    // Had the creation not noted which file it made, this first save would overwrite the outside
    // version without keeping it.
    QCOMPARE(SaveDataFile(), std::string("Pelloran.dat.bak"));
    QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
}

// Supplies main() without a GUI, so the tests run where there is no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_DataFile)
#include "tst_datafile.moc"
