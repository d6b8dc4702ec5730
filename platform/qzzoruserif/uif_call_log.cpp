#include "platform/qzzoruserif/uif_call_log.h"

#include <windows.h>

#include <cstdio>

namespace uif {

void LogCall(int ordinal, const char* name, long result)
{
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("ZD_UIF_LOG", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    // Opened per line so a test can read the log while the library runs.
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%d %s %ld\n", ordinal, name, result);
        std::fclose(file);
    }
}

} // namespace uif
