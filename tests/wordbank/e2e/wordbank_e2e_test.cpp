// WordBank_V3 as a user runs it, against the simulated display, under
// Wine: start-up and its refusals, the sheets, reading and writing a sheet
// and the transfer's failures, and screenshots of the main window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/display_sim_process.h"
#include "tests/support/dvc_builder.h"
#include "tests/support/dvcsamples/dvc_samples.h"
#include "tools/automation/remote_control.h"
#include "tools/automation/window_capture.h"
#include "wordbank/resource.h"
#include "wordbank_install.h"

namespace {

constexpr BYTE INTERNAL_MODEL = 0x31;
enum Format { Hex, Decimal, Binary, Ascii };

// A string with its one placeholder filled.
std::wstring Formatted(UINT id, const std::wstring& value)
{
    std::wstring text = EditorString(id);
    const size_t at = text.find(L'%');
    return at == std::wstring::npos ? text : text.replace(at, 2, value);
}

// The message of a transfer that stopped at an item: the failure, then how
// many of the sheet's items had moved.
std::wstring StoppedAfter(UINT id, int moved, int total)
{
    wchar_t line[256];
    swprintf(line, 256, EditorString(IDS_ITEMS_MOVED_BEFORE_STOP).c_str(), moved, total);
    return EditorString(id) + L"\n" + line;
}

std::vector<std::wstring> TabNames(HWND main)
{
    std::vector<std::wstring> names;
    ReadTabNames(FindControl(main, IDC_SHEET_TABS), names);
    return names;
}

int SelectedTab(HWND main)
{
    DWORD_PTR selected = 0;
    SendMessageTimeoutW(FindControl(main, IDC_SHEET_TABS), TCM_GETCURSEL, 0, 0, SMTO_NORMAL, 5000, &selected);
    return static_cast<int>(selected);
}

bool Enabled(HWND main, int id)
{
    return IsWindowEnabled(FindControl(main, id)) != FALSE;
}

std::vector<std::vector<std::wstring>> ListRows(HWND main, size_t count)
{
    std::vector<std::vector<std::wstring>> rows;
    ReadListView(FindControl(main, IDC_ITEM_LIST), rows);
    if (rows.size() > count)
        rows.resize(count);
    return rows;
}

class WordBankEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        m_root = fs::temp_directory_path() / ("zd_wbk_e2e_" + std::to_string(std::random_device{}()));
        m_programFolder = InstallWordBank(m_root / "main");
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    void SetUp() override { WriteLanguageSettings(L"English", {L"English", L"Japanese"}); }

    bool StartDisplay(const DisplayImage& image, const std::vector<std::string>& arguments = {})
    {
        m_display.Stop();
        return m_display.Start(image, arguments);
    }
    static DisplayImage Image()
    {
        DisplayImage image;
        image.modelCode = INTERNAL_MODEL;
        // The reply of WD101 has letters in its check characters, so that
        // their case matters.
        image.areaWD = {{100, 0x1234}, {101, 0x1209}, {102, 0x8001}, {103, 0x4142}};
        image.areaWR = {{100, 0xA5A5}, {101, 0x0102}, {4095, 0x7FFF}};
        return image;
    }
    // The display's words of an area, as "W W ...".
    std::string Words(const char* area, unsigned address, unsigned count)
    {
        std::ostringstream control;
        control << "words " << area << " " << address << " " << count;
        const std::string reply = m_display.Control(control.str());
        return reply.rfind("ok ", 0) == 0 ? reply.substr(3) : reply;
    }
    // Starts the program against the display and waits for its main window.
    HWND StartEditor(const fs::path& program)
    {
        if (!m_editor.Start(program, m_display.Address()))
            return nullptr;
        return m_editor.WaitForMain();
    }
    // The editor of the installation started in English or Japanese.
    HWND StartEditorIn(bool japanese)
    {
        WriteLanguageSettings(japanese ? L"Japanese" : L"English", {L"English", L"Japanese"});
        return StartEditor(m_programFolder);
    }
    // A sheet of four WD items in the four formats and two WR items.
    void BuildSheet(HWND main)
    {
        const struct {
            const wchar_t* device;
            int format;
        } items[] = {{L"WD0100", Hex},   {L"WD0101", Decimal}, {L"WD0102", Binary},
                     {L"WD0103", Ascii}, {L"WH064", Hex},      {L"WH065", Decimal}};
        for (int row = 0; row < 6; ++row)
            ASSERT_TRUE(m_editor.EnterDevice(main, row, items[row].device, items[row].format)) << "row " << row;
    }
    // A program folder of its own, for tests that change the installation.
    static fs::path OwnInstallation(const char* name) { return InstallWordBank(m_root / name); }

