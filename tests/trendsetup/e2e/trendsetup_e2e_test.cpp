// TrendSetup_V3 as a user runs it, against the simulated display, under
// Wine: start-up, Read, the list, Save as CSV in both heading sets, the
// read command's failures, and the start-up rules.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/qzzorlnset/qzzorlnset_resource.h"
#include "tests/support/dvcsamples/dvc_samples.h"
#include "tests/support/display_sim_process.h"
#include "tests/support/sysfile_builder.h"
#include "tools/automation/remote_control.h"
#include "tools/automation/window_capture.h"
#include "trend_install.h"
#include "trendsetup/resource.h"

namespace {

// Controls of the save dialog of the system: the file name box (a combo box
// or an edit, by the dialog's version) and its Save button.
constexpr int FILE_NAME_COMBO = 0x47C;
constexpr int FILE_NAME_EDIT = 0x480;
constexpr DWORD START_TIMEOUT_MS = HANG_MS;
constexpr DWORD READ_TIMEOUT_MS = HANG_MS;

std::string Narrow932(const std::wstring& text)
{
    const int size = WideCharToMultiByte(932, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(932, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring Formatted(UINT id, int value)
{
    wchar_t text[256];
    swprintf(text, 256, EnglishString(id).c_str(), value);
    return text;
}

std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TrendSetupEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        m_root = fs::temp_directory_path() / ("zd_trend_e2e_" + std::to_string(std::random_device{}()));
        m_programFolder = InstallProgram(m_root);
        m_port = 40000 + static_cast<int>(std::random_device{}() % 20000);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    void SetUp() override { WriteLanguageSettings(L"English", {L"English", L"Japanese"}); }

    bool StartDisplay(const DisplayImage& image)
    {
        m_display.Stop();
        return m_display.Start(image, {"--port", std::to_string(m_port)});
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Starts the display with `image` and the program against it: the
    // program's main window, or null.
    HWND StartProgramOn(const DisplayImage& image)
    {
        if (!StartDisplay(image) || !program.Start(m_programFolder, Address()))
            return nullptr;
        return program.WaitForWindowWith(IDC_READ, START_TIMEOUT_MS);
    }

    // Reads with the program and waits until the transfer has ended: the
    // main window is enabled again.
    void Read(HWND main)
    {
        ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_READ));
        const DWORD start = GetTickCount();
        Sleep(200);
        std::wstring text;
        while (!IsWindowEnabled(main) && GetTickCount() - start < READ_TIMEOUT_MS) {
            if (HWND box = program.WaitForMessageBox(50, text)) {
                ADD_FAILURE() << "message: " << Narrow932(text);
                PressMessageBoxButton(box, IDOK);
            }
        }
    }

    // Reads with the program: the list's rows, none when the list cannot be
    // read.
    using Rows = std::vector<std::vector<std::wstring>>;
    Rows ReadRows(HWND main)
    {
        Read(main);
        Rows rows;
        if (!ReadListView(FindControl(main, IDC_SAMPLE_LIST), rows)) {
            ADD_FAILURE() << "the list cannot be read";
            rows.clear();
        }
        return rows;
    }

    // Saves the list through the save dialog into `path`.
    void Save(HWND main, const fs::path& path)
    {
        ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_SAVE_CSV));
        HWND dialog = WaitForTopWindow(EnglishString(IDS_CSV_SAVE_TITLE), HANG_MS);
        ASSERT_TRUE(dialog) << "save dialog";
        const int nameBox = FindControl(dialog, FILE_NAME_COMBO) ? FILE_NAME_COMBO : FILE_NAME_EDIT;
        ASSERT_EQ(ControlResult::Ok, SetControlText(dialog, nameBox, path.wstring()));
        ASSERT_EQ(ControlResult::Ok, ClickButton(dialog, IDOK));
        ASSERT_TRUE(WaitForWindowGone(EnglishString(IDS_CSV_SAVE_TITLE), HANG_MS));
        for (int i = 0; i < 100 && !fs::exists(path); ++i)
            Sleep(50);
    }

