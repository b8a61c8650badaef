/*
 * Gives the controls their shared base: ownership of the native part, the end of its window,
 * focus, Tab order and the names that screen readers speak. The window handle may be null, so the
 * focus and accessible-text calls do nothing then.
 */
#include "ChildWindow.h"

#include <initguid.h>

#include <oleacc.h>

Control::Control(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

Control::~Control()
{
    // A form's window is gone already (~Form); a menu has none.
    if (m_native->hwnd) {
        // The window is detached first, because DestroyWindow still sends it messages while the
        // native part is going away.
        detachNative(m_native->hwnd);
        DestroyWindow(m_native->hwnd);
    }
}

void Control::setFocus()
{
    if (m_native->hwnd) {
        SetFocus(m_native->hwnd);
    }
}

void Control::setAccessibleName(std::u16string_view name)
{
    setAccessibleText(m_native->hwnd, PROPID_ACC_NAME, name);
}

void setTabOrder(Control &first, Control &second)
{
    // The keyboard's Tab follows the windows' order among their siblings.
    SetWindowPos(hwndOf(second), hwndOf(first), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void setAccessibleText(HWND window, const GUID &property, std::u16string_view text)
{
    if (!window) {
        return;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccPropServices *services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void **>(&services)))) {
        return;
    }
    // A string_view need not end in a null, which SetHwndPropStr needs; the copy does.
    const std::u16string value(text);
    services->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF, property, const_cast<wchar_t *>(wide(value)));
    services->Release();
}

HFONT programFont()
{
    // Made once and shared by its callers, so none of them may delete it. The negative height asks
    // for characters 11 units high, not a cell of 11.
    static const HFONT font =
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    return font;
}
