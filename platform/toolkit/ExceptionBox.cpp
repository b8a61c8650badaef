/*
 * Turns an error's message into box text under one title shared by the whole program.
 */
#include "ExceptionBox.h"

#include "CellText.h"
#include "MessageBox.h"

namespace {

std::string title;

} // namespace

void setApplicationTitle(const std::string &newTitle)
{
    title = newTitle;
}

std::u16string applicationTitle()
{
    return cellText(title);
}

std::u16string exceptionText(const std::string &message)
{
    std::u16string text = cellText(message);
    // "value" gains a full stop, "value." does not; the cast makes non-ASCII bytes count as above
    // '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        text += u'.';
    }
    return text;
}

void showException(const std::exception &error)
{
    showMessageBox(applicationTitle(), exceptionText(error.what()), MessageIcon::Error);
}
