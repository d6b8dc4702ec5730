#include "platform/ui/dialog.h"

#include "platform/resmodule.h"
#include "platform/ui/app.h"
#include "platform/ui/dlginit.h"

namespace {
CDialog::ModalInitHook g_modalInitHook;

// The ids of commands, as opposed to those of controls (below) and of the
// system menu (above).
constexpr UINT FIRST_COMMAND_ID = 0x8000;
constexpr UINT LAST_COMMAND_ID = 0xEFFF;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    if (!control.m_hWnd)
        control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

void CDialog::SetModalInitHook(ModalInitHook hook)
{
    g_modalInitHook = std::move(hook);
}

const CMessageMap* CDialog::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CDialog::HandleInitDialog>(WM_INITDIALOG),
        OnCommand<&CDialog::HandleOk>(IDOK),
        OnCommand<&CDialog::HandleCancel>(IDCANCEL),
        OnCommandRange<&CDialog::RouteCommandToApp>(FIRST_COMMAND_ID, LAST_COMMAND_ID),
    };
    static const CMessageMap map(entries, CWnd::GetMessageMap());
    return &map;
}

// A command that neither the dialog nor its class handled goes to the
// application, so that program-wide commands (help) work from any dialog.
void CDialog::RouteCommandToApp(UINT id)
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->OnCmdMsg(id))
        Default();
}

INT_PTR CALLBACK CDialog::DialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // The window procedure is the object's own (CWnd), which hands what it
    // does not handle to the system's dialog procedure; that one asks here
    // first and gets "not handled", so it does its default work.
    return FALSE;
}

BOOL CDialog::CreateFromTemplate(HWND owner)
{
    HINSTANCE module = GetResourceModule();
    HWND window = CreateAttached([&] {
        return ::CreateDialogParamW(module, MAKEINTRESOURCEW(m_nTemplateId), owner, &CDialog::DialogProc, 0);
    });
    return window != nullptr;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    m_nTemplateId = templateId;
    m_pParentWnd = parent;
    m_bModal = FALSE;
    return CreateFromTemplate(parent ? parent->m_hWnd : nullptr);
}

HWND CDialog::ModalOwner() const
{
    // A modal dialog is owned by the top-level window it was opened from, or
    // else by the topmost popup of the main window, so that nested dialogs
    // disable the dialog under them.
    HWND start = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (start && start == ::GetDesktopWindow())
        return start;
    if (!start) {
        CWnd* main = AfxGetMainWnd();
        if (!main || main == this)
            return nullptr;
        start = main->m_hWnd;
    }
    if (!start)
        return nullptr;
    HWND root = ::GetAncestor(start, GA_ROOT);
    if (!root)
        return nullptr;
    return m_pParentWnd ? root : ::GetLastActivePopup(root);
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    HWND owner = ModalOwner();
    // The desktop as owner is only a place to sit: disabling it would
    // disable every program's input.
    BOOL ownerWasEnabled = owner && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner);
    if (ownerWasEnabled)
        ::EnableWindow(owner, FALSE);

    m_bModal = TRUE;
    m_bModalDone = FALSE;
    m_nModalResult = -1;
    if (CreateFromTemplate(owner) && !m_bModalDone) {
        if (!IsWindowVisible())
            ShowWindow(SW_SHOWNORMAL);
        ::UpdateWindow(m_hWnd);
        if (g_modalInitHook)
            g_modalInitHook(*this);
        while (!m_bModalDone && m_hWnd) {
            // Not GetMessage: it handles messages sent from other threads
            // and processes inside its wait and only returns for a posted
            // one. A sent click whose handler pumps messages (a transfer)
            // can end this dialog there, its wake-up taken by that pump,
            // and the end would wait for the next input; here every wait
            // returns to the check above.
            MSG msg;
            if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!m_bModalDone)
                    ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                continue;
            }
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!WalkPreTranslateTree(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }

    // The owner comes back before this window goes, so activation returns to
    // it rather than to another program.
    if (ownerWasEnabled)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        if (owner && owner != ::GetDesktopWindow() && ::GetActiveWindow() == nullptr)
            ::SetActiveWindow(owner);
        ::DestroyWindow(m_hWnd);
    }
    m_bModal = FALSE;
    return m_nModalResult;
}

void CDialog::EndDialog(INT_PTR result)
{
    if (m_bModal) {
        m_nModalResult = result;
        m_bModalDone = TRUE;
        // Wake the modal loop, which may be waiting for a message.
        PostMessage(WM_NULL);
    } else if (m_hWnd) {
        ::DestroyWindow(m_hWnd);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    ApplyDialogInit(m_hWnd, GetResourceModule(), m_nTemplateId);
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Keyboard input gets the dialog keys (Tab, arrows, Enter, Escape,
    // mnemonics); other messages go their ordinary way.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !m_hWnd)
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, msg);
}
