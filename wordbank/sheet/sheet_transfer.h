// Reading or writing every item of a sheet through the display link, one
// internal-memory text command per item. Kept apart from the main dialog so
// that every road through it runs without windows; the dialog shows what
// the result names.
//
// The main dialog's TransferSheet calls TransferSheetItems with its
// ISheetTransferHost (the transfer dialog and the application's model
// code); a failure is shown through ShowTransferStop while the transfer
// dialog still holds the main window disabled, and after a whole read the
// page rewrites its rows (CMemoryItemList::RefreshRows).
#pragma once

#include <list>

#include "platform/cstring.h"
#include "shell/comm_library.h"
#include "wordbank/sheet/memory_item.h"

struct SheetTransferResult;

class ISheetTransferHost {
public:
    virtual ~ISheetTransferHost() = default;
    // Shows the transfer dialog with Cancel, title string 20000 (read) or
    // 20003 (write) and message 20001; its window owns the connection.
    // False when it cannot be opened: nothing is done then.
    virtual bool OpenTransferDialog(bool read, OwnerWindow& owner) = 0;
    virtual void SetTransferMessage(UINT stringId) = 0;
    // Closes the transfer dialog (which clears the cancel flag).
    virtual void CloseTransferDialog() = 0;
    // The transfer stopped: the page rewrites its rows when `refreshRows`
    // is set, then `message` is shown in a message box with OK. Called
    // before the connection and the transfer dialog are closed, so that the
    // main window is never free between the end and its message.
    virtual void ShowTransferStop(const SheetTransferResult& outcome) = 0;
    // The model code of the display just asked.
    virtual void SetModelCode(BYTE modelCode) = 0;
};

struct SheetTransferResult {
    // Every item moved.
    bool moved = false;
    // The failing step's result and detail (0 on success).
    int result = 0;
    int detail = 0;
    // The text to show in a message box with OK; empty for none.
    CString message;
    // A read stored at least one value: the rows must show the new values,
    // on failure and cancel too.
    bool refreshRows = false;
    // Items read or written before the transfer ended.
    int itemsMoved = 0;
};

// Opens the link, asks the display for its model code and moves each
// item's word in list order (read: into `value`; write: from it). Between
// items waiting messages are dispatched and a Cancel stops the transfer
// with -900. The first failure stops it: message 20007 for a reply that
// failed its check, the link error text for any other. The connection and
// the transfer dialog are closed on every road.
SheetTransferResult TransferSheetItems(ISheetTransferHost& host, std::list<CMemoryItem>& items, bool read);
