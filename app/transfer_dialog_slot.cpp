/*
 * Owns at most one transfer dialog and passes texts and progress to it, doing nothing while no
 * dialog is open.
 */
#include "app/transfer_dialog_slot.h"

#include "app/tool_app.h"
#include "platform/resstring.h"

bool CTransferDialogSlot::Open(UINT captionId, OwnerWindow& owner)
{
    if (m_pDialog)
        return false;
    // Held locally until its window is known to exist, so a failed creation leaves the slot empty
    // for another try.
    auto dialog = std::make_unique<CTransferMessageDlg>(TheToolApp(), AfxGetMainWnd());
    if (!dialog->IsOpen())
        return false;
    m_pDialog = std::move(dialog);
    std::wstring caption;
    LoadResourceString(captionId, caption);
    m_pDialog->SetWindowText(caption.c_str());
    owner = m_pDialog->GetSafeHwnd();
    return true;
}

void CTransferDialogSlot::SetMessage(UINT messageId)
{
    if (!m_pDialog || !m_pDialog->IsOpen())
        return;
    std::wstring text;
    LoadResourceString(messageId, text);
    m_pDialog->SetMessage(text.c_str(), 0, 0);
}

void CTransferDialogSlot::SetProgress(int done, int total)
{
    if (m_pDialog && m_pDialog->IsOpen())
        m_pDialog->SetProgress(done, total);
}

void CTransferDialogSlot::Close()
{
    // The window may be gone already; the slot still counts as taken until the reset.
    if (m_pDialog && m_pDialog->IsOpen())
        m_pDialog->Close();
    m_pDialog.reset();
}
