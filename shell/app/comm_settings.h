// The communication-settings command: the settings library's dialog for
// the program's connection, imported by ordinal 3.
#pragma once

#include <windows.h>

// Option words the program hands the settings dialog.
constexpr int COMM_SETTINGS_OPTION_COUNT = 17;

// Fills the program's connection block afresh and opens the dialog owned
// by `owner`; a failed registration opens it without the block. The
// dialog's result is not used.
void RunCommSettingsCommand(HWND owner);
