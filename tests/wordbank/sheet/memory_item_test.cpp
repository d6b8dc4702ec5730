// Sheet items: placement, the item cap, typed values and the cells.
#include "wordbank/sheet/memory_item.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/wordbank/plcform/editor_plc_fixture.h"
#include "tests/wordbank/sheet/fake_sheet_rows.h"
#include "tests/wordbank/test_strings.h"
#include "wordbank/resource.h"

namespace {

class SheetItems : public testing::Test {
protected:
    void SetUp() override
    {
        UseWordbankTestStrings();
        FillDisplayKinds(info);
    }

    // Items at the given rows with addresses 100 + row, as a starting page.
    void PutItems(std::vector<int> itemRows)
    {
        // Address 100 + row ties an item to where it started, so after a move it still tells which
        // one it is: 105 in row 8 came from row 5. A failed ASSERT_EQ leaves only this helper, not
        // the test.
        for (int row : itemRows) {
            ItemEntry one;
            one.deviceCode = 0xA6;
            one.address = 100 + static_cast<DWORD>(row);
            ASSERT_EQ(1, list.AddItems(one, row, rows));
        }
    }

    std::vector<int> Rows() const
    {
        std::vector<int> out;
        for (const CMemoryItem& item : list.Items())
            out.push_back(item.row);
        return out;
    }
    std::vector<DWORD> Addresses() const
    {
        std::vector<DWORD> out;
        for (const CMemoryItem& item : list.Items())
            out.push_back(item.address);
        return out;
    }

    wordbank::CPlcInfo info;
    // Members are built in the order they are declared, so info has to stand above the list that
    // takes it.
    CMemoryItemList list{info};
    CFakeSheetRows rows;
};

ItemEntry Entry(BYTE mode, WORD count, DWORD address = 500)
{
    ItemEntry e;
    e.deviceCode = 0xA6;
    e.address = address;
    e.count = count;
    e.mode = mode;
    e.dataFormat = FORMAT_DECIMAL;
    return e;
}

TEST_F(SheetItems, OverwriteReplacesTheRowsOfTheRun)
{
    PutItems({4, 5, 6, 9});
    // The run covers rows 5 to 7: the items of rows 5 and 6 are replaced, the empty row 7 is
    // filled, and rows 4 and 9 keep theirs. Addresses count up from 500 along the run.
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_OVERWRITE, 3), 5, rows));
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 9}), Rows());
    EXPECT_EQ((std::vector<DWORD>{104, 500, 501, 502, 109}), Addresses());
    EXPECT_EQ(L"WD0501", rows.Cell(6, COLUMN_DEVICE));
    EXPECT_EQ(L"0", rows.Cell(6, COLUMN_VALUE));
    EXPECT_EQ(L"Decimal", rows.Cell(6, COLUMN_FORMAT));
}

TEST_F(SheetItems, InsertMovesTheRowsBehind)
{
    PutItems({4, 5, 6, 9});
    // Three rows are opened at row 5, so the items of 5, 6 and 9 move to 8, 9 and 12 with the gap
    // between them kept. Row 4 lies before the run and stays.
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_INSERT, 3), 5, rows));
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8, 9, 12}), Rows());
    EXPECT_EQ((std::vector<DWORD>{104, 500, 501, 502, 105, 106, 109}), Addresses());
    // Row 10 lost its old cells when everything from row 5 was cleared.
    EXPECT_EQ(L"", rows.Cell(10, COLUMN_DEVICE));
    EXPECT_EQ(L"WD0109", rows.Cell(12, COLUMN_DEVICE));
}

TEST_F(SheetItems, InsertPastTheLastItemMovesNothing)
{
    PutItems({4, 9});
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_INSERT, 2), 12, rows));
    EXPECT_EQ((std::vector<int>{4, 9, 12, 13}), Rows());
}

