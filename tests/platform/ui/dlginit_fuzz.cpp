/*
 * Feeds arbitrary bytes to ParseDialogInit, which must return normally whatever they hold.
 */
#include <cstddef>
#include <cstdint>

#include "platform/ui/dlginit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ParseDialogInit(data, size);
    return 0;
}
