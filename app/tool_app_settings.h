// What differs between the programs that stand on CToolApp: names, string
// and dialog ids, and the reader of their PLC information files. Each
// program defines one constant of it.
#pragma once

#include "app/language_library.h"
#include "app/plc_file_list.h"
#include "platform/wintypes.h"
#include "shell/shell_dialog_ids.h"

// Controls of the About box; the registration texts go into the three
// statics, the ruled line is drawn above `line`.
struct AboutDialogIds {
    UINT templateId;
    UINT ownerStatic;
    UINT organizationStatic;
    UINT productIdStatic;
    UINT line;
};

struct ToolAppSettings {
    // Names the mutex that keeps a second instance out (ANSI, as the first
    // programs of the suite made it).
    const char* instanceMutexName;
    LanguageLibrarySet languages;
    // Shown before any language library is loaded, so not from one.
    const wchar_t* noLanguageLibraryText;
    const wchar_t* otherLanguageText;
    // The work folder below the program folder, the message when it cannot
    // be made, and the prefix of the temporary files in it.
    UINT workFolderNameId;
    UINT workFolderErrorId;
    const wchar_t* tempFilePrefix;
    // The busy notice of the transfer dialog: state 1, state 2, second part.
    UINT busyDisplayId;
    UINT busyOtherId;
    UINT busyWaitId;
    // "%d": the text of an error code without a message of its own.
    UINT errorCodeId;
    const ShellDialogIds* dialogIds;
    AboutDialogIds about;
    PlcFileHeaderReader readPlcFileHeader;
};
