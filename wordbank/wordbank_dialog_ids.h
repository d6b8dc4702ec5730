// The memory editor's ids of the dialogs it shares with the other program.
#pragma once

#include "shell/shell_dialog_ids.h"

extern const ShellDialogIds WORD_BANK_DIALOG_IDS;