    static fs::path m_root;
    static fs::path m_programFolder;
    CDisplaySimProcess m_display;
    CRunningEditor m_editor;
};

fs::path WordBankEndToEnd::m_root;
fs::path WordBankEndToEnd::m_programFolder;

TEST_F(WordBankEndToEnd, StartsWithOneSheetAndDeleteDisabled)
{
    ASSERT_TRUE(StartDisplay(Image()));
    HWND main = StartEditor(m_programFolder);
    ASSERT_TRUE(main);
    EXPECT_EQ((std::vector<std::wstring>{Formatted(IDS_SHEET_NAME, L"0")}), TabNames(main));
    EXPECT_EQ(0, SelectedTab(main));
    EXPECT_TRUE(Enabled(main, IDC_ADD_SHEET));
    EXPECT_FALSE(Enabled(main, IDC_DELETE_SHEET));
    EXPECT_EQ(20u, ListRows(main, 100).size()) << "a new sheet's empty rows";

    // A second start brings this one forward and ends by itself.
    CRunningEditor second;
    ASSERT_TRUE(second.Start(m_programFolder, m_display.Address()));
    EXPECT_TRUE(second.WaitForExit(HANG_MS));
    EXPECT_TRUE(IsWindow(main));
    m_editor.Close();
    EXPECT_FALSE(fs::exists(m_programFolder / EditorString(IDS_WORK_FOLDER))) << "the empty work folder is removed";
}

TEST_F(WordBankEndToEnd, StartUpRefusals)
{
    ASSERT_TRUE(StartDisplay(Image()));

    // Without a device table of the internal devices the editor says why,
    // ends with a non-zero code and removes the work folder it made. A file
    // that is there but cannot be read is named as unreadable, whether its
    // header or its table is damaged; only an absent file is missing.
    DvcSample brokenTable = DvcSamples().front();
    ASSERT_EQ("ZD_DISPLAY.DVC", brokenTable.fileName);
    brokenTable.builder.extraLines[5] = {"1G"};  // after the header, so the file is listed
    DvcSample brokenHeader = DvcSamples().front();
    brokenHeader.builder.title = "not a DVC file";
    const struct {
        const char* name;
        const CDvcBuilder* file;  // null: no file of type 24
        std::wstring message;
    } refusals[] = {
        {"no_type_24", nullptr, EditorString(IDS_NO_DEVICE_PLC_FILE)},
        {"broken_header", &brokenHeader.builder, Formatted(IDS_DEVICE_PLC_FILE_UNREADABLE, L"ZD_DISPLAY.DVC")},
        {"broken_table", &brokenTable.builder, Formatted(IDS_PLC_FILE_UNREADABLE, L"ZD_DISPLAY.DVC")},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const fs::path program = OwnInstallation(c.name);
        const fs::path file = program.parent_path() / "PLCFiles" / "ZD_DISPLAY.DVC";
        if (c.file)
            ASSERT_TRUE(c.file->WriteFile(file));
        else
            fs::remove(file);
        CRunningEditor editor;
        ASSERT_TRUE(editor.Start(program, m_display.Address()));
        std::wstring text;
        HWND box = editor.WaitForMessageBox(20000, text);
        ASSERT_TRUE(box);
        EXPECT_EQ(c.message, text);
        PressMessageBoxButton(box, IDOK);
        EXPECT_TRUE(editor.WaitForExit(HANG_MS));
        EXPECT_EQ(nullptr, editor.WaitForMessageBox(0, text)) << "one message";
        EXPECT_NE(0u, editor.ExitCode());
        EXPECT_FALSE(fs::exists(program / EditorString(IDS_WORK_FOLDER)));
    }

    // French has no library: after eleven tries the built-in message.
    {
        WriteLanguageSettings(L"French", {L"English", L"Japanese", L"Chinese (Simplified)", L"Chinese (Traditional)",
                                          L"Korean", L"Thai", L"Turkish", L"German", L"Italian", L"Spanish",
                                          L"French"});
        const fs::path program = OwnInstallation("french");
        fs::remove(program / L"RES_WBK_ENU.dll");
        fs::remove(program / L"RES_WBK_JPN.dll");
        CRunningEditor editor;
        ASSERT_TRUE(editor.Start(program, m_display.Address()));
        std::wstring text;
        HWND box = editor.WaitForMessageBox(20000, text);
        ASSERT_TRUE(box);
        EXPECT_EQ(L"Resource file cannot be read.", text);
        PressMessageBoxButton(box, IDOK);
        EXPECT_TRUE(editor.WaitForExit(HANG_MS));
        WriteLanguageSettings(L"English", {L"English", L"Japanese"});
    }

    // A file where the work folder belongs: it cannot be made.
    {
        const fs::path program = OwnInstallation("no_work_folder");
        FILE* blocker = _wfopen((program / EditorString(IDS_WORK_FOLDER)).c_str(), L"wb");
        ASSERT_TRUE(blocker);
        fclose(blocker);
        CRunningEditor editor;
        ASSERT_TRUE(editor.Start(program, m_display.Address()));
        std::wstring text;
        HWND box = editor.WaitForMessageBox(20000, text);
        ASSERT_TRUE(box);
        EXPECT_EQ(EditorString(IDS_ERR_WORK_FOLDER), text);
        PressMessageBoxButton(box, IDOK);
        EXPECT_TRUE(editor.WaitForExit(HANG_MS));
    }
}

