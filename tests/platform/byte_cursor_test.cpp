// The binary cursor: byte order, bounds and sticky failure.
#include <gtest/gtest.h>

#include "platform/byte_cursor.h"
#include "platform/wintypes.h"

namespace {

// The four reads take 2 + 4 + 3 + 2 = 11 bytes, the whole array, so the cursor ends both intact
// and at the end.
TEST(CByteCursor, ReadsBigAndLittleEndian)
{
    const BYTE data[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03};
    CByteCursor c(data, sizeof data);
    EXPECT_EQ(0x1234, c.U16BE());
    EXPECT_EQ(0x56789ABCu, c.U32BE());
    EXPECT_EQ(0xDEF001u, c.U24BE());
    EXPECT_EQ(0x0302, c.U16LE());
    EXPECT_TRUE(c.Ok());
    EXPECT_TRUE(c.AtEnd());
}

TEST(CByteCursor, FailureIsStickyAndReadsNothingPastTheEnd)
{
    const BYTE data[] = {0xAA, 0xBB, 0xCC};
    CByteCursor c(data, sizeof data);
    EXPECT_EQ(0xAA, c.U8());
    EXPECT_EQ(0u, c.U32BE()); // needs 4, has 2
    EXPECT_FALSE(c.Ok());
    EXPECT_EQ(0, c.U8()); // the remaining bytes stay unread
    // Two bytes were never read, yet a failed cursor reports none left.
    EXPECT_EQ(0u, c.Remaining());
    // Filled with 0xFF so that the zeros below prove a failed read clears its output.
    BYTE out[2] = {0xFF, 0xFF};
    EXPECT_FALSE(c.Bytes(out, 2));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, out[1]);
}

TEST(CByteCursor, EmptyAndNullSources)
{
    // A null source counts as empty, whatever length is given.
    CByteCursor empty(nullptr, 10);
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_TRUE(empty.Skip(0));
    EXPECT_FALSE(empty.Skip(1));
    const BYTE data[] = {1, 2};
    CByteCursor c(data, sizeof data);
    // The largest size_t; added to a position it would wrap round.
    EXPECT_FALSE(c.Skip(static_cast<size_t>(-1)));
    EXPECT_FALSE(c.Ok());
}

} // namespace
