/*
 * Binds C++ objects to window handles through a table and a replaced window procedure. An object
 * is attached to an existing window by SubclassWindow or, between BeginAttachOnCreate and
 * EndAttachOnCreate, by a CBT hook while its window is being made. StandardWindowProc then looks
 * the object up, and Dispatch records the message for Default() and calls WindowProc, which tries
 * the message map, then the colour and owner-draw virtuals, then the window's earlier procedure.
 * WM_NCDESTROY ends the binding. The table, the pending stack and the hook are shared without
 * locks, so they belong to the UI thread.
 */
#include "platform/ui/wnd.h"

#include <unordered_map>
#include <vector>

namespace {

// The UI runs on one thread; the table maps every attached window to its
// object.
std::unordered_map<HWND, CWnd*>& Windows()
{
    static std::unordered_map<HWND, CWnd*> windows;
    return windows;
}

// Objects waiting for the window that is being created for them, innermost
// creation last.
std::vector<CWnd*>& PendingAttach()
{
    static std::vector<CWnd*> pending;
    return pending;
}

HHOOK g_attachHook = nullptr;

}  // namespace

CWnd::~CWnd()
{
    // Destroying the window sends WM_NCDESTROY through Dispatch, which detaches the object; the
    // second test is for a window that was already gone. Derived parts no longer exist here, so
    // these last messages reach only CWnd's own virtual functions.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    if (m_hWnd)
        Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    auto it = Windows().find(window);
    return it == Windows().end() ? nullptr : it->second;
}

void CWnd::Attach(HWND window)
{
    m_hWnd = window;
    // The table entry comes before the procedure is swapped, so StandardWindowProc can find the
    // object from the first message it receives.
    Windows()[window] = this;
    m_superProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StandardWindowProc)));
}

void CWnd::Detach()
{
    if (m_superProc && ::IsWindow(m_hWnd))
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    // The handle is the table's key, so it is cleared only after the erase.
    Windows().erase(m_hWnd);
    m_hWnd = nullptr;
    m_superProc = nullptr;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // A window may have only one object. Attaching a second would save StandardWindowProc as its
    // m_superProc, and Default() would then call back into itself without end.
    if (!window || m_hWnd || FromHandlePermanent(window))
        return FALSE;
    Attach(window);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd && ::DestroyWindow(m_hWnd);
}

void CWnd::BeginAttachOnCreate()
{
    PendingAttach().push_back(this);
    // One hook on this thread serves nested creations too; it is removed when the last pending
    // entry is popped.
    if (!g_attachHook)
        g_attachHook = ::SetWindowsHookExW(WH_CBT, &CWnd::AttachHookProc, nullptr, ::GetCurrentThreadId());
}

void CWnd::EndAttachOnCreate()
{
    // Begin and end come in pairs; the hook has already replaced this entry
    // by null when the window was made.
    auto& pending = PendingAttach();
    if (!pending.empty())
        pending.pop_back();
    if (pending.empty() && g_attachHook) {
        ::UnhookWindowsHookEx(g_attachHook);
        g_attachHook = nullptr;
    }
}

LRESULT CALLBACK CWnd::AttachHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // The first window created after BeginAttachOnCreate is the object's own;
    // the controls of a dialog come after it.
    auto& pending = PendingAttach();
    if (code == HCBT_CREATEWND && !pending.empty() && pending.back() && !pending.back()->m_hWnd) {
        CWnd* object = pending.back();
        // The slot stays on the stack as null instead of being popped, so a creation nested in
        // this window's WM_CREATE pushes above it and each EndAttachOnCreate removes its own slot.
        pending.back() = nullptr;
        object->Attach(reinterpret_cast<HWND>(wParam));
    }
    return ::CallNextHookEx(g_attachHook, code, wParam, lParam);
}

