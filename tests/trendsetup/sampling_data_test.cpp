#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resstring.h"
#include "trendsetup/sampling_data.h"

namespace {

namespace fs = std::filesystem;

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

class CsvFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("zd_csv_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SetHostResourceString(31000, L"Sampling data");
        SetHostResourceString(31001, L"CH%d");
        SetHostResourceString(20006, L"時刻");
        SetHostResourceString(20007, L"チャンネル%d");
    }
    void TearDown() override
    {
        ClearHostResourceStrings();
        fs::remove_all(dir_);
    }

    static std::string ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<fs::path> Files() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir_))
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

    fs::path dir_;
};

TEST_F(CsvFileTest, BothHeadingSetsInCodePage932WithLfAndRingOrder)
{
    const CSamplingData data = Ring();
    // Records 3, 4, 0, 1, 2; channel 1 holds 0xA0.. whose tens digit carries.
    const std::string rows = "13,103\n14,104\n10,100\n11,101\n12,102\n";

    const fs::path plain = dir_ / "plain.csv";
    ASSERT_EQ(1, data.WriteCsvFile(Wide(plain), 0));
    EXPECT_EQ("Sampling data\nCH0,CH1\n" + rows, ReadBytes(plain));

    const fs::path japanese = dir_ / "japanese.csv";
    ASSERT_EQ(1, data.WriteCsvFile(Wide(japanese), 1));
    const std::string heading = "\x8e\x9e\x8d\x8f\n";
    const std::string names = "\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b" "0,"
                              "\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b" "1\n";
    EXPECT_EQ(heading + names + rows, ReadBytes(japanese));
    EXPECT_EQ(2u, Files().size()) << "no temporary file stays beside the targets";
}

TEST_F(CsvFileTest, ReplacesAnExistingFileOnlyWhenComplete)
{
    const fs::path target = dir_ / "samples.csv";
    std::ofstream(target, std::ios::binary) << "previous contents";

    // A target that is a folder cannot be replaced: nothing changes.
    const fs::path folder = dir_ / "folder.csv";
    fs::create_directory(folder);
    EXPECT_EQ(0, Ring().WriteCsvFile(Wide(folder), 0));
    EXPECT_TRUE(fs::is_directory(folder));

    // A folder that does not exist.
    EXPECT_EQ(0, Ring().WriteCsvFile(Wide(dir_ / "missing" / "x.csv"), 0));

    // A write that fails part way (file size limit): the old file stays.
    CSamplingData big(1, 8);
    std::vector<WORD> record(8, 65535);
    for (int i = 0; i < 2000; ++i)
        big.AppendRecord(record.data());
    struct rlimit old {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const int result = big.WriteCsvFile(Wide(target), 0);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(0, result);
    EXPECT_EQ("previous contents", ReadBytes(target));
    EXPECT_EQ(2u, Files().size()) << "only the old file and the folder remain";

    // And a good write replaces it.
    ASSERT_EQ(1, Ring().WriteCsvFile(Wide(target), 0));
    EXPECT_EQ(0u, ReadBytes(target).rfind("Sampling data\n", 0));
}

}  // namespace
