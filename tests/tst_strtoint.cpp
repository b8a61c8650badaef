/*
 * Runs StrToInt over a table of texts, one test per row. A valid row compares the returned number;
 * any other must raise EConvertError with the whole text quoted in its message. Covering another
 * text takes only a new row.
 */
#include "Exception.h"
#include "RowName.h"
#include "StrToInt.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Text
{
    const char *name;
    std::string text;
    bool valid;
    int value;
    // gtest finds this by argument-dependent lookup, so a failure shows the row's name instead of
    // raw bytes.
    friend void PrintTo(const Text &row, std::ostream *out) { *out << row.name; }
};

// Hex is read as 32 bits: $FFFFFFFF gives -1 and $100000000 is refused, yet $000000002 passes with
// nine digits, so the value and not the length decides.
const Text texts[] = {
    {"zero", "0", true, 0},
    {"category", "5", true, 5},
    {"leading blanks", "  42", true, 42},
    {"plus", "+7", true, 7},
    {"minus one", "-1", true, -1},
    {"leading zeros", "0003", true, 3},
    {"largest", "2147483647", true, 2147483647},
    {"smallest", "-2147483648", true, int(-2147483648LL)},
    {"hex", "$1f", true, 31},
    {"hex upper", " $FF", true, 255},
    {"hex, top bit set", "$FFFFFFFF", true, -1},
    {"hex, leading zeros", "$000000002", true, 2},
    {"empty", "", false, 0},
    {"blanks only", "   ", false, 0},
    {"sign only", "-", false, 0},
    {"dollar only", "$", false, 0},
    {"sign before $", "-$1", false, 0},
    {"trailing blank", "1 ", false, 0},
    {"trailing letters", "12ab", false, 0},
    {"tab is no blank", "\t1", false, 0},
    {"too large", "2147483648", false, 0},
    {"too small", "-2147483649", false, 0},
    {"hex too large", "$100000000", false, 0},
    {"bad hex digit", "$1G", false, 0},
    {"sign twice", "+-1", false, 0},
};

class StrToIntText : public testing::TestWithParam<Text>
{
};

} // namespace

TEST_P(StrToIntText, convert)
{
    const Text &row = GetParam();
    if (row.valid) {
        EXPECT_EQ(StrToInt(row.text), row.value);
        return;
    }
    try {
        StrToInt(row.text);
        FAIL() << "no error raised";
    } catch (const EConvertError &error) {
        EXPECT_EQ(error.message(), "'" + row.text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(, StrToIntText, testing::ValuesIn(texts), RowName());
