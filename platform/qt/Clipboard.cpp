/*
 * Puts text on the system clipboard, not the X11 mouse selection.
 */
#include "Clipboard.h"

#include "QtText.h"

#include <QClipboard>
#include <QGuiApplication>

void setClipboardText(std::u16string_view text)
{
    QGuiApplication::clipboard()->setText(qtText(text), QClipboard::Clipboard);
}