// Adds a sheet through the sheet entry: its number and name.
void AddSheet(CRunningEditor& editor, HWND main, const wchar_t* number, const wchar_t* name)
{
    ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_ADD_SHEET));
    HWND entry = editor.WaitForWindowWith(IDC_SHEET_NUMBER, HANG_MS);
    ASSERT_TRUE(entry);
    ASSERT_EQ(ControlResult::Ok, SetControlText(entry, IDC_SHEET_NUMBER, number));
    ASSERT_EQ(ControlResult::Ok, SetControlText(entry, IDC_SHEET_NAME, name));
    ASSERT_EQ(ControlResult::Ok, ClickButton(entry, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(entry) && IsWindowEnabled(main); }, HANG_MS));
    // The main window is enabled again as soon as the entry ends, before
    // the new sheet's page exists; a click meant for that page could reach
    // the old one. The tab is selected once the page is shown.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<std::wstring> names = TabNames(main);
            const auto it = std::find(names.begin(), names.end(), name);
            return it != names.end() && SelectedTab(main) == it - names.begin();
        },
        HANG_MS))
        << "the new sheet is shown";
}

// Deletes the selected sheet, answering the confirmation with `button`;
// the confirmation's text.
std::wstring DeleteSheet(CRunningEditor& editor, HWND main, int button)
{
    ClickButton(main, IDC_DELETE_SHEET);
    std::wstring text;
    HWND box = editor.WaitForMessageBox(10000, text);
    if (!box)
        return L"(no confirmation)";
    PressMessageBoxButton(box, button);
    WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main); }, HANG_MS);
    return text;
}

