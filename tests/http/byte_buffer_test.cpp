// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace setezor {
namespace {

// Grows a buffer next to a plain string holding the same bytes and compares the two after every
// append, then after move construction and move assignment. The moved-from buffer must report size
// 0 and accept a new value.
TEST(ByteBuffer, KeepsEveryByteThroughGrowthAndMoves)
{
    std::string expected;
    ByteBuffer buffer;
    EXPECT_EQ(buffer.view(), "");
    // Pieces run 1, 4, 13, 40 and so on, so appends of very different sizes meet the growth.
    for (std::size_t piece = 1; expected.size() < (9u << 20); piece = piece * 3 + 1) {
        std::string bytes(piece, '\0');
        for (std::size_t i = 0; i < piece; ++i)
            bytes[i] = static_cast<char>(expected.size() + i);
        buffer.append(bytes);
        expected += bytes;
        // A view taken between appends sees every byte so far.
        EXPECT_EQ(buffer.view().size(), expected.size());
        EXPECT_TRUE(buffer.view().substr(expected.size() - piece) == bytes);
    }
    buffer.append({});
    EXPECT_EQ(buffer.size(), expected.size());
    EXPECT_TRUE(buffer.view() == expected);

    ByteBuffer moved(std::move(buffer));
    EXPECT_TRUE(moved.view() == expected);
    EXPECT_EQ(buffer.size(), 0U);
    buffer = std::move(moved);
    EXPECT_TRUE(buffer.view() == expected);
    // The explicit length keeps the NUL and the b after it.
    buffer = ByteBuffer(std::string_view("a\0b", 3));
    EXPECT_EQ(buffer.view(), std::string_view("a\0b", 3));
}

} // namespace
} // namespace setezor
