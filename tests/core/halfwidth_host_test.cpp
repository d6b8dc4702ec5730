/*
 * Full-width characters, the ideographic space included, become ASCII in place.
 */
#include <gtest/gtest.h>

#include "core/halfwidth.h"

TEST(HalfWidthHost, MapsFullWidthAscii)
{
    CString text = L"\xFF24\xFF11\xFF10\x3000\xFF5E\xFF01k";
    MakeHalfWidth(text);
    EXPECT_EQ(text, L"D10 ~!k");
}
