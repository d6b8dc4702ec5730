// The communication-settings command: the settings library's dialog for
// the program's connection, imported by ordinal 3.
#pragma once

#include <windows.h>

#include "shell/comm_context.h"

extern "C" int __stdcall ShowCommSettingsDialog(CommContext* context, const wchar_t* applicationName, HWND owner,
                                                const wchar_t* text1, const wchar_t* text2, int value1, int value2,
                                                const WORD* options, int optionCount, int value3, int value4,
                                                int value5, int value6, int value7);

// Option words the program hands the settings dialog.
constexpr int COMM_SETTINGS_OPTION_COUNT = 17;

// Fills the program's connection block afresh and opens the dialog owned
// by `owner`; a failed registration opens it without the block. The
// dialog's result is not used.
void RunCommSettingsCommand(HWND owner);
