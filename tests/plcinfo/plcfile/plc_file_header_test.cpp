#include "plcinfo/plcfile/plc_file_header.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plcinfo/plcfile/temp_folder.h"
#include "tests/support/dvc_builder.h"

namespace {

using Bytes = std::vector<BYTE>;

// Everything the header reader hands out, pre-filled so that a value left
// alone shows.
struct Header {
    CString name;
    int error = 1;
    BYTE plcTypeCode = 0xEE;
    Bytes modelCodes{0xEE};
    Bytes extraCodes{0xEE};
    Bytes aliasTypeCodes{0xEE};
    BYTE optionByte15 = 0xEE;
    BYTE pbsEnabled = 0xEE;
};

class PlcFileHeader : public testing::Test {
protected:
    Header Read(const CDvcBuilder& builder, int uiLanguage = 0)
    {
        std::filesystem::path path = m_folder.Path("test.dvc");
        EXPECT_TRUE(builder.WriteFile(path));
        return ReadPath(path.wstring().c_str(), uiLanguage);
    }

    static Header ReadPath(const wchar_t* path, int uiLanguage = 0)
    {
        Header h;
        h.name = ReadPlcFileHeader(path, &h.plcTypeCode, &h.modelCodes, &h.extraCodes, &h.aliasTypeCodes,
                                   &h.optionByte15, &h.pbsEnabled, uiLanguage, &h.error);
        return h;
    }

