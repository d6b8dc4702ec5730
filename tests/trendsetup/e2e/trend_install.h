// The end-to-end tests' installation of TrendSetup_V3: the program and its
// libraries copied into a folder of their own, the sample PLC files beside
// it, the suite's registry settings, a simulated display on a fixed port,
// and the program started and found as a user would see it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/displaysim/display_image.h"

namespace fs = std::filesystem;

// The registry settings the installer writes: the suite language and the
// installed languages.
void WriteLanguageSettings(const wchar_t* language, const std::vector<const wchar_t*>& installed);

// A program folder below `root` with the program, its libraries and the
// PLCFiles folder beside it.
fs::path InstallProgram(const fs::path& root);

// A string of the English language library.
std::wstring EnglishString(UINT id);

// A display system file with one sampling setting (number 0) whose buffer
// is the PLC-unit device DM at `address`, for `model`, written by the
// project's own writer with the sample PLC files beside `program`.
std::vector<std::uint8_t> BuildSystemFile(const fs::path& program, BYTE model, BYTE dataType, BYTE channelCount,
                                           int address);

// The sampling buffer words: header (magic by model) and the records.
void PutSamplingBuffer(DisplayImage& image, unsigned address, const char* magic, WORD setting,
                       const std::vector<std::vector<WORD>>& records, WORD newest);

class RunningProgram {
public:
    RunningProgram() = default;
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Start(const fs::path& program, const std::string& displayAddress);
    // The program's visible top-level window that has control `id`.
    HWND WaitForWindowWith(int controlId, DWORD timeoutMs);
    // A message box of the program (a system dialog with a message text
    // that is not one of the program's own dialogs): its window and text.
    HWND WaitForMessageBox(DWORD timeoutMs, std::wstring& text);
    // True when the process ended within the time.
    bool WaitForExit(DWORD timeoutMs);
    DWORD ProcessId() const { return m_info.dwProcessId; }
    void Close();

private:
    PROCESS_INFORMATION m_info = {};
};
