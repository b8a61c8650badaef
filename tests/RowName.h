#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// Names a table's rows in the test list and in its failures by their own
// words: "shift+down keeps anchor" is shift_down_keeps_anchor, each run of
// characters other than letters and digits one '_', as GoogleTest allows.
struct RowName
{
    template<typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        std::string name;
        for (const unsigned char c : std::string_view(info.param.name)) {
            if (std::isalnum(c)) {
                name += char(c);
            } else if (name.empty() || name.back() != '_') {
                name += '_';
            }
        }
        return name;
    }
};
