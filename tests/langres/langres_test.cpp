// The language resource libraries, loaded as data files the way a program
// finds its texts and dialogs: every id the programs use is there in both
// languages, format strings take the arguments the programs pass, the
// combo items come with the main dialog, and each dialog builds with its
// controls. A picture of one dialog per library goes into the build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "platform/ui/dlginit.h"
#include "tests/support/ascii_text.h"
#include "tests/support/program_folder.h"
#include "tests/support/resource_library.h"
#include "tools/automation/window_capture.h"

namespace {

// The printf conversions of a text in order, "d" for an integer and "s"
// for a text; "%%" is none, anything else after a "%" is reported as "?".
std::string Arguments(const std::wstring& text)
{
    std::string conversions;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%')
            continue;
        const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
        if (next == L'%') {
            ++i;
        } else if (next == L'd' || next == L's') {
            conversions += static_cast<char>(next);
            ++i;
        } else {
            return "?";
        }
    }
    return conversions;
}

struct StringId {
    UINT id;
    const char* arguments;  // what the program formats into it, as Arguments gives
    bool sameInBoth;  // a name, not a sentence: both languages agree
};

struct DialogId {
    UINT id;
    std::vector<int> controls;
};

struct Program {
    const char* name;
    std::vector<DialogId> dialogs;
    std::vector<StringId> strings;
    UINT transferDialog, messageStatic, busyStatic;
};

const Program TREND_SETUP{
    "TrendSetup_V3",
    {
        {100, {1400, 1401, 1402, 1403, IDOK}},
        {102, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, IDOK}},
        {130, {1100, 1101, IDCANCEL}},
        {131, {1200, 1201, IDOK, IDCANCEL}},
        {1300, {1301, 1302, IDOK, IDCANCEL}},
    },
    {
        {101, "", false},   {10020, "", false}, {20000, "", true},  {20002, "", false}, {20003, "", false},
        {20004, "d", false}, {20005, "d", false}, {20006, "", false}, {20007, "d", true},  {20008, "", true},
        {30000, "", false}, {30001, "", false}, {30002, "", false}, {30003, "", false}, {30005, "", false},
        {30006, "", false}, {30007, "", false}, {30008, "", false}, {30009, "", false}, {30010, "", false},
        {30013, "", false}, {30014, "", false}, {30015, "", false}, {30016, "", false}, {30017, "", false},
        {30018, "", false}, {30022, "d", false}, {30048, "", false}, {30049, "", false}, {30050, "", false},
        {30051, "", false}, {30052, "", false}, {30053, "", false}, {30054, "", false}, {30055, "", false},
        {30056, "", false}, {30057, "", false}, {30058, "d", false}, {31000, "", false}, {31001, "d", false},
        {40000, "", true},
    },
    130, 1100, 1101,
};

const Program WORD_BANK{
    "WordBank_V3",
    {
        {100, {1800, 1801, 1802, 1803, IDOK}},
        {102, {1000, 1001, 1002, 1004, 1005, 1006, 1008, 1009, IDOK}},
        {129, {1100}},
        {130, {1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, IDOK, IDCANCEL}},
        {131, {1007, 1400, 1401, 1402, IDOK, IDCANCEL}},
        {132, {1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310, 1311, 1312, 1313,
               1314, 1315, 1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1324, IDOK, IDCANCEL}},
        {133, {1500, 1501, IDCANCEL}},
        {134, {1600, 1601, 1602, 1603, IDOK, IDCANCEL}},
        {1700, {1701, 1702, IDOK, IDCANCEL}},
    },
    {
        {101, "", false},   {10000, "", true},   {10002, "d", false}, {10003, "", false}, {10004, "", false},
        {10005, "", false}, {10006, "", false}, {10007, "", false}, {10008, "", false}, {10009, "", true},
        {10020, "", false}, {10032, "", false}, {20000, "", false}, {20001, "", false}, {20002, "", false},
        {20003, "", false}, {20004, "", false}, {20005, "", false}, {20006, "", false}, {20007, "", false},
        {20009, "", false}, {20012, "", false}, {20013, "s", false}, {20014, "", false}, {20015, "", false},
        {20016, "", false}, {20032, "", false}, {20033, "", false}, {20034, "", false}, {20035, "", false},
        {40000, "", true},
    },
    133, 1500, 1501,
};

