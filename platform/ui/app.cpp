/*
 * Keeps the process's current application object and the optional message box responder in two
 * globals that the free functions here work on. Constructing a CWinApp registers it, which
 * AfxGetMainWnd and the message box caption rely on. Both AfxMessageBox forms meet in
 * ShowMessageBox, and PumpWaitingMessages lets a long operation keep its windows alive.
 */
#include "platform/ui/app.h"

#include "platform/resmodule.h"
#include "platform/ui/wnd.h"

namespace {
CWinApp* g_app = nullptr;
MessageBoxResponder g_responder;
}  // namespace

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Only the registered object clears the pointer, so the end of an earlier one leaves a later
    // one in place.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return FALSE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::OnCmdMsg(UINT)
{
    return FALSE;
}

int CWinApp::Run()
{
    InitInstance();
    return ExitInstance();
}

CString CWinApp::GetExeName() const
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return CString();
        // A path that was cut returns the full buffer size, so only a smaller length is complete;
        // otherwise 260 characters grow to 520 and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // Only the last dot counts: "tool.v2.exe" becomes "tool.v2".
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return CString(std::move(name));
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    return GetResourceModule();
}

void AfxSetResourceHandle(HINSTANCE module)
{
    SetResourceModule(module);
}

namespace {

int ShowMessageBox(UINT stringId, const CString& text, UINT type)
{
    // Asked before any window call, so a test with a responder needs neither a window nor an
    // application object.
    if (g_responder)
        return g_responder(MessageBoxCall{stringId, text, type});
    CString caption = g_app ? g_app->GetExeName() : CString();
    // The box belongs to the window the user works in, so that window is
    // disabled while it is up.
    HWND owner = ::GetActiveWindow();
    // This thread may have no active window; the main window then serves as owner, if there is
    // one.
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->m_hWnd;
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace

int AfxMessageBox(UINT stringId, UINT type)
{
    CString text;
    text.LoadString(stringId);
    return ShowMessageBox(stringId, text, type);
}

int AfxMessageBox(const wchar_t* text, UINT type)
{
    return ShowMessageBox(0, CString(text), type);
}

void SetMessageBoxResponder(MessageBoxResponder responder)
{
    g_responder = std::move(responder);
}

BOOL PumpWaitingMessages()
{
    MSG msg;
    // Called between the exchanges of a transfer: an empty queue must not
    // give the processor away.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            // Messages still in the queue stay there for the outer loop.
            return FALSE;
        }
        if (!CWnd::WalkPreTranslateTree(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return TRUE;
}
