// The text file and the file system on Windows: a save replaces the file
// whole and keeps its attributes, a refused or failed save leaves it as it
// was with nothing beside it, and the system's codes come out as the user's
// texts.

#include "FileSystem.h"
#include "IoError.h"
#include "IoFault.h"
#include "TextFile.h"
#include "WinFiles.h"

namespace {

// Saves `lines` to `name`; "saved", or the message of the error raised.
std::string save(const std::string &name, std::initializer_list<std::string_view> lines)
{
    // Takes the same steps as a real save: assign, rewrite, the lines, close. An EInOutError from
    // any of the last three ends the save and its message becomes the result, so a test can
    // compare one string for success and failure alike.
    TextFile file;
    file.assign(name);
    try {
        file.rewrite();
        for (const std::string_view line : lines) {
            file.writeLine(line);
        }
        file.close();
    } catch (const EInOutError &error) {
        return error.message();
    }
    return "saved";
}

// The error code reading `name` raised, or 0.
int readError(const std::string &name)
{
    // Opening and closing is enough to raise the error; the content is not looked at. The numeric
    // code is returned because several codes share one message.
    TextFile file;
    file.assign(name);
    try {
        file.reset();
        file.close();
    } catch (const EInOutError &error) {
        return error.errorCode();
    }
    return 0;
}

class WinTextFile : public testing::Test
{
protected:
    // A fault set by one test must not reach the next, so every test starts with none.
    void SetUp() override { IoFault::reset(); }

    TestDirectory dir;
    const std::string roster = dir / "Pelloran.dat";
};

TEST_F(WinTextFile, SaveReplacesTheWholeFile)
{
    writeBytes(roster, "an old content, longer than the new one\r\n");
    EXPECT_EQ(save(roster, {"new", "two"}), "saved");
    EXPECT_EQ(readBytes(roster), "new\r\ntwo\r\n");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"Pelloran.dat"});
}

TEST_F(WinTextFile, SaveMakesAMissingFile)
{
    EXPECT_EQ(save(roster, {"first"}), "saved");
    EXPECT_EQ(readBytes(roster), "first\r\n");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"Pelloran.dat"});
}

TEST_F(WinTextFile, ReadTakesEveryByte)
{
    // The explicit length of 8 counts caf, \xE9, the comma, \xFF and the line end. "hidden" is a
    // separate literal, which keeps its letters clearly apart from the \x1A escape.
    const std::string bytes = std::string("caf\xE9,\xFF\r\n", 8) + std::string(300000, 'x') + "\x1A" + "hidden";
    writeBytes(roster, bytes);
    TextFile file;
    file.assign(roster);
    file.reset();
    EXPECT_EQ(file.content().view(), bytes);
    // content() shows all 300015 bytes, but read() stops before the end mark at 8 + 300000 =
    // 300008, although more was asked for. The seven bytes from the mark on are reported by
    // bytesBehindEndMark().
    EXPECT_EQ(file.read(bytes.size()).size(), bytes.find('\x1A'));
    EXPECT_TRUE(file.bytesBehindEndMark());
    file.close();
}

TEST_F(WinTextFile, SaveKeepsTheAttributes)
{
    writeBytes(roster, "old\r\n");
    // A save puts a new file in the old one's place, and a new file would not have these
    // attributes by itself.
    const DWORD marked = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(pathOf(roster).c_str(), marked));
    EXPECT_EQ(save(roster, {"new"}), "saved");
    EXPECT_EQ(readBytes(roster), "new\r\n");
    // Masked, because the file may carry further attributes that do not matter here.
    EXPECT_EQ(attributesOf(roster) & marked, marked);
}

TEST_F(WinTextFile, ReadOnlyFileIsRefusedAndUntouched)
{
    writeBytes(roster, "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(pathOf(roster).c_str(), FILE_ATTRIBUTE_READONLY));
    TextFile file;
    file.assign(roster);
    try {
        // The refusal must come from rewrite() itself, before any line is written, so that the
        // caller learns of it early and no temporary file is left.
        file.rewrite();
        ADD_FAILURE() << "rewrite() took a read-only file";
    } catch (const EInOutError &error) {
        EXPECT_EQ(error.message(), "File access denied");
        EXPECT_EQ(error.errorCode(), ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(readBytes(roster), "old\r\n");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"Pelloran.dat"});
}

TEST_F(WinTextFile, FileInUseFailsAndStaysWhole)
{
    writeBytes(roster, "old\r\n");
    // Another program's handle that does not let the file be replaced.
    const HANDLE other = CreateFileW(pathOf(roster).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // The result is kept and the other handle closed before anything is checked, so a failed check
    // cannot leave the file held open. That handle shares reading and writing but not deletion,
    // which is what stops the replacement.
    const std::string result = save(roster, {"new"});
    CloseHandle(other);
    EXPECT_EQ(result, "I/O error 32");
    EXPECT_EQ(readBytes(roster), "old\r\n");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"Pelloran.dat"});
}

