#include "plcinfo/plcfile/plc_file_stream.h"
#include "plcinfo/plcfile/plc_file_syntax.h"

#include <climits>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plcinfo/plcfile/temp_folder.h"

namespace {

// Every line ReadPlcFileLine gives up to its first empty text.
std::vector<std::wstring> ReadAll(const std::string& bytes, int* lastError = nullptr)
{
    CPlcFileStream file(bytes);
    std::vector<std::wstring> lines;
    int error = 0;
    for (;;) {
        CString line = ReadPlcFileLine(file, &error);
        if (line.empty())
            break;
        lines.push_back(line);
    }
    if (lastError)
        *lastError = error;
    return lines;
}

using Lines = std::vector<std::wstring>;

// An ASCII text as the bytes a file holds.
std::string Bytes(const wchar_t* text)
{
    return std::string(text, text + std::wcslen(text));
}

// A stream that took in only the start of its file gives the same lines as
// one that took in all of it, wherever the start ends: inside a CR LF pair,
// inside a line longer than a piece, before a NUL that cuts its line, or
// on the last byte of the file.
TEST(PlcFileLine, StartOfTheFileReadsOnAsTheWholeFile)
{
    CTempFolder folder;
    const std::string bytes = "title\r\n" + std::string(1500, 'x') + "\r\nab\ncd" + std::string(1, '\0') + "ef\r\n;<2>\n";
    const std::filesystem::path path = folder.Path("start.dvc");
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::wstring wide = path.wstring();

    const auto lines = [](CPlcFileStream& file) {
        std::vector<std::string> read;
        std::string_view line;
        while (ReadPlcFileBytes(file, line, nullptr))
            read.emplace_back(line);
        return read;
    };
    CPlcFileStream whole;
    ASSERT_TRUE(whole.Open(wide.c_str()));
    const std::vector<std::string> expected = lines(whole);
    ASSERT_EQ(6u, expected.size()) << "the long line in two pieces";
    EXPECT_EQ("cd", expected[4]) << "a NUL ends its line";
    for (const size_t head : {size_t(1), size_t(6), size_t(7), size_t(600), size_t(1510), bytes.size() - 1,
                              bytes.size(), bytes.size() + 1}) {
        SCOPED_TRACE(head);
        CPlcFileStream start;
        ASSERT_TRUE(start.OpenStart(wide.c_str(), head));
        EXPECT_EQ(expected, lines(start));
    }
    CPlcFileStream missing;
    EXPECT_FALSE(missing.OpenStart(folder.Path("missing.dvc").wstring().c_str(), 64));
}

TEST(PlcFileLine, LineEnds)
{
    // CR LF and LF both end a line; a lone CR is text.
    EXPECT_EQ((Lines{L"ab", L"cd", L"ef"}), ReadAll("ab\r\ncd\nef\n"));
    EXPECT_EQ((Lines{L"ab", L"cd"}), ReadAll("ab\r\ncd"));
    EXPECT_EQ((Lines{L"a\rb", L"c"}), ReadAll("a\rb\nc\n"));
    // A CR at the very end has no LF to pair with.
    EXPECT_EQ((Lines{L"ab\r"}), ReadAll("ab\r"));
}

TEST(PlcFileLine, EmptyLineAndSingleCharacterReadAsEndOfFile)
{
    int error = 0;
    EXPECT_EQ((Lines{L"ab"}), ReadAll("ab\n\ncd\n", &error));
    EXPECT_EQ(-5, error);
    EXPECT_EQ((Lines{L"ab"}), ReadAll("ab\r\n\r\ncd\r\n"));
    EXPECT_EQ((Lines{L"ab"}), ReadAll("ab\nc"));
    // A single character with its line end is a line.
    EXPECT_EQ((Lines{L"ab", L"c"}), ReadAll("ab\nc\n"));
    EXPECT_EQ(Lines{}, ReadAll("", &error));
    EXPECT_EQ(-5, error);
}

TEST(PlcFileLine, ErrorPlaceIsTouchedOnlyAtTheEnd)
{
    CPlcFileStream file("ab\n");
    int error = 7;
    EXPECT_EQ(L"ab", ReadPlcFileLine(file, &error));
    EXPECT_EQ(7, error);
    EXPECT_EQ(L"", ReadPlcFileLine(file, nullptr));
    EXPECT_EQ(L"", ReadPlcFileLine(file, &error));
    EXPECT_EQ(-5, error);
}

TEST(PlcFileLine, LongLinesArriveInPiecesOf1199Characters)
{
    std::string line1300(1300, 'x');
    line1300[1198] = 'A';
    line1300[1199] = 'B';
    Lines lines = ReadAll(line1300 + "\nnext\n");
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(1199u, lines[0].size());
    EXPECT_EQ(L'A', lines[0].back());
    EXPECT_EQ(101u, lines[1].size());
    EXPECT_EQ(L'B', lines[1].front());
    EXPECT_EQ(L"next", lines[2]);
    // With exactly 1199 characters only the line end is left over, and a
    // line end alone reads as the end of the file.
    EXPECT_EQ(1u, ReadAll(std::string(1199, 'y') + "\nnext\n").size());
    EXPECT_EQ(2u, ReadAll(std::string(1198, 'y') + "\nnext\n").size());
}

TEST(PlcFileLine, BytesBecomeCharactersOfTheSameValue)
{
    EXPECT_EQ((Lines{L"\u00E4\u0084\u00FF"}), ReadAll("\xE4\x84\xFF\n"));
}

TEST(PlcFileLine, RawLinesKeepTheirLineEnd)
{
    CPlcFileStream file("ab\r\ncd");
    std::string line;
    ASSERT_TRUE(file.ReadBytes(line, 600));
    EXPECT_EQ("ab\n", line);
    ASSERT_TRUE(file.ReadBytes(line, 3));
    EXPECT_EQ("cd", line);
    EXPECT_FALSE(file.ReadBytes(line, 600));
}

TEST(PlcFileSyntax, MarkerNumbers)
{
    struct Case {
        const wchar_t* line;
        bool ok;
        int number;
    };
    const Case cases[] = {
        {L";<1>", true, 1},        {L";<17>", true, 17},       {L";", true, 0},
        {L";<>", true, 0},         {L";< 5>", true, 5},        {L";<+5>", true, 5},
        {L";<-3>", true, -3},      {L";<5", true, 0},          {L";abc<12>def", true, 12},
        {L";<1><2>", true, 1},     {L";5>", false, 0},         {L";<5x>", false, 0},
        {L";<5 >", false, 0},      {L";<0x5>", false, 0},
    };
    for (const Case& c : cases) {
        int number = -99;
        EXPECT_EQ(c.ok, ParsePlcMarkerNumber(c.line, number)) << c.line;
        if (c.ok) {
            EXPECT_EQ(c.number, number) << c.line;
        }
        // The same line as the bytes of the file.
        int fromBytes = -99;
        EXPECT_EQ(c.ok, ParsePlcMarkerNumber(Bytes(c.line), fromBytes)) << c.line;
        EXPECT_EQ(number, fromBytes) << c.line;
    }
}

TEST(PlcFileSyntax, WholeTextNumbers)
{
    struct Case {
        const wchar_t* text;
        int radix;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {L"1A", 16, true, 0x1A},      {L"0x1a", 16, true, 0x1A},   {L" \t1A", 16, true, 0x1A},
        {L"-1", 16, true, -1},        {L"+FF", 16, true, 0xFF},    {L"", 16, true, 0},
        {L"1A ", 16, false, 0},       {L" ", 16, false, 0},        {L"+", 16, false, 0},
        {L"0x", 16, false, 0},        {L"1G", 16, false, 0},       {L"12", 10, true, 12},
        {L"1A", 10, false, 0},        {L"017", 0, true, 15},       {L"0x1f", 0, true, 31},
        {L"19", 0, true, 19},         {L"19", 8, false, 0},        {L"12", 1, false, 0},
        {L"12", 37, false, 0},        {L"z", 36, true, 35},         {L"0", 16, true, 0},
        {L"fffffff", 16, true, 0xFFFFFFF}, {L"12345678", 10, true, 12345678}, {L"9", 9, false, 0},
        // Beyond 32 bits the value saturates as a 32-bit long does.
        {L"FFFFFFFF", 16, true, INT_MAX}, {L"-80000000", 16, true, INT_MIN},
        {L"-FFFFFFFFFF", 16, true, INT_MIN}, {L"7FFFFFFF", 16, true, INT_MAX},
    };
    for (const Case& c : cases) {
        int value = -99;
        EXPECT_EQ(c.ok, ParsePlcNumber(c.text, c.radix, value)) << c.text << " radix " << c.radix;
        if (c.ok) {
            EXPECT_EQ(c.value, value) << c.text << " radix " << c.radix;
        }
        int fromBytes = -99;
        EXPECT_EQ(c.ok, ParsePlcNumber(Bytes(c.text), c.radix, fromBytes)) << c.text << " radix " << c.radix;
        EXPECT_EQ(value, fromBytes) << c.text << " radix " << c.radix;
    }
}

TEST(PlcFileSyntax, QuotedTexts)
{
    EXPECT_EQ(L"W", PlcQuotedText(L"1A,FF02,\"W\",0"));
    EXPECT_EQ(L"a,b", PlcQuotedText(L"x\"a,b\"c\"d\""));
    EXPECT_EQ(L"", PlcQuotedText(L"x\"only one"));
    EXPECT_EQ(L"", PlcQuotedText(L"\"\""));
}

}  // namespace