struct Library {
    const wchar_t* file;
    const Program* program;
    const wchar_t* english; // the English library of the same program
    UINT pictureDialog;
};

const Library LIBRARIES[] = {
    {L"RES_TRD_ENU.dll", &TREND_SETUP, L"RES_TRD_ENU.dll", 102},
    {L"RES_TRD_JPN.dll", &TREND_SETUP, L"RES_TRD_ENU.dll", 102},
    {L"RES_WBK_ENU.dll", &WORD_BANK, L"RES_WBK_ENU.dll", 100},
    {L"RES_WBK_JPN.dll", &WORD_BANK, L"RES_WBK_ENU.dll", 100},
};

bool IsJapanese(const Library& library)
{
    return wcscmp(library.file, library.english) != 0;
}

// The combo items of a template, read the way the dialog layer reads them;
// the data must hold exactly those records and its terminator.
std::vector<DialogInitItem> ComboItems(HMODULE module, UINT dialog)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(dialog), MAKEINTRESOURCEW(240));
    if (!found) {
        ADD_FAILURE() << "no dialog-init data for dialog " << dialog;
        return {};
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const size_t size = SizeofResource(module, found);
    std::vector<DialogInitItem> items = ParseDialogInit(data, size);
    size_t expected = 2;
    for (const DialogInitItem& item : items)
        expected += 8 + item.text.size() + 1;
    EXPECT_EQ(size, expected) << "record lengths, terminators and the end mark";
    return items;
}

// Dialog-init texts are stored in the code page of the library's language.
std::wstring FromCodePage(UINT codePage, const std::string& text)
{
    std::wstring out(text.size(), L'\0');
    out.resize(static_cast<size_t>(MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                                                       static_cast<int>(text.size()), out.data(),
                                                       static_cast<int>(out.size()))));
    return out;
}

constexpr UINT JAPANESE_CODE_PAGE = 932;
constexpr UINT WESTERN_CODE_PAGE = 1252;

// A template of the library, to be built on its own. Every template of the
// libraries is an extended one: version 1, then the signature 0xFFFF, the
// help id, the extended style and the style.
std::vector<BYTE> StandaloneTemplate(const CResourceLibrary& library, UINT id)
{
    std::vector<BYTE> data = library.Bytes(RT_DIALOG, id);
    if (data.size() < 16 || data[0] != 1 || data[2] != 0xFF || data[3] != 0xFF) {
        ADD_FAILURE() << "dialog " << id << " is not an extended template";
        return {};
    }
    // A page template is a child; it is built here on its own.
    data[15] &= ~(WS_CHILD >> 24);
    return data;
}

