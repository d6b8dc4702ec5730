// The CSV file on the host: encoding, line ends, heading sets, and the
// replacement that leaves an existing file alone when a write fails (the
// failure is made with the process's file size limit).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resstring.h"
#include "tests/support/file_size_limit.h"
#include "trendsetup/sampling_data.h"

namespace {

namespace fs = std::filesystem;

class CsvFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("zd_csv_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        SetHostResourceString(31000, L"Sampling data");
        SetHostResourceString(31001, L"CH%d");
        SetHostResourceString(20006, L"時刻");
        SetHostResourceString(20007, L"チャンネル%d");
    }
    void TearDown() override
    {
        ClearHostResourceStrings();
        fs::remove_all(m_dir);
    }

    static std::string ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<fs::path> Files() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_dir))
            files.push_back(entry.path());
        return files;
    }
    static CString Wide(const fs::path& path) { return CString(path.wstring()); }

    // Five two-channel BCD records in a ring whose newest record is 2.
    static CSamplingData Ring()
    {
        CSamplingData data(0, 2);
        for (WORD r = 0; r < 5; ++r) {
            const WORD record[] = {static_cast<WORD>(0x10 + r), static_cast<WORD>(0x00A0 + r)};
            data.AppendRecord(record);
        }
        data.newestIndex = 2;
        return data;
    }

    fs::path m_dir;
};

TEST_F(CsvFileTest, BothHeadingSetsInCodePage932WithLfAndRingOrder)
{
    const CSamplingData data = Ring();
    // Records 3, 4, 0, 1, 2; channel 1 holds 0xA0.. whose tens digit carries.
    const std::string rows = "13,103\n14,104\n10,100\n11,101\n12,102\n";

    const fs::path plain = m_dir / "plain.csv";
    ASSERT_EQ(1, data.WriteCsvFile(Wide(plain), 0));
    EXPECT_EQ("Sampling data\nCH0,CH1\n" + rows, ReadBytes(plain));

    const fs::path japanese = m_dir / "japanese.csv";
    ASSERT_EQ(1, data.WriteCsvFile(Wide(japanese), 1));
    const std::string heading = "\x8e\x9e\x8d\x8f\n";
    const std::string names = "\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b" "0,"
                              "\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b" "1\n";
    EXPECT_EQ(heading + names + rows, ReadBytes(japanese));
    EXPECT_EQ(2u, Files().size()) << "no temporary file stays beside the targets";
}

TEST_F(CsvFileTest, ALargeWrappedRingKeepsItsOrderAcrossWritePieces)
{
    // Two-word BCD: channel 0 holds the record number, channel 1 a value
    // whose digit above 9 carries into the upper word. 60,000 two-channel
    // lines take several write pieces, and the ring wraps inside one.
    constexpr int RECORDS = 60000;
    constexpr int NEWEST = 12345;
    CSamplingData data(0x80, 2);
    for (int r = 0; r < RECORDS; ++r) {
        DWORD bcd = 0;
        for (int n = r, shift = 0; n != 0; n /= 10, shift += 4)
            bcd |= static_cast<DWORD>(n % 10) << shift;
        const WORD record[] = {static_cast<WORD>(bcd), static_cast<WORD>(bcd >> 16), 0xA000, 0x0009};
        data.AppendRecord(record);
    }
    data.newestIndex = NEWEST;
    std::string expected = "Sampling data\nCH0,CH1\n";
    for (int row = 0; row < RECORDS; ++row)
        expected += std::to_string((NEWEST + 1 + row) % RECORDS) + ",100000\n";

    const fs::path target = m_dir / "large.csv";
    ASSERT_EQ(1, data.WriteCsvFile(Wide(target), 0));
    EXPECT_TRUE(ReadBytes(target) == expected) << "the file differs from the rows in ring order";
}