    void ChooseHeadingSet(HWND main, int option)
    {
        ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_OPTIONS));
        HWND config = nullptr;
        for (int i = 0; i < 200 && !config; ++i) {
            config = program.WaitForWindowWith(IDC_CSV_OPTION1, 50);
        }
        ASSERT_TRUE(config) << "options dialog";
        ASSERT_EQ(ControlResult::Ok, ClickButton(config, option == 1 ? IDC_CSV_OPTION1 : IDC_CSV_OPTION0));
        ASSERT_EQ(ControlResult::Ok, ClickButton(config, IDOK));
        ASSERT_TRUE(WaitUntil(
            [&] { return !IsWindow(config) && IsWindowEnabled(main) && IsWindowEnabled(FindControl(main, IDC_SAVE_CSV)); },
            HANG_MS));
    }

    // The one message box a failure shows: its text, after pressing OK.
    std::wstring TakeMessage(DWORD timeoutMs = HANG_MS)
    {
        std::wstring text;
        HWND box = program.WaitForMessageBox(timeoutMs, text);
        if (!box)
            return L"(no message)";
        PressMessageBoxButton(box, IDOK);
        // Gone before anyone looks for the next one.
        WaitUntil([&] { return !IsWindow(box); }, HANG_MS);
        return text;
    }

    static size_t WorkFilesLeft()
    {
        size_t count = 0;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_programFolder / EnglishString(IDS_WORK_FOLDER), ignored)) {
            (void)entry;
            ++count;
        }
        return count;
    }

    static fs::path m_root;
    static fs::path m_programFolder;
    static int m_port;
    CDisplaySimProcess m_display;
    CRunningProgram program;
};

fs::path TrendSetupEndToEnd::m_root;
fs::path TrendSetupEndToEnd::m_programFolder;
int TrendSetupEndToEnd::m_port = 0;

// A system file in the extended layout (16-byte lead-in, UTF-16 name, long
// device records), which the project's writer does not produce: every device
// is DM of the sample PLC file, and sampling setting 0 has its buffer at DM
// `address`.
std::vector<std::uint8_t> BuildExtendedSystemFile(BYTE model, BYTE dataType, BYTE channelCount, unsigned address)
{
    constexpr std::uint8_t LINK_PLC_TYPE = 1;
    constexpr std::uint8_t DM_CODE = 0x10;
    const auto dm = [](unsigned word) { return LongRecord(0, 0, DM_CODE, word); };
    SysFile file;
    file.header.extended = true;
    file.header.version = 1046;
    file.header.namePart = Utf16Name(1, u"Sample");
    file.header.plcType = LINK_PLC_TYPE;
    file.header.modelCode = model;

    SysLongBlock system;
    system.systemDevice1 = dm(0);
    system.systemDevice2 = dm(1);
    system.extendedByte = true;
    system.table1Byte = 0; // both device tables present
    system.table2Mode = 1;
    for (unsigned i = 0; i < 6; ++i) {
        system.table1.push_back({dm(10 + i), 0});
        system.table2.push_back({dm(20 + i), 0});
    }
    system.optionDeviceMode = 1;
    system.optionDevice = dm(3);
    system.auxDeviceFlag = 1;
    system.auxDevice = dm(4);
    file.systemBlock = system.Build();

    SysAuxBlock aux;
    aux.empty = true;
    file.auxBlock = aux.Build(true, false);

    SysSamplingBlock sampling;
    sampling.enable = 0x81; // the sampling device and setting 0
    sampling.samplingDevice = dm(5);
    SysSamplingEntry entry;
    entry.namePart = AnsiName(1, "Trend 1");
    entry.channelCount = channelCount;
    entry.channelDevice = dm(6);
    entry.dataType = dataType;
    entry.trigger = {0, 0};
    entry.bufferDevice = dm(address);
    sampling.entries.push_back(entry);
    file.samplingBlock = sampling.Build(true);
    return file.Build();
}

// Three channels of two-word BCD values; the ring of 7 records has wrapped
// and its newest record is 2, so rows run 3..6, 0..2.
struct ModelCase {
    BYTE model;
    const char* magic;
    bool extendedFile; // built byte by byte: the writer has no extended layout
};

