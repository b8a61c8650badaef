// The roster's one-writer claim on Windows, between this process and a
// second one: a held roster is refused by any spelling of its directory,
// another directory is free, the claim goes with its holder however it
// ends, and a later start finds the holder's window and brings it forward.

#include "RosterLock.h"
#include "WinFiles.h"

#include <cstring>
#include <utility>

namespace {

// claim_holder, beside this suite, running with a pipe on each side.
class Holder
{
public:
    Holder(const char *mode, const std::filesystem::path &directory)
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::filesystem::path program = std::filesystem::path(self).parent_path() / L"claim_holder.exe";
        std::wstring command = L"\"" + program.wstring() + L"\" " + std::wstring(mode, mode + std::strlen(mode))
            + L" \"" + directory.wstring() + L"\"";
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childInput, childOutput;
        CreatePipe(&childInput, &m_input, &inherited, 0);
        CreatePipe(&m_output, &childOutput, &inherited, 0);
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &m_process)) {
            ADD_FAILURE() << "cannot start claim_holder: " << GetLastError();
        }
        CloseHandle(childInput);
        CloseHandle(childOutput);
    }
    ~Holder()
    {
        kill();
        CloseHandle(m_input);
        CloseHandle(m_output);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }

    // The next line it says; empty when it ended first.
    std::string line()
    {
        std::string text;
        char byte;
        DWORD got;
        while (ReadFile(m_output, &byte, 1, &got, nullptr) && got == 1 && byte != '\n') {
            if (byte != '\r') {
                text += byte;
            }
        }
        return text;
    }
    // Ends its input: a holder ends as a program does that is closed.
    DWORD end()
    {
        CloseHandle(std::exchange(m_input, nullptr));
        return waitForExit();
    }
    void kill()
    {
        TerminateProcess(m_process.hProcess, 9);
        waitForExit();
    }
    DWORD waitForExit()
    {
        DWORD code = 0;
        WaitForSingleObject(m_process.hProcess, 10000);
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

private:
    HANDLE m_input = nullptr;
    HANDLE m_output = nullptr;
    PROCESS_INFORMATION m_process{};
};

bool claimed(const std::filesystem::path &directory)
{
    RosterLock lock;
    return lock.claim(utf8Of(directory));
}

class WinRosterLock : public testing::Test
{
protected:
    TestDirectory dir;
    const std::filesystem::path roster = dir.path / L"roster";
    const std::filesystem::path other = dir.path / L"other";

    void SetUp() override
    {
        std::filesystem::create_directory(roster);
        std::filesystem::create_directory(other);
    }
};

TEST_F(WinRosterLock, HeldRosterIsRefusedByEverySpellingOfIt)
{
    Holder holder("hold", roster);
    ASSERT_EQ(holder.line(), "claimed");
    EXPECT_FALSE(claimed(roster));
    std::wstring upper = roster.wstring();
    CharUpperBuffW(upper.data(), DWORD(upper.size()));
    EXPECT_FALSE(claimed(upper));
    EXPECT_FALSE(claimed(roster / L"." / L".." / L"roster"));
    EXPECT_FALSE(claimed(std::filesystem::path(L"roster")));
    EXPECT_TRUE(claimed(other));
}

// Named from its full path, in one letter case as the file system compares
// names: a directory that does not open is still one roster.
TEST_F(WinRosterLock, DirectoryThatDoesNotOpenIsOneRosterByAnySpelling)
{
    Holder holder("hold", dir.path / L"gone");
    ASSERT_EQ(holder.line(), "claimed");
    EXPECT_FALSE(claimed(dir.path / L"GONE"));
    EXPECT_TRUE(claimed(dir.path / L"gone2"));
}

TEST_F(WinRosterLock, ClaimHeldHereRefusesAnotherProcess)
{
    {
        RosterLock lock;
        ASSERT_TRUE(lock.claim(utf8Of(roster)));
        Holder second("hold", roster);
        EXPECT_EQ(second.line(), "held");
        EXPECT_EQ(second.waitForExit(), 1u);
    }
    Holder third("hold", roster);
    EXPECT_EQ(third.line(), "claimed");
}

TEST_F(WinRosterLock, ClaimGoesWithAHolderThatEnds)
{
    Holder holder("hold", roster);
    ASSERT_EQ(holder.line(), "claimed");
    ASSERT_FALSE(claimed(roster));
    EXPECT_EQ(holder.end(), 0u);
    EXPECT_TRUE(claimed(roster));
}

TEST_F(WinRosterLock, ClaimGoesWithAHolderKilled)
{
    Holder holder("hold", roster);
    ASSERT_EQ(holder.line(), "claimed");
    ASSERT_FALSE(claimed(roster));
    holder.kill();
    EXPECT_TRUE(claimed(roster));
}

TEST_F(WinRosterLock, LaterStartBringsTheHolderForward)
{
    Holder holder("serve", roster);
    ASSERT_EQ(holder.line(), "claimed");
    RosterLock lock;
    ASSERT_FALSE(lock.claim(utf8Of(roster)));
    EXPECT_TRUE(lock.askHolder());
    EXPECT_EQ(holder.line(), "brought forward");
    EXPECT_EQ(holder.waitForExit(), 0u);
}

TEST_F(WinRosterLock, HolderThatDoesNotAnswerIsNotWaitedFor)
{
    // Its window is there, but its loop does not run.
    Holder holder("hold", roster);
    ASSERT_EQ(holder.line(), "claimed");
    RosterLock lock;
    ASSERT_FALSE(lock.claim(utf8Of(roster)));
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(lock.askHolder());
    EXPECT_LT(GetTickCount64() - start, 10000u);
}

} // namespace
