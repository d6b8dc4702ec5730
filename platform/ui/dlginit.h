// Dialog-init data (resource type 240, named by the dialog template's id):
// items that come with a template for its combo and list boxes. One record
// per item, then a terminating 16-bit zero, all little-endian:
//   WORD control id, WORD message, DWORD byte count, the text (in an ANSI
//   code page: the class library adds these items as ANSI text, so a
//   library stores them in the code page of its language; a terminating
//   zero is optional)
// The message is 0x0403 for a combo box item and 0x0401 for a list box item
// (the 16-bit forms of CB_ADDSTRING and LB_ADDSTRING that resource compilers
// write). In a .rc file:
//   102 240 BEGIN 1004, 0x0403, 6L, "Set 0\0", ..., 0 END
#pragma once

#include "platform/wintypes.h"

#include <cstddef>
#include <string>
#include <vector>

struct DialogInitItem {
    WORD controlId;
    bool comboBox;  // else a list box item
    std::string text;  // ANSI code-page bytes
};

// Reads the records; stops at the terminator, at the end of the data or at a
// record that does not fit, keeping the items read before. Records with other
// messages are skipped.
std::vector<DialogInitItem> ParseDialogInit(const BYTE* data, size_t size);

#ifdef _WIN32
// Adds the items of template `templateId` of `module` to the dialog's
// controls, read in the process's ANSI code page as the class library reads
// them; nothing when the template has no dialog-init data.
void ApplyDialogInit(HWND dialog, HINSTANCE module, UINT templateId);
#endif
