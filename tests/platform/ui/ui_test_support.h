// What the dialog tests share: an application object that keeps the transfer
// state, a way to run steps inside a modal loop and recorded message boxes.
#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "shell/transfer_dlg.h"
#include "tools/automation/remote_control.h"
#include "trendsetup/trendsetup_dialog_ids.h"

class CTestApp : public CWinApp, public ITransferDialogApp {
public:
    void SetCancelFlag(int value) override { m_bCancel = value; }
    CTransferMessageDlg* GetTransferDialog() const override { return m_pTransferDlg; }
    void SetTransferDialog(CTransferMessageDlg* dialog) override { m_pTransferDlg = dialog; }
    const ShellDialogIds& GetDialogIds() const override { return TREND_SETUP_DIALOG_IDS; }

    // Commands that no dialog handled; the application takes them all.
    BOOL OnCmdMsg(UINT id) override
    {
        commands.push_back(id);
        return TRUE;
    }

    int m_bCancel = 0;
    CTransferMessageDlg* m_pTransferDlg = nullptr;
    std::vector<UINT> commands;
};

CTestApp& TheTestApp();

// Runs `step` when the message loop that is running reaches it, after the
// messages posted before it.
void PostStep(std::function<void()> step);

// Records every message box and answers it with `answer` while alive.
class CMessageBoxRecorder {
public:
    explicit CMessageBoxRecorder(int answer = IDOK);
    ~CMessageBoxRecorder();
    std::vector<MessageBoxCall> calls;
};

// What the help viewer was asked: the file, the viewer's command and its
// data.
struct HelpCall {
    CString path;
    UINT command;
    DWORD_PTR data;
    bool operator==(const HelpCall&) const = default;
};
void PrintTo(const HelpCall& call, std::ostream* out);

// Asks a dialog for help by the help command and by F1, first with the
// application's HTML-help flag `htmlHelp` on, then off; what the help viewer
// was asked (nothing is shown), and whether F1 was reported handled each time.
struct HelpRequests {
    std::vector<HelpCall> shown;
    bool f1Handled = true;
};
HelpRequests RequestHelp(CWnd& dialog, int& htmlHelp);

// Posts the characters of `text` to a window as typed characters; keys go
// through PostKey of the automation tool.
void PostChars(HWND window, const wchar_t* text);
