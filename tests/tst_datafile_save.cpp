// What a save writes, when it writes at all, and what a save that fails leaves.

#include "DataFileFixture.h"
#include "IoFault.h"
#include "Unprivileged.h"

#include <QtTest>

#include <cerrno>
#include <sys/resource.h>

// Each test has a RosterFixture of its own, fills the grid or loads a prepared file, calls
// SaveDataFile() and compares bytes, file stamps or the directory listing. The _data slots supply
// the rows for the slot of the same name.
class tst_DataFileSave : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and each data row, so a fault armed with
    // failAt() does not carry over into the next one.
    void init() { IoFault::reset(); }

    void save();
    void saveWithoutRecordsWritesHeaderOnly();
    void unchangedFileIsNotRewritten_data();
    void unchangedFileIsNotRewritten();
    void changedRosterIsRewritten_data();
    void changedRosterIsRewritten();
    void fullDiskLeavesOldFile_data();
    void fullDiskLeavesOldFile();
    void failedStepLeavesOldFile();
};

void tst_DataFileSave::save()
{
    RosterFixture roster;
    // Rows 1 to 4 are records when NextRow is 5. The save stops before NextRow, so the text put in
    // row 6 below must not reach the file.
    NextRow = 5;
    const QByteArrayList rows{"Bob|Friend|555|met at the bank", "|Enemy|none|no name: not saved",
                              "Ann|guild member|none|a\r\nb, c", "Cy|Wizard|7|"};
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArrayList cells = rows[i].split('|');
        for (int col = 0; col < 4; ++col) {
            roster.grid->setCell(col, i + 1, cells[col].toStdString());
        }
    }
    roster.grid->setCell(0, 6, "Beyond NextRow");
    SaveDataFile();
    // The row without a name is skipped. A category becomes its index in the list whatever its
    // case, so "guild member" gives 2, and Wizard, which the list lacks, gives -1. Commas and line
    // breaks in a description go out as they are, because \xFF with CR LF ends the record.
    QCOMPARE(readBytes("Pelloran.dat"), header + bob + "Ann,2,none,a\r\nb, c\xFF\r\n" + "Cy,-1,7,\xFF\r\n");
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFileSave::saveWithoutRecordsWritesHeaderOnly()
{
    RosterFixture roster;
    roster.grid->setCell(0, 1, "not a record while NextRow is 0");
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), header);
}

// A row expects false only where the loaded bytes equal what a save of that roster writes. One
// differing byte, even in the header or a line end, is enough for a rewrite.
void tst_DataFileSave::unchangedFileIsNotRewritten_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("rewritten"); // by a save of the roster just as it was loaded

    QTest::newRow("header only") << header << false;
    QTest::newRow("records as a save writes them") << header + bob + "Ann,2,none,line one\r\nline, two\xFF\r\n"
            + "Ren\xE9,-1,\x80\x80,caf\xE9\xFF\r\n" << false;
    QTest::newRow("created at the first start") << QByteArray("Korvendel data file.\r\n") + bob << true;
    QTest::newRow("another header") << "whatever it says\r\n" + bob << true;
    QTest::newRow("header ended by LF alone") << QByteArray("Korvendel 1.0 data file.\n") + bob << true;
    QTest::newRow("LF after a description") << header + "Bob,1,555,a\xFF\n" << true;
    QTest::newRow("CR after a description") << header + "Bob,1,555,a\xFF\rAnn,3,9,b\xFF\r\n" << true;
    QTest::newRow("no line end after the last record") << header + "Bob,1,555,a\xFF" << true;
    QTest::newRow("a lone 0x1A at the very end") << header + bob + "\x1A" << true;
    QTest::newRow("category outside the list") << header + "Bob,6,555,a\xFF\r\n" << true;
    // 01 loads as category 1, but a save writes the number without the zero, so the bytes differ.
    QTest::newRow("category with a leading zero") << header + "Bob,01,555,a\xFF\r\n" << true;
    QTest::newRow("a record without a name") << header + ",0,none,x\xFF\r\n" + bob << true;
    QTest::newRow("cut in the description") << header + bob + "Ann,2,12,tall" << true;
    QTest::newRow("empty file") << QByteArray() << true;
}

// A close that would write the very bytes the file holds writes nothing: the
// file keeps its inode and time stamp. Any other file is saved as always.
void tst_DataFileSave::unchangedFileIsNotRewritten()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, rewritten);
    RosterFixture roster;
    writeBytes("Pelloran.dat", file);
    loadAndFill();
    const QByteArray before = fileStamp("Pelloran.dat");
    SaveDataFile();
    // Comparing the inequality with the flag checks both directions: a needless rewrite fails the
    // test, and so does a rewrite that was left out.
    QCOMPARE(fileStamp("Pelloran.dat") != before, rewritten);
    if (!rewritten) {
        QCOMPARE(readBytes("Pelloran.dat"), file);
    }
}

