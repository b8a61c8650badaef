#pragma once

#include <QString>

// Puts plain text on the system clipboard, replacing what was there.
void setClipboardText(const QString &text);