TEST_F(WordBankEndToEnd, SheetsAreAddedDeletedAndRenamed)
{
    ASSERT_TRUE(StartDisplay(Image()));
    HWND main = StartEditor(m_programFolder);
    ASSERT_TRUE(main);
    const std::wstring first = TabNames(main).at(0);

    AddSheet(m_editor, main, L"7", L"Seven");
    EXPECT_EQ((std::vector<std::wstring>{first, L"Seven"}), TabNames(main));
    EXPECT_EQ(1, SelectedTab(main));
    EXPECT_TRUE(Enabled(main, IDC_DELETE_SHEET));
    AddSheet(m_editor, main, L"5", L"Five");
    EXPECT_EQ((std::vector<std::wstring>{first, L"Five", L"Seven"}), TabNames(main)) << "in number order";
    EXPECT_EQ(1, SelectedTab(main));

    // Each sheet keeps its own items: one on "Five", none on the others.
    ASSERT_TRUE(m_editor.EnterDevice(main, 0, L"WD0100", Hex));
    EXPECT_EQ(L"WD0100", ListRows(main, 1).at(0).at(0));
    ASSERT_EQ(ControlResult::Ok, SelectTab(main, IDC_SHEET_TABS, 2));
    EXPECT_EQ(L"", ListRows(main, 1).at(0).at(0)) << "the page of the selected tab is the one shown";
    ASSERT_EQ(ControlResult::Ok, SelectTab(main, IDC_SHEET_TABS, 1));
    EXPECT_EQ(L"WD0100", ListRows(main, 1).at(0).at(0));

    // Rename keeps the position (and the number: 6 still goes before it).
    ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_RENAME_SHEET));
    HWND entry = m_editor.WaitForWindowWith(IDC_SHEET_NAME, HANG_MS);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(IsWindowEnabled(FindControl(entry, IDC_SHEET_NUMBER)));
    ASSERT_EQ(ControlResult::Ok, SetControlText(entry, IDC_SHEET_NAME, L"Renamed"));
    ASSERT_EQ(ControlResult::Ok, ClickButton(entry, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(entry) && IsWindowEnabled(main); }, HANG_MS));
    EXPECT_EQ((std::vector<std::wstring>{first, L"Renamed", L"Seven"}), TabNames(main));
    EXPECT_EQ(1, SelectedTab(main));
    AddSheet(m_editor, main, L"6", L"Six");
    EXPECT_EQ((std::vector<std::wstring>{first, L"Renamed", L"Six", L"Seven"}), TabNames(main));

    // Cancel keeps the sheet; a middle tab's place goes to the next one, the
    // last tab's to the new last one.
    EXPECT_EQ(Formatted(IDS_CONFIRM_DELETE, L"Six"), DeleteSheet(m_editor, main, IDCANCEL));
    EXPECT_EQ(4u, TabNames(main).size());
    ASSERT_EQ(ControlResult::Ok, SelectTab(main, IDC_SHEET_TABS, 1));
    DeleteSheet(m_editor, main, IDOK);
    EXPECT_EQ((std::vector<std::wstring>{first, L"Six", L"Seven"}), TabNames(main));
    EXPECT_EQ(1, SelectedTab(main));
    EXPECT_EQ(L"", ListRows(main, 1).at(0).at(0)) << "the deleted sheet's items went with it";
    ASSERT_EQ(ControlResult::Ok, SelectTab(main, IDC_SHEET_TABS, 2));
    DeleteSheet(m_editor, main, IDOK);
    EXPECT_EQ((std::vector<std::wstring>{first, L"Six"}), TabNames(main));
    EXPECT_EQ(1, SelectedTab(main));
    DeleteSheet(m_editor, main, IDOK);
    EXPECT_EQ((std::vector<std::wstring>{first}), TabNames(main));
    EXPECT_FALSE(Enabled(main, IDC_DELETE_SHEET));
}

TEST_F(WordBankEndToEnd, ReadShowsEveryFormatAndWriteReachesTheDisplay)
{
    ASSERT_TRUE(StartDisplay(Image()));
    HWND main = StartEditor(m_programFolder);
    ASSERT_TRUE(main);

    // An empty sheet still asks the display for its information.
    EXPECT_EQ(L"", m_editor.Transfer(main, false));
    EXPECT_EQ("ok 1", m_display.Control("count 0x12").substr(0, 4));
    EXPECT_EQ("ok 0", m_display.Control("count text"));

    BuildSheet(main);
    EXPECT_EQ(L"", m_editor.Transfer(main, true));
    const std::vector<std::vector<std::wstring>> read = {
        {L"WD0100", L"1234", L"HEX"},
        {L"WD0101", L"4617", L"DEC"},
        {L"WD0102", L"1000000000000001", L"BIN"},
        {L"WD0103", L"AB", L"ASCII"},
        {L"WH064", L"A5A5", L"HEX"},
        {L"WH065", L"258", L"DEC"},
    };
    EXPECT_EQ(read, ListRows(main, 6));

    ASSERT_TRUE(m_editor.TypeValue(main, 0, L"BEEF"));
    ASSERT_TRUE(m_editor.TypeValue(main, 1, L"4660"));
    ASSERT_TRUE(m_editor.TypeValue(main, 5, L"7"));
    EXPECT_EQ(L"", m_editor.Transfer(main, false));
    EXPECT_EQ("BEEF 1234 8001 4142", Words("wd", 100, 4));
    EXPECT_EQ("A5A5 0007", Words("wr", 100, 2));
    EXPECT_TRUE(m_editor.TransferDialogGone());
    EXPECT_TRUE(IsWindowEnabled(main));
}

