#include "RosterLock.h"

#include "SystemCalls.h"

namespace {

constexpr UINT AnswerMs = 3000;

// The directory's real path, the same for every spelling of it: the final
// path of the directory itself, links followed, in upper case as the file
// system compares names; where it does not open, its full path.
std::wstring canonicalPath(const std::string &directory)
{
    std::wstring wide;
    if (!toWide(directory, wide)) {
        return {};
    }
    std::wstring path = finalPathOf(wide);
    if (path.empty()) {
        path = fullPathOf(wide);
    }
    if (path.empty()) {
        return wide;
    }
    std::wstring folded(path.size(), L'\0');
    const int done = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.data(), int(path.size()), folded.data(),
                                   int(folded.size()), nullptr, nullptr, 0);
    return done == int(folded.size()) ? folded : path;
}

std::wstring classOf(const std::string &holderName)
{
    std::wstring wide;
    toWide(holderName, wide);
    return wide;
}

} // namespace

RosterLock::~RosterLock()
{
    if (m_lock != -1) {
        const HANDLE mutex = reinterpret_cast<HANDLE>(m_lock);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

bool RosterLock::claim(const std::string &directory)
{
    m_holderName = nameOf(utf8Name(canonicalPath(directory)));
    // The session's own namespace: no other user's session can take the name.
    const std::wstring name = L"Local\\" + classOf(m_holderName);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) {
        return true;
    }
    // Owned until this process ends; a holder killed leaves it abandoned,
    // which the next start takes as free.
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return waited == WAIT_FAILED;
    }
    m_lock = reinterpret_cast<std::intptr_t>(mutex);
    return true;
}

void RosterLock::answerRequest(const std::function<void()> &bringForward)
{
    if (bringForward) {
        bringForward();
    }
}

bool RosterLock::askHolder()
{
    const HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, classOf(m_holderName).c_str(), nullptr);
    if (!holder) {
        return false;
    }
    // The holder may take the foreground only with this start's leave.
    DWORD process = 0;
    GetWindowThreadProcessId(holder, &process);
    AllowSetForegroundWindow(process);
    const UINT request = RegisterWindowMessageW(reinterpret_cast<const wchar_t *>(RequestMessage));
    DWORD_PTR answer = 0;
    // A holder that is stopped or busy may never answer: the request gives up by itself.
    return SendMessageTimeoutW(holder, request, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, AnswerMs, &answer) && answer != 0;
}