// A value's text is the same alone, in a row and in the file, where whole
// blocks of lines are made at once. Each table's values go round five
// channels of 450 records, so the file takes several blocks, every value
// sits beside texts of other lengths, and the last lines are fewer than a
// group. A table with no digit above 9 keeps every block on its fast path.
TEST_F(CsvFileTest, ValueTextsAreTheSameAloneInARowAndInTheFile)
{
    struct Case {
        DWORD value;
        const char* text;
    };
    const Case oneWordBcd[] = {
        {0, "0"}, {0x7, "7"}, {0x10, "10"}, {0x0305, "305"}, {0x9999, "9999"}, {0x1000, "1000"},
    };
    const Case oneWordCarry[] = {
        {0x000A, "10"}, {0x00AF, "100"}, {0x1234, "1234"}, {0, "0"},
        // the carry out of the only word's top digit is dropped
        {0xA123, "123"}, {0xFFFF, "0"}, {0x9, "9"},
    };
    const Case twoWordBcd[] = {
        {0, "0"}, {0x3, "3"}, {0x12345678, "12345678"}, {0x45, "45"}, {0x99999999, "99999999"},
        {0x00010000, "10000"}, {0x80000000, "80000000"}, {0x00100001, "100001"}, {0x9999, "9999"},
    };
    const Case twoWordCarry[] = {
        {0x0000000A, "10"}, {0x1234567A, "12345680"}, {0x0009A000, "100000"}, {0x5, "5"},
        {0x0001A000, "20000"}, {0x12345678, "12345678"}, {0xA0000001, "1"}, {0x9999A000, "0"},
        {0x9999999A, "0"}, {0x0000001F, "20"}, {0x00C00000, "1000000"}, {0, "0"},
    };
    const Case oneWordDecimal[] = {{0, "0"}, {7, "7"}, {0xFFFF, "65535"}, {12345, "12345"}};
    const Case twoWordDecimal[] = {
        {0, "0"}, {0xFFFFFFFF, "-1"}, {0x80000000, "-2147483648"}, {0x7FFFFFFF, "2147483647"}, {0x0001E240, "123456"},
    };
    struct Table {
        BYTE type;
        const Case* cases;
        size_t count;
    };
    const Table tables[] = {
        {0, oneWordBcd, std::size(oneWordBcd)},           {0, oneWordCarry, std::size(oneWordCarry)},
        {0x80, twoWordBcd, std::size(twoWordBcd)},        {0x80, twoWordCarry, std::size(twoWordCarry)},
        {2, twoWordBcd, std::size(twoWordBcd)},           {2, twoWordCarry, std::size(twoWordCarry)},
        {1, oneWordDecimal, std::size(oneWordDecimal)},   {0x81, twoWordDecimal, std::size(twoWordDecimal)},
    };
    constexpr int CHANNELS = 5;
    constexpr int RECORDS = 450;
    for (const Table& table : tables) {
        CSamplingData data(table.type, CHANNELS);
        std::vector<std::string> rows;
        for (int r = 0; r < RECORDS; ++r) {
            std::vector<WORD> record;
            std::string row;
            for (int ch = 0; ch < CHANNELS; ++ch) {
                const Case& c = table.cases[static_cast<size_t>(r * CHANNELS + ch) % table.count];
                record.push_back(static_cast<WORD>(c.value));
                if (data.ValueWidth() == 2)
                    record.push_back(static_cast<WORD>(c.value >> 16));
                row += std::string(c.text) + (ch + 1 < CHANNELS ? "," : "\n");
            }
            data.AppendRecord(record.data());
            rows.push_back(row);
        }
        data.newestIndex = RECORDS - 1;
        const std::string type =
            "type " + std::to_string(table.type) + ", table from " + table.cases[0].text + "," + table.cases[1].text;

        for (size_t i = 0; i < table.count; ++i) {
            const CString alone = SampleValueText(table.type, table.cases[i].value);
            EXPECT_EQ(std::string(table.cases[i].text), std::string(alone.begin(), alone.end()))
                << type << ", value " << table.cases[i].value;
        }
        std::string expected = "Sampling data\nCH0,CH1,CH2,CH3,CH4\n";
        for (int r = 0; r < RECORDS; ++r) {
            const CString row = data.CsvRow(r);
            EXPECT_EQ(rows[static_cast<size_t>(r)], std::string(row.begin(), row.end())) << type << ", record " << r;
            expected += rows[static_cast<size_t>(r)];
        }
        const fs::path target = m_dir / "table.csv";
        ASSERT_EQ(1, data.WriteCsvFile(Wide(target), 0)) << type;
        EXPECT_EQ(expected, ReadBytes(target)) << type;
    }
}

TEST_F(CsvFileTest, ReplacesAnExistingFileOnlyWhenComplete)
{
    const fs::path target = m_dir / "samples.csv";
    std::ofstream(target, std::ios::binary) << "previous contents";

    // A target that is a folder cannot be replaced: nothing changes.
    const fs::path folder = m_dir / "folder.csv";
    fs::create_directory(folder);
    EXPECT_EQ(0, Ring().WriteCsvFile(Wide(folder), 0));
    EXPECT_TRUE(fs::is_directory(folder));

    // A folder that does not exist.
    EXPECT_EQ(0, Ring().WriteCsvFile(Wide(m_dir / "missing" / "x.csv"), 0));

    // A write that fails part way (file size limit): the old file stays.
    CSamplingData big(1, 8);
    std::vector<WORD> record(8, 65535);
    for (int i = 0; i < 2000; ++i)
        big.AppendRecord(record.data());
    int result = -1;
    {
        CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        result = big.WriteCsvFile(Wide(target), 0);
    }
    EXPECT_EQ(0, result);
    EXPECT_EQ("previous contents", ReadBytes(target));
    EXPECT_EQ(2u, Files().size()) << "only the old file and the folder remain";

    // And a good write replaces it.
    ASSERT_EQ(1, Ring().WriteCsvFile(Wide(target), 0));
    EXPECT_EQ(0u, ReadBytes(target).rfind("Sampling data\n", 0));
}

}  // namespace
