#include "CellText.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace std::string_literals;

// Cell bytes as text and back: the one rule every window shows them by.

namespace {

struct Bytes
{
    const char *name;
    std::string bytes;
    std::u16string text;
    bool utf8;
    friend void PrintTo(const Bytes &row, std::ostream *out) { *out << row.name; }
};

const Bytes texts[] = {
    {"ASCII", "Bob, met\r\nat the bank", u"Bob, met\r\nat the bank", true},
    {"UTF-8", "Ren\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x89", u"René € \U0001F409", true},
    {"UTF-8, highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
    {"leading BOM kept", "\xEF\xBB\xBFhi", u"\uFEFFhi", true},
    // Runs of eight ASCII bytes are taken at once: one byte above 0x7F at
    // any place of a run must end the run.
    {"UTF-8 across eight bytes", "abcdefg\xC3\xA9", u"abcdefgé", true},
    {"1252 last of eight", "abcdefg\x80", u"abcdefg€", false},
    {"1252 first of eight",
     "\x80"
     "bcdefgh",
     u"€bcdefgh", false},
    {"1252 second of eight",
     "a\x80"
     "cdefgh",
     u"a€cdefgh", false},
    {"1252 e acute", "\xE9", u"é", false},
    {"1252 euro", "\x80", u"€", false},
    {"1252 undefined byte", "\x81\x9D", u"\u0081\u009D", false},
    {"1252 quotes and y diaeresis", "\x93hi\x94\x9F", u"“hi”Ÿ", false},
    {"truncated sequence", "caf\xC3", u"cafÃ", false},
    {"truncated four bytes", "\xF0\x9F\x90", u"ðŸ\u0090", false},
    {"overlong slash", "\xC0\xAF", u"À¯", false},
    {"overlong three bytes", "\xE0\x80\xAF", u"à€¯", false},
    {"surrogate", "\xED\xA0\x80", u"í\u00A0€", false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", u"ô\u0090€€", false},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", u"øˆ€€€", false},
    {"embedded NUL", "a\0b"s, u"a\0b"s, true},
};

class CellBytes : public testing::TestWithParam<Bytes>
{
};

struct Line
{
    const char *name;
    std::string bytes;
    std::u16string line;
    friend void PrintTo(const Line &row, std::ostream *out) { *out << row.name; }
};

const Line lines[] = {
    {"line breaks as blanks", "met\r\nat\rthe\nbank", u"met at the bank"},
    {"two breaks, two blanks", "a\r\n\r\nb", u"a  b"},
    // 255 ASCII bytes, then a two-byte letter across the 256-byte cut.
    {"cut before a letter", std::string(255, 'x') + "\xC3\xA9", std::u16string(255, u'x')},
    {"1252 cut where it falls", std::string(255, 'x') + "\xE9\xE9", std::u16string(255, u'x') + u'é'},
};

class CellLineBytes : public testing::TestWithParam<Line>
{
};

} // namespace

TEST_P(CellBytes, cellText)
{
    const Bytes &row = GetParam();
    EXPECT_EQ(::cellText(row.bytes), row.text);
    // What the user types is stored as UTF-8, so valid text comes back byte for byte.
    if (row.utf8) {
        EXPECT_EQ(cellBytes(row.text), row.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(, CellBytes, testing::ValuesIn(texts), RowName());

TEST(CellText, halfSurrogatePairTyped)
{
    // Half a pair has no UTF-8 form; the rest of the text is stored as typed.
    EXPECT_EQ(cellBytes(u"a\xD83D"
                        "b\xDC09"),
              std::string("a?b?"));
}

TEST_P(CellLineBytes, cellLine)
{
    const Line &row = GetParam();
    EXPECT_EQ(::cellLine(row.bytes), row.line);
}

INSTANTIATE_TEST_SUITE_P(, CellLineBytes, testing::ValuesIn(lines), RowName());

TEST(CellText, descriptionLineBreaks)
{
    // CR LF is one line break in the box; a lone CR stays a character.
    EXPECT_EQ(descriptionText("one\r\ntwo\rthree"), std::u16string(u"one\ntwo\rthree"));
    EXPECT_EQ(descriptionBytes(u"one\ntwo"), std::string("one\r\ntwo"));
}
