// Window object of the dialog layer, in place of the class library's window
// class: a C++ object attached to an HWND whose messages go through the
// object's message map (message_map.h) and a few virtual functions.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/ui/message_map.h"

class CWnd {
public:
    CWnd() = default;
    // Deleting the object of a live window destroys the window.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object attached to a window, or null.
    static CWnd* FromHandlePermanent(HWND window);

    // Attaches to an existing window and routes its messages through this
    // object; the window's own procedure stays the default handling.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    BOOL DestroyWindow();

    // Walks from the message's window up through its parents and owners and
    // gives each attached object PreTranslateMessage, until one takes it.
    static BOOL WalkPreTranslateTree(MSG* msg);

    // Messages are dispatched here: the message map first, then the virtual
    // functions below, then the default handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual const CMessageMap* GetMessageMap() const;
    // Every WM_CTLCOLOR* message of the window's children (and its own dialog
    // background); the default gives the system's colours.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColorMessage);
    // WM_DRAWITEM, which the parent reflects to the control's object.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    // The default handling of the message being dispatched.
    LRESULT Default();

    // Thin calls the programs use.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
    CString GetWindowText() const;
    void SetDlgItemText(int id, const wchar_t* text) { ::SetDlgItemTextW(m_hWnd, id, text); }
    CString GetDlgItemText(int id) const;
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    RECT GetClientRect() const;
    RECT GetWindowRect() const;
    void ScreenToClient(RECT& rect) const;
    void ClientToScreen(RECT& rect) const;
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL RedrawWindow(const RECT* rect, UINT flags) { return ::RedrawWindow(m_hWnd, rect, nullptr, flags); }
    void CenterWindow();
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
    void SetIcon(HICON icon, BOOL big) { SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    void ModifyStyle(DWORD remove, DWORD add);
    // The window's system menu, or null.
    HMENU GetSystemMenu() const { return ::GetSystemMenu(m_hWnd, FALSE); }
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds) { return ::SetTimer(m_hWnd, id, milliseconds, nullptr); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

protected:
    // Creates a window whose messages reach this object from its first one
    // (so WM_CREATE is seen); `create` makes the window.
    template <class Create>
    HWND CreateAttached(Create create)
    {
        BeginAttachOnCreate();
        HWND window = create();
        EndAttachOnCreate();
        return window;
    }
    void BeginAttachOnCreate();
    void EndAttachOnCreate();

    // Called after the window's last message; the object is detached.
    virtual void PostNcDestroy() {}

private:
    static LRESULT CALLBACK StandardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK AttachHookProc(int code, WPARAM wParam, LPARAM lParam);
    void Attach(HWND window);
    void Detach();
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    WNDPROC m_superProc = nullptr;
    const CurrentMessage* m_current = nullptr;
};

// A window that is not ours (the desktop, another module's window), named by
// its handle so it can be an owner: never subclassed, never destroyed
// through this object.
class CForeignWnd : public CWnd {
public:
    explicit CForeignWnd(HWND window) { m_hWnd = window; }
    ~CForeignWnd() override { m_hWnd = nullptr; }
};
