/*
 * Makes the program's top-level windows and runs their life: created hidden, fitted to a client
 * size, shown, closed by hiding and destroyed with the Form. A FormState hangs on the native part,
 * which formProcedure finds from the window handle, so messages get back to the Form and its
 * handlers. Notifications from controls are offered to reflectToControl before the form looks at
 * them. The native part is attached after CreateWindowExW returns, and until then messages take
 * the system's default handling.
 */
#include "ChildWindow.h"
#include "Form.h"
#include "FormWindow.h"

namespace {

const wchar_t FormClass[] = L"KorvendelForm";

// What the window procedure needs beyond the common native part. It refers to the Form without
// owning it.
struct FormState : NativeState
{
    FormState(Form &form, Size clientSize)
        : form(form)
        , clientSize(clientSize)
    {
    }

    Form &form;
    Size clientSize;
    bool shownBefore = false;
    HWND focus = nullptr; // where the focus goes back to when the window is active again
};

// The cast holds because formWindow() gives a form's native part a FormState; another kind of
// state there would make it undefined.
FormState &stateOf(const Form &form)
{
    return static_cast<FormState &>(*form.native().state);
}

void centreOnScreen(HWND window)
{
    RECT frame;
    GetWindowRect(window, &frame);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The work area leaves out the taskbar and may start away from 0 on a second monitor, hence
    // the added left and top. A window 400 wide in an area from 1920 to 3840 goes to 1920 + (1920
    // - 400) / 2 = 2680.
    const RECT &area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every close, whoever asks for it, goes through the handler; the window is
// hidden, never destroyed, as the form still owns it.
void closeForm(Form &form)
{
    // Without an onClose handler the form hides. A handler that leaves None here keeps it open,
    // and onClosed is not called.
    CloseAction action = CloseAction::Hide;
    if (form.onClose) {
        form.onClose(action);
    }
    if (action == CloseAction::None) {
        return;
    }
    ShowWindow(hwndOf(form), SW_HIDE);
    if (form.onClosed) {
        form.onClosed();
    }
}

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Control::Native *native = nativeOfWindow(window);
    // Null while CreateWindowExW is still running, and again once ~Form has detached the window.
    if (!native) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto &state = static_cast<FormState &>(*native->state);
    LRESULT result = 0;
    if (reflectToControl(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_CLOSE:
        // DefWindowProcW must not see this message, as it would destroy the window.
        runGuarded([&] { closeForm(state.form); });
        return 0;
    case WM_COMMAND:
        // Enter and Esc come as IDOK and IDCANCEL and mean nothing here.
        if (lParam == 0 && HIWORD(wParam) == 0) {
            // A menu choice has no control handle and a zero high word; an accelerator would have
            // 1 there.
            runMenuCommand(LOWORD(wParam));
        }
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, solidBrush(native->background));
        return TRUE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            // A focus outside the form's own children is not kept; null lets the default handling
            // choose on the next activation.
            state.focus = focus && IsChild(window, focus) ? focus : nullptr;
        } else if (state.focus && IsWindow(state.focus)) {
            // The remembered control may have been destroyed meanwhile, so IsWindow is asked
            // first. Returning here matters: the default handling would move the focus to the form
            // itself.
            SetFocus(state.focus);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerFormClass()
{
    // The static's initialiser registers the class on the first call, and later forms reuse it.
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = formProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = FormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// Runs in the initialiser of Form's base, before the Form is complete, so the reference may be
// stored here but not used to reach its members.
std::unique_ptr<Control::Native> formWindow(Form &form, FormKind kind, std::u16string_view caption, Size size,
                                            Colour colour)
{
    registerFormClass();
    // A dialog has no title-bar buttons and no window menu: it is moved by
    // its title bar and closed by its own buttons.
    const DWORD style =
        kind == FormKind::Main ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX : WS_POPUP | WS_CAPTION;
    const DWORD exStyle = kind == FormKind::Main ? WS_EX_CONTROLPARENT : WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
    auto native = std::make_unique<Control::Native>();
    native->textColour = RGB(0, 0, 0);
    native->background = colourRef(colour);
    native->state = std::make_unique<FormState>(form, size);
    const std::u16string title(caption);
    native->hwnd =
        CreateWindowExW(exStyle, FormClass, wide(title), style | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                        size.width, size.height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(native->hwnd, WM_SETFONT, WPARAM(programFont()), FALSE);
    attachNative(native->hwnd, *native);
    return native;
}

} // namespace

// Needs the window and its styles in place, and may be called again. It keeps the window's
// position and works from the client size asked for at construction, not the present one.
void fitClientSize(Form &form)
{
    const HWND window = hwndOf(form);
    const Size size = stateOf(form).clientSize;
    RECT frame = {0, 0, size.width, size.height};
    // Allows for a menu bar of a single line.
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), GetMenu(window) != nullptr,
                       DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes more than one line: the frame grows by what
    // the client area still lacks.
    RECT client;
    GetClientRect(window, &client);
    // If 400 was asked for and a second menu line leaves 380, the frame grows by the missing 20.
    const int missing = size.height - (client.bottom - client.top);
    if (missing > 0) {
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + missing,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The attached native part is asked for as well as the class name, so a form already detached for
// destruction no longer counts.
bool isFormWindow(HWND window)
{
    wchar_t name[32] = {};
    return GetClassNameW(window, name, int(std::size(name))) > 0 && wcscmp(name, FormClass) == 0
        && nativeOfWindow(window);
}

Form::Form(FormKind kind, std::u16string_view caption, Size clientSize, Colour colour)
    : Control(formWindow(*this, kind, caption, clientSize, colour))
{
    fitClientSize(*this);
}

Form::~Form()
{
    // The controls' windows went with the controls, before this.
    detachNative(native().hwnd);
    DestroyWindow(native().hwnd);
    // ~Control runs next and reads this handle; null keeps it from destroying the window a second
    // time.
    native().hwnd = nullptr;
}

void Form::setCaption(std::u16string_view caption)
{
    const std::u16string title(caption);
    SetWindowTextW(hwndOf(*this), wide(title));
}

void Form::show()
{
    const HWND window = hwndOf(*this);
    FormState &state = stateOf(*this);
    if (IsWindowVisible(window)) {
        return;
    }
    // Centred on the first showing, so a form that is hidden and shown again stays where the user
    // left it.
    if (!state.shownBefore) {
        state.shownBefore = true;
        centreOnScreen(window);
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    // Reached when a hidden form appears; the return above keeps a second show() from running it
    // again.
    if (onShow) {
        onShow();
    }
}

void Form::showOwnedBy(Form &owner)
{
    // Owned, the window stays above the owner, also while the owner is disabled.
    SetWindowLongPtrW(hwndOf(*this), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hwndOf(owner)));
    show();
    SetForegroundWindow(hwndOf(*this));
}

void Form::close()
{
    // Sent, not posted, so the handlers have run when close() returns, by the same path as a close
    // from the title bar.
    SendMessageW(hwndOf(*this), WM_CLOSE, 0, 0);
}

void Form::bringForward()
{
    const HWND window = hwndOf(*this);
    // Raising a minimised window does not open it, so it is restored first.
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    BringWindowToTop(window);
    SetForegroundWindow(window);
}

bool Form::isVisible() const
{
    return IsWindowVisible(hwndOf(*this)) != FALSE;
}

void Form::setEnabled(bool enabled)
{
    EnableWindow(hwndOf(*this), enabled);
}

bool Form::isEnabled() const
{
    return IsWindowEnabled(hwndOf(*this)) != FALSE;
}
