#include <gtest/gtest.h>

#include "plcinfo/text_kind.h"

namespace {

// The same answers from the system's test and the host's stand-in.
TEST(TextKind, IsUnicodeText)
{
    EXPECT_TRUE(IsUnicodeText(L"LINE1"));
    EXPECT_TRUE(IsUnicodeText(L"CONVEYOR LINE NUMBER 2"));
    EXPECT_TRUE(IsUnicodeText(L"\x30E9\x30A4\x30F3"));
    EXPECT_FALSE(IsUnicodeText(L""));
    EXPECT_FALSE(IsUnicodeText(L"AB\xFFFF"));
}

}  // namespace