std::vector<std::vector<WORD>> BcdRecords(std::vector<std::vector<std::string>>& texts)
{
    std::vector<std::vector<WORD>> records;
    texts.clear();
    for (int r = 0; r < 7; ++r) {
        std::vector<WORD> record;
        std::vector<std::string> row;
        for (int ch = 0; ch < 3; ++ch) {
            // The value as decimal digits, written as BCD words.
            const unsigned value = 1000u * r + 7u * ch + (ch == 2 ? 1234500u : 0u);
            char digits[16];
            snprintf(digits, sizeof digits, "%08u", value);
            const WORD high = static_cast<WORD>(strtoul(std::string(digits, 4).c_str(), nullptr, 16));
            const WORD low = static_cast<WORD>(strtoul(std::string(digits + 4, 4).c_str(), nullptr, 16));
            record.push_back(low);
            record.push_back(high);
            row.push_back(std::to_string(value));
        }
        records.push_back(record);
        texts.push_back(row);
    }
    return records;
}

TEST_F(TrendSetupEndToEnd, ReadListAndSaveForEachModelKind)
{
    const ModelCase cases[] = {
        {0x10, "trendset", false},  // basic command set, text as written
        {0x6B, "rtnesdte", false},  // text bytes swapped
        {0x31, "rtnesdte", true},   // extended command set: upload 0x82, extended file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model 0x" << std::hex << int(c.model));
        std::vector<std::vector<std::string>> texts;
        DisplayImage image;
        image.modelCode = c.model;
        image.blockSize = 64;
        image.systemFile = c.extendedFile ? BuildExtendedSystemFile(c.model, 0x80, 3, 1000)
                                          : BuildSystemFile(m_programFolder, c.model, 0x80, 3, 1000);
        ASSERT_FALSE(image.systemFile.empty());
        PutSamplingBuffer(image, 1000, c.magic, 0, BcdRecords(texts), 2);
        HWND main = StartProgramOn(image);
        ASSERT_TRUE(main);

        const Rows rows = ReadRows(main);
        const int order[] = {3, 4, 5, 6, 0, 1, 2};
        ASSERT_EQ(7u, rows.size());
        for (int row = 0; row < 7; ++row) {
            std::vector<std::wstring> expected = {std::to_wstring(row)};
            for (const auto& text : texts[order[row]])
                expected.emplace_back(text.begin(), text.end());
            EXPECT_EQ(expected, rows[row]) << "row " << row;
        }
        std::wstring count;
        GetControlText(FindControl(main, IDC_RECORD_COUNT), count);
        EXPECT_EQ(Formatted(IDS_RECORD_COUNT, 7), count);

        std::string body;
        for (int row = 0; row < 7; ++row) {
            const auto& t = texts[order[row]];
            body += t[0] + "," + t[1] + "," + t[2] + "\n";
        }
        const fs::path plain = m_root / ("plain_" + std::to_string(c.model) + ".csv");
        Save(main, plain);
        EXPECT_EQ(Narrow932(EnglishString(IDS_CSV_HEADING_0) + L"\n" + Formatted(IDS_CSV_CHANNEL_0, 0) + L"," +
                            Formatted(IDS_CSV_CHANNEL_0, 1) + L"," + Formatted(IDS_CSV_CHANNEL_0, 2) + L"\n") +
                      body,
                  ReadFileBytes(plain));

        ChooseHeadingSet(main, 1);
        const fs::path named = m_root / ("named_" + std::to_string(c.model) + ".csv");
        Save(main, named);
        EXPECT_EQ(Narrow932(EnglishString(IDS_CSV_HEADING_1) + L"\n" + Formatted(IDS_CSV_CHANNEL_1, 0) + L"," +
                            Formatted(IDS_CSV_CHANNEL_1, 1) + L"," + Formatted(IDS_CSV_CHANNEL_1, 2) + L"\n") +
                      body,
                  ReadFileBytes(named));
        EXPECT_EQ(0u, WorkFilesLeft());
        program.Close();
    }
}