// The read and write failures: the message, which items moved, and what
// the display saw.
TEST_F(WordBankEndToEnd, EachTransferFailureShowsOneMessage)
{
    struct Case {
        const char* name;
        const char* fault;
        bool read;
        UINT message;
        int movedItems;
        const char* displayWords;  // a write's WD100..103 afterwards
    };
    const Case cases[] = {
        {"read, third reply damaged", "fault bad-check,after=2,times=1,command=text", true, IDS_REPLY_CHECK_FAILED, 2,
         ""},
        // The third write reached the display before its reply was
        // damaged; the fourth was never sent.
        {"write, third reply damaged", "fault bad-check,after=2,times=1,command=text", false, IDS_REPLY_CHECK_FAILED,
         2, "0000 0009 0000 4142"},
        // A refusal carries a valid check: the third word stays as it was.
        {"write, third refused", "fault refuse=3,after=2,times=1,command=text", false, IDS_REPLY_CHECK_FAILED, 2,
         "0000 0009 8001 4142"},
        // The display dies after five of the six words.
        {"write, display gone after five", "fault no-answer,after=5,command=text", false, IDS_LINK_FAILED, 5,
         "0000 0009 0000 0000"},
        {"read, lower-case check characters", "fault lower-case-check,command=text", true, IDS_REPLY_CHECK_FAILED, 1,
         ""},
        {"read, no answer", "fault no-answer,command=text", true, IDS_LINK_FAILED, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartDisplay(Image()));
        HWND main = StartEditor(m_programFolder);
        ASSERT_TRUE(main);
        BuildSheet(main);
        if (!c.read) {
            ASSERT_TRUE(m_editor.TypeValue(main, 0, L"0"));
            ASSERT_TRUE(m_editor.TypeValue(main, 1, L"9"));
        }
        ASSERT_EQ("ok", m_display.Control(c.fault));
        EXPECT_EQ(StoppedAfter(c.message, c.movedItems, 6), m_editor.Transfer(main, c.read));
        std::wstring more;
        EXPECT_EQ(nullptr, m_editor.WaitForMessageBox(500, more)) << "one message only";
        EXPECT_TRUE(m_editor.TransferDialogGone());
        EXPECT_TRUE(IsWindowEnabled(main));
        const auto rows = ListRows(main, 4);
        if (c.read) {
            // What the read stored is shown; the rest keeps the value 0 of
            // a new item.
            const std::vector<std::wstring> values = {L"1234", L"4617", L"1000000000000001", L"AB"};
            const std::vector<std::wstring> zeros = {L"0000", L"0", L"0000000000000000", L".."};
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(row < c.movedItems ? values[row] : zeros[row], rows.at(row).at(1)) << "row " << row;
        } else {
            EXPECT_EQ(c.displayWords, Words("wd", 100, 4));
        }
        m_editor.Close();
    }
}

TEST_F(WordBankEndToEnd, CancelStopsASlowWrite)
{
    // Each reply comes late, well inside the library's time-out.
    ASSERT_TRUE(StartDisplay(Image(), {"--fault", "delay=250,command=text"}));
    HWND main = StartEditor(m_programFolder);
    ASSERT_TRUE(main);
    BuildSheet(main);
    ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_WRITE_SHEET));
    HWND transfer = m_editor.WaitForWindowWith(IDC_TRANSFER_MESSAGE, HANG_MS);
    ASSERT_TRUE(transfer);
    ASSERT_EQ(ControlResult::Ok, ClickButton(transfer, IDCANCEL));
    std::wstring text;
    HWND box = m_editor.WaitForMessageBox(20000, text);
    ASSERT_TRUE(box);
    EXPECT_EQ(0u, text.rfind(EditorString(IDS_LINK_FAILED) + L"\n", 0)) << "then how far it got";
    PressMessageBoxButton(box, IDOK);
    EXPECT_TRUE(
        WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main) && m_editor.TransferDialogGone(); }, HANG_MS));
    EXPECT_EQ(nullptr, m_editor.WaitForMessageBox(500, text)) << "one message only";

    const std::string count = m_display.Control("count text");
    ASSERT_EQ(0u, count.rfind("ok ", 0)) << count;
    EXPECT_LT(std::stoi(count.substr(3)), 6) << "fewer writes than items";
    EXPECT_EQ("0102", Words("wr", 101, 1)) << "the last item was not written";
}

