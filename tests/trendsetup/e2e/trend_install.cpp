#include "trend_install.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "plcinfo/sysfile/plc_file_lookup.h"
#include "plcinfo/devices/plc_info.h"
#include "plcinfo/sysfile/system_sample.h"
#include "tests/dvcsamples/dvc_samples.h"
#include "shell/app/plc_file_list.h"
#include "trendsetup/trendsetup_settings.h"
#include "trendsetup/read_command.h"

namespace {

const wchar_t* const kSuiteKey = L"Software\\Vantrelix\\TARVO_V3";
const wchar_t* const kFiles[] = {L"TrendSetup_V3.exe", L"QzZorUserIF.dll", L"QzTqWin.dll",
                                 L"QzTqWinEnu.dll",    L"QzTqWinJpn.dll",  L"QzZorLnSet.dll",
                                 L"RES_TRD_ENU.dll",   L"RES_TRD_JPN.dll"};
// The PLC type of the sample file whose DM device holds the buffers.
constexpr BYTE kLinkPlcType = 1;
constexpr BYTE kDmCode = 0x10;

fs::path TestProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

void SetString(HKEY key, const wchar_t* name, const wchar_t* value)
{
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

// The PLC-file lookups of the test process, for the system-file writer.
class SampleLookup : public IPlcFileLookup {
public:
    SampleLookup(const fs::path& programFolder, BYTE model) : m_family(ModelFamilyOf(model))
    {
        BYTE defaultType = 0;
        m_list.Load(CString(programFolder.wstring() + L"\\"), 0, defaultType, kTrendSetupSettings.readPlcFileHeader);
        m_defaultType = defaultType;
    }
    CString FindPlcFilePath(BYTE type, BYTE model) const override { return m_list.FindPlcFilePath(type, model); }
    CString FindPlcFileName(BYTE type, BYTE model) const override { return m_list.FindPlcFileName(type, model); }
    BYTE ResolvePlcTypeAlias(BYTE code) const override { return m_list.ResolvePlcTypeAlias(code); }
    bool FindPlcTypeByOptionByte(BYTE code, BYTE& type) const override
    {
        return m_list.FindPlcTypeByOptionByte(code, type);
    }
    CString FormatErrorMessage(int code) const override { return CString(std::to_wstring(code)); }
    BYTE TextCharset() const override { return 1; }
    BYTE DefaultPlcType() const override { return m_defaultType; }
    BYTE ModelFamily() const override { return m_family; }
    void ShowMessage(const CString&) override {}
    void ShowMessageId(UINT) override {}

private:
    CPlcFileList m_list;
    BYTE m_defaultType = 0;
    BYTE m_family;
};

}  // namespace

void WriteLanguageSettings(const wchar_t* language, const std::vector<const wchar_t*>& installed)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSuiteKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    SetString(key, L"Language", language);
    const DWORD count = static_cast<DWORD>(installed.size());
    RegSetValueExW(key, L"LangMax", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    for (size_t i = 0; i < installed.size(); ++i)
        SetString(key, (L"Lang" + std::to_wstring(i + 1)).c_str(), installed[i]);
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Vantrelix\\TARVO_V3\\Language Environment");
}

fs::path InstallProgram(const fs::path& root)
{
    const fs::path program = root / "program";
    fs::create_directories(program);
    for (const wchar_t* file : kFiles)
        fs::copy_file(TestProgramFolder() / file, program / file, fs::copy_options::overwrite_existing);
    WriteDvcSamples(root / "PLCFiles");
    return program;
}

std::wstring EnglishString(UINT id)
{
    HMODULE library = LoadLibraryExW((TestProgramFolder() / L"RES_TRD_ENU.dll").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
    wchar_t text[512] = {};
    LoadStringW(library, id, text, 512);
    FreeLibrary(library);
    return text;
}

std::vector<std::uint8_t> BuildSystemFile(const fs::path& program, BYTE model, BYTE dataType,
                                           BYTE channelCount, int address)
{
    SampleLookup lookup(program, model);
    SetPlcFileLookup(&lookup);
    CPlcInfo unit0;
    unit0.LoadDeviceTable(kLinkPlcType, model, lookup.FindPlcFilePath(kLinkPlcType, model).c_str(),
                          lookup.FindPlcFileName(kLinkPlcType, model).c_str());
    SampleSystemFile sample;
    sample.modelCode = model;
    sample.dataType = dataType;
    sample.channelCount = channelCount;
    sample.bufferDeviceCode = kDmCode;
    sample.bufferAddress = address;

    const fs::path file = program / L"sample_system.bin";
    std::vector<std::uint8_t> bytes;
    if (WriteSampleSystemFile(CString(file.wstring()), unit0, sample) == 0) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(file);
    SetPlcFileLookup(nullptr);
    return bytes;
}

void PutSamplingBuffer(DisplayImage& image, unsigned address, const char* magic, WORD setting,
                       const std::vector<std::vector<WORD>>& records, WORD newest)
{
    for (unsigned i = 0; i < 4; ++i)
        image.wordMemory[address + i] =
            static_cast<WORD>((static_cast<BYTE>(magic[2 * i]) << 8) | static_cast<BYTE>(magic[2 * i + 1]));
    image.wordMemory[address + 4] = setting;
    image.wordMemory[address + 6] = static_cast<WORD>(records.size());
    image.wordMemory[address + 7] = newest;
    unsigned at = address + 8;
    for (const auto& record : records)
        for (WORD word : record)
            image.wordMemory[at++] = word;
}

RunningProgram::~RunningProgram()
{
    Close();
}

bool RunningProgram::Start(const fs::path& program, const std::string& displayAddress)
{
    Close();
    SetEnvironmentVariableA("ZD_DISPLAY", displayAddress.c_str());
    SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "300");
    std::wstring commandLine = L"\"" + (program / L"TrendSetup_V3.exe").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, program.c_str(),
                          &startup, &m_info) != 0;
}

