#pragma once

#include <cstdint>
#include <string_view>

// The run time's string-to-integer conversion: leading blanks, then an
// optional sign and decimal digits, or "$" and hexadecimal digits taken as a
// 32-bit pattern. Anything else raises EConvertError.
std::int32_t StrToInt(std::string_view text);
