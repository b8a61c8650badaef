// A second Korvendel for the lock's suite: claims the roster in a directory
// and says on its output whether it holds it ("claimed") or not ("held").
//   claim_holder hold DIR    holds the roster until its input ends
//   claim_holder serve DIR   holds it with the window a later start finds,
//                            until one asks it to come forward

#include "RosterClaim.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The directory as the suite gave it, in UTF-8: main's arguments are in the
// ANSI code page.
std::string directoryArgument()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring wide = count == 3 ? arguments[2] : L"";
    LocalFree(arguments);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string directory(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), directory.data(), length, nullptr, nullptr);
    return directory;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        return 2;
    }
    const std::string mode = argv[1];
    RosterClaim claim;
    if (!claim.claim(directoryArgument())) {
        say("held\n");
        return 1;
    }
    claim.onRequest([] {
        say("brought forward\n");
        PostQuitMessage(0);
    });
    say("claimed\n");
    if (mode == "serve") {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
        return 0;
    }
    char buffer[64];
    DWORD got;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    return 0;
}
