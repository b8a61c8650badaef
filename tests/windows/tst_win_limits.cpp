// Saves at the system's limits, which limits.sh sets up as root. On a full
// disk a save fails with "Disk full" and leaves the old file whole with
// nothing beside it; once there is room again, the next save writes. In a
// directory where no file can be made, the file itself is rewritten.

#include "WinRoster.h"

#include <cstdlib>

namespace {

// Fills the drive that `name` is made on; the system's code for the write
// that found it full.
DWORD fill(const std::string &name)
{
    const HANDLE filler = CreateFileW(pathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (filler == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    const std::string block(4096, 'f');
    DWORD written;
    while (WriteFile(filler, block.data(), DWORD(block.size()), &written, nullptr) && written == block.size()) {
    }
    const DWORD error = GetLastError();
    CloseHandle(filler);
    return error;
}

TEST(WinLimits, SaveOnAFullDiskLeavesTheOldFile)
{
    const char *drive = std::getenv("KORVENDEL_FULL_DRIVE");
    if (!drive) {
        GTEST_SKIP() << "no small drive to fill: limits.sh mounts one when run as root";
    }
    WinRoster roster(std::filesystem::path(std::string(drive) + "\\"));
    const std::string old = header + "Bob,1,555,met at the bank\xFF\r\n";
    writeBytes("Pelloran.dat", old);
    loadAsAtStart();
    const std::string description(64 * 1024, 'a');
    addPlayer("Ann", "Guild Member", "none", description);
    ASSERT_EQ(fill("filler"), DWORD(ERROR_DISK_FULL));

    EXPECT_EQ(errorOf(SaveDataFile), "Disk full");
    EXPECT_EQ(readBytes("Pelloran.dat"), old);
    EXPECT_EQ(filesIn(roster.dir.path), (std::vector<std::string>{"Pelloran.dat", "filler"}));

    std::filesystem::remove("filler");
    EXPECT_EQ(errorOf(SaveDataFile), "saved");
    EXPECT_EQ(readBytes("Pelloran.dat"), old + "Ann,2,none," + description + "\xFF\r\n");
    EXPECT_EQ(filesIn(roster.dir.path), std::vector<std::string>{"Pelloran.dat"});
}

TEST(WinLimits, DirectoryWithoutRoomForANewFileGetsTheFileRewritten)
{
    const char *closed = std::getenv("KORVENDEL_CLOSED_DIR");
    if (!closed) {
        GTEST_SKIP() << "no closed directory: limits.sh makes one when run as root";
    }
    WinRoster roster;
    std::filesystem::current_path(pathOf(closed));
    const std::string bob = "Bob,1,555,met at the bank\xFF\r\n";
    writeBytes("Pelloran.dat", header + bob + "Ann,2,none,line one\r\nline, two\xFF\r\n");
    loadAsAtStart();
    deletePlayer(2);
    EXPECT_EQ(errorOf(SaveDataFile), "saved");
    EXPECT_EQ(readBytes("Pelloran.dat"), header + bob);
    EXPECT_EQ(filesIn(pathOf(closed)), std::vector<std::string>{"Pelloran.dat"});
}

} // namespace
