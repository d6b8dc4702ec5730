// The load configuration of the i686 library. On 32-bit Windows an exception
// frame's handler is called only when the image that holds it vouches for it
// in the SafeSEH table of its load configuration; an image without one is
// marked "no handlers" by the linker, and the system then refuses every
// handler in it, so a thrown exception would end the process instead of
// reaching the caller's catch. The run-time library that normally brings
// this record is not linked, so the library brings its own. The linker
// fills in the table of handlers and its count.
#include <stdint.h>

extern "C" {
// Defined by the linker: the handler table and, as the address of the
// second symbol, the number of its entries.
extern const void* const __safe_se_handler_table[];
extern const char __safe_se_handler_count;
}

namespace {

// The 32-bit load configuration up to the handler table's count: the part
// the system reads to check handlers.
struct LoadConfiguration32 {
    uint32_t size;
    uint32_t timeDateStamp;
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t globalFlagsClear;
    uint32_t globalFlagsSet;
    uint32_t criticalSectionDefaultTimeout;
    uint32_t deCommitFreeBlockThreshold;
    uint32_t deCommitTotalFreeThreshold;
    uint32_t lockPrefixTable;
    uint32_t maximumAllocationSize;
    uint32_t virtualMemoryThreshold;
    uint32_t processHeapFlags;
    uint32_t processAffinityMask;
    uint16_t csdVersion;
    uint16_t dependentLoadFlags;
    uint32_t editList;
    uint32_t securityCookie;
    const void* const* seHandlerTable;
    // A count, written by the linker as the value of an absolute symbol.
    const void* seHandlerCount;
};

static_assert(sizeof(void*) == 4, "the 32-bit record is for the i686 library only");
static_assert(sizeof(LoadConfiguration32) == 72);

}  // namespace

// Found by the linker under this name.
extern "C" const LoadConfiguration32 _load_config_used = {
    .size = sizeof(LoadConfiguration32),
    .seHandlerTable = __safe_se_handler_table,
    .seHandlerCount = &__safe_se_handler_count,
};
