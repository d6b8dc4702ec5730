// Resource ids of the dialogs both programs share. Each program numbers them
// differently in its own resource.h, so each has a table in its own folder and
// hands it to the dialogs.
#pragma once

#include "platform/wintypes.h"

struct TransferDialogIds {
    UINT templateId;
    UINT messageStatic;
    UINT busyNoticeStatic;
    UINT cancelledText;  // string shown after Cancel
};

struct PasswordDialogIds {
    UINT templateId;
    UINT edit;
    UINT checkBox;
    UINT mismatchText;
    UINT characterText;  // a character outside 0-9 and A-Z
    UINT tooLongText;
};

struct ShellDialogIds {
    TransferDialogIds transfer;
    PasswordDialogIds password;
};
