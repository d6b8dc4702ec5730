/*
 * Fills the host's string table with fixed English texts and reads one back by its id. Off Windows
 * a read registers the whole table again first, so a test needs no setup call of its own; on
 * Windows the registering function is empty.
 */
#include "tests/wordbank/test_strings.h"

#include <gtest/gtest.h>

#include "platform/resstring.h"
#include "wordbank/resource.h"

void UseWordbankTestStrings()
{
#ifndef _WIN32
    SetHostResourceString(IDS_FORMAT_HEX, L"Hexadecimal");
    SetHostResourceString(IDS_FORMAT_DECIMAL, L"Decimal");
    SetHostResourceString(IDS_FORMAT_BINARY, L"Binary");
    SetHostResourceString(IDS_FORMAT_ASCII, L"ASCII");
    SetHostResourceString(IDS_LINK_FAILED, L"Communication with the display failed.");
    SetHostResourceString(IDS_REPLY_CHECK_FAILED, L"The display's reply was damaged.");
    SetHostResourceString(IDS_ITEM_PAST_ADDRESS_LIMIT, L"Past address 9999.");
    SetHostResourceString(IDS_ITEMS_MOVED_BEFORE_STOP, L"%d of %d items moved.");
#endif
}

CString TestString(UINT id)
{
    UseWordbankTestStrings();
    CString text;
    EXPECT_TRUE(text.LoadString(id)) << "string " << id;
    return text;
}
