// What the Windows tests of QzTqWin share: an installation folder of the
// library beside the communication library stand-in, and waits.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_folder.h"
#include "tools/automation/remote_control.h"

namespace fs = std::filesystem;

// Resource libraries to install: the build's file and the name it gets.
using ResourceCopies = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// A new folder with QzTqWin, the communication library and the resource
// libraries.
fs::path InstallTqWin(const std::string& name, const ResourceCopies& resources);

// Waits until `done` holds; false when the time ran out.
template <class Predicate>
bool WaitUntil(Predicate done, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(20);
    }
    return true;
}

// A control's text, or "(no answer)".
std::wstring ControlText(HWND window, int id);
