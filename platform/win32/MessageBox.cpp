#include "MessageBox.h"

#include "ChildWindow.h"

void showMessageBox(std::u16string_view title, std::u16string_view text, MessageIcon icon)
{
    // Owned by the program's active window, which it keeps disabled while open.
    const std::u16string caption(title);
    const std::u16string message(text);
    MessageBoxW(GetActiveWindow(), wide(message), wide(caption),
                MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}
