#pragma once

#include <QString>

#include <string>
#include <string_view>

// The toolkit's text is UTF-16, as QString's is: crossing is a copy.
inline QString qtText(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

inline std::u16string toolkitText(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}
