/*
 * Builds the number digit by digit in 64 bits and checks the range after each digit, so that input
 * of any length is refused before the value can overflow. Blanks are skipped only in front; one
 * after the digits is invalid.
 */
#include "StrToInt.h"

#include "Exception.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::int32_t StrToInt(std::string_view text)
{
    const auto invalid = [&text] {
        std::string message = "'";
        message.append(text).append("' is not a valid integer value");
        return EConvertError(message);
    };

    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        throw invalid();
    }

    if (text[i] == '$') {
        ++i;
        if (i == text.size()) {
            throw invalid();
        }
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = hexDigit(text[i]);
            if (digit < 0) {
                throw invalid();
            }
            value = value * 16 + std::uint64_t(digit);
            if (value > 0xFFFFFFFFu) {
                throw invalid();
            }
        }
        // The top bit becomes the sign: "$FFFFFFFF" gives -1.
        return std::int32_t(std::uint32_t(value));
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    // A sign alone would otherwise pass as 0.
    if (i == text.size()) {
        throw invalid();
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            throw invalid();
        }
        value = value * 10 + std::uint64_t(text[i] - '0');
        if (value > limit) {
            throw invalid();
        }
    }
    // Negated in 64 bits, as 2147483648 does not fit a positive 32-bit integer.
    return negative ? std::int32_t(-std::int64_t(value)) : std::int32_t(value);
}
