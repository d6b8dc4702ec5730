#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/byte_cursor.h"
#include "platform/byte_writer.h"

namespace {

// What the writer puts down, the cursor reads back, in both byte orders.
TEST(CByteWriter, RoundTripsThroughTheCursor)
{
    std::array<std::uint8_t, 14> bytes{};
    CByteWriter out(bytes.data(), bytes.size());
    out.U8(0x01);
    out.U16LE(0x0302);
    out.U32LE(0x07060504);
    out.U16BE(0x0809);
    out.U32BE(0x0A0B0C0D);
    ASSERT_TRUE(out.Ok());
    EXPECT_EQ(out.Position(), 13u);
    const std::array<std::uint8_t, 14> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0x0C, 0x0D, 0};
    EXPECT_EQ(bytes, expected);

    CByteCursor in(bytes.data(), bytes.size());
    EXPECT_EQ(in.U8(), 0x01);
    EXPECT_EQ(in.U16LE(), 0x0302);
    EXPECT_EQ(in.U32LE(), 0x07060504u);
    EXPECT_EQ(in.U16BE(), 0x0809);
    EXPECT_EQ(in.U32BE(), 0x0A0B0C0Du);
    EXPECT_TRUE(in.Ok());
}

// A write that does not fit writes nothing, and every later one fails too.
TEST(CByteWriter, OverflowIsStickyAndWritesNothing)
{
    std::array<std::uint8_t, 4> bytes;
    bytes.fill(0xFF);
    CByteWriter out(bytes.data(), 3);
    out.U16LE(0x1234);
    out.U16LE(0x5678);
    out.U8(0x9A);
    EXPECT_FALSE(out.Ok());
    const std::array<std::uint8_t, 4> expected{0x34, 0x12, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expected);
}

} // namespace
