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

// A control's text, or "(no answer)".
std::wstring ControlText(HWND window, int id);

// Clicks the status dialog's Cancel once the button takes clicks: its window
// can be found by its title a moment before the button is shown.
bool ClickCancelWhenReady(HWND dialog);
