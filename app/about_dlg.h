// The About box: the registration texts and a ruled line above one control,
// whose ids each program gives.
#pragma once

#include "app/tool_app_settings.h"
#include "platform/ui/dialog.h"

class CAboutDlg : public CDialog {
public:
    // The registration texts shown in the box.
    CAboutDlg(const AboutDialogIds& ids, const CString& owner, const CString& organization, const CString& productId,
              CWnd* parent = nullptr);

protected:
    const CMessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    LRESULT OnPaint(WPARAM, LPARAM);

    AboutDialogIds m_ids;
    CString m_owner;
    CString m_organization;
    CString m_productId;
};
