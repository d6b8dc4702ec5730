// What the main dialogs of the suite's programs share: the program's icon
// (also drawn when minimised and given for dragging), the About item of the
// system menu, the help topic of the window, and the window property by
// which a second instance finds the first (CToolApp).
#pragma once

#include "platform/ui/dialog.h"

struct ToolMainDialogIds {
    UINT templateId;
    UINT iconId;
    // The system menu's About item; no item when the string is empty.
    UINT aboutMenuTextId;
    int helpTopic;
};

class CToolMainDlg : public CDialog {
public:
    CToolMainDlg(const ToolMainDialogIds& ids, CWnd* parent);

protected:
    const CMessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

    HICON m_hIcon;

private:
    LRESULT OnSysCommand(WPARAM id, LPARAM);
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    LRESULT OnHelp(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);

    const ToolMainDialogIds& m_ids;
    CString m_strWindowProperty;
};
