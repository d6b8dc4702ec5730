// The entry dialogs' field checks.
#include "wordbank/sheet/entry_checks.h"

#include <gtest/gtest.h>

#include "tests/wordbank/plcform/editor_plc_fixture.h"
#include "wordbank/resource.h"

namespace {

// Checks the rules behind the entry dialogs: whether a device address and a word count fit
// together inside a device kind, and which number and position a new sheet gets. The device fields
// keep the last accepted address and count, and each new text is tested against the other stored
// value, so the order of calls within a test matters. A result of 0 means accepted; anything else
// is the id of the message to show.
TEST(DeviceEntry, CountAcceptsTheWordsLeftInTheKind)
{
    wordbank::CPlcInfo info;
    FillDisplayKinds(info);
    info.deviceKinds[0].lastAddress = 99;
    CDeviceEntryFields fields(info);
    EXPECT_EQ(0xA6, fields.m_nDeviceCode);
    EXPECT_EQ(L"WD0000", std::wstring(fields.DeviceText()));
    ASSERT_EQ(0, fields.ValidateField(IDC_DEVICE_TEXT, L"WD90"));
    EXPECT_EQ(90u, fields.m_nAddress);
    EXPECT_EQ(10u, WordsLeft(info, 0xA6, 90));
    struct Case {
        const wchar_t* text;
        UINT result;
        WORD count;
    };
    // From address 90 to 99 there are 99 - 90 + 1 = 10 words, so "11" is one too many. The refused
    // rows expect 10 because the second row stored it; moving the rows changes those expectations.
    const Case cases[] = {{L"1", 0, 1},
                          {L"10", 0, 10},
                          {L"11", IDS_INVALID_ENTRY, 10},
                          {L"0", IDS_INVALID_ENTRY, 10},
                          {L"x", IDS_INVALID_ENTRY, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, fields.ValidateField(IDC_COUNT_TEXT, c.text)) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(c.count, fields.m_nCount) << testing::PrintToString(std::wstring(c.text));
    }
    // The device text is checked with the count: ten words from 95 do not fit.
    EXPECT_EQ(UINT{IDS_INVALID_ENTRY}, fields.ValidateField(IDC_DEVICE_KEYPAD, L"WD95"));
    EXPECT_EQ(90u, fields.m_nAddress) << "a refused text changes nothing";
    EXPECT_EQ(UINT{IDS_INVALID_ENTRY}, fields.ValidateField(IDC_DEVICE_TEXT, L"WN5")) << "not a common kind";
    // An id that belongs to none of the fields is accepted whatever the text.
    EXPECT_EQ(0u, fields.ValidateField(1001, L"anything"));
    EXPECT_EQ(0u, WordsLeft(info, 0xA6, 100));
}

// Words left are counted between word numbers, so neither a kind that ends
// at the top of the 32-bit range nor one whose first word has address 1
// loses words.
TEST(DeviceEntry, WordsLeftAtTheEdgesOfAKind)
{
    wordbank::CPlcInfo info;
    info.plcType = 24;
    info.deviceKinds = {
        EditorKind(0xB0, L"TOP", 2, 0, 0, 0xFFFFFFFF, 10, KIND_COMMON),
        EditorKind(0xB1, L"ONE", 2, 14, 1, 10, 2, KIND_COMMON),
        EditorKind(0xB2, L"BIT", 2, 5, 0, 0xFFF0, 5, KIND_COMMON),
    };
    // A whole TOP kind holds 2^32 words, one more than a DWORD can carry, so the result stops at
    // 0xFFFFFFFF. BIT counts one word per 16 addresses: 0xFFF0 / 16 + 1 = 0x1000. Address 11 lies
    // past the end of ONE and leaves 0.
    const struct {
        BYTE code;
        DWORD address;
        DWORD words;
    } cases[] = {
        {0xB0, 0xFFFFFFFF, 1}, {0xB0, 0xFFFFFFF0, 16}, {0xB0, 0, 0xFFFFFFFF},
        {0xB1, 10, 1},         {0xB1, 1, 10},          {0xB1, 11, 0},
        {0xB2, 0xFFF0, 1},     {0xB2, 0, 0x1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.words, WordsLeft(info, c.code, c.address)) << std::hex << int(c.code) << " at " << c.address;

    // The count field takes them: one word at the last address is valid.
    CDeviceEntryFields fields(info);
    // Set directly, bypassing the device text check, so that just the count is under test.
    fields.m_nDeviceCode = 0xB1;
    fields.m_nAddress = 10;
    EXPECT_EQ(0u, fields.ValidateField(IDC_COUNT_TEXT, L"1"));
    fields.m_nAddress = 1;
    EXPECT_EQ(0u, fields.ValidateField(IDC_COUNT_TEXT, L"10"));
    EXPECT_EQ(10, fields.m_nCount);
}

// The memory commands carry four address digits: an entry whose items
// would reach address 10000 is refused with its own message, whichever
// field makes it so.
TEST(DeviceEntry, RunPastTheCommandsLastAddressIsRefused)
{
    wordbank::CPlcInfo info;
    FillDisplayKinds(info);
    // Raised so that the end of the kind does not refuse the entry first; the address limit is
    // what has to answer. WH addresses are hexadecimal: 2710 is 10000 and 270F is 9999.
    info.deviceKinds[1].lastAddress = 0xFFFF;
    CDeviceEntryFields fields(info);
    EXPECT_EQ(UINT{IDS_ITEM_PAST_ADDRESS_LIMIT}, fields.ValidateField(IDC_DEVICE_TEXT, L"WH2710")) << "10000";
    EXPECT_EQ(0u, fields.m_nAddress) << "nothing taken over";
    EXPECT_EQ(0u, fields.ValidateField(IDC_DEVICE_TEXT, L"WH270F")) << "9999";
    EXPECT_EQ(9999u, fields.m_nAddress);
    EXPECT_EQ(UINT{IDS_ITEM_PAST_ADDRESS_LIMIT}, fields.ValidateField(IDC_COUNT_TEXT, L"2"));
    EXPECT_EQ(1, fields.m_nCount);
    // The address has to move back to 9984 before the count can grow: 9984 + 16 - 1 = 9999 just
    // fits, while 16 words from 9999 would be refused.
    EXPECT_EQ(0u, fields.ValidateField(IDC_DEVICE_TEXT, L"WH2700"));
    EXPECT_EQ(0u, fields.ValidateField(IDC_COUNT_TEXT, L"16"));
    EXPECT_EQ(UINT{IDS_ITEM_PAST_ADDRESS_LIMIT}, fields.ValidateField(IDC_DEVICE_TEXT, L"WH2701"))
        << "16 words from 9985 end at 10000";
}

TEST(SheetEntry, NumbersAndTheirPlace)
{
    // The used numbers are in ascending order. The lowest gap is proposed, here 2, and the index
    // is the place that keeps the order: 2 goes before the 3 at index 2, and 5 goes to the end at
    // index 3.
    const std::vector<WORD> used = {0, 1, 3};
    EXPECT_EQ(2, ProposeSheetNumber(used));
    EXPECT_EQ(0, ProposeSheetNumber({}));
    std::vector<WORD> all(255);
    for (WORD i = 0; i < 255; ++i)
        all[i] = i;
    EXPECT_EQ(255, ProposeSheetNumber(all));

    struct Case {
        const wchar_t* text;
        UINT message;
        WORD number;
        WORD index;
    };
    const Case cases[] = {
        {L"3", IDS_SHEET_NUMBER_USED, 0, 0}, {L"5", 0, 5, 3},   {L"2", 0, 2, 2},
        {L"256", IDS_INVALID_ENTRY, 0, 0},   {L"", IDS_INVALID_ENTRY, 0, 0},
    };
    for (const Case& c : cases) {
        WORD number = 0, index = 0;
        EXPECT_EQ(c.message, CheckNewSheetNumber(c.text, used, number, index))
            << testing::PrintToString(std::wstring(c.text));
        if (c.message == 0) {
            EXPECT_EQ(c.number, number);
            EXPECT_EQ(c.index, index);
        }
    }
}

}  // namespace
