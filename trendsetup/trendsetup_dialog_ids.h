// The sampling reader's ids of the dialogs it shares with the other program.
#pragma once

#include "shell/shell_dialog_ids.h"

extern const ShellDialogIds TREND_SETUP_DIALOG_IDS;
