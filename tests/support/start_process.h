// Starting a process from a test. Wine now and then loses a new process
// while it starts, before any of the program has run: CreateProcess then
// fails with ERROR_INTERNAL_ERROR. That start is tried once more; any
// failure is reported on the test's error output with its reason.
#pragma once

#include <windows.h>

#include <cstdio>

inline BOOL StartProcess(const wchar_t* application, wchar_t* commandLine, BOOL inheritHandles, DWORD flags,
                         const wchar_t* directory, STARTUPINFOW& startup, PROCESS_INFORMATION& process)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (CreateProcessW(application, commandLine, nullptr, nullptr, inheritHandles, flags, nullptr, directory,
                           &startup, &process))
            return TRUE;
        const DWORD error = GetLastError();
        std::fprintf(stderr, "%ls does not start: error %lu\n", application ? application : commandLine, error);
        if (error != ERROR_INTERNAL_ERROR)
            break;
    }
    return FALSE;
}