TEST_F(WordBankEndToEnd, LinkFailuresBeforeAndOutsideTheCommands)
{
    ASSERT_TRUE(StartDisplay(Image()));
    HWND main = StartEditor(m_programFolder);
    ASSERT_TRUE(main);

    // Nothing listening: the library's own text, not the editor's.
    m_display.Stop();
    const std::wstring text = m_editor.Transfer(main, true);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(EditorString(IDS_LINK_FAILED), text);
    EXPECT_NE(EditorString(IDS_REPLY_CHECK_FAILED), text);
    EXPECT_TRUE(m_editor.TransferDialogGone());
    EXPECT_TRUE(IsWindowEnabled(main));
}

// An item past the four address digits of the memory commands is refused
// at entry with a message of its own, and the entry stays open for the
// correction. The message is left as a picture in each language.
TEST_F(WordBankEndToEnd, ItemPastTheCommandsAddressesIsRefusedAtEntry)
{
    ASSERT_TRUE(StartDisplay(Image()));
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        HWND main = StartEditorIn(japanese);
        ASSERT_TRUE(main);
        ASSERT_EQ(ControlResult::Ok, ClickListCell(main, IDC_ITEM_LIST, 0, 0));
        HWND entry = m_editor.WaitForWindowWith(IDC_DEVICE_TEXT, HANG_MS);
        ASSERT_TRUE(entry);
        ASSERT_EQ(ControlResult::Ok, SetControlText(entry, IDC_DEVICE_TEXT, L"WL10000"));
        PostKey(FindControl(entry, IDC_DEVICE_TEXT), VK_RETURN);
        std::wstring text;
        HWND box = m_editor.WaitForMessageBox(10000, text);
        ASSERT_TRUE(box);
        EXPECT_EQ(EditorString(IDS_ITEM_PAST_ADDRESS_LIMIT, japanese), text);
        EXPECT_TRUE(SaveWindowImage(box, japanese ? L"wordbank_address_limit_jpn.png" : L"wordbank_address_limit_enu.png"));
        PressMessageBoxButton(box, IDOK);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, HANG_MS));
        EXPECT_TRUE(IsWindow(entry)) << "the entry stays open for the correction";
        ASSERT_EQ(ControlResult::Ok, ClickButton(entry, IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(entry) && IsWindowEnabled(main); }, HANG_MS));
        const auto rows = ListRows(main, 1);
        EXPECT_TRUE(rows.empty() || rows[0].empty() || rows[0][0].empty()) << "no item was made";
        m_editor.Close();
    }
}

// The main window with two sheets in each language, left as pictures in
// the build folder for a person to look at.
TEST_F(WordBankEndToEnd, MainWindowPictures)
{
    ASSERT_TRUE(StartDisplay(Image()));
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        HWND main = StartEditorIn(japanese);
        ASSERT_TRUE(main);
        AddSheet(m_editor, main, L"7", japanese ? L"\u30B7\u30FC\u30C8 7" : L"Sheet 7");
        BuildSheet(main);
        EXPECT_EQ(L"", m_editor.Transfer(main, true));
        std::wstring caption;
        GetControlText(FindControl(main, IDC_READ_SHEET), caption);
        EXPECT_EQ(japanese, std::any_of(caption.begin(), caption.end(), [](wchar_t c) { return c > 0x7F; }))
            << "the Read button's text comes from the library of the language";
        EXPECT_TRUE(SaveWindowImage(main, japanese ? L"wordbank_main_jpn.png" : L"wordbank_main_enu.png"));
        m_editor.Close();
    }
}

}  // namespace
