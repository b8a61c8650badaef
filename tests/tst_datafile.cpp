#include "Exception.h"
#include "IoFault.h"
#include "RosterFixture.h"
#include "Startup.h"
#include "Unprivileged.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QByteArray header = "Korvendel 1.0 data file.\r\n";
const QByteArray bob = "Bob,1,555,met at the bank\xFF\r\n";

// Load and fill as the start-up does; the fill's error comes back as text.
QByteArray loadAndFill()
{
    LoadDataFile();
    try {
        fillRoster();
    } catch (const EConvertError &error) {
        return QByteArray::fromStdString(error.message());
    }
    return {};
}

} // namespace

class tst_DataFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { IoFault::reset(); }

    void load_data();
    void load();
    void loadGrowsPastTheTable();
    void save();
    void saveWithoutRecordsWritesHeaderOnly();
    void createWritesItsOwnHeader();
    void roundTrip_data();
    void roundTrip();
    void readOnlyFileRefusesSave_data();
    void readOnlyFileRefusesSave();
    void fullDiskLeavesOldFile();
    void failedStepLeavesOldFile();
    void saveThroughSymbolicLink();
    void damagedFileIsKeptBeforeSave();
    void outsideChangeIsKept_data();
    void outsideChangeIsKept();
    void keepingFailsSoSaveFails();
    void startupCreatesMissingFile();
};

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
    QTest::newRow("description with CR LF and commas")
        << header + "Ann,2,none,line one\r\nline, two\xFF\r\n"
        << 2 << 0 << QByteArrayList{"Ann|Guild Member|none|line one\r\nline, two"} << false << QByteArray();
    QTest::newRow("LF-only line ends") << QByteArray("Korvendel 1.0 data file.\nBob,1,555,a\xFF\nAnn,3,9,b\xFF\n") << 3
                                       << 0 << QByteArrayList{"Bob|Friend|555|a", "Ann|NPC|9|b"} << false
                                       << QByteArray();
    QTest::newRow("two bytes that are not CR LF")
        << header + "Bob,1,555,d\xFFXYAl,2,6,e\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob|Friend|555|d", "Al|Guild Member|6|e"} << true << QByteArray();
    QTest::newRow("CR-only line ends") << header + "Bob,1,555,a\xFF\rAnn,3,9,b\xFF\r" << 3 << 0
                                       << QByteArrayList{"Bob|Friend|555|a", "nn|NPC|9|b"} << true << QByteArray();
    QTest::newRow("no line end between records")
        << header + "Bob,1,555,a\xFF" + "Ann,3,9,b\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob|Friend|555|a", "n|NPC|9|b"} << true << QByteArray();
    QTest::newRow("no line end after the last record")
        << header + "Bob,1,555,a\xFF\r\nAnn,3,9,b\xFF" << 3 << 0 << QByteArrayList{"Bob|Friend|555|a", "Ann|NPC|9|b"}
        << false << QByteArray();
    QTest::newRow("a CR alone at the very end")
        << header + "Bob,1,555,a\xFF\r" << 2 << 0 << QByteArrayList{"Bob|Friend|555|a"} << false << QByteArray();
    QTest::newRow("cut in the name") << header + bob + "An" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the category") << header + bob + "Ann,2" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the ICQ number") << header + bob + "Ann,2,12" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("cut in the description")
        << header + bob + "Ann,2,12,tall" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("stray bytes after the last record") << header + bob + "\r\n"
                                                       << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("stray bytes, no record") << header + "xyz" << 1 << 1 << none << true << QByteArray();
    QTest::newRow("0x1A inside a field") << header + bob
            + "Ann,2,1\x1A"
              "2,x\xFF\r\n" << 2 << 0 << justBob
                                         << true << QByteArray();
    QTest::newRow("records behind a 0x1A byte") << header + bob
            + "\x1A"
              "Ann,2,none,x\xFF\r\n" << 2 << 0 << justBob
                                                << true << QByteArray();
    QTest::newRow("a lone 0x1A at the very end") << header + bob + "\x1A" << 2 << 0 << justBob << false << QByteArray();
    QTest::newRow("two 0x1A at the end") << header + bob + "\x1A\x1A" << 2 << 0 << justBob << true << QByteArray();
    QTest::newRow("0x1A first") << QByteArray("\x1A") + header + bob << 1 << 1 << none << true << QByteArray();
    QTest::newRow("no line feed") << QByteArray("Korvendel 1.0 data file.") << 1 << 1 << none << true << QByteArray();
    QTest::newRow("empty file") << QByteArray() << 1 << 1 << none << false << QByteArray();
    QTest::newRow("category -1 and out of range")
        << header + "Bob,-1,555,a\xFF\r\nAnn,6,9,b\xFF\r\n"
        << 3 << 0 << QByteArrayList{"Bob||555|a", "Ann||9|b"} << false << QByteArray();
    QTest::newRow("category in hex") << header + "Bob,$4,555,a\xFF\r\n"
                                     << 2 << 0 << QByteArrayList{"Bob|Origin People|555|a"} << false << QByteArray();
    QTest::newRow("category that does not convert, fill goes on")
        << header + "Bob,x1,555,a\xFF\r\nAnn,3,9,b\xFF\r\nCy,,7,c\xFF\r\n"
        << 4 << 0 << QByteArrayList{"Bob||555|a", "Ann|NPC|9|b", "Cy||7|c"} << true
        << QByteArray("'x1' is not a valid integer value");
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

    RosterFixture roster;
    writeBytes("Pelloran.dat", file);
    QCOMPARE(loadAndFill(), error);
    QCOMPARE(NextRow, nextRow);
    QCOMPARE(int(NoRecords), noRecords);
    QCOMPARE(Damage.damaged, damaged);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rowText(*roster.grid, i + 1), rows[i]);
    }
    QCOMPARE(rowText(*roster.grid, int(rows.size()) + 1), QByteArray("|||"));
    QCOMPARE(roster.description, rows.isEmpty() ? std::string() : roster.grid->cell(3, 1));
}

