// The one transfer dialog a main dialog may have open: opened with Cancel
// over the application's main window, titled, given its messages, and
// closed on every road out of a transfer.
#pragma once

#include <memory>

#include "shell/comm_library.h"
#include "shell/transfer_dlg.h"

class CTransferDialogSlot {
public:
    // False when a transfer dialog is open already (another transfer runs);
    // else `owner` is the new dialog's window.
    bool Open(UINT captionId, OwnerWindow& owner);
    // The message of string `messageId`, without a counter.
    void SetMessage(UINT messageId);
    void SetProgress(int done, int total);
    void Close();

private:
    std::unique_ptr<CTransferMessageDlg> m_pDialog;
};
