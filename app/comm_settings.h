// The communication-settings command: the settings library's dialog for
// the program's connection (ordinal 3 of the settings library).
#pragma once

#include "platform/qzzoruserif/comm_context.h"
#include "shell/comm_library.h"

// Option words the program hands the settings dialog.
constexpr int COMM_SETTINGS_OPTION_COUNT = 17;

#ifdef _WIN32
#define COMM_SETTINGS_CALL __stdcall
#else
#define COMM_SETTINGS_CALL
#endif

// The settings library's dialog as the command calls it; the programs pass
// the imported one, tests a recorder.
using CommSettingsDialogFn = int(COMM_SETTINGS_CALL*)(CommContext* context, const wchar_t* appName, OwnerWindow owner,
                                             const wchar_t* text1, const wchar_t* text2, int number1, int number2,
                                             const WORD* options, int optionCount, int number3, int number4,
                                             int number5, int number6, int number7);

// Fills the program's connection block afresh and opens the dialog owned
// by `owner`; a failed registration opens it without the block. The
// dialog's result is not used.
void RunCommSettingsCommand(OwnerWindow owner, CommSettingsDialogFn dialog);