    CTempFolder m_folder;
};

TEST_F(PlcFileHeader, ReadsEveryOutput)
{
    for (bool crlf : {false, true}) {
        CDvcBuilder b;
        b.crlf = crlf;
        b.plcType = 0x10;
        b.aliasTypes = {0x11, 0x12};
        b.modelLines = {"31", "32,second display", "0x6B"};
        b.extraCodes = {0x18, 0x08};
        b.optionByte15 = "1C";
        b.pbsEnabled = "1";
        Header h = Read(b);
        EXPECT_EQ(L"Test PLC", h.name) << "crlf " << crlf;
        EXPECT_EQ(0x10, h.plcTypeCode);
        EXPECT_EQ((Bytes{0x11, 0x12}), h.aliasTypeCodes);
        EXPECT_EQ((Bytes{0x31, 0x32, 0x6B}), h.modelCodes);
        EXPECT_EQ((Bytes{0x18, 0x08}), h.extraCodes);
        EXPECT_EQ(0x1C, h.optionByte15);
        EXPECT_EQ(1, h.pbsEnabled);
    }
}

TEST_F(PlcFileHeader, NameOfEachLanguageInItsCodePage)
{
    struct Case {
        int uiLanguage;
        const char* keyword;
        const wchar_t* name;
    };
    // German is written in the OEM code page 850; the Japanese name has a
    // trail byte that is a backslash in ASCII.
    const Case cases[] = {
        {0, "English", L"Panel PLC"},
        {1, "Japanese", L"\u8868\u793A\u5668\uFF71"},
        {2, "Simplified Chinese", L"\u4E2D\u6587"},
        {3, "Traditional Chinese", L"\u4E2D\u6587\u986F\u793A"},
        {4, "Korean", L"\uD55C\uAE00"},
        {5, "Thai", L"\u0E01\u0E40"},
        {6, "Turkish", L"\u011F\u015F\u0130"},
        {7, "German", L"Steuerger\u00E4t \u00DC\u00DF"},
        {8, "Italian", L"Unit\u00E0"},
        {9, "Spanish", L"Se\u00F1al"},
        {10, "French", L"Unit\u00E9 \u00E7"},
    };
    CDvcBuilder b;
    b.names.clear();
    for (const Case& c : cases)
        b.names.push_back({c.keyword, c.name, ""});
    for (const Case& c : cases) {
        Header h = Read(b, c.uiLanguage);
        EXPECT_EQ(std::wstring(c.name), std::wstring(h.name)) << c.keyword;
    }
}

TEST_F(PlcFileHeader, FallsBackToTheEnglishName)
{
    CDvcBuilder b;
    b.names = {{"English", L"Eng", ""}, {"French", L"Fra", ""}};
    EXPECT_EQ(L"Fra", Read(b, 10).name);
    EXPECT_EQ(L"Eng", Read(b, 5).name);
    // A language index outside the table has no line of its own.
    EXPECT_EQ(L"Eng", Read(b, 11).name);
    EXPECT_EQ(L"Eng", Read(b, -1).name);

    // A line with a single double quote gives an empty name for its language.
    b.names = {{"English", L"Eng", ""}, {"", L"", "French,\"Fra"}};
    EXPECT_EQ(L"Eng", Read(b, 10).name);

    // Keywords compare exactly; unknown keywords and lines without a comma
    // are ignored.
    b.names = {{"English", L"Eng", ""}, {"french", L"fra", ""}, {"", L"", "French \"Fra\""}, {"", L"", "Klingon,\"K\""}};
    EXPECT_EQ(L"Eng", Read(b, 10).name);

    // The last line of a language wins.
    b.names = {{"English", L"One", ""}, {"English", L"Two", ""}};
    EXPECT_EQ(L"Two", Read(b, 0).name);

    b.names = {{"Japanese", L"J", ""}};
    Header h = Read(b, 10);
    EXPECT_EQ(L"", h.name);
    EXPECT_EQ(-5, h.error);
    EXPECT_EQ(L"J", Read(b, 1).name);
}

TEST_F(PlcFileHeader, Refusals)
{
    struct Case {
        const char* what;
        void (*damage)(CDvcBuilder&);
        int error;
    };
    const Case cases[] = {
        {"wrong title", [](CDvcBuilder& b) { b.title = "TARVO PLC Information File "; }, -6},
        {"version 205", [](CDvcBuilder& b) { b.versionLine = "205"; }, -6},
        {"version 1FF", [](CDvcBuilder& b) { b.versionLine = "1FF"; }, -6},
        {"version 2G3", [](CDvcBuilder& b) { b.versionLine = "2G3"; }, -5},
        {"bad type code", [](CDvcBuilder& b) { b.extraLines[2] = {"1X"}; }, -5},
        {"space before the model comment", [](CDvcBuilder& b) { b.modelLines = {"31 ,comment"}; }, -5},
        // The line reader delivers the rest of a long line as a line of its
        // own, which is no model code.
        {"model comment of 1300 characters", [](CDvcBuilder& b) { b.modelLines = {"31," + std::string(1297, 'x')}; }, -5},
        {"blank line after section 2", [](CDvcBuilder& b) { b.blankLineAfter = {2}; }, -5},
        {"file ends in section 4", [](CDvcBuilder& b) { b.lastSection = 4; }, -5},
        {"file ends in section 5", [](CDvcBuilder& b) { b.lastSection = 5; }, -5},
        {"no English name", [](CDvcBuilder& b) { b.names = {{"German", L"D", ""}}; }, -5},
        // A bad extra code reports malformed content like every other bad line.
        {"bad extra code", [](CDvcBuilder& b) { b.extraLines[5] = {"G1"}; }, -5},
        {"no section 15", [](CDvcBuilder& b) { b.markerText[15] = ";<99>"; }, -5},
        {"malformed marker before 15", [](CDvcBuilder& b) { b.markerText[9] = ";<9x>"; }, -5},
        {"bad section 15 value", [](CDvcBuilder& b) { b.optionByte15 = "1Z"; }, -5},
        {"empty section 15", [](CDvcBuilder& b) { b.optionByte15 = ";<15b>"; }, -5},
        {"no section 17", [](CDvcBuilder& b) { b.lastSection = 16; }, -5},
        {"bad section 17 value", [](CDvcBuilder& b) { b.pbsEnabled = "x"; }, -5},
        // The marker that ends section 5 is consumed with it; the search for
        // section 15 starts after it and finds no other.
        {"section 15 right after section 5",
         [](CDvcBuilder& b) {
             b.version = 0x202;
             b.markerText[6] = ";<15>";
             b.numberSetting1 = "1C";
             b.markerText[15] = ";<99>";
         },
         -5},
    };
    for (const Case& c : cases) {
        CDvcBuilder b;
        c.damage(b);
        Header h = Read(b);
        EXPECT_EQ(L"", h.name) << c.what;
        EXPECT_EQ(c.error, h.error) << c.what;
    }
}

TEST_F(PlcFileHeader, RefusalsBeforeReading)
{
    Header h;
    h.name = ReadPlcFileHeader(static_cast<const wchar_t*>(nullptr), &h.plcTypeCode, &h.modelCodes, &h.extraCodes,
                               nullptr, nullptr, nullptr, 0, &h.error);
    EXPECT_EQ(-3, h.error);
    EXPECT_EQ(-3, ReadPath(L"").error);

    CDvcBuilder b;
    std::filesystem::path path = m_folder.Path("good.dvc");
    ASSERT_TRUE(b.WriteFile(path));
    std::wstring wide = path.wstring();
    BYTE type = 0;
    Bytes models, extra;
    int error = 0;
    EXPECT_EQ(L"", ReadPlcFileHeader(wide.c_str(), nullptr, &models, &extra, nullptr, nullptr, nullptr, 0, &error));
    EXPECT_EQ(-7, error);
    EXPECT_EQ(L"", ReadPlcFileHeader(wide.c_str(), &type, nullptr, &extra, nullptr, nullptr, nullptr, 0, &error));
    EXPECT_EQ(-7, error);
    EXPECT_EQ(L"", ReadPlcFileHeader(wide.c_str(), &type, &models, nullptr, nullptr, nullptr, nullptr, 0, &error));
    EXPECT_EQ(-7, error);
    // The other outputs may be left out.
    EXPECT_EQ(L"Test PLC", ReadPlcFileHeader(wide.c_str(), &type, &models, &extra, nullptr, nullptr, nullptr, 0));

    EXPECT_EQ(-2, ReadPath(m_folder.Path("missing.dvc").wstring().c_str()).error);
}

TEST_F(PlcFileHeader, AcceptedShapes)
{
    {
        SCOPED_TRACE("no title line: the file opens with the marker of section 1");
        CDvcBuilder b;
        b.title = "";
        EXPECT_EQ(L"Test PLC", Read(b).name);
    }
    {
        SCOPED_TRACE("lines after the title are ignored");
        CDvcBuilder b;
        b.extraLines[0] = {"anything"};
        EXPECT_EQ(L"Test PLC", Read(b).name);
    }
    {
        SCOPED_TRACE("version 204");
        CDvcBuilder b;
        b.version = 0x204;
        EXPECT_EQ(L"Test PLC", Read(b).name);
    }
    {
        SCOPED_TRACE("version 0x201 ending after section 5");
        CDvcBuilder b;
        b.version = 0x201;
        b.lastSection = 5;
        b.extraCodes = {0x18};
        b.extraLines[5] = {"19"};
        // The file ends right after section 5's lines: the end of the file
        // inside section 5 is refused...
        EXPECT_EQ(L"", Read(b).name);
        // ...but with the marker that ends it the header is complete.
        b.lastSection = 6;
        Header h = Read(b);
        EXPECT_EQ(L"Test PLC", h.name);
        EXPECT_EQ((Bytes{0x18, 0x19}), h.extraCodes);
        EXPECT_EQ(0, h.optionByte15);
        EXPECT_EQ(0, h.pbsEnabled);
    }
    {
        SCOPED_TRACE("version 0x202: section 15 read, section 17 not");
        CDvcBuilder b;
        b.version = 0x202;
        b.optionByte15 = "0x10";
        Header h = Read(b);
        EXPECT_EQ(L"Test PLC", h.name);
        EXPECT_EQ(0x10, h.optionByte15);
        EXPECT_EQ(0, h.pbsEnabled);
    }
    {
        SCOPED_TRACE("version 0x203 whose section 17 ends the file without a line end");
        CDvcBuilder b;
        // The header reader takes the value as it stands.
        b.pbsEnabled = "07";
        b.finalLineBreak = false;
        Header h = Read(b);
        EXPECT_EQ(L"Test PLC", h.name);
        EXPECT_EQ(7, h.pbsEnabled);
    }
    {
        SCOPED_TRACE("section 1 without a line: the version stays 0");
        CDvcBuilder b;
        // The version line becomes the marker of section 2.
        b.versionLine = ";<2>";
        b.omittedMarkers = {2};
        Header h = Read(b);
        EXPECT_EQ(L"Test PLC", h.name);
        EXPECT_EQ(0, h.optionByte15);
        EXPECT_EQ(0, h.pbsEnabled);
    }
    {
        SCOPED_TRACE("a header ends at the first line that it needs no more");
        CDvcBuilder b;
        b.version = 0x201;
        b.extraLines[6] = {""};  // an empty line after section 5 is never read
        EXPECT_EQ(L"Test PLC", Read(b).name);
    }
}

}  // namespace
