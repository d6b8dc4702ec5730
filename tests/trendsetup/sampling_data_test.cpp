#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trendsetup/sampling_data.h"

namespace {

struct TextCase {
    BYTE type;
    DWORD value;
    const wchar_t* expected;
};

TEST(SamplingValueText, DecimalAndBcdRules)
{
    const TextCase cases[] = {
        // decimal: one-word values are stored zero-extended
        {1, 0xFFFF, L"65535"}, {1, 0, L"0"}, {0x81, 0xFFFFFFFF, L"-1"}, {0x81, 0x80000000, L"-2147483648"},
        {0x81, 0x0001E240, L"123456"},
        // one-word BCD: no leading zeros, a digit above 9 carries upward
        {0, 0x1234, L"1234"}, {0, 0x0009, L"9"}, {0, 0x000A, L"10"}, {0, 0x00AF, L"100"},
        {0, 0x0099, L"99"}, {0, 0, L"0"},
        // the carry out of the top digit of the only word is dropped
        {0, 0xA123, L"123"}, {0, 0xFFFF, L"0"},
        // two-word BCD: lower word first in the value's low half
        {0x80, 0x00121234, L"121234"}, {0x80, 0x00009999, L"9999"}, {0x80, 0x0000A000, L"10000"},
        {0x80, 0x00000000, L"0"}, {0x80, 0x00010000, L"10000"}, {0x80, 0x00000012, L"12"},
        // the top digit's carry goes into the upper word, which normalises too
        {0x80, 0x0009A000, L"100000"}, {0x80, 0x9999A000, L"0"},
        // other types are BCD as well, by their width
        {2, 0x00120034, L"120034"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::wstring(c.expected), std::wstring(SampleValueText(c.type, c.value)))
            << "type 0x" << std::hex << int(c.type) << " value 0x" << c.value;
    }
}

TEST(SamplingData, AppendRecordTakesEveryChannelWithItsRealValue)
{
    // Eleven one-word channels: channels 8 to 10 keep their own samples.
    CSamplingData data(1, 11);
    std::vector<WORD> record(11);
    for (WORD r = 0; r < 3; ++r) {
        for (int ch = 0; ch < 11; ++ch)
            record[ch] = static_cast<WORD>(1000 * (ch + 1) + r);
        data.AppendRecord(record.data());
    }
    ASSERT_EQ(3, data.RecordCount());
    EXPECT_EQ(L"11002", std::wstring(data.ValueText(10, 2)));
    EXPECT_EQ(L"9000", std::wstring(data.ValueText(8, 0)));
    EXPECT_EQ(L"1001,2001,3001,4001,5001,6001,7001,8001,9001,10001,11001\n", std::wstring(data.CsvRow(1)));

    // Two-word values: lower word first.
    CSamplingData wide(0x81, 2);
    const WORD words[] = {0xFFFE, 0xFFFF, 0x0002, 0x0001};
    wide.AppendRecord(words);
    EXPECT_EQ(L"-2,65538\n", std::wstring(wide.CsvRow(0)));
}

TEST(SamplingData, RowOrderFollowsTheRing)
{
    struct Case {
        int count;
        WORD newest;
        std::vector<int> rows;
    } cases[] = {
        {5, 2, {3, 4, 0, 1, 2}},
        {5, 4, {0, 1, 2, 3, 4}},
        {5, 0, {1, 2, 3, 4, 0}},
        {1, 0, {0}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        CSamplingData data(1, 1);
        for (int i = 0; i < c.count; ++i) {
            WORD w = static_cast<WORD>(i);
            data.AppendRecord(&w);
        }
        data.newestIndex = c.newest;
        std::vector<int> rows;
        for (int row = 0; row < data.RecordCount(); ++row)
            rows.push_back(data.RecordAtRow(row));
        EXPECT_EQ(c.rows, rows) << c.count << " records, newest " << c.newest;
    }
}

}  // namespace
