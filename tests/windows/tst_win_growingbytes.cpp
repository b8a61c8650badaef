// The growing bytes on Windows: every byte appended is there after the
// memory grew, also where a piece was taken from the bytes themselves.

#include "GrowingBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WinGrowingBytes, GrowthKeepsEveryByte)
{
    GrowingBytes bytes;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string piece = "record " + std::to_string(i) + ",";
        bytes.append(piece);
        expected += piece;
        if (i % 1000 == 999) {
            // A piece of what is there already, while the memory grows.
            const std::string_view inside(bytes.data() + 7, bytes.size() - 7);
            expected += expected.substr(7);
            bytes.append(inside);
        }
    }
    ASSERT_GT(bytes.size(), std::size_t(1 << 19));
    EXPECT_EQ(std::string_view(bytes.data(), bytes.size()), expected);
    bytes.clear();
    EXPECT_EQ(bytes.size(), 0u);
    bytes.append("again");
    EXPECT_EQ(std::string_view(bytes.data(), bytes.size()), "again");
}

} // namespace