struct FailureCase {
    const char* name;
    const char* fault;    // control text of the display, or null
    BYTE model;
    const char* magic;
    int comboIndex;
    UINT message;
    bool endSent;
};

// The list asks the program for every cell it shows, so the texts are read
// back through the list's own messages: a short ring and a long one, both
// wrapped, of two one-word decimal channels.
TEST_F(TrendSetupEndToEnd, ListCellsComeBackThroughTheListMessages)
{
    const struct {
        int records;
        WORD newest;
    } cases[] = {{3, 0}, {10000, 4321}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records");
        const auto value = [](int record, int ch) { return static_cast<WORD>(record * 7 + ch * 30001); };
        std::vector<std::vector<WORD>> records;
        for (int r = 0; r < c.records; ++r)
            records.push_back({value(r, 0), value(r, 1)});
        DisplayImage image;
        image.modelCode = 0x10;
        image.blockSize = 64;
        image.systemFile = BuildSystemFile(m_programFolder, 0x10, 1, 2, 1000);
        ASSERT_FALSE(image.systemFile.empty());
        PutSamplingBuffer(image, 1000, "trendset", 0, records, c.newest);
        HWND main = StartProgramOn(image);
        ASSERT_TRUE(main);

        const Rows rows = ReadRows(main);
        ASSERT_EQ(static_cast<size_t>(c.records), rows.size());
        for (int row = 0; row < c.records; ++row) {
            const int record = (c.newest + 1 + row) % c.records;
            const std::vector<std::wstring> expected = {std::to_wstring(row), std::to_wstring(value(record, 0)),
                                                        std::to_wstring(value(record, 1))};
            ASSERT_EQ(expected, rows[row]) << "row " << row;
        }
        std::wstring count;
        GetControlText(FindControl(main, IDC_RECORD_COUNT), count);
        EXPECT_EQ(Formatted(IDS_RECORD_COUNT, c.records), count);
        program.Close();
    }
}

TEST_F(TrendSetupEndToEnd, EachReadFailureShowsOneMessage)
{
    const FailureCase cases[] = {
        {"no answer to the display information", "fault no-answer,command=0x12", 0x10, "trendset", 0,
         IDS_ERR_COMMUNICATION, false},
        {"upload refused with status 23", "fault status=23,command=0x01", 0x10, "trendset", 0, IDS_ERR_STATUS_23,
         true},
        {"no answer during the upload", "fault no-answer,command=0x01", 0x10, "trendset", 0, IDS_ERR_COMMUNICATION,
         false},
        {"unsupported model", nullptr, 0x05, "trendset", 0, IDS_ERR_MODEL, true},
        {"setting not in the system file", nullptr, 0x10, "trendset", 3, IDS_ERR_NO_SETTING, true},
        {"wrong magic", nullptr, 0x10, "rtnesdte", 0, IDS_ERR_COMMUNICATION, true},
        {"text reply with a bad check", "fault bad-check,command=text", 0x10, "trendset", 0, IDS_ERR_COMMUNICATION,
         true},
    };
    std::vector<std::vector<std::string>> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayImage image;
        image.modelCode = c.model;
        image.systemFile = BuildSystemFile(m_programFolder, 0x10, 0x80, 3, 1000);
        PutSamplingBuffer(image, 1000, c.magic, 0, BcdRecords(texts), 2);
        ASSERT_TRUE(StartDisplay(image));
        if (c.fault) {
            ASSERT_EQ("ok", m_display.Control(c.fault));
        }
        ASSERT_TRUE(program.Start(m_programFolder, Address()));
        HWND main = program.WaitForWindowWith(IDC_READ, START_TIMEOUT_MS);
        ASSERT_TRUE(main);
        if (c.comboIndex != 0) {
            ASSERT_EQ(ControlResult::Ok, SelectComboItem(main, IDC_SETTING_COMBO, c.comboIndex));
        }

        ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_READ));
        EXPECT_EQ(EnglishString(c.message), TakeMessage());
        std::wstring second;
        EXPECT_FALSE(program.WaitForMessageBox(1500, second)) << "a second message: " << Narrow932(second);
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != 0; }, HANG_MS)) << "the main window is enabled again";
        EXPECT_TRUE(WaitUntil([&] { return program.WaitForWindowWith(IDC_TRANSFER_MESSAGE, 0) == nullptr; }, HANG_MS))
            << "the transfer dialog is closed";
        EXPECT_EQ(c.endSent ? "ok 1" : "ok 0", m_display.Control("count 0x20"));
        EXPECT_FALSE(IsWindowEnabled(FindControl(main, IDC_SAVE_CSV))) << "nothing to save";
        EXPECT_EQ(0u, WorkFilesLeft());
        program.Close();
    }
}

