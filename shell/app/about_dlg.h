// The About box: the registration texts and a ruled line above control 1403.
#pragma once

#include "platform/ui/dialog.h"

class CAboutDlg : public CDialog {
public:
    // The registration texts shown in the box.
    CAboutDlg(const CString& owner, const CString& organization, const CString& productId, CWnd* parent = nullptr);

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    LRESULT OnPaint(WPARAM, LPARAM);

    CString m_owner;
    CString m_organization;
    CString m_productId;
};