HWND RunningProgram::WaitForWindowWith(int controlId, DWORD timeoutMs)
{
    struct Search {
        DWORD pid;
        int id;
        HWND found;
    };
    const DWORD start = GetTickCount();
    do {
        Search search = {m_info.dwProcessId, controlId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                if (pid == s->pid && IsWindowVisible(window) && GetDlgItem(window, s->id)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

HWND RunningProgram::WaitForMessageBox(DWORD timeoutMs, std::wstring& text)
{
    struct Search {
        DWORD pid;
        HWND found;
    };
    const DWORD start = GetTickCount();
    do {
        Search search = {m_info.dwProcessId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                wchar_t className[16] = {};
                GetClassNameW(window, className, 16);
                // Message boxes have the message text as control 0xFFFF and
                // one or more buttons; the program's dialogs have the id
                // of their first own control.
                if (pid == s->pid && IsWindowVisible(window) && wcscmp(className, L"#32770") == 0 &&
                    GetDlgItem(window, 0xFFFF) && GetDlgItem(window, IDOK) && !GetDlgItem(window, 1000) &&
                    !GetDlgItem(window, 1100) && !GetDlgItem(window, 1200) && !GetDlgItem(window, 1400)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            wchar_t buffer[1024] = {};
            SendMessageW(GetDlgItem(search.found, 0xFFFF), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
            text = buffer;
            return search.found;
        }
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

bool RunningProgram::WaitForExit(DWORD timeoutMs)
{
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

void RunningProgram::Close()
{
    if (!m_info.hProcess)
        return;
    if (WaitForSingleObject(m_info.hProcess, 0) != WAIT_OBJECT_0) {
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                if (pid == static_cast<DWORD>(param))
                    PostMessageW(window, WM_CLOSE, 0, 0);
                return TRUE;
            },
            static_cast<LPARAM>(m_info.dwProcessId));
        // Gone for good before the next start, which would otherwise meet
        // this instance's mutex and only bring this window forward.
        if (WaitForSingleObject(m_info.hProcess, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(m_info.hProcess, 1);
            WaitForSingleObject(m_info.hProcess, 20000);
        }
    }
    CloseHandle(m_info.hProcess);
    CloseHandle(m_info.hThread);
    m_info = {};
}
