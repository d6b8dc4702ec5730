// The editor's .DVC readers: where they differ from the shared ones.
#include "wordbank/plcform/plc_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dvc_builder.h"

namespace {

using wordbank::CPlcInfo;

// Builds .DVC files in memory and feeds them to the editor's two readers: one that takes the PLC
// name, type and model codes from the head of the file, and one that loads the device table for a
// single model. Each test starts from the same valid file, changes a field or two of the builder,
// and passes the result through a small helper that wraps it in a stream and calls the reader. The
// checks then look at the return value, the error number and what was stored.
DvcKind Kind(BYTE code, const char* name, int notation, const char* first, const char* last, BYTE flags = 0)
{
    DvcKind k;
    k.code = code;
    k.name = name;
    k.notation = notation;
    k.firstText = first;
    k.lastText = last;
    k.digits = 4;
    k.flags = flags;
    return k;
}

CDvcBuilder DisplayFile()
{
    // The baseline must load without error, so that a refusal in a test comes from the field that
    // test changed. The blocks for 0x30 and 0x32 surround the one for 0x31 with different kind
    // codes; picking a neighbour by mistake would show up as 0x50 or 0x52 instead of 0x51.
    CDvcBuilder b;
    b.version = 0x200;
    b.plcType = 24;
    b.modelLines = {"31", "32"};
    b.names = {{"English", L"Display", ""}, {"Japanese", L"\u8868\u793A\u5668", ""}};
    b.kinds = {Kind(0xA6, "WD", 0, "0", "9999", 0x04), Kind(0xA7, "WH", 1, "0", "FFF", 0x04)};
    b.modelBlocks = {{"30", {Kind(0x50, "P", 0, "0", "9")}}, {"31", {Kind(0x51, "Q", 0, "0", "9")}},
                     {"32", {Kind(0x52, "R", 0, "0", "9")}}};
    b.defaults = {{"A6", "5"}, {"A7", "1F"}};
    return b;
}

struct Header {
    CString name;
    BYTE type = 0;
    BYTE codes[wordbank::MODEL_CODE_BUFFER_SIZE] = {};
    BYTE count = 0;
    int error = 0;
};

Header ReadHeader(const CDvcBuilder& b, int language = 0)
{
    // The codes start out as zeros, which lets a test tell a byte the reader left alone from one
    // it wrote.
    Header h;
    CPlcFileStream file(b.Build());
    h.name = wordbank::ReadPlcFileHeader(file, &h.type, h.codes, &h.count, language, &h.error);
    return h;
}

int Load(const CDvcBuilder& b, CPlcInfo& info, BYTE model = 0x31)
{
    // Returns the loader's own result, 1 for loaded and 0 for refused; the reason is left in
    // info.lastError. The stream is built anew on each call, so one builder can be loaded
    // repeatedly.
    CPlcFileStream file(b.Build());
    return wordbank::LoadDeviceTableFrom(info, 24, model, file, L"Display");
}

TEST(EditorPlcFile, HeaderReadsUpToTheNames)
{
    CDvcBuilder b = DisplayFile();
    // The alias type must not be counted as a model: the count below stays at 2.
    b.aliasTypes = {0x33};
    Header h = ReadHeader(b, 1);
    EXPECT_EQ(L"\u8868\u793A\u5668", std::wstring(h.name));
    EXPECT_EQ(24, h.type);
    ASSERT_EQ(2, h.count);
    EXPECT_EQ(0x31, h.codes[0]);
    EXPECT_EQ(0x32, h.codes[1]);

    // Nothing after section 4 is read: a broken device table does not matter.
    b.kinds[0].rawLine = "garbage";
    b.extraLines[5] = {"not hex"};
    EXPECT_FALSE(ReadHeader(b).name.empty());
}

TEST(EditorPlcFile, HeaderRefusals)
{
    // Error -6 stands for a file that is not recognised by version or title, -5 for one whose
    // contents cannot be read. 0x1FF is just below the accepted 0x200.
    struct Case {
        const char* what;
        CDvcBuilder file;
        int error;
    };
    std::vector<Case> cases;
    CDvcBuilder b = DisplayFile();
    b.version = 0x204;
    cases.push_back({"version 0x204", b, -6});
    b = DisplayFile();
    b.version = 0x1FF;
    cases.push_back({"version 0x1FF", b, -6});
    b = DisplayFile();
    b.title = "Another title";
    cases.push_back({"title", b, -6});
    b = DisplayFile();
    b.modelLines = {"31", "3G"};
    cases.push_back({"model code", b, -5});
    b = DisplayFile();
    b.names = {{"German", L"Anzeige", ""}};
    cases.push_back({"no English name", b, -5});
    b = DisplayFile();
    b.lastSection = 3;
    cases.push_back({"cut before the names", b, -5});
    for (Case& c : cases) {
        Header h = ReadHeader(c.file);
        EXPECT_TRUE(h.name.empty()) << c.what;
        EXPECT_EQ(c.error, h.error) << c.what;
    }

    // The overload that takes a path has refusals of its own: -3 for an empty path, -7 for a
    // missing code buffer, -2 for a file that cannot be opened.
    BYTE type, count, codes[wordbank::MODEL_CODE_BUFFER_SIZE];
    int error = 0;
    EXPECT_TRUE(wordbank::ReadPlcFileHeader(L"", &type, codes, &count, 0, &error).empty());
    EXPECT_EQ(-3, error);
    EXPECT_TRUE(wordbank::ReadPlcFileHeader(L"x.DVC", &type, nullptr, &count, 0, &error).empty());
    EXPECT_EQ(-7, error);
    EXPECT_TRUE(wordbank::ReadPlcFileHeader(L"no such folder/x.DVC", &type, codes, &count, 0, &error).empty());
    EXPECT_EQ(-2, error);
}

TEST(EditorPlcFile, HeaderKeeps255ModelCodesAndChecksTheRest)
{
    CDvcBuilder b = DisplayFile();
    b.modelLines.clear();
    for (int i = 0; i < 300; ++i) {
        char line[8];
        std::snprintf(line, sizeof line, "%02X", i & 0xFF);
        b.modelLines.push_back(line);
    }
    Header h = ReadHeader(b);
    ASSERT_FALSE(h.name.empty()) << h.error;
    EXPECT_EQ(255, h.count);
    EXPECT_EQ(0xFE, h.codes[254]);
    EXPECT_EQ(0, h.codes[255]) << "the buffer's last byte is not written";

    b.modelLines.push_back("XY");
    EXPECT_EQ(-5, ReadHeader(b).error) << "lines past the 255th are still checked";
}

TEST(EditorPlcFile, LoaderSkipsSectionsOneToFour)
{
    CDvcBuilder b = DisplayFile();
    // Either of these lines would matter to the header reader; the loader has to pass over them
    // and still return 1.
    b.versionLine = "not a version";
    b.modelLines = {"zz"};
    CPlcInfo info;
    ASSERT_EQ(1, Load(b, info)) << info.lastError;
    ASSERT_EQ(3u, info.deviceKinds.size());
    EXPECT_EQ(0xA6, info.deviceKinds[0].code);
    EXPECT_EQ(9999u, info.deviceKinds[0].lastAddress);
    EXPECT_EQ(0xFFFu, info.deviceKinds[1].lastAddress);
    EXPECT_EQ(0x51, info.deviceKinds[2].code) << "the block of exactly 0x31";
    EXPECT_EQ(24, info.plcType);
    EXPECT_EQ(L"Display", std::wstring(info.plcName));
    EXPECT_EQ(0xA6, info.defaultDevices.codes[0]);
    EXPECT_EQ(5, info.defaultDevices.addresses[0]);
    // The preset's address is read in the notation of its kind: "1F" under the hexadecimal WH
    // gives 31, while "15" under the decimal WD gives 15 in the test of sixteen slots.
    EXPECT_EQ(0x1F, info.defaultDevices.addresses[1]);
    EXPECT_EQ(0, info.defaultDevices.codes[10]) << "no preset of slot 10";
}

TEST(EditorPlcFile, DeviceLinesHaveNineColumnsWhateverTheVersion)
{
    CDvcBuilder b = DisplayFile();
    b.version = 0x201;  // the builder writes the word-base column
    b.kinds = {Kind(0xA6, "WD", 0, "0", "9999", 0x04)};
    b.kinds[0].wordBase = 7;
    b.kinds[0].addressBytes = 3;
    b.kinds[0].digits = 5;
    CPlcInfo info;
    ASSERT_EQ(1, Load(b, info)) << info.lastError;
    ASSERT_FALSE(info.deviceKinds.empty());
    // Read shifted: word base as address bytes, address bytes as digits,
    // digits as flags.
    EXPECT_EQ(7, info.deviceKinds[0].addressBytes);
    EXPECT_EQ(3, info.deviceKinds[0].digits);
    EXPECT_EQ(5, info.deviceKinds[0].flags);

    b = DisplayFile();
    b.kinds.push_back(Kind(0xFF, "PB", 0, "1", "99"));
    b.kinds.push_back(Kind(0x60, "BAD", 0, "0", "x"));
    // A fresh object, so that kinds from the previous load cannot satisfy the checks.
    info = CPlcInfo();
    ASSERT_EQ(1, Load(b, info));
    EXPECT_TRUE(info.HasDeviceKind(0xFF)) << "code 255 is an ordinary kind";
    EXPECT_FALSE(info.HasDeviceKind(0x60)) << "a malformed line is skipped";
}

TEST(EditorPlcFile, ModelBlockMissingOrUnended)
{
    CDvcBuilder b = DisplayFile();
    CPlcInfo info;
    ASSERT_EQ(1, Load(b, info, 0x40));
    EXPECT_EQ(2u, info.deviceKinds.size()) << "no block for 0x40: section 14 all the same";
    EXPECT_EQ(0xA6, info.defaultDevices.codes[0]);

    // With no further section after the model blocks, the search for 0x40 runs into the end of the
    // file. That is a failure, whereas above the next section ended the search and the load went
    // on.
    b.lastSection = 13;
    b.finalLineBreak = true;
    info = CPlcInfo();
    EXPECT_EQ(0, Load(b, info, 0x40)) << "the end of the file inside section 13";
}

TEST(EditorPlcFile, DefaultDevicesRunToTheEndOfTheFile)
{
    struct Case {
        const char* what;
        WORD version;
        std::vector<DvcDefault> defaults;
        int result;
        std::vector<BYTE> codes;  // slots 0.. expected
    };
    // In the last case the three presets fill slots 0 to 2, the next three lines use up slots 3 to
    // 5 with code 0, and the model text for 0x31 lands in slot 6. A code of one digit, "5", is
    // accepted.
    const Case cases[] = {
        {"three lines", 0x200, {{"A6", "1"}, {"5", "2"}, {"A7", "3"}}, 1, {0xA6, 5, 0xA7, 0}},
        {"5X before the comma", 0x200, {{"A6", "1"}, {"5X", "2"}}, 0, {}},
        {"later sections are lines too", 0x202, {{"A6", "1"}, {"A7", "2"}, {"A6", "3"}}, 1,
         {0xA6, 0xA7, 0xA6, 0, 0, 0, 0x31}},
    };
    for (const Case& c : cases) {
        CDvcBuilder b = DisplayFile();
        b.version = c.version;
        b.defaults = c.defaults;
        b.optionByte15 = "01";
        b.modelTextsC = {{0x31, "C"}};
        CPlcInfo info;
        const int result = Load(b, info);
        EXPECT_EQ(c.result, result) << c.what;
        if (result == 0) {
            EXPECT_EQ(-5, info.lastError) << c.what;
            continue;
        }
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(c.codes[i], info.defaultDevices.codes[i]) << c.what << " slot " << i;
    }
}

TEST(EditorPlcFile, SixteenDefaultSlotsOfTwentyLines)
{
    CDvcBuilder b = DisplayFile();
    b.defaults.clear();
    for (int i = 0; i < 20; ++i)
        b.defaults.push_back({"A6", std::to_string(i)});
    // As the 21st line this unreadable code is out of reach; among the first sixteen it would make
    // the load fail, as "5X" does in the test above.
    b.defaults.push_back({"ZZ", "0"});
    CPlcInfo info;
    ASSERT_EQ(1, Load(b, info)) << "lines past the 16th are ignored unread";
    EXPECT_EQ(15, info.defaultDevices.addresses[15]);
}

TEST(EditorPlcFile, Section5IsChecked)
{
    CDvcBuilder b = DisplayFile();
    b.extraLines[5] = {"1G"};
    CPlcInfo info;
    // A value no reader sets, to show that lastError is left as it was. Callers therefore have to
    // go by the return value, since lastError may be stale after a failure.
    info.lastError = 123;
    EXPECT_EQ(0, Load(b, info));
    EXPECT_EQ(123, info.lastError) << "a bad section-5 line gives no reason of its own";

    b = DisplayFile();
    b.markerText[5] = ";<five>";
    info = CPlcInfo();
    EXPECT_EQ(0, Load(b, info));
    EXPECT_EQ(-5, info.lastError);
}

TEST(EditorPlcFile, LoadByPathRefusals)
{
    // One object serves all three calls, so each refusal must overwrite the error of the one
    // before: -3 for no path, -4 for no name, -2 for a file that cannot be opened.
    CPlcInfo info;
    EXPECT_EQ(0, info.LoadDeviceTable(24, 0x31, L"", L"Display"));
    EXPECT_EQ(-3, info.lastError);
    EXPECT_EQ(0, info.LoadDeviceTable(24, 0x31, L"x.DVC", L""));
    EXPECT_EQ(-4, info.lastError);
    EXPECT_EQ(0, info.LoadDeviceTable(24, 0x31, L"no such folder/x.DVC", L"Display"));
    EXPECT_EQ(-2, info.lastError);
}

}  // namespace