LRESULT CALLBACK CWnd::StandardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = FromHandlePermanent(window);
    if (!object)
        return ::DefWindowProcW(window, message, wParam, lParam);
    try {
        return object->Dispatch(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the system's window code.
        return 0;
    }
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    CurrentMessage current{message, wParam, lParam};
    // A handler can cause another message to the same object before it returns. The outer message
    // is put back after the inner call, so Default() in the outer handler forwards the right one.
    const CurrentMessage* outer = m_current;
    m_current = &current;
    LRESULT result = WindowProc(message, wParam, lParam);
    m_current = outer;
    if (message == WM_NCDESTROY && m_hWnd) {
        // Detaching comes first, so PostNcDestroy finds m_hWnd null and the object out of the
        // table.
        Detach();
        PostNcDestroy();
    }
    return result;
}

// Forwards the parameters recorded by Dispatch, so a handler that changes its own copies does not
// change what the earlier procedure receives. Outside a dispatch there is no message and the
// result is 0.
LRESULT CWnd::Default()
{
    if (!m_current || !m_hWnd)
        return 0;
    if (!m_superProc)
        return ::DefWindowProcW(m_hWnd, m_current->message, m_current->wParam, m_current->lParam);
    return ::CallWindowProcW(m_superProc, m_hWnd, m_current->message, m_current->wParam, m_current->lParam);
}

const CMessageMap* CWnd::GetMessageMap() const
{
    static const CMessageMap map(nullptr);
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const MessageEntry* entry = GetMessageMap()->Find(message, wParam, lParam))
        return entry->invoke(*this, wParam, lParam);
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message));
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, not a window, so it must not be looked up
        // in the table.
        if (item && item->CtlType != ODT_MENU) {
            if (CWnd* control = FromHandlePermanent(item->hwndItem)) {
                control->DrawItem(item);
                return TRUE;
            }
        }
        break;
    }
    default:
        break;
    }
    return Default();
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(MSG* msg)
{
    // A window without an object is passed over, so a key pressed in a plain control still reaches
    // the object of the dialog around it.
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        if (CWnd* object = FromHandlePermanent(window)) {
            if (object->PreTranslateMessage(msg))
                return TRUE;
        }
    }
    return FALSE;
}

HBRUSH CWnd::OnCtlColor(HDC, HWND, UINT)
{
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::DrawItem(DRAWITEMSTRUCT*) {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

namespace {
CString TextOf(HWND window)
{
    int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
        return CString();
    // The extra character is room for the terminator; the resize below then cuts the string to
    // what was really copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return CString(std::move(text));
}
}  // namespace

CString CWnd::GetWindowText() const
{
    return TextOf(m_hWnd);
}

CString CWnd::GetDlgItemText(int id) const
{
    return TextOf(::GetDlgItem(m_hWnd, id));
}

RECT CWnd::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetWindowRect() const
{
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

void CWnd::ScreenToClient(RECT& rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
}

void CWnd::ClientToScreen(RECT& rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
}

void CWnd::ModifyStyle(DWORD remove, DWORD add)
{
    // Removal comes first, so a bit in both masks ends up set: style 2 with remove 3 and add 1
    // gives 1.
    DWORD style = (GetStyle() & ~remove) | add;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(style));
}

void CWnd::CenterWindow()
{
    // Over the owner (or parent) when it is shown, else over the work area of
    // the window's monitor.
    HWND reference = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    if (reference && ::IsWindowVisible(reference) && !::IsIconic(reference)) {
        ::GetWindowRect(reference, &area);
    } else {
        area = monitor.rcWork;
    }
    RECT own = GetWindowRect();
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    int left = area.left + (area.right - area.left - width) / 2;
    int top = area.top + (area.bottom - area.top - height) / 2;
    // Keep the window on its monitor.
    const RECT& work = monitor.rcWork;
    // Right and bottom are corrected before left and top, so a window too large for the work area
    // keeps its top-left corner visible: 1200 wide on a work area from 0 to 1000, left goes from
    // -100 to -200 and then to 0.
    if (left + width > work.right)
        left = work.right - width;
    if (top + height > work.bottom)
        top = work.bottom - height;
    if (left < work.left)
        left = work.left;
    if (top < work.top)
        top = work.top;
    // The sums above are in screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates.
    if (GetStyle() & WS_CHILD) {
        POINT point{left, top};
        ::ScreenToClient(::GetParent(m_hWnd), &point);
        left = point.x;
        top = point.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
