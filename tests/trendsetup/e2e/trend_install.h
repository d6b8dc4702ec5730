// The end-to-end tests' installation of TrendSetup_V3: the program and its
// libraries copied into a folder of their own, the sample PLC files beside
// it, the suite's registry settings, a simulated display on a fixed port,
// and the program started and found as a user would see it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/installed_program.h"
#include "simulation/display/display_image.h"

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

// TrendSetup_V3 started from its installation.
class CRunningProgram : public CProgramProcess {
public:
    CRunningProgram() : CProgramProcess(L"TrendSetup_V3.exe") {}
};
