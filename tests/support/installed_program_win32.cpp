/*
 * Lays out a program as if installed, writes its registry settings, and runs it. InstallFiles
 * returns the folder that Start expects, and settings and files have to be in place before Start.
 * CProgramProcess holds one process at a time in m_info: the waits look for windows by its process
 * id, and Close, which Start and the destructor also call, ends it and zeroes m_info. A null
 * hProcess therefore means that no process is held.
 */
#include "tests/support/installed_program.h"

#include "tests/support/dvcsamples/dvc_samples.h"
#include "tests/support/program_folder.h"
#include "tests/support/start_process.h"

namespace {

const wchar_t* const SUITE_KEY = L"Software\\Vantrelix\\TARVO_V3";

void SetString(HKEY key, const wchar_t* name, const wchar_t* value)
{
    // The size is in bytes and includes the terminating zero: a value of 3 characters gives (3 +
    // 1) * 2 = 8.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

}  // namespace

void WriteLanguageSettings(const wchar_t* language, const std::vector<const wchar_t*>& installed)
{
    HKEY key = nullptr;
    // Opens the key when it already exists; values not written below stay in it.
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, SUITE_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    SetString(key, L"Language", language);
    const DWORD count = static_cast<DWORD>(installed.size());
    RegSetValueExW(key, L"LangMax", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    // The names count from 1: two languages give LangMax 2, Lang1 and Lang2.
    for (size_t i = 0; i < installed.size(); ++i)
        SetString(key, (L"Lang" + std::to_wstring(i + 1)).c_str(), installed[i]);
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Vantrelix\\TARVO_V3\\Language Environment");
}

fs::path InstallFiles(const fs::path& root, const std::vector<const wchar_t*>& files)
{
    const fs::path program = root / "program";
    fs::create_directories(program);
    // Without overwrite_existing a second install into the same root would fail on the files
    // already there.
    for (const wchar_t* file : files)
        fs::copy_file(ProgramFolder() / file, program / file, fs::copy_options::overwrite_existing);
    WriteDvcSamples(root / "PLCFiles");
    return program;
}

std::wstring LibraryString(const wchar_t* library, UINT id)
{
    HMODULE module = LoadLibraryExW((ProgramFolder() / library).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    wchar_t text[512] = {};
    // Cut at 511 characters; an id that is not found leaves the zeroed buffer, so the result is
    // empty.
    LoadStringW(module, id, text, 512);
    FreeLibrary(module);
    return text;
}

CProgramProcess::~CProgramProcess()
{
    Close();
}

CProgramProcess::CProgramProcess(const wchar_t* exeName) : m_exeName(exeName) {}

bool CProgramProcess::Start(const fs::path& program, const std::string& displayAddress)
{
    // m_info has room for one process, so an earlier run ends before its handles are overwritten.
    Close();
    // Set before the start, because a child gets its environment when it is created.
    SetEnvironmentVariableA("ZD_DISPLAY", displayAddress.c_str());
    SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "300");
    // The quotes keep a path with spaces together as the program name. The string is a local,
    // writable one because CreateProcessW may change the command line it is given.
    std::wstring commandLine = L"\"" + (program / m_exeName).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return StartProcess(nullptr, commandLine.data(), FALSE, 0, program.c_str(), startup, m_info) != 0;
}

HWND CProgramProcess::WaitForWindowWith(int controlId, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // Each poll overwrites found, so after a timeout it holds the null of the last search.
            found = FindVisibleTopWindow(m_info.dwProcessId,
                                         [&](HWND window) { return GetDlgItem(window, controlId) != nullptr; });
            return found != nullptr;
        },
        timeoutMs, DEFAULT_POLL_MS);
    return found;
}

HWND CProgramProcess::WaitForMessageBox(DWORD timeoutMs, std::wstring& text)
{
    HWND found = nullptr;
    const auto isBox = [](HWND window) { return IsMessageBox(window); };
    if (!WaitUntil([&] { return (found = FindVisibleTopWindow(m_info.dwProcessId, isBox)) != nullptr; }, timeoutMs,
                   DEFAULT_POLL_MS))
        return nullptr;
    wchar_t buffer[1024] = {};
    // WM_GETTEXT is sent because GetWindowTextW does not read a control of another process. At
    // most 1023 characters fit.
    SendMessageW(GetDlgItem(found, 0xFFFF), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    text = buffer;
    return found;
}

bool CProgramProcess::WaitForExit(DWORD timeoutMs)
{
    // A timeout of 0 only asks whether the process has ended; without a process the answer is
    // false.
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD CProgramProcess::ExitCode() const
{
    // Also the answer when no process is held, so the code has to be read before Close drops the
    // handle.
    DWORD code = STILL_ACTIVE;
    if (m_info.hProcess)
        GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

void CProgramProcess::Close()
{
    if (!m_info.hProcess)
        return;
    if (WaitForSingleObject(m_info.hProcess, 0) != WAIT_OBJECT_0) {
        // WM_CLOSE is posted, not sent, so a window that is busy cannot block this loop. Hidden
        // top-level windows get it too.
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
            // TerminateProcess returns before the process is gone, hence the second wait.
            WaitForSingleObject(m_info.hProcess, 20000);
        }
    }
    CloseHandle(m_info.hProcess);
    CloseHandle(m_info.hThread);
    m_info = {};
}
