// The sample PLC information files that the demo and the end-to-end tests
// put into a PLCFiles folder. Each is built by the test-side builder; the
// dvcsamples program writes them into a folder named on its command line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/dvc_builder.h"

struct DvcSample {
    std::string fileName;
    CDvcBuilder builder;
};

// In file-name order:
//   ZD_DISPLAY.DVC  PLC type 24 (0x18), the display's internal devices,
//                   version 0x200 so that the memory editor's older loader
//                   reads it as the shared one does; common word kinds WD
//                   (0xA6, decimal), WH (0xA7, hexadecimal), WS (hidden), WL
//                   (past address 9999) and the word kind WN that is not common
//   ZD_LINK.DVC     PLC type 1, version 0x201, lists display model 0x6B
//   ZD_SERIAL.DVC   PLC type 16 (0x10), version 0x203, with PB and S
//                   prefixes and model blocks for 0x31 and series 2
// Every file lists every display model code from 0x01 to 0xFE.
std::vector<DvcSample> DvcSamples();

// Writes every sample into `folder` (created when missing); false when a
// file cannot be written.
bool WriteDvcSamples(const std::filesystem::path& folder);
