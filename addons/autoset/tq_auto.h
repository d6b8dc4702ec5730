// CTQAuto: the modal status dialog of the automatic connection setting. It
// tries one serial candidate per tick of a 100 ms timer on a copy of the
// caller's context and shows the settings being tried and the progress.
// DoModal gives IDOK when a candidate answered, -1 when every one failed or
// the dialog could not be made, IDCANCEL when the user gave up.
#pragma once

#include "addons/autoset/status_dialog_steps.h"
#include "platform/ui/dialog.h"

class CTQAuto : public CDialog {
public:
    CTQAuto(CWnd* owner, IAutoSetLibrary& library);

    // Takes the copies of the context and the probe frame; before DoModal.
    void SetConnection(const CommContext* context, const BYTE* probeFrame);
    // One candidate; 1 when the dialog is ending, 0 to go on.
    int ProbeStep();

    // The copy, whose settings block holds the answered candidate after OK.
    const CommContext& ContextCopy() const { return m_steps.Context(); }

    const CMessageMap* GetMessageMap() const override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
    // Pushes the members to the controls and repaints at once: the steps
    // block the dialog's loop while they exchange.
    void ShowStep();
    void SetProgress(int position);

    CStatusDialogSteps m_steps;
    UINT_PTR m_nTimerId = 0;
    CString m_strWait;
};
