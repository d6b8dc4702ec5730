/*
 * Tests how a language library is picked when the wanted one is missing, and how a list of PLC
 * files is built, ordered and searched. The language test answers two callbacks from a table and
 * records every attempt. The list tests insert hand-made entries and query them, while the scan
 * tests write real files into a temporary folder tree and let Load find them. Lookups depend on
 * the list order, which is by type code and, within one type, by insertion.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/dvc_builder.h"
#include "app/language_library.h"
#include "app/plc_file_list.h"
#include "trendsetup/trendsetup_settings.h"

namespace {

// A library has to pass two checks, installed first and then present; expectedTries lists each
// index asked about, including those that fail the first check. A result of -1 means that none was
// found.
struct LanguageCase {
    int requested;
    std::set<int> installed;
    std::set<int> present;  // libraries that load
    std::vector<int> expectedTries;
    int expectedResult;
};

TEST(LanguageLibrary, FallbackOrder)
{
    const LanguageCase cases[] = {
        // German missing: English next, then 1..5, wrapping to 0; 13 tries.
        {7, {}, {}, {7, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}, -1},
        // Korean not installed, Thai installed and present.
        {4, {5}, {5}, {4, 5}, 5},
        // Installed but the file is missing: the next one is tried.
        {1, {0, 1}, {0}, {1, 2, 3, 4, 5, 0}, 0},
        // The requested language loads at once.
        {10, {10}, {10}, {10}, 10},
        // An index outside the table is English.
        {42, {0}, {0}, {0}, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> tries;
        // Links the two callbacks: the second receives just a file name, so the index noted by the
        // first tells which language that name must belong to.
        int current = -1;
        const int result = ChooseLanguageLibrary(
            TREND_SETUP_SETTINGS.languages, c.requested,
            [&](int language) {
                current = language;
                tries.push_back(language);
                return c.installed.count(language) != 0;
            },
            [&](const wchar_t* name) {
                EXPECT_EQ(LanguageLibraryName(TREND_SETUP_SETTINGS.languages, current), name);
                return c.present.count(current) != 0;
            });
        EXPECT_EQ(c.expectedTries, tries) << "requested " << c.requested;
        EXPECT_EQ(c.expectedResult, result) << "requested " << c.requested;
    }
    EXPECT_EQ(std::wstring(L"RES_TRD_JPN.dll"), LanguageLibraryName(TREND_SETUP_SETTINGS.languages, 1));
    EXPECT_EQ(std::wstring(L"RES_TRD_FRA.dll"), LanguageLibraryName(TREND_SETUP_SETTINGS.languages, 10));
}

// The name is derived from the path, so a lookup that returns "c16 name" shows which entry it came
// from.
CPlcFileEntry Entry(const wchar_t* path, BYTE type, std::vector<BYTE> models, std::vector<BYTE> extras = {},
                    std::vector<BYTE> aliases = {}, BYTE option15 = 0)
{
    CPlcFileEntry e;
    e.m_strPath = path;
    e.m_strName = CString(path) + L" name";
    e.m_nPlcTypeCode = type;
    e.m_modelCodes = std::move(models);
    e.m_extraCodes = std::move(extras);
    e.m_aliasTypeCodes = std::move(aliases);
    e.m_nOptionByte15 = option15;
    return e;
}

TEST(PlcFileList, OrderAndLookups)
{
    CPlcFileList list;
    // Type 16 goes in ahead of type 8, so the expected order below also proves the sorting.
    list.Insert(Entry(L"a16", 16, {0x40}, {}, {30}, 7));
    list.Insert(Entry(L"b8", 8, {0x41}, {}, {16}));
    list.Insert(Entry(L"c16", 16, {0x41, 0x42}, {}, {8}, 7));
    list.Insert(Entry(L"d24", 24, {0x50}, {16}));

    std::vector<std::wstring> order;
    for (const auto& e : list.Entries())
        order.push_back(e.m_strPath);
    EXPECT_EQ((std::vector<std::wstring>{L"b8", L"a16", L"c16", L"d24"}), order);

    // Aliases: whichever comes first in list order, an entry's own type or
    // another entry's alias, answers.
    EXPECT_EQ(8, list.ResolvePlcTypeAlias(8));
    // b8 comes first in the list and has 16 as an alias, so it wins over a16, whose own type is
    // 16. Type 30 is found as a16's alias, and 99, known to no entry, comes back unchanged.
    EXPECT_EQ(8, list.ResolvePlcTypeAlias(16));
    EXPECT_EQ(16, list.ResolvePlcTypeAlias(30));
    EXPECT_EQ(99, list.ResolvePlcTypeAlias(99));

    // Paths by type and model; the variants map to their base type.
    EXPECT_EQ(L"c16", std::wstring(list.FindPlcFilePath(18, 0x42)));
    // Types 17 and 18 search the type-16 entries and 26 the type-24 ones. Unlike the model check
    // below, the search goes past the first entry of a type: a16 lacks 0x42, so c16 answered for
    // type 18.
    EXPECT_EQ(L"a16", std::wstring(list.FindPlcFilePath(17, 0x40)));
    EXPECT_EQ(L"d24", std::wstring(list.FindPlcFilePath(26, 0x50)));
    EXPECT_EQ(L"c16 name", std::wstring(list.FindPlcFileName(16, 0x41)));
    EXPECT_EQ(L"", std::wstring(list.FindPlcFilePath(24, 0x40)));  // extra codes are not consulted

    // Model support: the first entry of the base type only, then extra
    // codes with the variant applied.
    BYTE matched = 0;
    // 25 has the base type 24, and d24 lists 0x50 itself, so the type reported is the one asked
    // for.
    EXPECT_EQ(1, list.IsModelSupportedByPlcType(25, 0x50, &matched));
    EXPECT_EQ(25, matched);
    EXPECT_EQ(0, list.IsModelSupportedByPlcType(16, 0x42, nullptr));  // a16 is the first type-16 entry
    matched = 0;
    // d24 does not list 0x40, so its extra code 16 is tried. 25 is variant 1 of 24, which turns 16
    // into 17, and a16, the first entry of that base type, lists 0x40.
    EXPECT_EQ(1, list.IsModelSupportedByPlcType(25, 0x40, &matched));
    EXPECT_EQ(17, matched);
    // The same question without a place for the matched type answers 0, so the extra codes do not
    // count for such a caller.
    EXPECT_EQ(0, list.IsModelSupportedByPlcType(25, 0x40, nullptr));
    matched = 0;
    // The output is written even though the answer is 0, so a caller must look at the result
    // before using matched.
    EXPECT_EQ(0, list.IsModelSupportedByPlcType(24, 0x77, &matched));
    EXPECT_EQ(16, matched) << "the last extra code tried";
    EXPECT_EQ(0, list.IsModelSupportedByPlcType(12, 0x40, &matched));

    // Option byte 15, searched from the end.
    BYTE type = 0;
    // a16 and c16 both carry option byte 7 and both are of type 16.
    ASSERT_TRUE(list.FindPlcTypeByOptionByte(7, type));
    EXPECT_EQ(16, type);
    EXPECT_FALSE(list.FindPlcTypeByOptionByte(9, type));
}

TEST(PlcFileList, SortedByTypeAndTheFirstOfATypeWins)
{
    // Found as 24, 8, 16, 24: listed by type, the two 24s in the order found.
    CPlcFileList list;
    list.Insert(Entry(L"first24", 24, {0x50}));
    list.Insert(Entry(L"only8", 8, {0x41}));
    list.Insert(Entry(L"only16", 16, {0x42}));
    list.Insert(Entry(L"second24", 24, {0x51}));

    std::vector<std::wstring> order;
    for (const auto& e : list.Entries())
        order.push_back(e.m_strPath);
    EXPECT_EQ((std::vector<std::wstring>{L"only8", L"only16", L"first24", L"second24"}), order);

    const struct {
        BYTE type;
        const wchar_t* path;  // null: no entry of that type
    } cases[] = {
        {8, L"only8"}, {16, L"only16"}, {24, L"first24"},
        {25, nullptr},  // a variant is not its base type here
        {12, nullptr},
    };
    for (const auto& c : cases) {
        const CPlcFileEntry* found = list.FindFirstOfType(c.type);
        if (!c.path) {
            // The cast makes the message show a number; a BYTE would be streamed as a character.
            EXPECT_EQ(nullptr, found) << int(c.type);
            continue;
        }
        ASSERT_NE(nullptr, found) << int(c.type);
        EXPECT_EQ(std::wstring(c.path), std::wstring(found->m_strPath)) << int(c.type);
    }
    EXPECT_EQ(nullptr, CPlcFileList().FindFirstOfType(8));
}

TEST(PlcFileList, EmptyListAnswersEveryLookup)
{
    // With no entries, text lookups give an empty string rather than null, and an alias resolves
    // to itself.
    CPlcFileList list;
    EXPECT_EQ(L"", std::wstring(list.FindPlcFilePath(16, 1)));
    EXPECT_EQ(L"", std::wstring(list.FindPlcFileName(16, 1)));
    EXPECT_EQ(5, list.ResolvePlcTypeAlias(5));
    EXPECT_EQ(0, list.IsModelSupportedByPlcType(16, 1, nullptr));
}

class PlcFileScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number and the test name keep runs apart that share the temporary folder.
        m_root = std::filesystem::temp_directory_path() / ("zd_scan_" + std::to_string(std::random_device{}()) + "_" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "suite" / "program");
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // ASSERT_TRUE needs a function returning void and leaves just this helper, so the calling test
    // goes on after a failed write. Model lines are hexadecimal text: "41" is found as 0x41.
    static void Write(const std::filesystem::path& path, BYTE type, std::vector<std::string> models)
    {
        CDvcBuilder builder;
        builder.plcType = type;
        builder.modelLines = std::move(models);
        builder.names = {{"English", L"Type " + std::to_wstring(type), ""}};
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(builder.WriteFile(path));
    }
    CString ProgramFolder() const { return CString((m_root / "suite" / "program").wstring() + PATH_SEPARATOR); }
    // Compares file names without their folder, since the root differs from run to run.
    static std::vector<std::wstring> Names(const CPlcFileList& list)
    {
        std::vector<std::wstring> names;
        for (const auto& e : list.Entries())
            names.push_back(std::filesystem::path(e.m_strPath.c_str()).filename().wstring());
        return names;
    }

    std::filesystem::path m_root;
};

TEST_F(PlcFileScan, BesideTheProgramFolderFirstSortedByTypeUnreadableSkipped)
{
    const auto beside = m_root / "suite" / "PLCFiles";
    Write(beside / "a.DVC", 16, {"6B"});
    Write(beside / "b.dvc", 8, {"40"});
    Write(beside / "c.DVC", 16, {"41"});
    Write(beside / "d.DVC", 4, {"6B"});
    std::ofstream(beside / "broken.DVC") << "not a PLC file\n";
    std::ofstream(beside / "other.txt") << "ignored\n";
    // Type 2 would sort ahead of the others, so inner.DVC would head the list if this folder were
    // read as well.
    Write(m_root / "suite" / "program" / "PLCFiles" / "inner.DVC", 2, {"6B"});

    CPlcFileList list;
    BYTE defaultType = 0;
    list.Load(ProgramFolder(), 0, defaultType, TREND_SETUP_SETTINGS.readPlcFileHeader);
    EXPECT_EQ((std::vector<std::wstring>{L"d.DVC", L"b.dvc", L"a.DVC", L"c.DVC"}), Names(list));
    // Both d.DVC and a.DVC list model 0x6B; type 4 comes first in the sorted list and becomes the
    // default.
    EXPECT_EQ(4, defaultType);
    EXPECT_EQ(L"Type 16", std::wstring(list.FindPlcFileName(16, 0x41)));
    // The skipped file is noted, so that a start-up can name it.
    ASSERT_EQ(1u, list.UnreadablePaths().size());
    EXPECT_EQ(L"broken.DVC", std::filesystem::path(list.UnreadablePaths()[0].c_str()).filename().wstring());
    list.Clear();
    EXPECT_TRUE(list.UnreadablePaths().empty());
}

TEST_F(PlcFileScan, InsideTheProgramFolderWhenNoneBesideIt)
{
    Write(m_root / "suite" / "program" / "PLCFiles" / "inner.DVC", 24, {"31"});
    CPlcFileList list;
    BYTE defaultType = 0;
    list.Load(ProgramFolder(), 0, defaultType, TREND_SETUP_SETTINGS.readPlcFileHeader);
    EXPECT_EQ((std::vector<std::wstring>{L"inner.DVC"}), Names(list));
    EXPECT_EQ(255, defaultType) << "no type serves model 0x6B";

    CPlcFileList none;
    std::filesystem::remove_all(m_root / "suite" / "program" / "PLCFiles");
    // A value that Load would not arrive at here, so an untouched variable can be told from one
    // set to 0 or 255.
    defaultType = 7;
    none.Load(ProgramFolder(), 0, defaultType, TREND_SETUP_SETTINGS.readPlcFileHeader);
    EXPECT_TRUE(none.Entries().empty());
    EXPECT_EQ(7, defaultType) << "left alone when no file is found";
}

}  // namespace