TEST_F(SheetItems, AppendIgnoresTheRow)
{
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_APPEND, 2), 7, rows));
    EXPECT_EQ((std::vector<int>{0, 1}), Rows()) << "an empty page appends from row 0";
    PutItems({9});
    // The last item sits in row 9, so the run starts at 10. The gap of rows 2 to 8 is not filled,
    // and the row argument 2 has no effect.
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_APPEND, 2), 2, rows));
    EXPECT_EQ((std::vector<int>{0, 1, 9, 10, 11}), Rows());
}

TEST_F(SheetItems, CapOfAThousandShowsItsMessageOnce)
{
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_APPEND, 999), 0, rows));
    EXPECT_TRUE(rows.messages.empty());
    EXPECT_EQ(999, rows.RowCount()) << "rows are added to show every item";
    // Just one of the five items still fits under the cap. The call adds it, shows the message and
    // returns 1 all the same, so the result does not tell a caller that the run was cut.
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_APPEND, 5), 0, rows));
    EXPECT_EQ(1000u, list.Items().size());
    EXPECT_EQ(std::vector<UINT>{IDS_TOO_MANY_ITEMS}, rows.messages);
    // Overwriting a full page replaces without growing.
    ASSERT_EQ(1, list.AddItems(Entry(PLACE_OVERWRITE, 2, 7), 0, rows));
    EXPECT_EQ(1000u, list.Items().size());
    EXPECT_EQ(1u, rows.messages.size());
}

TEST_F(SheetItems, DeleteEmptiesOnlyItsRow)
{
    PutItems({1, 2, 3});
    list.DeleteRowItem(2, rows);
    // Row 2 becomes a gap; the item of row 3 does not move up to close it.
    EXPECT_EQ((std::vector<int>{1, 3}), Rows());
    EXPECT_EQ(L"", rows.Cell(2, COLUMN_DEVICE));
    EXPECT_EQ(L"WD0103", rows.Cell(3, COLUMN_DEVICE));
    list.DeleteRowItem(7, rows);
    EXPECT_EQ(2u, list.Items().size());
}

TEST_F(SheetItems, TypedValuesByFormat)
{
    struct Case {
        BYTE format;
        WORD before;
        const wchar_t* typed;
        int result;
        WORD value;
        const wchar_t* textAfter;
    };
    // Leading zeros do not count towards the width, so 20 binary digits with 16 significant ones
    // fit and 17 ones do not. Hex is written back as four digits, while decimal and binary text
    // stays as typed. In ASCII the first of two characters is the high byte; a lone one goes to
    // the low byte, and the zero above it shows as a dot. Storing .A literally would turn 0x0D41
    // into 0x2E41.
    const Case cases[] = {
        {FORMAT_HEX, 7, L"ff", 1, 0x00FF, L"00FF"},
        {FORMAT_HEX, 7, L"000ABCD", 1, 0xABCD, L"ABCD"},
        {FORMAT_HEX, 7, L"12345", 0, 7, L"12345"},
        {FORMAT_HEX, 7, L"", 1, 0, L"0000"},
        {FORMAT_DECIMAL, 7, L"65535", 1, 65535, L"65535"},
        {FORMAT_DECIMAL, 7, L"65536", 0, 7, L"65536"},
        {FORMAT_DECIMAL, 7, L"007", 1, 7, L"007"},
        {FORMAT_DECIMAL, 7, L"", 1, 0, L""},
        {FORMAT_BINARY, 7, L"101", 1, 5, L"101"},
        {FORMAT_BINARY, 7, L"12", 0, 7, L"12"},
        {FORMAT_BINARY, 7, L"00001111111111111111", 1, 0xFFFF, L"00001111111111111111"},
        {FORMAT_BINARY, 7, L"11111111111111111", 0, 7, L"11111111111111111"},
        {FORMAT_ASCII, 7, L"AB", 1, 0x4142, L"AB"},
        {FORMAT_ASCII, 7, L"A", 1, 0x0041, L".A"},
        {FORMAT_ASCII, 7, L"ABC", 0, 7, L"ABC"},
        {FORMAT_ASCII, 7, L"\x00B1" L"B", 1, 0xB142, L"\x00B1" L"B"},
        // Beyond one byte: a kanji or a half-width katakana is refused.
        {FORMAT_ASCII, 7, L"\x6F22", 0, 7, L"\x6F22"},
        {FORMAT_ASCII, 7, L"A\xFF71", 0, 7, L"A\xFF71"},
        // The cell's own text keeps the value: ".A" stands for 0x0041.
        {FORMAT_ASCII, 0x0041, L".A", 1, 0x0041, L".A"},
        {FORMAT_ASCII, 0x0D41, L".A", 1, 0x0D41, L".A"},
        {FORMAT_ASCII, 0x0041, L"..", 1, 0x2E2E, L".."},
    };
    for (const Case& c : cases) {
        CMemoryItemList page(info);
        ItemEntry one;
        one.deviceCode = 0xA6;
        one.dataFormat = c.format;
        ASSERT_EQ(1, page.AddItems(one, 3, rows));
        page.FindRow(3)->value = c.before;
        // StoreCellValue may rewrite the text it is given, so it gets a copy that can be compared
        // with textAfter.
        CString text = c.typed;
        const std::string what = "format " + std::to_string(c.format) + " text " +
                                 testing::PrintToString(std::wstring(c.typed));
        // The result is 1 for a stored value, 0 for a refused one, which leaves item and text as
        // they were, and 2 when the row holds no item.
        EXPECT_EQ(c.result, page.StoreCellValue(text, 3)) << what;
        EXPECT_EQ(c.value, page.FindRow(3)->value) << what;
        EXPECT_EQ(std::wstring(c.textAfter), std::wstring(text)) << what;
        EXPECT_EQ(2, page.StoreCellValue(text, 4)) << "no item in the row";
    }
}

