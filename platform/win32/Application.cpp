#include "Application.h"

#include "ChildWindow.h"
#include "FormWindow.h"

#include <commctrl.h>
#include <objbase.h>

namespace {

const wchar_t ApplicationClass[] = L"KorvendelApplication";
constexpr UINT TerminationMessage = WM_APP + 1;

// The hidden window that hears of the session's end (sent to every
// top-level window) and of a console's request to end.
HWND applicationWindow = nullptr;
// Set once the loop ran the termination handler: a console that closes
// waits for it, as the system ends the program when the console's handler returns.
HANDLE terminationDone = nullptr;

BOOL WINAPI consoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        PostMessageW(applicationWindow, TerminationMessage, 0, 0);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        PostMessageW(applicationWindow, TerminationMessage, 0, 0);
        WaitForSingleObject(terminationDone, 4000);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

struct Application::Native
{
    std::function<void()> terminationHandler;
    std::function<void()> sessionEndHandler;
};

namespace {

LRESULT CALLBACK applicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *native = reinterpret_cast<Application::Native *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!native) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam && native->sessionEndHandler) {
            runGuarded(native->sessionEndHandler);
        }
        return 0;
    case TerminationMessage:
        if (native->terminationHandler) {
            runGuarded(native->terminationHandler);
        }
        SetEvent(terminationDone);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

Application::Application(int &, char **)
    : m_native(std::make_unique<Native>())
{
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = applicationProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ApplicationClass;
    RegisterClassExW(&windowClass);
    applicationWindow = CreateWindowExW(0, ApplicationClass, L"Korvendel", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(applicationWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_native.get()));
}

Application::~Application()
{
    SetConsoleCtrlHandler(consoleControl, FALSE);
    DestroyWindow(applicationWindow);
    applicationWindow = nullptr;
    CoUninitialize();
}

void Application::onTermination(std::function<void()> handler)
{
    // Windows has no signals for a window program: a console it was started
    // from asks with Ctrl+C, Ctrl+Break or its own close; the request is run
    // in the loop, as any other event.
    m_native->terminationHandler = std::move(handler);
    if (!terminationDone) {
        terminationDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    SetConsoleCtrlHandler(consoleControl, TRUE);
}

void Application::onSessionEnd(std::function<void()> handler)
{
    m_native->sessionEndHandler = std::move(handler);
}

int Application::run(Form &mainForm)
{
    mainForm.onClosed = [] { PostQuitMessage(0); };
    mainForm.show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The keyboard's way round a form: Tab, Shift+Tab, Alt and a letter.
        const HWND active = GetActiveWindow();
        if (active && isFormWindow(active)) {
            if (message.message == WM_SYSCHAR && focusLabelledField(active, wchar_t(message.wParam))) {
                continue;
            }
            if (IsDialogMessageW(active, &message)) {
                continue;
            }
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}

void Application::exit(int code)
{
    PostQuitMessage(code);
}
