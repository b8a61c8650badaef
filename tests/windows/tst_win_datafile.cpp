// The data file through the program's core on Windows: loads and saves keep
// every byte, a damaged or changed file is kept before it is replaced, an
// unchanged roster is not written, and a save failing at any step leaves the
// old file whole with nothing beside it.

#include "IoFault.h"
#include "WinRoster.h"

namespace {

const std::string bob = "Bob,1,555,met at the bank\xFF\r\n";
const std::string ann = "Ann,2,none,line one\r\nline, two\xFF\r\n";

class WinDataFile : public testing::Test
{
protected:
    void SetUp() override { IoFault::reset(); }
    void TearDown() override { IoFault::reset(); }

    std::vector<std::string> files() const { return filesIn(roster.dir.path); }

    WinRoster roster;
};

// A roster as saved, its bytes in one code page or another: loaded, then
// saved with a change made and taken back, it is written byte for byte.
void expectRoundTrip(const std::string &file)
{
    writeBytes("Pelloran.dat", file);
    loadAsAtStart();
    EXPECT_FALSE(Damage.damaged);
    const FileIdentity loaded = fileIdentity("Pelloran.dat");
    addPlayer("Cy", "P-Killer", "7", "");
    deletePlayer(NextRow - 1);
    EXPECT_EQ(errorOf(SaveDataFile), "saved");
    EXPECT_NE(fileIdentity("Pelloran.dat"), loaded);
    EXPECT_EQ(readBytes("Pelloran.dat"), file);
}

TEST_F(WinDataFile, Windows1252RosterRoundTrips)
{
    expectRoundTrip(header + "Andr\xE9,3,\x80 12,caf\xE9 \xAB\xBB\xFF\r\n" + bob);
    EXPECT_EQ(roster.grid->cell(0, 1), "Andr\xE9");
    EXPECT_EQ(files(), std::vector<std::string>{"Pelloran.dat"});
}

TEST_F(WinDataFile, Utf8RosterRoundTrips)
{
    expectRoundTrip(header + "J\xC3\xBCrgen,1,\xE2\x82\xAC,\xF0\x9F\x98\x80 line\r\ntwo\xFF\r\n" + ann);
    EXPECT_EQ(roster.grid->cell(0, 1), "J\xC3\xBCrgen");
    EXPECT_EQ(files(), std::vector<std::string>{"Pelloran.dat"});
}

TEST_F(WinDataFile, UnchangedRosterIsNotRewritten)
{
    writeBytes("Pelloran.dat", header + bob + ann);
    loadAsAtStart();
    const FileIdentity loaded = fileIdentity("Pelloran.dat");
    EXPECT_EQ(errorOf(SaveDataFile), "saved");
    EXPECT_EQ(fileIdentity("Pelloran.dat"), loaded);
}

TEST_F(WinDataFile, DamagedFileIsKeptBeforeTheSave)
{
    const std::string damaged = header + bob + "Ann,2,cut sh";
    writeBytes("Pelloran.dat", damaged);
    loadAsAtStart();
    EXPECT_TRUE(Damage.damaged);
    EXPECT_EQ(errorOf(SaveDataFile), "saved");
    EXPECT_EQ(readBytes("Pelloran.dat.bak"), damaged);
    EXPECT_EQ(readBytes("Pelloran.dat"), header + bob);
    EXPECT_EQ(files(), (std::vector<std::string>{"Pelloran.dat", "Pelloran.dat.bak"}));
}

TEST_F(WinDataFile, FileChangedOnDiskIsKeptBeforeTheSave)
{
    writeBytes("Pelloran.dat", header + bob);
    loadAsAtStart();
    // Another program replaces the file after the load.
    writeBytes("Pelloran.dat", header + ann);
    std::string keptAs;
    EXPECT_EQ(errorOf([&] { keptAs = SaveDataFile(); }), "saved");
    EXPECT_EQ(keptAs, "Pelloran.dat.bak");
    EXPECT_EQ(readBytes("Pelloran.dat.bak"), header + ann);
    EXPECT_EQ(readBytes("Pelloran.dat"), header + bob);
}

TEST_F(WinDataFile, StartRemovesWhatAKilledSaveLeft)
{
    writeBytes("Pelloran.dat", header + bob);
    writeBytes("Pelloran.dat.~Xy12Zq", header);
    writeBytes("Pelloran.dat.~1~", header);
    openDataFile();
    EXPECT_EQ(files(), (std::vector<std::string>{"Pelloran.dat", "Pelloran.dat.~1~"}));
}

struct Failure
{
    int errorCode;
    const char *text;
};

const Failure failures[] = {
    {ERROR_DISK_FULL, "Disk full"},
    {ERROR_ACCESS_DENIED, "File access denied"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
    {ERROR_SHARING_VIOLATION, "I/O error 32"},
};

// Each file operation of a save fails in turn: the user sees its text, the
// old file stays whole with nothing beside it, and the next save writes.
TEST_F(WinDataFile, SaveFailingAtAnyStepLeavesTheOldFile)
{
    const std::string old = header + bob;
    const auto prepare = [&] {
        writeBytes("Pelloran.dat", old);
        loadAsAtStart();
        addPlayer("Ann", "Guild Member", "none", "line one\r\nline, two");
    };
    prepare();
    IoFault::reset();
    SaveDataFile();
    const long operations = IoFault::count();
    EXPECT_GE(operations, 6);

    for (long k = 1; k <= operations; ++k) {
        for (const Failure &failure : failures) {
            const std::string where = "operation " + std::to_string(k) + " failing with " + failure.text;
            prepare();
            IoFault::failAt(k, failure.errorCode);
            EXPECT_EQ(errorOf(SaveDataFile), failure.text) << where;
            IoFault::reset();
            EXPECT_EQ(readBytes("Pelloran.dat"), old) << where;
            EXPECT_EQ(files(), std::vector<std::string>{"Pelloran.dat"}) << where;
            EXPECT_EQ(errorOf(SaveDataFile), "saved") << where;
            EXPECT_EQ(readBytes("Pelloran.dat"), old + ann) << where;
        }
    }
}

// Each file operation of a load fails in turn: the user sees its text and
// the file is kept whole before the save replaces it.
TEST_F(WinDataFile, LoadFailingAtAnyStepKeepsTheFile)
{
    const std::string file = header + bob + ann;
    writeBytes("Pelloran.dat", file);
    IoFault::reset();
    loadAsAtStart();
    const long operations = IoFault::count();
    EXPECT_GE(operations, 6);

    for (long k = 1; k <= operations; ++k) {
        const std::string where = "operation " + std::to_string(k);
        const WinRoster fresh;
        writeBytes("Pelloran.dat", file);
        IoFault::failAt(k, ERROR_CRC);
        EXPECT_EQ(errorOf(openDataFile), "I/O error 23") << where;
        IoFault::reset();
        fillRoster();
        EXPECT_EQ(errorOf(SaveDataFile), "saved") << where;
        EXPECT_EQ(readBytes("Pelloran.dat.bak"), file) << where;
        EXPECT_EQ(filesIn(fresh.dir.path), (std::vector<std::string>{"Pelloran.dat", "Pelloran.dat.bak"})) << where;
    }
}

} // namespace