TEST(ItemTexts, FormatAndParse)
{
    UseWordbankTestStrings();
    struct Case {
        WORD value;
        BYTE format;
        const wchar_t* text;
    };
    // The control code 0x0D is shown as a dot, but 0x7F and 0xB1 keep their own characters. An
    // unknown format such as 9 gives an empty text.
    const Case cases[] = {
        {0x00FF, FORMAT_HEX, L"00FF"},
        {65535, FORMAT_DECIMAL, L"65535"},
        {5, FORMAT_BINARY, L"0000000000000101"},
        {0x0D41, FORMAT_ASCII, L".A"},
        {0xB17F, FORMAT_ASCII, L"\x00B1\x007F"},
        {1, 9, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.text), std::wstring(FormatItemValue(c.value, c.format)))
            << "value " << c.value << " format " << int(c.format);
    EXPECT_EQ(0x1234, ParseItemValue(L"1234", FORMAT_HEX));
    // Parsing does not turn such texts away: -1 wraps to 0xFFFF, and the third character of ABC is
    // dropped. StoreCellValue is where ABC is refused.
    EXPECT_EQ(0xFFFF, ParseItemValue(L"-1", FORMAT_DECIMAL));
    EXPECT_EQ(0x4142, ParseItemValue(L"ABC", FORMAT_ASCII));
    EXPECT_EQ(TestString(IDS_FORMAT_BINARY), DataFormatName(FORMAT_BINARY));
    EXPECT_EQ(L"", std::wstring(DataFormatName(4)));
}

TEST_F(SheetItems, FormatChangeRewritesValueAndName)
{
    PutItems({2});
    list.FindRow(2)->value = 0x4142;
    ASSERT_TRUE(list.SetItemFormat(2, FORMAT_ASCII, rows));
    EXPECT_EQ(L"AB", rows.Cell(2, COLUMN_VALUE));
    EXPECT_EQ(L"ASCII", rows.Cell(2, COLUMN_FORMAT));
    EXPECT_FALSE(list.SetItemFormat(5, FORMAT_HEX, rows));
}

}  // namespace
