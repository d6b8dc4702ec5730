// trenddemo <folder>: installs TrendSetup_V3 for the demo into <folder>
// (program, libraries, sample PLC files, the suite's language settings)
// and writes <folder>\display.img, a display whose system file comes from
// the project's writer and whose sampling buffer holds four channels in a
// ring that has wrapped.
#include <cstdio>
#include <vector>

#include "trend_install.h"

namespace {

constexpr BYTE kModel = 0x10;
constexpr BYTE kDataType = 1;  // one signed-decimal word a value
constexpr BYTE kChannels = 4;
constexpr int kBufferAddress = 2000;
constexpr int kRecords = 12;
constexpr WORD kNewest = 4;

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: trenddemo <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path program = InstallProgram(root);
    WriteLanguageSettings(L"English", {L"English", L"Japanese"});

    DisplayImage image;
    image.modelCode = kModel;
    image.blockSize = 256;
    image.systemFile = BuildSystemFile(program, kModel, kDataType, kChannels, kBufferAddress);
    if (image.systemFile.empty()) {
        std::fprintf(stderr, "trenddemo: the system file could not be written\n");
        return 1;
    }
    // A temperature, a pressure, a counter and a level, sampled in turn;
    // record k was sampled at step (k + kRecords - kNewest - 1) % kRecords.
    std::vector<std::vector<WORD>> records;
    for (int k = 0; k < kRecords; ++k) {
        const int step = (k + kRecords - kNewest - 1) % kRecords;
        records.push_back({static_cast<WORD>(200 + 3 * step), static_cast<WORD>(1013 - step),
                           static_cast<WORD>(100 * step), static_cast<WORD>(step % 2 ? 75 : 80)});
    }
    PutSamplingBuffer(image, kBufferAddress, "trendset", 0, records, kNewest);
    const fs::path imagePath = root / L"display.img";
    if (!SaveDisplayImageFile(imagePath.string(), image)) {
        std::fprintf(stderr, "trenddemo: cannot write %ls\n", imagePath.c_str());
        return 1;
    }
    std::printf("%ls\n", program.c_str());
    return 0;
}