void tst_DataFile::loadGrowsPastTheTable()
{
    RosterFixture roster;
    QByteArray file = header;
    for (int i = 1; i <= 150; ++i) {
        file +=
            "P" + QByteArray::number(i) + "," + QByteArray::number(i % 6) + ",n" + QByteArray::number(i) + ",d\xFF\r\n";
    }
    writeBytes("Pelloran.dat", file);
    QCOMPARE(loadAndFill(), QByteArray());
    QCOMPARE(NextRow, 151);
    QCOMPARE(roster.grid->RowCount(), 151);
    QCOMPARE(rowText(*roster.grid, 150), QByteArray("P150|Enemy|n150|d"));
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), file);
}

void tst_DataFile::save()
{
    RosterFixture roster;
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
    QCOMPARE(readBytes("Pelloran.dat"), header + bob + "Ann,2,none,a\r\nb, c\xFF\r\n" + "Cy,-1,7,\xFF\r\n");
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFile::saveWithoutRecordsWritesHeaderOnly()
{
    RosterFixture roster;
    roster.grid->setCell(0, 1, "not a record while NextRow is 0");
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), header);
}

void tst_DataFile::createWritesItsOwnHeader()
{
    RosterFixture roster;
    CreateDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), QByteArray("Korvendel data file.\r\n"));
    QCOMPARE(NextRow, 0);
    QCOMPARE(int(NoRecords), 0);
}

void tst_DataFile::roundTrip_data()
{
    QTest::addColumn<int>("records");
    for (const int records : {0, 1, 6, 7, 150, 2000}) {
        QTest::addRow("%d records", records) << records;
    }
}