void tst_DataFileSave::changedRosterIsRewritten_data()
{
    QTest::addColumn<QString>("change"); // what happens between the load and the close
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("kept"); // what the backup holds; null: there is none

    const QByteArray ann = "Ann,2,none,a\xFF\r\n";
    const QByteArray loaded = header + bob + ann;
    QTest::newRow("nothing") << "nothing" << false << loaded << QByteArray();
    QTest::newRow("a Save that changed no field") << "replace alike" << false << loaded << QByteArray();
    QTest::newRow("a record added") << "add" << true << loaded + "Cy,5,7,\xFF\r\n" << QByteArray();
    QTest::newRow("an ICQ number replaced")
        << "replace icq" << true << header + "Bob,1,556,met at the bank\xFF\r\n" + ann << QByteArray();
    QTest::newRow("a category replaced") << "replace category" << true
                                         << header + "Bob,0,555,met at the bank\xFF\r\n" + ann << QByteArray();
    QTest::newRow("a record deleted") << "delete" << true << header + ann << QByteArray();
    // The last column serves twice here: it is the content put in the data file's place and the
    // content the backup must hold afterwards.
    QTest::newRow("the file replaced from outside")
        << "outside" << true << loaded << QByteArray(header + "Ed,3,1,typed by hand\xFF\r\n");
    // The outside version is kept by the first try; the second must still
    // put the grid's roster in its place.
    QTest::newRow("the file replaced from outside, the first save failing")
        << "outside, failing" << true << loaded << QByteArray(header + "Ed,3,1,typed by hand\xFF\r\n");
    QTest::newRow("the file removed") << "remove" << true << loaded << QByteArray();
}

void tst_DataFileSave::changedRosterIsRewritten()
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
        writeBytes("Pelloran.dat.new", kept);
        // The rename gives the data file's name to another inode, as a program does that saves
        // through a temporary file.
        QVERIFY(::rename("Pelloran.dat.new", "Pelloran.dat") == 0);
    } else if (change == "remove") {
        QVERIFY(QFile::remove("Pelloran.dat"));
    }
    // The stamp is taken after the change, so an outside replacement does not itself count as a
    // rewrite by the save.
    const QByteArray before = fileStamp("Pelloran.dat");
    if (change == "outside, failing") {
        IoFault::failAt(2, ENOSPC); // the keep goes through, the new file is refused
        QVERIFY_THROWS_EXCEPTION(EInOutError, SaveDataFile());
        QCOMPARE(readBytes("Pelloran.dat"), kept);
    }
    // For the failing row this is the second try. The fault is not reset in between, so it must
    // strike once only for this save to succeed.
    SaveDataFile();
    QCOMPARE(fileStamp("Pelloran.dat") != before, rewritten);
    QCOMPARE(readBytes("Pelloran.dat"), saved);
    if (!kept.isNull()) {
        QCOMPARE(readBytes("Pelloran.dat.bak"), kept);
    }
    const QStringList left =
        kept.isNull() ? QStringList{"Pelloran.dat"} : QStringList{"Pelloran.dat", "Pelloran.dat.bak"};
    // An exact listing also catches a temporary file left behind, and a backup made when nothing
    // changed from outside.
    QCOMPARE(filesHere(), left);
}

void tst_DataFileSave::fullDiskLeavesOldFile_data()
{
    QTest::addColumn<bool>("closedDirectory");
    QTest::newRow("replacing the file") << false;
    QTest::newRow("in place, in a directory it may not write") << true;
}

void tst_DataFileSave::fullDiskLeavesOldFile()
{
    QFETCH(bool, closedDirectory);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    // The description alone, 300 KiB, is larger than the 64 KiB file size limit set below, so the
    // save must fail part way through its writing.
    addPlayer("Ann", "NPC", "none", std::string(300 * 1024, 'x'));

    // What the full disk left, then what the next try, with room, saved.
    const auto save = [&] {
        // Mode 0555 forbids creating or renaming files in the directory, while the data file
        // itself can still be written, so the save has to work in place. Root is not bound by such
        // modes, hence runUnprivileged() below.
        if (closedDirectory) {
            ::chmod(".", 0555);
        }
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit before = limit;
        // Only the soft limit is lowered. With the hard limit untouched, a process without
        // privileges may raise it again for the second try.
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The lambda gathers its findings as text instead of asserting, so one QCOMPARE outside
        // judges both ways of running it.
        QByteArray outcome = saveResult();
        ::setrlimit(RLIMIT_FSIZE, &before);
        outcome += readBytes("Pelloran.dat") == header + bob ? ", the old file" : ", a changed file";
        outcome += ", " + filesHere().join(' ').toUtf8();
        // The added record must still be in memory after the failure, since this try saves it
        // without loading anything.
        outcome += "; then " + saveResult();
        outcome += readBytes("Pelloran.dat").endsWith(QByteArray(300 * 1024, 'x').append("\xFF\r\n")) ? ", whole"
                                                                                                      : ", not whole";
        return outcome;
    };
    const QByteArray outcome = closedDirectory ? runUnprivileged(roster.dir.path(), save) : save();
    ::chmod(".", 0700);
    QCOMPARE(outcome, QByteArray("Disk full, the old file, Pelloran.dat; then saved, whole"));
}

void tst_DataFileSave::failedStepLeavesOldFile()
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
    // The header and the first lines were already written when the fault struck, so the unfinished
    // output must have been removed.
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

// Nothing here needs a window, so a main function without a GUI application is enough.
QTEST_GUILESS_MAIN(tst_DataFileSave)
#include "tst_datafile_save.moc"