bool HasVisibleStyle(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

class LanguageLibraryTest : public testing::TestWithParam<Library> {};

TEST_P(LanguageLibraryTest, CarriesEveryStringWithItsArguments)
{
    const Library& library = GetParam();
    CResourceLibrary module(library.file, true);
    CResourceLibrary english(library.english, true);
    ASSERT_TRUE(module.get() && english.get());
    for (const StringId& s : library.program->strings) {
        const std::wstring text = LoadText(module.get(), s.id);
        EXPECT_FALSE(text.empty()) << "string " << s.id;
        EXPECT_EQ(Arguments(text), s.arguments) << "string " << s.id << ": " << Narrow(text);
        if (IsJapanese(library) && !s.sameInBoth) {
            EXPECT_NE(text, LoadText(english.get(), s.id)) << "string " << s.id << " is not translated";
        }
    }
    EXPECT_EQ(LoadText(module.get(), 40000), L"TARVO");
}

TEST_P(LanguageLibraryTest, DialogsBuildWithTheirControls)
{
    const Library& library = GetParam();
    CResourceLibrary module(library.file, true);
    ASSERT_TRUE(module.get());
    for (const DialogId& d : library.program->dialogs) {
        CTemplateDialog dialog(module.get(), StandaloneTemplate(module, d.id));
        ASSERT_TRUE(dialog.get()) << "dialog " << d.id;
        for (int control : d.controls)
            EXPECT_TRUE(GetDlgItem(dialog.get(), control)) << "dialog " << d.id << " control " << control;
    }
    HICON icon = static_cast<HICON>(LoadImageW(module.get(), MAKEINTRESOURCEW(128), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    EXPECT_TRUE(icon) << "icon 128";
    if (icon) {
        DestroyIcon(icon);
    }

    // The busy notice sits hidden where the message is, until a busy
    // display needs it.
    CTemplateDialog transfer(module.get(), StandaloneTemplate(module, library.program->transferDialog));
    ASSERT_TRUE(transfer.get());
    EXPECT_TRUE(HasVisibleStyle(GetDlgItem(transfer.get(), library.program->messageStatic)));
    EXPECT_FALSE(HasVisibleStyle(GetDlgItem(transfer.get(), library.program->busyStatic)));
}

INSTANTIATE_TEST_SUITE_P(Libraries, LanguageLibraryTest, testing::ValuesIn(LIBRARIES),
                         [](const testing::TestParamInfo<Library>& info) {
                             std::string name = Narrow(info.param.file);
                             return name.substr(0, name.find('.'));
                         });

// The main dialog of the sampling reader: its combo box lists the five
// sampling settings in order, so the item index is the setting number.
TEST(SamplingReaderLibraries, MainDialogComboItemsComeWithTheTemplate)
{
    const struct {
        const wchar_t* file;
        UINT codePage;
        std::wstring prefix;
    } cases[] = {
        {L"RES_TRD_ENU.dll", WESTERN_CODE_PAGE, L"Sampling setting "},
        {L"RES_TRD_JPN.dll", JAPANESE_CODE_PAGE, L"サンプリング設定 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        CResourceLibrary module(c.file, true);
        ASSERT_TRUE(module.get());
        const std::vector<DialogInitItem> items = ComboItems(module.get(), 102);
        ASSERT_EQ(items.size(), 5u);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].controlId, 1004) << "item " << i;
            EXPECT_TRUE(items[i].comboBox) << "item " << i;
            EXPECT_EQ(FromCodePage(c.codePage, items[i].text), c.prefix + std::to_wstring(i)) << "item " << i;
        }
    }
}

// The device entry's data formats come with its template in format order, so
// the selected index is the format; the i686 deliverable carries the same.
TEST(MemoryEditorLibraries, DeviceEntryFormatsComeWithTheTemplate)
{
    const struct {
        const wchar_t* file;
        UINT codePage;
        std::vector<std::wstring> formats;
    } cases[] = {
        {L"RES_WBK_ENU.dll", WESTERN_CODE_PAGE, {L"Hexadecimal", L"Decimal", L"Binary", L"ASCII"}},
        {L"RES_WBK_JPN.dll", JAPANESE_CODE_PAGE, {L"16進数", L"10進数", L"2進数", L"ASCII"}},
        {L"i686\\RES_WBK_ENU.dll", WESTERN_CODE_PAGE, {L"Hexadecimal", L"Decimal", L"Binary", L"ASCII"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        CResourceLibrary module(c.file, true);
        ASSERT_TRUE(module.get());
        const std::vector<DialogInitItem> items = ComboItems(module.get(), 130);
        ASSERT_EQ(items.size(), c.formats.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].controlId, 1200) << "item " << i;
            EXPECT_TRUE(items[i].comboBox) << "item " << i;
            EXPECT_EQ(FromCodePage(c.codePage, items[i].text), c.formats[i]) << "item " << i;
        }
        // Applied by the dialog layer, the list holds them unsorted.
        CTemplateDialog dialog(module.get(), StandaloneTemplate(module, 130));
        ASSERT_TRUE(dialog.get());
        ApplyDialogInit(dialog.get(), module.get(), 130);
        ASSERT_EQ(SendDlgItemMessageW(dialog.get(), 1200, CB_GETCOUNT, 0, 0), 4);
        wchar_t text[32] = {};
        SendDlgItemMessageW(dialog.get(), 1200, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), c.formats[3]);
    }
}

