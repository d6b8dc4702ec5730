// Installing a program of the suite for the end-to-end tests and the demo:
// its files copied into a folder of their own with the sample PLC files
// beside it, the suite's language settings, and the program started and
// found as a user would see it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/automation/remote_control.h"

namespace fs = std::filesystem;

// The bound of a wait for something a program does (a window, a message, a
// transfer's end, its exit): long enough that on a loaded machine only a
// hang runs past it. Waits that show something does not happen use short
// bounds of their own: a slow machine can only make those pass.
constexpr DWORD HANG_MS = 60000;

// The registry settings the installer writes: the suite language and the
// installed languages.
void WriteLanguageSettings(const wchar_t* language, const std::vector<const wchar_t*>& installed);

// A program folder below `root` holding `files` from the build, with the
// sample PLC files in the PLCFiles folder beside it.
fs::path InstallFiles(const fs::path& root, const std::vector<const wchar_t*>& files);

// A string of a language library of the build, read as a data file.
std::wstring LibraryString(const wchar_t* library, UINT id);

// One run of an installed program.
class CProgramProcess {
public:
    explicit CProgramProcess(const wchar_t* exeName);
    ~CProgramProcess();
    CProgramProcess(const CProgramProcess&) = delete;
    CProgramProcess& operator=(const CProgramProcess&) = delete;

    // Starts the program in its folder, talking to the display at
    // `displayAddress`.
    bool Start(const fs::path& program, const std::string& displayAddress);
    // The program's visible top-level window that has control `id`.
    HWND WaitForWindowWith(int controlId, DWORD timeoutMs);
    // A message box of the program (IsMessageBox): its window and text.
    HWND WaitForMessageBox(DWORD timeoutMs, std::wstring& text);
    // True when the process ended within the time.
    bool WaitForExit(DWORD timeoutMs);
    // The exit code of an ended process (STILL_ACTIVE while it runs).
    DWORD ExitCode() const;
    DWORD ProcessId() const { return m_info.dwProcessId; }
    void Close();

private:
    const wchar_t* m_exeName;
    PROCESS_INFORMATION m_info = {};
};
