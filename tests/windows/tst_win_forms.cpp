/*
 * Checks forms, menus, speed buttons, tab order and the clipboard against what the system itself
 * reports. Each test builds its own form and sends it the messages that a user's action would
 * cause. It then looks at handler counts, window styles, visibility or the focus. Handlers are
 * lambdas that capture the test's locals by reference, so those locals must live as long as
 * messages can arrive.
 */
#include "Clipboard.h"
#include "Edit.h"
#include "Form.h"
#include "Menu.h"
#include "SpeedButton.h"
#include "Win32Fixture.h"

TEST(Win32Forms, clientSizeIsExactUnderTheMenuBar)
{
    Form form(FormKind::Main, u"Main", {322, 338}, Black);
    // The menu bar is added after the form got its size and takes height from the window, so the
    // form has to grow for the client area to stay 322 by 338.
    Menu file(form, u"&File");
    RECT client;
    GetClientRect(hwndOf(form), &client);
    EXPECT_NE(GetMenu(hwndOf(form)), nullptr);
    EXPECT_EQ(client.right, 322);
    EXPECT_EQ(client.bottom, 338);
}

TEST(Win32Forms, mainFormMinimisesButIsNeverMaximisedOrResized)
{
    Form form(FormKind::Main, u"Main", {100, 100}, Black);
    const LONG_PTR style = GetWindowLongPtrW(hwndOf(form), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST(Win32Forms, dialogHasNoTitleBarButtonsNorWindowMenu)
{
    Form dialog(FormKind::Dialog, u"Dialog", {100, 100}, Black);
    const LONG_PTR style = GetWindowLongPtrW(hwndOf(dialog), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
}

TEST(Win32Forms, systemCloseGoesThroughTheHandlerAndOnlyHides)
{
    Form dialog(FormKind::Dialog, u"Dialog", {100, 100}, Black);
    // The handler reads this by reference, so one handler can first refuse the close and later
    // allow it.
    CloseAction answer = CloseAction::None;
    int closes = 0;
    int closed = 0;
    dialog.onClose = [&](CloseAction &action) {
        ++closes;
        action = answer;
    };
    dialog.onClosed = [&] { ++closed; };
    dialog.show();
    // The system turns SC_CLOSE into WM_CLOSE, so the window menu's way and the direct message
    // below both reach onClose. With None the form stays visible and onClosed does not run.
    SendMessageW(hwndOf(dialog), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(dialog.isVisible());

    answer = CloseAction::Hide;
    SendMessageW(hwndOf(dialog), WM_CLOSE, 0, 0);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dialog.isVisible());
    // Hiding must leave the window itself in place, so that the same form can be shown again.
    EXPECT_TRUE(IsWindow(hwndOf(dialog)));
}

TEST(Win32Forms, onShowRunsForAShowNotForARestore)
{
    Form form(FormKind::Main, u"Main", {100, 100}, Black);
    int shows = 0;
    form.onShow = [&] { ++shows; };
    form.show();
    ShowWindow(hwndOf(form), SW_MINIMIZE);
    // Restoring a minimised form makes the window visible again, yet the count must stay at 1 from
    // show().
    form.bringForward();
    handlePendingMessages();
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(IsIconic(hwndOf(form)));
}

TEST(Win32Forms, menuCommandRunsItsItem)
{
    Form form(FormKind::Main, u"Main", {100, 100}, Black);
    Menu help(form, u"&Help");
    MenuItem about(help, u"&About");
    MenuItem other(help, u"&Other");
    int clicks = 0;
    about.onClick = [&] { ++clicks; };
    // The low word carries the item's id; a high word of 0 marks the command as coming from a
    // menu.
    SendMessageW(hwndOf(form), WM_COMMAND, MAKEWPARAM(about.native().id, 0), 0);
    EXPECT_EQ(clicks, 1);
    // The other item has no handler: its command must neither fail nor reach the first item's. The
    // second click comes from about.click().
    SendMessageW(hwndOf(form), WM_COMMAND, MAKEWPARAM(other.native().id, 0), 0);
    about.click();
    EXPECT_EQ(clicks, 2);
}

TEST(Win32Forms, speedButtonClickLeavesTheFocusWhereItWas)
{
    Form form(FormKind::Main, u"Main", {200, 100}, Black);
    Edit field(form, {8, 8, 100, 21});
    SpeedButton button(form, u"New   ", "new", {8, 40, 65, 25});
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    form.show();
    field.setFocus();
    ASSERT_EQ(GetFocus(), hwndOf(field));
    // Press and release both fall inside the 65 by 25 button, which makes them one click.
    SendMessageW(hwndOf(button), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(hwndOf(button), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetFocus(), hwndOf(field));
    EXPECT_FALSE(GetWindowLongPtrW(hwndOf(button), GWL_STYLE) & WS_TABSTOP);
}

TEST(Win32Forms, tabFollowsTheTabOrder)
{
    Form form(FormKind::Main, u"Main", {200, 100}, Black);
    Edit first(form, {8, 8, 100, 21});
    Edit second(form, {8, 40, 100, 21});
    Edit third(form, {8, 72, 100, 21});
    // Puts third directly behind first. By order of creation the next stop would be second.
    setTabOrder(first, third);
    EXPECT_EQ(GetNextDlgTabItem(hwndOf(form), hwndOf(first), FALSE), hwndOf(third));
}

TEST(Win32Forms, clipboardHoldsTheText)
{
    const std::u16string text = u"Player \u00e9 1";
    setClipboardText(text);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    // The text is copied into a string while the clipboard is open, since the handle belongs to
    // the clipboard and may not be used after CloseClipboard().
    const std::u16string held = data ? static_cast<const char16_t *>(GlobalLock(data)) : u"";
    if (data) {
        GlobalUnlock(data);
    }
    CloseClipboard();
    EXPECT_EQ(held, text);
}