// A picture of one dialog from each library of the locale's language, for a
// person to look at. The dialog layer adds the list items that come with a
// template in the process's ANSI code page, as the class library does, so a
// library's items show right only in a locale of its language: this test
// runs once in an English and once in a Japanese locale.
TEST(LanguageLibraryPictures, OneDialogOfEachLibraryIsSavedAsPng)
{
    const bool japaneseLocale = GetACP() == JAPANESE_CODE_PAGE;
    for (const Library& library : LIBRARIES) {
        if (IsJapanese(library) != japaneseLocale)
            continue;
        SCOPED_TRACE(Narrow(library.file));
        CResourceLibrary module(library.file, true);
        ASSERT_TRUE(module.get());
        CTemplateDialog dialog(module.get(), StandaloneTemplate(module, library.pictureDialog), nullptr, true);
        ASSERT_TRUE(dialog.get());
        // The dialog layer fills the combo box from the template's data.
        ApplyDialogInit(dialog.get(), module.get(), library.pictureDialog);
        if (library.program == &TREND_SETUP) {
            EXPECT_EQ(SendDlgItemMessageW(dialog.get(), 1004, CB_GETCOUNT, 0, 0), 5);
            SendDlgItemMessageW(dialog.get(), 1004, CB_SETCURSEL, 0, 0);
            wchar_t shown[64] = {};
            SendDlgItemMessageW(dialog.get(), 1004, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(shown));
            EXPECT_EQ(std::wstring(shown), japaneseLocale ? L"サンプリング設定 0" : L"Sampling setting 0");
        }
        ShowWindow(dialog.get(), SW_SHOW);
        const std::wstring file = library.file;
        const std::wstring name = L"langres_" + file.substr(0, file.find(L'.')) + L".png";
        const std::wstring path = (ProgramFolder() / name).wstring();
        DeleteFileW(path.c_str());
        ASSERT_TRUE(SaveWindowImage(dialog.get(), path));
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes));
        EXPECT_GT(attributes.nFileSizeLow, 1000u);
    }
}

// The deliverables are i686 libraries; a 64-bit program can still read
// them as data files.
TEST(LanguageLibraryI686, LoadsAsADataFileInA64BitProgram)
{
    CResourceLibrary module(L"i686\\RES_WBK_ENU.dll", true);
    ASSERT_TRUE(module.get());
    EXPECT_EQ(LoadText(module.get(), 40000), L"TARVO");
    EXPECT_TRUE(FindResourceW(module.get(), MAKEINTRESOURCEW(1700), MAKEINTRESOURCEW(5))) << "password dialog";
    // The memory editor's dialogs build with their controls from the i686
    // file too, and its strings are there.
    for (const DialogId& d : WORD_BANK.dialogs) {
        CTemplateDialog dialog(module.get(), StandaloneTemplate(module, d.id));
        ASSERT_TRUE(dialog.get()) << "dialog " << d.id;
        for (int control : d.controls)
            EXPECT_TRUE(GetDlgItem(dialog.get(), control)) << "dialog " << d.id << " control " << control;
    }
    for (const StringId& s : WORD_BANK.strings)
        EXPECT_FALSE(LoadText(module.get(), s.id).empty()) << "string " << s.id;
}

} // namespace