TEST_F(WinTextFile, SystemCodesAreTheUsersKinds)
{
    // Several system codes may fall into one kind. A code without a text of its own is Other, and
    // its message carries the number, as with the sharing violation's 32 below.
    const std::pair<int, IoErrorKind> kinds[] = {
        {ERROR_ACCESS_DENIED, IoErrorKind::AccessDenied},   {ERROR_DISK_FULL, IoErrorKind::DiskFull},
        {ERROR_HANDLE_DISK_FULL, IoErrorKind::DiskFull},    {ERROR_FILE_NOT_FOUND, IoErrorKind::NotFound},
        {ERROR_PATH_NOT_FOUND, IoErrorKind::NotFound},      {ERROR_TOO_MANY_OPEN_FILES, IoErrorKind::TooManyOpenFiles},
        {ERROR_INVALID_NAME, IoErrorKind::InvalidFilename}, {ERROR_BAD_PATHNAME, IoErrorKind::InvalidFilename},
        {ERROR_SHARING_VIOLATION, IoErrorKind::Other},      {FileTooLargeError, IoErrorKind::Other},
    };
    for (const auto &[code, kind] : kinds) {
        // Compared as int, so that a failure prints numbers; the code is added because the loop
        // runs over many pairs.
        EXPECT_EQ(int(ioErrorKind(code)), int(kind)) << "code " << code;
    }
    // FileTooLargeError is the program's own constant and must stay equal to the system's code.
    EXPECT_EQ(FileTooLargeError, ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(EInOutError(ERROR_SHARING_VIOLATION).message(), "I/O error 32");
}

TEST_F(WinTextFile, FailedCallsGiveTheSystemsCodes)
{
    EXPECT_EQ(readError(roster), ERROR_FILE_NOT_FOUND);
    // A missing folder gives a different code from a missing file in a folder that exists, though
    // both are of the kind NotFound.
    EXPECT_EQ(readError(dir / "no such folder\\Pelloran.dat"), ERROR_PATH_NOT_FOUND);
    // Windows allows no < in a file name.
    EXPECT_EQ(readError(dir / "a<b"), ERROR_INVALID_NAME);
    EXPECT_EQ(readError("\xC3("), ERROR_INVALID_NAME); // bytes that are no UTF-8
    EXPECT_EQ(save(dir / "a<b", {"x"}), "Invalid filename");
}

TEST_F(WinTextFile, IdentityChangesOnReplaceAndOnAnOutsideWrite)
{
    // A missing file has an identity too, one with exists false, so no error is raised here.
    EXPECT_FALSE(fileIdentity(roster).exists);
    writeBytes(roster, "old\r\n");
    const FileIdentity written = fileIdentity(roster);
    EXPECT_TRUE(written.exists);
    // Asking twice without a write between must give equal identities, or every save would look
    // like an outside change.
    EXPECT_EQ(fileIdentity(roster), written);
    ASSERT_EQ(save(roster, {"new"}), "saved");
    const FileIdentity saved = fileIdentity(roster);
    EXPECT_NE(saved, written);
    // Another program writes as many bytes in the same file.
    Sleep(20);
    // "old", "new" and "NEW" with their line ends are all 5 bytes, so the size cannot give the
    // change away. The pause before this write lets the file's time move on.
    writeBytes(roster, "NEW\r\n");
    EXPECT_NE(fileIdentity(roster), saved);
}

TEST_F(WinTextFile, KeptCopyNeverOverwrites)
{
    writeBytes(roster, "roster\r\n");
    const std::string kept = dir / "Pelloran.dat.bak";
    EXPECT_TRUE(keepCopyOf(roster, kept));
    EXPECT_EQ(readBytes(kept), "roster\r\n");
    ASSERT_EQ(save(roster, {"changed"}), "saved");
    // The roster now differs from the kept copy, so overwriting it would show. The refusal is a
    // false result, not an exception.
    EXPECT_FALSE(keepCopyOf(roster, kept));
    // Where the file system has no hard links, a copy, which does not overwrite either.
    const std::string copied = dir / "Pelloran.dat.bak2";
    IoFault::failAt(1, ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(keepCopyOf(roster, copied));
    EXPECT_EQ(readBytes(copied), "changed\r\n");
    ASSERT_EQ(save(roster, {"changed again"}), "saved");
    // Set again for the second call, so that the copying way also meets a name that is taken. The
    // copy must keep "changed" although the roster now says "changed again".
    IoFault::failAt(1, ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(keepCopyOf(roster, copied));
    EXPECT_EQ(readBytes(copied), "changed\r\n");
    EXPECT_EQ(readBytes(kept), "roster\r\n");
}

TEST_F(WinTextFile, LeftoverTemporariesAreRemovedAndNothingElse)
{
    writeBytes(roster, "roster\r\n");
    // Just the first name has the form of a leftover: the roster's name, .~ and six letters or
    // digits. The second has a tilde among its six characters, the third has five, and the last
    // does not start with the roster's name.
    for (const char *name : {"Pelloran.dat.~Ab12Cd", "Pelloran.dat.~10000~", "Pelloran.dat.~Ab12C", "rf1A2B.tmp"}) {
        writeBytes(dir / name, "");
    }
    removeTemporaryFiles(roster);
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"Pelloran.dat", "Pelloran.dat.~10000~", "Pelloran.dat.~Ab12C", "rf1A2B.tmp"}));
}

// A replace the system failed after it had taken the old file away leaves
// the saved roster under a temporary name only: the next start takes it back.
TEST_F(WinTextFile, TheOnlyCopyOfASavedRosterIsTakenBack)
{
    // The roster itself is missing here. Of the three leftovers one is older, one is empty and one
    // holds the last save, which must become the roster while the others go.
    writeBytes(dir / "Pelloran.dat.~Old123", "older\r\n");
    writeBytes(dir / "Pelloran.dat.~Empty1", "");
    writeBytes(dir / "Pelloran.dat.~New456", "saved\r\n");
    FILETIME older{};
    // Any time well before the test runs will do: it makes this file older than the one with
    // "saved", which was written a moment ago.
    older.dwHighDateTime = 0x01D00000;
    const HANDLE handle = CreateFileW(pathOf(dir / "Pelloran.dat.~Old123").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SetFileTime(handle, nullptr, nullptr, &older);
    // The handle was opened without sharing, so while it is open the file could be neither read
    // nor removed.
    CloseHandle(handle);
    removeTemporaryFiles(roster);
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"Pelloran.dat"}));
    EXPECT_EQ(readBytes(roster), "saved\r\n");
}

} // namespace
