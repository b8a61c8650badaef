#include "RosterClaim.h"

#include <windows.h>

// The holder's message-only window, of a class named after the lock: a
// later start finds it by that class and sends it the request.
struct RosterClaim::Native
{
    Native(RosterClaim &claim, std::wstring className)
        : claim(claim)
        , className(std::move(className))
        , request(RegisterWindowMessageW(reinterpret_cast<const wchar_t *>(RosterLock::RequestMessage)))
    {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Native::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = this->className.c_str();
        if (RegisterClassExW(&windowClass)) {
            window = CreateWindowExW(0, this->className.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
        }
        if (window) {
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
    }
    ~Native()
    {
        if (window) {
            DestroyWindow(window);
        }
        UnregisterClassW(className.c_str(), GetModuleHandleW(nullptr));
    }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *self = reinterpret_cast<Native *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == self->request) {
            self->claim.m_lock.answerRequest(self->claim.m_bringForward);
            return 1;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    RosterClaim &claim;
    std::wstring className;
    UINT request;
    HWND window = nullptr;
};

RosterClaim::RosterClaim() = default;

RosterClaim::~RosterClaim() = default;

bool RosterClaim::claim(const std::string &directory)
{
    if (!m_lock.claim(directory)) {
        return false;
    }
    // Without the window a later start cannot find this one; it then tells
    // the user the roster is open, which still keeps the file safe.
    const std::string &name = m_lock.holderName();
    const int length = MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), nullptr, 0);
    std::wstring className(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), className.data(), length);
    m_native = std::make_unique<Native>(*this, std::move(className));
    return true;
}

void RosterClaim::onRequest(std::function<void()> bringForward)
{
    m_bringForward = std::move(bringForward);
}
