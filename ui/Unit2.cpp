#include "Unit2.h"

#include "CellText.h"
#include "ExceptionBox.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Roster.h"
#include "Unit1.h"

#include <optional>

TForm2 *Form2 = nullptr;

namespace {

std::vector<std::u16string> categoryTexts()
{
    std::vector<std::u16string> texts;
    for (const std::string &name : CategoryNames) {
        texts.push_back(cellText(name));
    }
    return texts;
}

// The bytes to store for a field: those it was shown with while the user
// has not changed it, else what was typed, as UTF-8. A box's text is no guide:
// it differs from the shown bytes whenever they are not UTF-8.
std::string fieldBytes(const Edit &edit, const std::string &shownBytes)
{
    return edit.isModified() ? cellBytes(edit.text()) : shownBytes;
}

// Why a field cannot go into the data file, where a comma ends the name and
// the ICQ number and the character 0x1A ends the file; nothing when it can.
std::optional<std::u16string_view> refusal(std::u16string_view name, std::u16string_view icq,
                                           std::u16string_view description)
{
    constexpr char16_t endOfFile = 0x1A;
    if (name.find(u',') != name.npos) {
        return u"A player's name cannot contain a comma";
    }
    if (icq.find(u',') != icq.npos) {
        return u"An ICQ number cannot contain a comma";
    }
    if (name.find(endOfFile) != name.npos || icq.find(endOfFile) != icq.npos
        || description.find(endOfFile) != description.npos) {
        return u"A player's fields cannot contain the control character 1A (hex)";
    }
    return std::nullopt;
}

} // namespace

TForm2::TForm2()
    : Form(FormKind::Dialog, u"New Character", {233, 272}, Black)
    , SpeedButton4(*this, u"Close", "close", {160, 239, 65, 25})
    , SpeedButton1(*this, u"Save", "save", {88, 239, 65, 25})
    , GroupBox1(*this, u" Charecter Information ", {8, 8, 217, 225})
    , Label1(GroupBox1, u"Player Name:", {8, 32, 63, 13}, Alignment::Right)
    , Label2(GroupBox1, u"ICQ Number:", {10, 56, 61, 13}, Alignment::Right)
    , Label4(GroupBox1, u"Category:", {26, 80, 45, 13}, Alignment::Right)
    , Label3(GroupBox1, u"Description:", {8, 124, 56, 13})
    , Bevel1(GroupBox1, {8, 104, 201, 10})
    , Edit1(GroupBox1, {80, 24, 129, 21})
    , Edit2(GroupBox1, {80, 48, 129, 21})
    , ComboBox1(GroupBox1, {80, 72, 129, 21}, categoryTexts())
    , Memo1(GroupBox1, {8, 144, 201, 73}, ScrollBars::Vertical)
{
    GroupBox1.setTextColour({0, 187, 187});
    Edit2.setMaxLength(8);
    // Each label names its field to a screen reader.
    Label1.setFocusControl(Edit1);
    Label2.setFocusControl(Edit2);
    Label4.setFocusControl(ComboBox1);
    Label3.setFocusControl(Memo1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, ComboBox1);
    setTabOrder(ComboBox1, Memo1);

    SpeedButton1.onClick = guarded(this, &TForm2::SpeedButton1Click);
    SpeedButton4.onClick = guarded(this, &TForm2::SpeedButton4Click);
    onShow = [this] { FormShow(); };
    onClose = [this](CloseAction &) { FormClose(); };

    Roster.categories.clear();
    for (int i = 0; i < ComboBox1.itemCount(); ++i) {
        Roster.categories.push_back(cellBytes(ComboBox1.item(i)));
    }
}

void TForm2::FormCreate()
{
    fillRoster();
}

void TForm2::FormShow()
{
    Edit1.setFocus();
    if (EditMode == 0) {
        setCaption(u"New Character");
        m_shown = Shown{};
        Memo1.setText({});
        Edit1.clear();
        Edit2.clear();
        ComboBox1.setItemIndex(0);
        return;
    }
    setCaption(u"Edit Character");
    const GridStore &grid = Form1->PlayerGrid.store();
    const int row = grid.selection().top;
    m_shown = Shown{std::string(grid.cell(0, row)), std::string(grid.cell(2, row)), std::string(grid.cell(3, row))};
    Edit1.setText(cellText(m_shown.name));
    ComboBox1.setItemIndex(categoryIndex(grid.cell(1, row)));
    Edit2.setText(cellText(m_shown.icq));
    Edit1.setModified(false);
    Edit2.setModified(false);
    Memo1.setText(descriptionText(m_shown.description));
}

void TForm2::FormClose()
{
    Form1->setEnabled(true);
}

void TForm2::SpeedButton1Click()
{
    if (Edit1.text().empty()) {
        showMessageBox(u"Error", u"You have no name for this character", MessageIcon::Error);
        return;
    }
    const bool descriptionTyped = Memo1.isModified();
    if (descriptionTyped) {
        // What was typed goes with the whole of a long text, not the part in so far.
        Memo1.finishText();
    }
    const std::u16string typed = descriptionTyped ? Memo1.text() : std::u16string();
    if (const auto reason = refusal(Edit1.text(), Edit2.text(), typed)) {
        showMessageBox(u"Error", *reason, MessageIcon::Error);
        return;
    }
    if (Edit2.text().empty()) {
        Edit2.setText(u"none");
    }

    std::string name = fieldBytes(Edit1, m_shown.name);
    std::string category = categoryName(ComboBox1.itemIndex());
    std::string icq = fieldBytes(Edit2, m_shown.icq);
    std::string description = descriptionTyped ? descriptionBytes(typed) : m_shown.description;
    if (EditMode == 0) {
        addPlayer(std::move(name), std::move(category), std::move(icq), std::move(description));
    } else {
        const int row = Form1->PlayerGrid.store().selection().top;
        replacePlayer(row, std::move(name), std::move(category), std::move(icq), std::move(description));
    }

    Edit1.clear();
    Edit2.clear();
    ComboBox1.setItemIndex(0);
    Memo1.setText({});
    m_shown = Shown{};
    close();
    Form1->setEnabled(true);
}

void TForm2::SpeedButton4Click()
{
    close();
}
