// The entry dialogs' field checks.
#include "wordbank/sheet/entry_checks.h"

#include <gtest/gtest.h>

#include "tests/wordbank/plcform/editor_plc_fixture.h"
#include "wordbank/resource.h"

namespace {

TEST(DeviceEntry, CountAcceptsTheWordsLeftInTheKind)
{
    wordbank::CPlcInfo info;
    FillDisplayKinds(info);
    info.deviceKinds[0].lastAddress = 99;
    DeviceEntryFields fields(info);
    EXPECT_EQ(0xA6, fields.m_nDeviceCode);
    EXPECT_EQ(L"WD0000", std::wstring(fields.DeviceText()));
    ASSERT_EQ(0, fields.ValidateField(IDC_DEVICE_TEXT, L"WD90"));
    EXPECT_EQ(90u, fields.m_nAddress);
    EXPECT_EQ(10u, WordsLeft(info, 0xA6, 90));
    struct Case {
        const wchar_t* text;
        int result;
        WORD count;
    };
    const Case cases[] = {{L"1", 0, 1}, {L"10", 0, 10}, {L"11", -1, 10}, {L"0", -1, 10}, {L"x", -1, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, fields.ValidateField(IDC_COUNT_TEXT, c.text)) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(c.count, fields.m_nCount) << testing::PrintToString(std::wstring(c.text));
    }
    // The device text is checked with the count: ten words from 95 do not fit.
    EXPECT_EQ(-1, fields.ValidateField(IDC_DEVICE_KEYPAD, L"WD95"));
    EXPECT_EQ(90u, fields.m_nAddress) << "a refused text changes nothing";
    EXPECT_EQ(-1, fields.ValidateField(IDC_DEVICE_TEXT, L"WN5")) << "not a common kind";
    EXPECT_EQ(0, fields.ValidateField(1001, L"anything"));
    EXPECT_EQ(0u, WordsLeft(info, 0xA6, 100));
}

TEST(SheetEntry, NumbersAndTheirPlace)
{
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
