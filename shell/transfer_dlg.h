// The modeless window shown for the whole of a transfer with the display: a
// message with a progress count or a busy notice, and Cancel, which sets the
// application's cancel flag that the display link's waits turn into -900.
#pragma once

#include "platform/ui/dialog.h"
#include "shell/shell_dialog_ids.h"

class CTransferMessageDlg;

// What the dialog needs of the application object: the cancel flag, the
// pointer to the open transfer dialog, and the program's resource ids. The
// main window is the application's (AfxGetMainWnd).
class ITransferDialogApp {
public:
    virtual void SetCancelFlag(int value) = 0;
    virtual CTransferMessageDlg* GetTransferDialog() const = 0;
    virtual void SetTransferDialog(CTransferMessageDlg* dialog) = 0;
    virtual const ShellDialogIds& GetDialogIds() const = 0;

protected:
    ~ITransferDialogApp() = default;
};

class CTransferMessageDlg : public CDialog {
public:
    // Creates the window at once, owned by `parent`. While another transfer
    // dialog is open no window is made and IsOpen() is false: a transfer
    // never starts inside another.
    CTransferMessageDlg(ITransferDialogApp& app, CWnd* parent, int noCancel = 0);
    // Closes a window that its owner left open.
    ~CTransferMessageDlg() override;

    BOOL IsOpen() const { return m_hWnd != nullptr; }

    void SetMessage(const wchar_t* text, int done, int total);
    void SetProgress(int done, int total);
    CString GetMessageText() const { return m_strMessage; }
    void ShowBusyNotice(const wchar_t* text);
    void HideBusyNotice();
    void HideCancelButton();
    void ShowCancelButton();
    // The owner's end of the transfer: the same as sending WM_CLOSE.
    void Close();

    int m_bNoCancel;
    CString m_strMessage;
    int m_nDone = 0;
    int m_nTotal = 0;

protected:
    const CMessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    LRESULT OnClose(WPARAM, LPARAM);
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }
    LRESULT OnSysCommand(WPARAM wParam, LPARAM);
    void ShowText();

    ITransferDialogApp& m_app;
};
