/*
 * Puts edits, memos, labels, a group box and a combo box on a real form and checks them from both
 * sides, through their own methods and through the window handles that hwndOf() gives. The fixture
 * makes a fresh form for each test. Input arrives as typed characters or window messages, and the
 * result is read back from the control or asked of the system. Long memo text also needs the
 * message loop to run, or finishText(), before it is complete.
 */
#include "ComboBox.h"
#include "Edit.h"
#include "Form.h"
#include "FormWindow.h"
#include "GroupBox.h"
#include "Label.h"
#include "Memo.h"
#include "Win32Fixture.h"

// The form belongs to the fixture, so it outlives the controls that a test body makes on it as
// locals.
class Win32Fields : public testing::Test
{
protected:
    Form form{FormKind::Main, u"Fields", {300, 200}, Black};
};

TEST_F(Win32Fields, editKeepsAProgramsLongerTextButCutsWhatIsTyped)
{
    Edit icq(form, {8, 8, 129, 21});
    icq.setMaxLength(8);
    // The limit of 8 binds typing and not the program: all ten characters set here stay, while of
    // the nine typed below the last is dropped.
    icq.setText(u"1234567890");
    EXPECT_EQ(icq.text(), u"1234567890");
    icq.clear();
    typeCharacters(hwndOf(icq), u"123456789");
    EXPECT_EQ(icq.text(), u"12345678");
}

TEST_F(Win32Fields, editMarksAnyChangeModified)
{
    Edit name(form, {8, 8, 129, 21});
    name.setText(u"Bob");
    name.setModified(false);
    // Setting the text it already holds must not count as a change. A different text does, whether
    // it comes from the program, the keyboard or straight through the window.
    name.setText(u"Bob");
    EXPECT_FALSE(name.isModified());
    name.setText(u"none");
    EXPECT_TRUE(name.isModified());
    name.setModified(false);
    typeCharacters(hwndOf(name), u"x");
    EXPECT_TRUE(name.isModified());
    name.setModified(false);
    SetWindowTextW(hwndOf(name), L"set by a screen reader");
    EXPECT_TRUE(name.isModified());
}

TEST_F(Win32Fields, memoBreaksLinesAsTheSystemDoes)
{
    Memo memo(form, {8, 8, 200, 80}, ScrollBars::Vertical);
    memo.setText(u"one\ntwo\r\n");
    // Each \n becomes \r\n in the window, even behind a \r, so "two\r\n" shows as "two\r\r\n".
    // text() still returns what was set.
    EXPECT_EQ(textOf(hwndOf(memo)), u"one\r\ntwo\r\r\n");
    EXPECT_EQ(memo.text(), u"one\ntwo\r\n");
    EXPECT_FALSE(memo.isModified());
}

// A description of more than a few steps.
std::u16string longText()
{
    std::u16string text;
    for (int line = 0; text.size() < 300 * 1024; ++line) {
        text += u"line of the description, number " + std::u16string(1, char16_t(u'0' + line % 10)) + u'\n';
    }
    return text;
}

TEST_F(Win32Fields, longTextComesInByStepsWhileIdleUnmodified)
{
    Memo memo(form, {8, 8, 200, 80}, ScrollBars::Vertical);
    const std::u16string text = longText();
    memo.setText(text);
    // Right after setText() a part is still outstanding; without this check the loop below could
    // pass without having waited at all.
    EXPECT_LT(memo.text().size(), text.size());
    // At most 500 waits of 10 ms each, so text that never arrives fails the test instead of
    // hanging it. A message ends a wait early.
    for (int wait = 0; wait < 500 && memo.text().size() < text.size(); ++wait) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        handlePendingMessages();
    }
    EXPECT_EQ(memo.text(), text);
    EXPECT_FALSE(memo.isModified());
}

TEST_F(Win32Fields, finishTextPutsTheRestInAtOnce)
{
    Memo memo(form, {8, 8, 200, 80}, ScrollBars::Vertical);
    const std::u16string text = longText();
    memo.setText(text);
    memo.finishText();
    EXPECT_EQ(memo.text(), text);
}

TEST_F(Win32Fields, tabLeavesAMemoAndEnterStaysInIt)
{
    Memo memo(form, {8, 8, 200, 80}, ScrollBars::Vertical);
    MSG key = {hwndOf(memo), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    const LRESULT tab = SendMessageW(hwndOf(memo), WM_GETDLGCODE, VK_TAB, LPARAM(&key));
    EXPECT_FALSE(tab & (DLGC_WANTTAB | DLGC_WANTALLKEYS));
    key.wParam = VK_RETURN;
    const LRESULT enter = SendMessageW(hwndOf(memo), WM_GETDLGCODE, VK_RETURN, LPARAM(&key));
    EXPECT_TRUE(enter & DLGC_WANTALLKEYS);
}

TEST_F(Win32Fields, rightAlignedLabelGrowsToTheLeft)
{
    Label label(form, u"A caption far longer than its place", {100, 10, 20, 13}, Alignment::Right);
    const RECT place = placeOf(hwndOf(label));
    // The right edge is fixed at 100 + 20 = 120, so a caption wider than 20 has to move the left
    // edge below 100.
    EXPECT_EQ(place.right, 120);
    EXPECT_LT(place.left, 100);
}

TEST_F(Win32Fields, labelTakesTheColourOfItsGroupBox)
{
    GroupBox group(form, u"", {8, 8, 200, 100});
    Label label(group, u"Description:", {8, 20, 56, 13});
    group.setTextColour({0, 185, 185});
    const HDC dc = GetDC(hwndOf(label));
    // A static control asks its parent for its colours with this message, so it is sent to the
    // group, with the label's own device context to colour.
    SendMessageW(hwndOf(group), WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(hwndOf(label)));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 185, 185));
    EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 0));
    ReleaseDC(hwndOf(label), dc);
}

TEST_F(Win32Fields, labelsLetterGivesItsFieldTheFocus)
{
    Label label(form, u"&Name:", {8, 8, 56, 13});
    Edit other(form, {80, 40, 129, 21});
    Edit name(form, {80, 8, 129, 21});
    label.setFocusControl(name);
    form.show();
    other.setFocus();
    // No label has the letter q, so the call must report that nothing was found; n belongs to
    // "&Name:" and leads to the field linked above.
    EXPECT_FALSE(focusLabelledField(hwndOf(form), L'q'));
    EXPECT_TRUE(focusLabelledField(hwndOf(form), L'n'));
    EXPECT_EQ(GetFocus(), hwndOf(name));
}

TEST_F(Win32Fields, choiceListIsSorted)
{
    ComboBox list(form, {8, 8, 129, 21}, {u"P-Killer", u"Enemy", u"Friend"});
    ASSERT_EQ(list.itemCount(), 3);
    EXPECT_EQ(list.item(0), u"Enemy");
    EXPECT_EQ(list.item(2), u"P-Killer");
    list.setItemIndex(1);
    EXPECT_EQ(list.itemIndex(), 1);
}
