#include "CellText.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>

namespace {

// 0x80..0x9F of Windows-1252; the five undefined bytes keep their own code point.
// clang-format off
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

QString decodeCp1252(std::string_view bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace

QString cellText(std::string_view bytes)
{
    // Overlong forms, surrogates and cut sequences are errors here, so such
    // bytes fall back to Windows-1252; a leading BOM is kept as a character.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return utf8.hasError() ? decodeCp1252(bytes) : text;
}

std::string cellBytes(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString cellLine(std::string_view bytes)
{
    // A cell is a hundred pixels wide: a few hundred bytes are more than it
    // shows, and a long description is not decoded whole for every paint.
    constexpr std::size_t Shown = 256;
    std::size_t end = std::min(bytes.size(), Shown);
    while (end > 0 && end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) {
        --end; // not inside a UTF-8 sequence
    }
    // Each line break, CR LF or a lone CR or LF, shows as one blank.
    const QString text = cellText(bytes.substr(0, end));
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool breakHere = text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n');
        line += breakHere ? QLatin1Char(' ') : text[i];
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            ++i;
        }
    }
    return line;
}

QString descriptionText(std::string_view bytes)
{
    // One pass: QString::replace of a longer by a shorter text is slow on a
    // description of many megabytes.
    QString text = cellText(bytes);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))) {
            text[kept++] = text[i];
        }
    }
    text.truncate(kept);
    return text;
}

std::string descriptionBytes(const QString &text)
{
    const std::string typed = cellBytes(text);
    std::string bytes;
    bytes.reserve(typed.size() + typed.size() / 16);
    for (const char c : typed) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}
