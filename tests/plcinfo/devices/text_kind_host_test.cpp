#include <gtest/gtest.h>

#include "plcinfo/devices/text_kind.h"

namespace {

// The stand-in's own rules; the system's test answers some of these
// differently under Wine (it takes L"AB\xFFFF" as Unicode text and refuses
// short kana names).
TEST(TextKind, HostStandIn)
{
    EXPECT_TRUE(IsUnicodeText(L"\x30E9\x30A4\x30F3"));
    EXPECT_FALSE(IsUnicodeText(L"AB\xFFFF"));
    EXPECT_FALSE(IsUnicodeText(CString(L"A\0B", 3)));
    EXPECT_FALSE(IsUnicodeText(L"\x4100\x4200"));  // swapped ASCII
}

}  // namespace
