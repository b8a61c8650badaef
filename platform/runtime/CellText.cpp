#include "CellText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

std::u16string decodeCp1252(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    char16_t *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? Cp1252High[byte - 0x80] : char16_t(byte);
    }
    return text;
}

// Strict UTF-8: overlong forms, surrogates, code points past U+10FFFF and cut
// sequences are errors. A leading BOM is kept as a character.
bool decodeUtf8(std::string_view bytes, std::u16string &text)
{
    text.resize(bytes.size()); // never more UTF-16 units than UTF-8 bytes
    char16_t *out = text.data();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = in + bytes.size();
    while (in < end) {
        // Runs of ASCII, eight bytes at a time: most text is nothing else.
        std::uint64_t eight;
        while (end - in >= 8 && (std::memcpy(&eight, in, 8), (eight & 0x8080808080808080u) == 0)) {
            for (int i = 0; i < 8; ++i) {
                out[i] = char16_t(in[i]);
            }
            in += 8;
            out += 8;
        }
        if (in == end) {
            break;
        }
        const unsigned lead = *in;
        if (lead < 0x80) {
            *out++ = char16_t(lead);
            ++in;
            continue;
        }
        int following;
        char32_t code;
        char32_t lowest;
        if ((lead & 0xE0) == 0xC0) {
            following = 1, code = lead & 0x1F, lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            following = 2, code = lead & 0x0F, lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            following = 3, code = lead & 0x07, lowest = 0x10000;
        } else {
            return false;
        }
        if (end - in <= following) {
            return false;
        }
        for (int i = 1; i <= following; ++i) {
            if ((in[i] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (in[i] & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            *out++ = char16_t(0xD800 + (code >> 10));
            *out++ = char16_t(0xDC00 + (code & 0x3FF));
        } else {
            *out++ = char16_t(code);
        }
        in += following + 1;
    }
    text.resize(std::size_t(out - text.data()));
    return true;
}

void appendUtf8(std::string &bytes, char32_t code)
{
    if (code < 0x80) {
        bytes += char(code);
    } else if (code < 0x800) {
        bytes += char(0xC0 | (code >> 6));
        bytes += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += char(0xE0 | (code >> 12));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    } else {
        bytes += char(0xF0 | (code >> 18));
        bytes += char(0x80 | ((code >> 12) & 0x3F));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string cellText(std::string_view bytes)
{
    std::u16string text;
    return decodeUtf8(bytes, text) ? text : decodeCp1252(bytes);
}

std::string cellBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            bytes += '?'; // half a pair has no UTF-8 form
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

std::u16string cellLine(std::string_view bytes)
{
    // A cell is a hundred pixels wide: a few hundred bytes are more than it
    // shows, and a long description is not decoded whole for every paint.
    constexpr std::size_t Shown = 256;
    std::size_t end = std::min(bytes.size(), Shown);
    while (end > 0 && end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) {
        --end; // not inside a UTF-8 sequence
    }
    // Each line break, CR LF or a lone CR or LF, shows as one blank.
    const std::u16string text = cellText(bytes.substr(0, end));
    std::u16string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool breakHere = text[i] == u'\r' || text[i] == u'\n';
        line += breakHere ? u' ' : text[i];
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
    }
    return line;
}

std::u16string descriptionText(std::string_view bytes)
{
    std::u16string text = cellText(bytes);
    char16_t *kept = text.data();
    const char16_t *end = text.data() + text.size();
    for (const char16_t *at = text.data(); at < end; ++at) {
        if (!(*at == u'\r' && at + 1 < end && at[1] == u'\n')) {
            *kept++ = *at;
        }
    }
    text.resize(std::size_t(kept - text.data()));
    return text;
}

std::string descriptionBytes(std::u16string_view text)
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