// A PLC information file that is damaged, or that lacks a device the
// display's system file uses: one message that says so (not the display's
// system file), the read stops there, and the window closes on the first
// request.
TEST_F(TrendSetupEndToEnd, DamagedPlcFileShowsOneMessageNamingIt)
{
    DvcSample link = DvcSamples().at(1);
    ASSERT_EQ("ZD_LINK.DVC", link.fileName);
    CDvcBuilder withoutDm = link.builder;
    withoutDm.kinds.erase(withoutDm.kinds.begin());  // DM, the system file's devices
    withoutDm.kinds.back().partnerCode = 0;
    withoutDm.defaults = {{"11", "0"}, {"12", "0"}};

    std::wstring unreadable = EnglishString(IDS_ERR_PLC_FILE_UNREADABLE);
    unreadable = unreadable.substr(0, unreadable.find(L"%s")) + L"ZD_LINK.DVC";
    const struct {
        const char* name;
        const CDvcBuilder& file;
        bool cutInTheTable;  // the header is whole, so the file is listed
        std::wstring messageStart;
    } cases[] = {
        {"damaged", link.builder, true, unreadable},
        {"without the device", withoutDm, false, EnglishString(IDS_ERR_UNKNOWN_DEVICE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = InstallProgram(m_root / c.name);
        DisplayImage image;
        image.modelCode = 0x10;
        image.systemFile = BuildSystemFile(program, 0x10, 0x80, 3, 1000);
        ASSERT_FALSE(image.systemFile.empty());
        const fs::path dvc = program.parent_path() / "PLCFiles" / "ZD_LINK.DVC";
        ASSERT_TRUE(c.file.WriteFile(dvc));
        if (c.cutInTheTable) {
            std::string text;
            {
                std::ifstream in(dvc, std::ios::binary);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            const size_t table = text.find(";<12>");
            ASSERT_NE(std::string::npos, table);
            std::ofstream(dvc, std::ios::binary | std::ios::trunc) << text.substr(0, table + 12);
        }
        ASSERT_TRUE(StartDisplay(image));
        ASSERT_TRUE(this->program.Start(program, Address()));
        HWND main = this->program.WaitForWindowWith(IDC_READ, START_TIMEOUT_MS);
        ASSERT_TRUE(main);

        ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_READ));
        const std::wstring text = TakeMessage();
        EXPECT_EQ(0u, text.rfind(c.messageStart, 0)) << Narrow932(text);

        // Closed as soon as the Read button shows enabled, which is while the
        // session still ends (its pause after the end command): the first
        // request counts, carried out once the read is done.
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(FindControl(main, IDC_READ)) != 0; }, HANG_MS));
        PostMessageW(main, WM_CLOSE, 0, 0);
        const bool closed = this->program.WaitForExit(HANG_MS);
        std::wstring second;
        EXPECT_FALSE(!closed && this->program.WaitForMessageBox(0, second)) << "a second message: " << Narrow932(second);
        EXPECT_TRUE(closed) << "closed on the first request";
        EXPECT_EQ("ok 1", m_display.Control("count 0x20")) << "the session is ended";
        this->program.Close();
    }
}

