/*
 * Checks that the swaps work in place and that the 32-bit one undoes itself, and that WordsToBytes
 * writes the high byte of each word first and returns the number of bytes written.
 */
#include <gtest/gtest.h>

#include <array>

#include "shell/byte_order.h"

TEST(ByteOrder, Swaps)
{
    WORD w = 0x1234;
    SwapBytes16(w);
    EXPECT_EQ(w, 0x3412);
    DWORD d = 0x12345678;
    SwapBytes32(d);
    EXPECT_EQ(d, 0x78563412u);
    SwapBytes32(d);
    EXPECT_EQ(d, 0x12345678u);
}

TEST(ByteOrder, WordsToBytesWritesExactlyN)
{
    const short words[] = {0x1234, 0x5678, static_cast<short>(0xABCD)};
    struct {
        int n;
        int result;
        std::array<BYTE, 7> expected;
    } cases[] = {
        {-1, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1, 1, {0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {3, 3, {0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0xFF}},
        {6, 6, {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0xFF}},
    };
    for (const auto& c : cases) {
        std::array<BYTE, 7> out;
        // The fill shows a byte written beyond n: with n = 3 the output ends on 0x56, half of the
        // second word, and 0x78 must not follow.
        out.fill(0xFF);
        EXPECT_EQ(WordsToBytes(out.data(), words, c.n), c.result) << "n=" << c.n;
        EXPECT_EQ(out, c.expected) << "n=" << c.n;
    }
}
