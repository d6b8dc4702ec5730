// Feeds arbitrary bytes to the display's request parsers, as frame and as
// text, on a basic and an extended model.
#include "simulation/display/simulated_display.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const std::uint8_t model : {0x00, 0x31}) {
        DisplayImage image;
        image.modelCode = model;
        image.systemFile.assign(40, 1);
        image.blockSize = 16;
        image.entries = {{0, 1, 0, {1, 2, 3, 4, 5}, 0, {'A'}}};
        CDisplayResponder display(image);
        display.AnswerFrame(data, size);
        display.AnswerText(std::string(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
