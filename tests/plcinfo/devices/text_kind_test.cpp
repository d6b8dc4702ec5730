#include <gtest/gtest.h>

#include "plcinfo/devices/text_kind.h"

namespace {

// Answers on which the system's statistical test and the host's stand-in
// agree.
TEST(TextKind, IsUnicodeText)
{
    EXPECT_TRUE(IsUnicodeText(L"LINE1"));
    EXPECT_TRUE(IsUnicodeText(L"CONVEYOR LINE NUMBER 2"));
    EXPECT_FALSE(IsUnicodeText(L""));
    EXPECT_FALSE(IsUnicodeText(L"\xFFFE" L"AB"));  // a reversed byte-order mark
}

}  // namespace