void tst_DataFile::roundTrip()
{
    QFETCH(int, records);
    QRandomGenerator random(quint32(records) * 7919u + 1);
    // Any byte a field can carry: no comma in the first three fields, no
    // 0xFF in the description, no 0x1A anywhere.
    const auto field = [&](bool description, bool nonEmpty) {
        std::string text;
        const int length = int(random.bounded(nonEmpty ? 1 : 0, 12));
        while (int(text.size()) < length) {
            const char byte = char(random.bounded(256));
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
            std::array<std::string, 4> record{field(false, true), categoryName(int(random.bounded(-1, 6))),
                                              field(false, false), field(true, false)};
            addPlayer(record[0], record[1], record[2], record[3]);
            expected.push_back(record);
        }
        SaveDataFile();
        const QByteArray saved = readBytes("Pelloran.dat");

        resetGlobals();
        Title = "Korvendel";
        Version = "1.0";
        roster.grid->clear();
        DataFile.assign(DataFileName);
        QCOMPARE(loadAndFill(), QByteArray());
        QCOMPARE(Damage.damaged, false);
        QCOMPARE(NextRow, records + 1);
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
    QCOMPARE(result, QByteArray("File access denied"));
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFile::fullDiskLeavesOldFile()
{
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", std::string(300 * 1024, 'x'));

    rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit before = limit;
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    QByteArray message;
    try {
        SaveDataFile();
    } catch (const EInOutError &error) {
        message = QByteArray::fromStdString(error.message());
    }
    ::setrlimit(RLIMIT_FSIZE, &before);

    QCOMPARE(message, QByteArray("Disk full"));
    QCOMPARE(readBytes("Pelloran.dat"), header + bob);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
    SaveDataFile(); // the next try, with room, is complete
    QVERIFY(readBytes("Pelloran.dat").endsWith(QByteArray(300 * 1024, 'x').append("\xFF\r\n")));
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
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
}

void tst_DataFile::saveThroughSymbolicLink()
{
    RosterFixture roster;
    QDir().mkdir("real");
    writeBytes("real/roster.dat", header);
    QVERIFY(QFile::link("real/roster.dat", "Pelloran.dat"));
    ::chmod("real/roster.dat", 0640);
    addPlayer("Bob", "Friend", "555", "met at the bank");
    SaveDataFile();
    QCOMPARE(QFileInfo("Pelloran.dat").symLinkTarget(), QFileInfo("real/roster.dat").absoluteFilePath());
    QCOMPARE(readBytes("real/roster.dat"), header + bob);
    QCOMPARE(QFile::permissions("real/roster.dat"),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
}

void tst_DataFile::damagedFileIsKeptBeforeSave()
{
    RosterFixture roster;
    const QByteArray damaged = header + bob + "Ann,2,cut sh";
    writeBytes("Pelloran.dat", damaged);
    writeBytes("Pelloran.dat.bak", "an older backup of the user's");
    LoadDataFile();
    fillRoster();
    QVERIFY(Damage.damaged);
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
    QTest::newRow("replaced by an editor") << header + bob + "Ed,3,1,typed by hand\xFF\r\n" << false;
    // The saved file's size: only the time stamp tells.
    QTest::newRow("rewritten in place, same size") << header + "Rob,1,555,met at the bank\xFF\r\nAnn,3,none,\xFF\r\n"
                                                   << true;
    QTest::newRow("restored from a backup") << QByteArray(header) << false;
    QTest::newRow("removed") << QByteArray("<missing>") << false;
}

// Another program changes the file while the roster is open: the save keeps
// that version byte for byte before it writes the grid, and says under
// which name; a file that is gone is simply written.
void tst_DataFile::outsideChangeIsKept()
{
    QFETCH(QByteArray, outside);
    QFETCH(bool, inPlace);
    RosterFixture roster;
    writeBytes("Pelloran.dat", header + bob);
    LoadDataFile();
    fillRoster();
    addPlayer("Ann", "NPC", "none", "");
    const QByteArray grid = header + bob + "Ann,3,none,\xFF\r\n";
    QCOMPARE(SaveDataFile(), std::string()); // its own save is no outside change
    addPlayer("Cy", "Enemy", "7", "");
    const QByteArray next = grid + "Cy,0,7,\xFF\r\n";

    const bool removed = outside == "<missing>";
    if (removed) {
        QVERIFY(QFile::remove("Pelloran.dat"));
    } else if (inPlace) {
        // The file system stamps times at its clock's tick (a few ms): a
        // same-size write within the tick of the save would look unchanged.
        QThread::msleep(50);
        QFile file("Pelloran.dat");
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(outside) == outside.size());
    } else {
        writeBytes("Pelloran.dat.new", outside);
        QVERIFY(::rename("Pelloran.dat.new", "Pelloran.dat") == 0);
    }
    const std::string keptAs = SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat"), next);
    if (removed) {
        QCOMPARE(keptAs, std::string());
        QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
    } else {
        QCOMPARE(keptAs, std::string("Pelloran.dat.bak"));
        QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    }
    // The save's own file is the one it knows: the next save keeps nothing.
    QCOMPARE(SaveDataFile(), std::string());
    const QStringList left = removed ? QStringList{"Pelloran.dat"} : QStringList{"Pelloran.dat", "Pelloran.dat.bak"};
    QCOMPARE(filesHere(), left);
}

void tst_DataFile::keepingFailsSoSaveFails()
{
    RosterFixture roster;
    const QByteArray damaged = header + "Bob,zz,555,x\xFF\r\n";
    writeBytes("Pelloran.dat", damaged);
    LoadDataFile();
    QVERIFY_THROWS_EXCEPTION(EConvertError, fillRoster());
    IoFault::failAt(1, EACCES); // the link that keeps the original
    try {
        SaveDataFile();
        QFAIL("the save went on without keeping the damaged file");
    } catch (const EInOutError &error) {
        QCOMPARE(error.message(), std::string("File access denied"));
    }
    QCOMPARE(readBytes("Pelloran.dat"), damaged);
    QCOMPARE(filesHere(), QStringList{"Pelloran.dat"});
    SaveDataFile();
    QCOMPARE(readBytes("Pelloran.dat.bak"), damaged);
    QCOMPARE(readBytes("Pelloran.dat"), header + "Bob,-1,555,x\xFF\r\n");
}

void tst_DataFile::startupCreatesMissingFile()
{
    RosterFixture roster;
    resetGlobals();
    setProgramStrings();
    openDataFile();
    writeHeaderRow();
    QCOMPARE(readBytes("Pelloran.dat"), QByteArray("Korvendel data file.\r\n"));
    QCOMPARE(rowText(*roster.grid, 0), QByteArray("Players Name|Genre|ICQ Number|Description"));
    QCOMPARE(NextRow, 0);

    QDir().remove("Pelloran.dat");
    QDir().mkdir("Pelloran.dat"); // a directory of that name is no data file
    try {
        openDataFile();
        QFAIL("a directory was taken for the data file");
    } catch (const EInOutError &error) {
        QCOMPARE(error.message(), std::string("File access denied"));
    }
}

QTEST_GUILESS_MAIN(tst_DataFile)
#include "tst_datafile.moc"