// Switches the automatic setting on for baud rate and parity in the
// communication-settings dialog.
void SwitchAutomaticSettingOn(CRunningProgram& program, HWND main)
{
    ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_COMM_SETTINGS));
    HWND settings = program.WaitForWindowWith(IDC_AUTO_BAUD, HANG_MS);
    ASSERT_TRUE(settings);
    ASSERT_EQ(ControlResult::Ok, ClickButton(settings, IDC_AUTO_BAUD));
    ASSERT_EQ(ControlResult::Ok, ClickButton(settings, IDC_AUTO_PARITY));
    ASSERT_EQ(ControlResult::Ok, ClickButton(settings, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, HANG_MS));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != 0; }, HANG_MS));
}

// The display answers one candidate only: the read finds it through the
// automatic setting, reads and saves.
TEST_F(TrendSetupEndToEnd, AutomaticSettingConnectsAndReads)
{
    std::vector<std::vector<std::string>> texts;
    DisplayImage image;
    image.modelCode = 0x10;
    image.systemFile = BuildSystemFile(m_programFolder, 0x10, 0x80, 3, 1000);
    PutSamplingBuffer(image, 1000, "trendset", 0, BcdRecords(texts), 2);
    ASSERT_TRUE(StartDisplay(image));
    ASSERT_EQ("ok", m_display.Control("serial 4,8,2"));
    ASSERT_TRUE(program.Start(m_programFolder, Address()));
    HWND main = program.WaitForWindowWith(IDC_READ, START_TIMEOUT_MS);
    ASSERT_TRUE(main);
    SwitchAutomaticSettingOn(program, main);

    const Rows rows = ReadRows(main);
    EXPECT_EQ(7u, rows.size());
    const fs::path saved = m_root / "automatic.csv";
    Save(main, saved);
    EXPECT_FALSE(ReadFileBytes(saved).empty());
    EXPECT_EQ("ok 1", m_display.Control("count 0x20")) << "the session was ended";
    program.Close();
}

// No candidate answers and the user cancels the status dialog: one message,
// and nothing is left open.
TEST_F(TrendSetupEndToEnd, AutomaticSettingCancelledShowsOneMessage)
{
    DisplayImage image;
    image.modelCode = 0x10;
    ASSERT_TRUE(StartDisplay(image));
    ASSERT_EQ("ok", m_display.Control("serial 9,9,9"));
    ASSERT_TRUE(program.Start(m_programFolder, Address()));
    HWND main = program.WaitForWindowWith(IDC_READ, START_TIMEOUT_MS);
    ASSERT_TRUE(main);
    SwitchAutomaticSettingOn(program, main);

    ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_READ));
    HWND dialog = WaitForTopWindow(L"Automatic Connection", HANG_MS);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(ControlResult::Ok, ClickButton(dialog, IDCANCEL));
    EXPECT_EQ(L"The automatic connection setting failed or was cancelled.", TakeMessage());
    std::wstring second;
    EXPECT_FALSE(program.WaitForMessageBox(1500, second)) << "a second message: " << Narrow932(second);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != 0; }, HANG_MS)) << "the main window is enabled again";
    EXPECT_TRUE(WaitUntil([&] { return program.WaitForWindowWith(IDC_TRANSFER_MESSAGE, 0) == nullptr; }, HANG_MS))
        << "the transfer dialog is closed";
    EXPECT_EQ("ok 0", m_display.Control("count 0x12")) << "nothing reached the display";
    EXPECT_EQ(0u, WorkFilesLeft());
    program.Close();
}

TEST_F(TrendSetupEndToEnd, SecondInstanceBringsTheFirstForward)
{
    ASSERT_TRUE(program.Start(m_programFolder, Address()));
    HWND first = program.WaitForWindowWith(IDC_READ, START_TIMEOUT_MS);
    ASSERT_TRUE(first);
    ShowWindow(first, SW_MINIMIZE);
    CRunningProgram second;
    ASSERT_TRUE(second.Start(m_programFolder, Address()));
    EXPECT_TRUE(second.WaitForExit(HANG_MS));
    // Restoring the minimised window shows that the second instance found
    // the first by its window property; which window ends up in the
    // foreground is not checked, as other test programs may share the
    // screen.
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(first); }, HANG_MS)) << "restored";
    EXPECT_TRUE(IsWindow(first));
}

