// Drives the windows of another process the way a user would: finds them by
// title, presses buttons, picks combo items, types and reads texts, reads
// list views and answers message boxes. Used by the end-to-end tests and the
// demo through the zdauto program.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

enum class ControlResult { Ok, NoControl, Disabled, Refused };

// Asks `done` every `pollMs` until it holds; false when the time ran out
// first.
template <class Predicate>
bool WaitUntil(Predicate done, DWORD timeoutMs, DWORD pollMs = 20)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(pollMs);
    }
    return true;
}

// How often a wait looks again unless told otherwise.
constexpr DWORD DEFAULT_POLL_MS = 50;

// The first visible top-level window, of the process `processId` (of any
// process when 0), for which `match` holds; null when there is none. Every
// window search of the tools is this one with its own rule.
HWND FindVisibleTopWindow(DWORD processId, const std::function<bool(HWND)>& match);
// A system message box: a dialog whose children are its message text, its
// icon and its push buttons only. A dialog of a program with static texts
// has other controls beside them.
bool IsMessageBox(HWND window);

// A visible top-level window with exactly this title, and with a control of
// that id unless controlId is 0; null when none appears within the
// time-out. A message box is taken only when no other window matches.
HWND WaitForTopWindow(const std::wstring& title, DWORD timeoutMs, int controlId = 0, DWORD pollMs = DEFAULT_POLL_MS);
// True once no visible top-level window has this title.
bool WaitForWindowGone(const std::wstring& title, DWORD timeoutMs);

// The control with this id: a child of the window, or deeper down. Pages
// of a tab control carry the same ids, so a visible control is preferred
// over one on a hidden page.
HWND FindControl(HWND window, int id);

// Clicks a button. A handler that runs longer (a transfer, a modal box) is
// left running: the call returns after a short wait.
ControlResult ClickButton(HWND window, int id);
// Selects a combo item and tells the dialog, as a user's choice would.
ControlResult SelectComboItem(HWND window, int id, int index);
ControlResult SetControlText(HWND window, int id, const std::wstring& text);
bool GetControlText(HWND control, std::wstring& text);
// The check state of a check box or radio button: BST_CHECKED and so on,
// -1 when the control does not answer.
int GetButtonCheck(HWND button);
// Posts a key press (down and up) to a window, as typing into it would;
// the dialog's own message loop routes it (Enter, Escape, F1, ...).
bool PostKey(HWND window, UINT virtualKey);

// Selects a tab and tells the dialog (TCN_SELCHANGE), as a user's click
// on the tab would.
ControlResult SelectTab(HWND window, int id, int index);
// The texts of a tab control's tabs, in order.
bool ReadTabNames(HWND tabs, std::vector<std::wstring>& names);
// Types the characters one by one into the control, or into the window
// that has the focus inside it once typing has opened one (an in-place
// editor).
ControlResult TypeText(HWND window, int id, const std::wstring& text);
// Posts a click to a button and waits until its thread has taken the click
// in: a fence posted behind it to `list`, a report-view list of the same
// thread, has been reached. A handler that pumps messages (a transfer) has
// begun by then, one that does not has ended; a click sent with a time-out
// could still be waiting in the queue.
ControlResult PostButtonClick(HWND window, int id, HWND list);
// Clicks (or double-clicks) the middle of a cell of a report-view list.
// The click is posted: a handler that opens a modal window is left running.
ControlResult ClickListCell(HWND window, int id, int row, int column, bool doubleClick = false);

// Every row of a report-view list, one text per column. The list lives in
// another process, so the item record and its text buffer are placed in
// that process's memory.
bool ReadListView(HWND list, std::vector<std::vector<std::wstring>>& rows);

struct MessageBoxWindow {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};

// A visible message box (IsMessageBox), with this caption unless the
// caption is empty.
bool WaitForMessageBox(DWORD timeoutMs, const std::wstring& caption, MessageBoxWindow& box);
// Presses one of the box's buttons (IDOK, IDCANCEL, IDYES, ...).
ControlResult PressMessageBoxButton(HWND box, int buttonId);
