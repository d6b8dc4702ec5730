/*
 * Runs the status dialog as a chain of one-shot timer steps. OnInitDialog applies and shows the
 * first candidate and starts the timer; each tick stops it, probes once through m_steps and starts
 * it again only if the search goes on. Display data flows one way, from m_steps and m_strWait
 * through DoDataExchange to the controls. SetConnection must run before the dialog opens, since
 * initialisation already reads the copied context.
 */
#include "addons/autoset/tq_auto.h"

#include <commctrl.h>

#include "addons/autoset/resource.h"
#include "platform/codepage/codepage.h"

namespace {

constexpr UINT_PTR STEP_TIMER = 10000;

CString Wide(const std::string& ansi)
{
    return CString(DecodeCodePage(THREAD_ANSI_CODE_PAGE, ansi));
}

CString Number(int value)
{
    return CString(std::to_wstring(value));
}

// Keeps the answered settings on the screen for a while: the window still
// paints and answers the messages others send it, but takes no input and
// runs no timer. The time is checked after every message, since a window
// that never validates its paint region has a paint message waiting for
// good.
void PauseShowing(DWORD milliseconds)
{
    const DWORD start = ::GetTickCount();
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 gives 0x200, or 512 ms. The loop condition also keeps the remaining wait,
    // milliseconds - spent, above zero.
    for (DWORD spent = 0; spent < milliseconds; spent = ::GetTickCount() - start) {
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
            ::DispatchMessageW(&msg);
        else
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - spent, QS_PAINT | QS_SENDMESSAGE);
    }
}

} // namespace

CTQAuto::CTQAuto(CWnd* owner, IAutoSetLibrary& library) : CDialog(IDD_TQ_AUTO, owner), m_steps(library) {}

const CMessageMap* CTQAuto::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CTQAuto::OnCreate>(WM_CREATE),
        OnMessage<&CTQAuto::OnTimer>(WM_TIMER),
        OnMessage<&CTQAuto::OnDestroy>(WM_DESTROY),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

void CTQAuto::SetConnection(const CommContext* context, const BYTE* probeFrame)
{
    m_steps.SetConnection(context, probeFrame);
}

LRESULT CTQAuto::OnCreate(WPARAM, LPARAM)
{
    // Only -1 makes window creation fail, so every other result of the default handling becomes 0.
    return Default() == -1 ? -1 : 0;
}

void CTQAuto::DoDataExchange(CDataExchange* exchange)
{
    // The controls only display values, so nothing is read back from them.
    if (exchange->m_bSaveAndValidate)
        return;
    const ShownSettings& shown = m_steps.Shown();
    SetDlgItemText(IDC_TQ_NAME, Wide(shown.name));
    SetDlgItemText(IDC_TQ_TYPE, Wide(shown.type));
    SetDlgItemText(IDC_TQ_PORT, Wide(shown.port));
    SetDlgItemText(IDC_TQ_BAUD, Number(shown.baudRate));
    SetDlgItemText(IDC_TQ_DATA_BITS, Number(shown.dataBits));
    SetDlgItemText(IDC_TQ_PARITY, Wide(shown.parity));
    SetDlgItemText(IDC_TQ_STOP_BITS, Number(shown.stopBits));
    SetDlgItemText(IDC_TQ_WAIT, m_strWait);
}

BOOL CTQAuto::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a resource library there is no string: the line stays empty.
    m_strWait.LoadString(IDS_TQ_CONNECTING);
    ::SendDlgItemMessageW(m_hWnd, IDC_TQ_PROGRESS, PBM_SETRANGE32, 0, m_steps.ProgressRange());
    // Start must come before ShowStep, otherwise the first paint would show zero rates and empty
    // texts instead of the first candidate.
    m_steps.Start();
    ShowStep();
    m_nTimerId = SetTimer(STEP_TIMER, DIALOG_STEP_MS);
    return TRUE;
}

void CTQAuto::ShowStep()
{
    UpdateData(FALSE);
    ShowWindow(SW_SHOW);
    RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CTQAuto::SetProgress(int position)
{
    ::SendDlgItemMessageW(m_hWnd, IDC_TQ_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int CTQAuto::ProbeStep()
{
    switch (m_steps.ProbeStep()) {
    case CStatusDialogSteps::Step::Answered:
        m_strWait.LoadString(IDS_TQ_CONNECTED);
        ShowStep();
        // The pause comes before EndDialog because the window has to stay open for the user to
        // read the result.
        PauseShowing(ANSWERED_PAUSE_MS);
        EndDialog(IDOK);
        return 1;
    case CStatusDialogSteps::Step::Exhausted:
        SetProgress(m_steps.StepCount());
        EndDialog(-1);
        return 1;
    case CStatusDialogSteps::Step::GoOn:
        break;
    }
    // On GoOn the step has already applied the next candidate, so the screen shows the settings
    // the coming tick will try, while the progress counts those that failed.
    SetProgress(m_steps.StepCount());
    ShowStep();
    return 0;
}

LRESULT CTQAuto::OnTimer(WPARAM wParam, LPARAM)
{
    if (m_nTimerId != 0 && wParam == m_nTimerId) {
        // The timer is stopped before probing because an exchange may outlast the 100 ms interval.
        // Clearing the id marks that no timer is running, so OnDestroy does not stop it a second
        // time.
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
        if (ProbeStep() == 0)
            m_nTimerId = SetTimer(STEP_TIMER, DIALOG_STEP_MS);
    }
    return Default();
}

LRESULT CTQAuto::OnDestroy(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // A timer is still pending here when the dialog closes between steps, for example when the
    // user cancels.
    if (m_nTimerId != 0) {
        KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    return result;
}