bool HasNonAscii(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c > 0x7F; });
}

// The program in Japanese, on a Japanese system (its entry runs in a Japanese
// locale): the main window, the options dialog and a message box are left as
// pictures in the build folder for a person to look at (the Wine prefix links
// the dialog fonts to a Japanese font).
TEST_F(TrendSetupEndToEnd, JapaneseWindowsAndMessage)
{
    ASSERT_EQ(GetACP(), 932u) << "run in a Japanese locale (LANG=ja_JP.UTF-8)";
    WriteLanguageSettings(L"Japanese", {L"English", L"Japanese"});
    DisplayImage image;
    image.modelCode = 0x05;  // unsupported: the read ends with a message
    image.systemFile = BuildSystemFile(m_programFolder, 0x10, 0x80, 3, 1000);
    HWND main = StartProgramOn(image);
    ASSERT_TRUE(main);
    wchar_t caption[32] = {};
    GetDlgItemTextW(main, IDC_READ, caption, 32);
    EXPECT_TRUE(HasNonAscii(caption));
    // The combo's items are stored in the language's own code page.
    wchar_t setting[32] = {};
    GetDlgItemTextW(main, IDC_SETTING_COMBO, setting, 32);
    EXPECT_STREQ(setting, L"\u30B5\u30F3\u30D7\u30EA\u30F3\u30B0\u8A2D\u5B9A 0");
    EXPECT_TRUE(SaveWindowImage(main, L"trendsetup_main_jpn.png"));

    ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_OPTIONS));
    HWND config = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (config = program.WaitForWindowWith(IDC_CSV_OPTION1, 0)) != nullptr; }, HANG_MS));
    EXPECT_TRUE(SaveWindowImage(config, L"trendsetup_options_jpn.png"));
    ASSERT_EQ(ControlResult::Ok, ClickButton(config, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(config) && IsWindowEnabled(main); }, HANG_MS));

    ASSERT_EQ(ControlResult::Ok, ClickButton(main, IDC_READ));
    std::wstring text;
    HWND box = program.WaitForMessageBox(READ_TIMEOUT_MS, text);
    ASSERT_TRUE(box);
    EXPECT_TRUE(HasNonAscii(text));
    EXPECT_TRUE(SaveWindowImage(box, L"trendsetup_message_jpn.png"));
    PressMessageBoxButton(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != 0; }, HANG_MS));
}

TEST_F(TrendSetupEndToEnd, LanguageFallbackAndStartFailures)
{
    // German is not installed: English loads after it, with the notice.
    WriteLanguageSettings(L"German", {L"English", L"Japanese"});
    ASSERT_TRUE(program.Start(m_programFolder, Address()));
    EXPECT_EQ(L"Can't find resource file for specified language.", TakeMessage(START_TIMEOUT_MS));
    EXPECT_TRUE(program.WaitForWindowWith(IDC_READ, START_TIMEOUT_MS));
    program.Close();

    // Nothing installed: no library after 13 tries.
    WriteLanguageSettings(L"English", {});
    ASSERT_TRUE(program.Start(m_programFolder, Address()));
    EXPECT_EQ(L"Resource file cannot be read.", TakeMessage(START_TIMEOUT_MS));
    EXPECT_TRUE(program.WaitForExit(HANG_MS));

    // The work folder cannot be made: a file stands in its place.
    WriteLanguageSettings(L"English", {L"English"});
    const fs::path blocker = m_programFolder / EnglishString(IDS_WORK_FOLDER);
    std::error_code ignored;
    fs::remove_all(blocker, ignored);
    std::ofstream(blocker) << "in the way";
    ASSERT_TRUE(program.Start(m_programFolder, Address()));
    EXPECT_EQ(EnglishString(IDS_ERR_WORK_FOLDER), TakeMessage(START_TIMEOUT_MS));
    EXPECT_TRUE(program.WaitForExit(HANG_MS));
    fs::remove(blocker, ignored);
}

}  // namespace
