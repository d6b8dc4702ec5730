// trenddemo <folder> [records channels]: installs TrendSetup_V3 for the
// demo into <folder> (program, libraries, sample PLC files, the suite's
// language settings) and writes <folder>\display.img, a display whose
// system file comes from the project's writer and whose sampling buffer
// holds four channels (or as many as asked) in a ring that has wrapped.
#include <cstdio>
#include <vector>

#include "trend_install.h"

namespace {

constexpr BYTE MODEL = 0x10;
constexpr BYTE DATA_TYPE = 1;  // one signed-decimal word a value
constexpr int BUFFER_ADDRESS = 2000;
constexpr WORD NEWEST = 4;

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: trenddemo <folder> [records channels]\n");
        return 2;
    }
    const int records = argc == 4 ? _wtoi(argv[2]) : 12;
    const int channels = argc == 4 ? _wtoi(argv[3]) : 4;
    if (records < 1 || records > 65535 || channels < 1 || channels > 8) {
        std::fprintf(stderr, "trenddemo: 1..65535 records of 1..8 channels\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path program = InstallProgram(root);
    WriteLanguageSettings(L"English", {L"English", L"Japanese"});

    DisplayImage image;
    image.modelCode = MODEL;
    image.blockSize = 256;
    image.systemFile = BuildSystemFile(program, MODEL, DATA_TYPE, static_cast<BYTE>(channels), BUFFER_ADDRESS);
    if (image.systemFile.empty()) {
        std::fprintf(stderr, "trenddemo: the system file could not be written\n");
        return 1;
    }
    // A temperature, a pressure, a counter and a level, sampled in turn;
    // record k was sampled at step (k + RECORDS - NEWEST - 1) % RECORDS.
    std::vector<std::vector<WORD>> ring;
    for (int k = 0; k < records; ++k) {
        const int step = (k + records - NEWEST - 1) % records;
        const WORD values[8] = {static_cast<WORD>(200 + 3 * step), static_cast<WORD>(1013 - step % 100),
                                static_cast<WORD>(100 * step), static_cast<WORD>(step % 2 ? 75 : 80),
                                static_cast<WORD>(step), static_cast<WORD>(step * 7), static_cast<WORD>(500),
                                static_cast<WORD>(step % 60)};
        ring.emplace_back(values, values + channels);
    }
    PutSamplingBuffer(image, BUFFER_ADDRESS, "trendset", 0, ring, NEWEST);
    const fs::path imagePath = root / L"display.img";
    if (!SaveDisplayImageFile(imagePath.string(), image)) {
        std::fprintf(stderr, "trenddemo: cannot write %ls\n", imagePath.c_str());
        return 1;
    }
    std::printf("%ls\n", program.c_str());
    return 0;
}
