#include "tools/automation/remote_control.h"

#include <commctrl.h>

namespace {

// How long a click waits for its handler: long enough for a plain handler
// to finish, short enough not to stall on one that opens a modal window.
constexpr UINT CLICK_WAIT_MS = 1000;
// How long any other request may take. A program is briefly unresponsive
// while a window of it closes (Wine waits for the window manager), so a
// request is not given up on quickly.
constexpr UINT ANSWER_TIMEOUT_MS = 10000;
// Control ids of the message text and the icon in system message boxes
// (Wine numbers the icon otherwise than Windows).
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;
constexpr int MESSAGE_BOX_ICON_ID = 0x14;
constexpr int WINE_MESSAGE_BOX_ICON_ID = 1088;

// The stored title, read without sending a message, so a busy window
// never stalls a search.
std::wstring WindowText(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

// A visible top-level window with this title. Message boxes often carry the
// program's title too, so a window that is not one is preferred, and a
// caller that needs a control takes only a window that has it.
HWND FindTopWindow(const std::wstring& title, int controlId)
{
    HWND box = nullptr;
    HWND found = FindVisibleTopWindow(0, [&](HWND window) {
        if (WindowText(window) != title || (controlId != 0 && !FindControl(window, controlId)))
            return false;
        if (!IsMessageBox(window))
            return true;
        if (!box)
            box = window;
        return false;
    });
    return found ? found : box;
}

LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* answered = nullptr,
                        UINT timeoutMs = ANSWER_TIMEOUT_MS)
{
    DWORD_PTR result = 0;
    const LRESULT ok = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result);
    if (answered)
        *answered = ok != 0;
    return static_cast<LRESULT>(result);
}

class CRemoteProcess {
public:
    explicit CRemoteProcess(HWND window)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    }
    ~CRemoteProcess()
    {
        if (m_process)
            CloseHandle(m_process);
    }
    CRemoteProcess(const CRemoteProcess&) = delete;
    CRemoteProcess& operator=(const CRemoteProcess&) = delete;
    HANDLE get() const { return m_process; }

private:
    HANDLE m_process = nullptr;
};

class CRemoteMemory {
public:
    CRemoteMemory(HANDLE process, size_t size)
        : m_process(process),
          m_address(process ? VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                            : nullptr)
    {
    }
    ~CRemoteMemory()
    {
        if (m_address)
            VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    CRemoteMemory(const CRemoteMemory&) = delete;
    CRemoteMemory& operator=(const CRemoteMemory&) = delete;
    char* get() const { return static_cast<char*>(m_address); }

private:
    HANDLE m_process;
    void* m_address;
};

struct ControlSearch {
    int id;
    HWND found;
    HWND hidden;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM param)
{
    auto* s = reinterpret_cast<ControlSearch*>(param);
    if (GetDlgCtrlID(child) != s->id)
        return TRUE;
    if (!IsWindowVisible(child)) {
        if (!s->hidden)
            s->hidden = child;
        return TRUE;
    }
    s->found = child;
    return FALSE;
}

// A rectangle a control writes for a message (a tab's header, a list
// cell), through memory of the control's process; `rect` carries what the
// message reads from it.
bool RemoteRect(HWND control, UINT message, WPARAM wParam, RECT& rect)
{
    CRemoteProcess process(control);
    CRemoteMemory memory(process.get(), sizeof(RECT));
    bool answered = false;
    return memory.get() && WriteProcessMemory(process.get(), memory.get(), &rect, sizeof rect, nullptr) &&
           SendWithTimeout(control, message, wParam, reinterpret_cast<LPARAM>(memory.get()), &answered) &&
           answered && ReadProcessMemory(process.get(), memory.get(), &rect, sizeof rect, nullptr);
}

// Waits until a list view has handled every message posted to it so far:
// a hover time no one would choose, posted behind them, shows when the
// queue has reached it (the hover time matters only to lists that track
// the mouse); the old time is put back afterwards.
bool WaitForListQueue(HWND list)
{
    constexpr LPARAM FENCE = 0x7FFF0001;
    const LRESULT hoverTime = SendWithTimeout(list, LVM_GETHOVERTIME, 0, 0);
    if (!PostMessageW(list, LVM_SETHOVERTIME, 0, FENCE))
        return false;
    const ULONGLONG end = GetTickCount64() + ANSWER_TIMEOUT_MS;
    while (SendWithTimeout(list, LVM_GETHOVERTIME, 0, 0) != FENCE) {
        if (GetTickCount64() >= end || !IsWindow(list))
            return false;
        Sleep(10);
    }
    SendWithTimeout(list, LVM_SETHOVERTIME, 0, hoverTime);
    return true;
}

// The window of the control's thread that has the keyboard focus.
HWND FocusOfThread(HWND control)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

struct TopWindowSearch {
    DWORD processId;
    const std::function<bool(HWND)>* match;
    HWND found;
};

BOOL CALLBACK MatchTopWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<TopWindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((search->processId != 0 && owner != search->processId) || !IsWindowVisible(window)
        || !(*search->match)(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Clears the flag and stops at the first child a message box does not have.
BOOL CALLBACK CheckMessageBoxChild(HWND child, LPARAM param)
{
    const int id = GetDlgCtrlID(child);
    const bool button = id >= IDOK && id <= IDCONTINUE;
    if (id != MESSAGE_BOX_TEXT_ID && id != MESSAGE_BOX_ICON_ID && id != WINE_MESSAGE_BOX_ICON_ID && !button) {
        *reinterpret_cast<bool*>(param) = false;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindVisibleTopWindow(DWORD processId, const std::function<bool(HWND)>& match)
{
    TopWindowSearch search{processId, &match, nullptr};
    EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool IsMessageBox(HWND window)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (wcscmp(className, L"#32770") != 0 || !GetDlgItem(window, MESSAGE_BOX_TEXT_ID))
        return false;
    bool onlyBoxControls = true;
    EnumChildWindows(window, CheckMessageBoxChild, reinterpret_cast<LPARAM>(&onlyBoxControls));
    return onlyBoxControls;
}

HWND WaitForTopWindow(const std::wstring& title, DWORD timeoutMs, int controlId, DWORD pollMs)
{
    HWND window = nullptr;
    WaitUntil([&] { return (window = FindTopWindow(title, controlId)) != nullptr; }, timeoutMs, pollMs);
    return window;
}

bool WaitForWindowGone(const std::wstring& title, DWORD timeoutMs)
{
    return WaitUntil([&] { return !FindTopWindow(title, 0); }, timeoutMs, DEFAULT_POLL_MS);
}

HWND FindControl(HWND window, int id)
{
    HWND child = GetDlgItem(window, id);
    if (child && IsWindowVisible(child))
        return child;
    ControlSearch search{id, nullptr, child};
    EnumChildWindows(window, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found ? search.found : search.hidden;
}

ControlResult ClickButton(HWND window, int id)
{
    HWND button = FindControl(window, id);
    if (!button)
        return ControlResult::NoControl;
    if (!IsWindowEnabled(button) || !IsWindowVisible(button))
        return ControlResult::Disabled;
    SendWithTimeout(button, BM_CLICK, 0, 0, nullptr, CLICK_WAIT_MS);
    return ControlResult::Ok;
}

ControlResult PostButtonClick(HWND window, int id, HWND list)
{
    HWND button = FindControl(window, id);
    if (!button)
        return ControlResult::NoControl;
    if (!IsWindowEnabled(button) || !IsWindowVisible(button))
        return ControlResult::Disabled;
    if (!PostMessageW(button, BM_CLICK, 0, 0))
        return ControlResult::Refused;
    return WaitForListQueue(list) ? ControlResult::Ok : ControlResult::Refused;
}

ControlResult SelectComboItem(HWND window, int id, int index)
{
    HWND combo = FindControl(window, id);
    if (!combo)
        return ControlResult::NoControl;
    if (!IsWindowEnabled(combo))
        return ControlResult::Disabled;
    if (SendWithTimeout(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) != index)
        return ControlResult::Refused;
    SendWithTimeout(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo));
    return ControlResult::Ok;
}

ControlResult SetControlText(HWND window, int id, const std::wstring& text)
{
    HWND control = FindControl(window, id);
    if (!control)
        return ControlResult::NoControl;
    if (!IsWindowEnabled(control))
        return ControlResult::Disabled;
    bool answered = false;
    const LRESULT ok = SendWithTimeout(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &answered);
    return answered && ok ? ControlResult::Ok : ControlResult::Refused;
}

bool GetControlText(HWND control, std::wstring& text)
{
    // The window may change its text between the length query and the copy;
    // a buffer one longer than the length shows a text that grew meanwhile,
    // which is then read again rather than returned cut short.
    constexpr int TRIES = 8;
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        bool answered = false;
        const LRESULT length = SendWithTimeout(control, WM_GETTEXTLENGTH, 0, 0, &answered);
        if (!answered || length < 0)
            return false;
        std::wstring buffer(static_cast<size_t>(length) + 2, L'\0');
        const LRESULT copied = SendWithTimeout(control, WM_GETTEXT, buffer.size(),
                                               reinterpret_cast<LPARAM>(buffer.data()), &answered);
        if (!answered || copied < 0)
            return false;
        if (copied > length)
            continue;
        buffer.resize(static_cast<size_t>(copied));
        text = buffer;
        return true;
    }
    return false;
}

int GetButtonCheck(HWND button)
{
    bool answered = false;
    const LRESULT state = SendWithTimeout(button, BM_GETCHECK, 0, 0, &answered);
    return answered ? static_cast<int>(state) : -1;
}

bool PostKey(HWND window, UINT virtualKey)
{
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    if (!PostMessageW(window, WM_KEYDOWN, virtualKey, down))
        return false;
    // The key-down alone may end the window (Escape closing a dialog) before
    // the key-up is posted; the key has still reached it.
    return PostMessageW(window, WM_KEYUP, virtualKey, up) || !IsWindow(window);
}

ControlResult SelectTab(HWND window, int id, int index)
{
    HWND tabs = FindControl(window, id);
    if (!tabs)
        return ControlResult::NoControl;
    if (!IsWindowEnabled(tabs))
        return ControlResult::Disabled;
    // A notice cannot be sent to another process, so the tab is clicked and
    // the tab control tells its dialog itself.
    RECT header{};
    if (!RemoteRect(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), header))
        return ControlResult::Refused;
    const LPARAM point = MAKELPARAM((header.left + header.right) / 2, (header.top + header.bottom) / 2);
    SendWithTimeout(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendWithTimeout(tabs, WM_LBUTTONUP, 0, point);
    return SendWithTimeout(tabs, TCM_GETCURSEL, 0, 0) == index ? ControlResult::Ok : ControlResult::Refused;
}

bool ReadTabNames(HWND tabs, std::vector<std::wstring>& names)
{
    constexpr int TEXT_CHARS = 256;
    names.clear();
    bool answered = false;
    const LRESULT count = SendWithTimeout(tabs, TCM_GETITEMCOUNT, 0, 0, &answered);
    if (!answered || count < 0)
        return false;
    CRemoteProcess process(tabs);
    CRemoteMemory memory(process.get(), sizeof(TCITEMW) + TEXT_CHARS * sizeof(wchar_t));
    if (!memory.get())
        return false;
    wchar_t* remoteText = reinterpret_cast<wchar_t*>(memory.get() + sizeof(TCITEMW));
    for (LRESULT index = 0; index < count; ++index) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = remoteText;
        item.cchTextMax = TEXT_CHARS;
        wchar_t text[TEXT_CHARS] = {};
        if (!WriteProcessMemory(process.get(), memory.get(), &item, sizeof item, nullptr) ||
            !WriteProcessMemory(process.get(), remoteText, text, sizeof text, nullptr) ||
            !SendWithTimeout(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(memory.get()),
                             &answered) ||
            !ReadProcessMemory(process.get(), remoteText, text, sizeof text - sizeof(wchar_t), nullptr))
            return false;
        names.emplace_back(text);
    }
    return true;
}

ControlResult TypeText(HWND window, int id, const std::wstring& text)
{
    HWND control = FindControl(window, id);
    if (!control)
        return ControlResult::NoControl;
    if (!IsWindowEnabled(control))
        return ControlResult::Disabled;
    for (wchar_t ch : text) {
        // Sent, not posted, so each character has been taken before the
        // next one looks for the focus.
        HWND focus = FocusOfThread(control);
        HWND target = focus && (focus == control || IsChild(control, focus)) ? focus : control;
        bool answered = false;
        SendWithTimeout(target, WM_CHAR, ch, 1, &answered);
        if (!answered)
            return ControlResult::Refused;
    }
    return ControlResult::Ok;
}

ControlResult ClickListCell(HWND window, int id, int row, int column, bool doubleClick)
{
    HWND list = FindControl(window, id);
    if (!list)
        return ControlResult::NoControl;
    if (!IsWindowEnabled(list) || !IsWindowVisible(list))
        return ControlResult::Disabled;
    RECT cell{LVIR_LABEL, column, 0, 0};
    if (!RemoteRect(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), cell))
        return ControlResult::Refused;
    // Posted, so that the program's message loop sees the clicks as it sees
    // a user's; the fence behind them tells when they have been handled.
    const LPARAM point = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(list, WM_LBUTTONUP, 0, point);
    if (doubleClick) {
        PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        PostMessageW(list, WM_LBUTTONUP, 0, point);
    }
    return WaitForListQueue(list) ? ControlResult::Ok : ControlResult::Refused;
}

bool ReadListView(HWND list, std::vector<std::vector<std::wstring>>& rows)
{
    constexpr int TEXT_CHARS = 1024;
    rows.clear();
    bool answered = false;
    const LRESULT count = SendWithTimeout(list, LVM_GETITEMCOUNT, 0, 0, &answered);
    if (!answered || count < 0)
        return false;
    HWND header = reinterpret_cast<HWND>(SendWithTimeout(list, LVM_GETHEADER, 0, 0));
    LRESULT columns = header ? SendWithTimeout(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    if (columns < 1)
        columns = 1;

    CRemoteProcess process(list);
    CRemoteMemory memory(process.get(), sizeof(LVITEMW) + TEXT_CHARS * sizeof(wchar_t));
    if (!memory.get())
        return false;
    wchar_t* remoteText = reinterpret_cast<wchar_t*>(memory.get() + sizeof(LVITEMW));

    for (LRESULT row = 0; row < count; ++row) {
        std::vector<std::wstring> cells;
        for (LRESULT column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = static_cast<int>(column);
            item.pszText = remoteText;
            item.cchTextMax = TEXT_CHARS;
            if (!WriteProcessMemory(process.get(), memory.get(), &item, sizeof(item), nullptr))
                return false;
            LRESULT length = SendWithTimeout(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                             reinterpret_cast<LPARAM>(memory.get()), &answered);
            if (!answered)
                return false;
            if (length < 0)
                length = 0;
            if (length > TEXT_CHARS - 1)
                length = TEXT_CHARS - 1;
            std::wstring text(static_cast<size_t>(length), L'\0');
            if (length > 0 &&
                !ReadProcessMemory(process.get(), remoteText, text.data(), length * sizeof(wchar_t), nullptr))
                return false;
            cells.push_back(text);
        }
        rows.push_back(cells);
    }
    return true;
}

bool WaitForMessageBox(DWORD timeoutMs, const std::wstring& caption, MessageBoxWindow& box)
{
    HWND found = nullptr;
    const auto isBox = [&](HWND window) {
        return IsMessageBox(window) && (caption.empty() || WindowText(window) == caption);
    };
    if (!WaitUntil([&] { return (found = FindVisibleTopWindow(0, isBox)) != nullptr; }, timeoutMs, DEFAULT_POLL_MS))
        return false;
    box.window = found;
    box.caption = WindowText(found);
    box.text = WindowText(GetDlgItem(found, MESSAGE_BOX_TEXT_ID));
    return true;
}

ControlResult PressMessageBoxButton(HWND box, int buttonId)
{
    HWND button = GetDlgItem(box, buttonId);
    if (!button)
        return ControlResult::NoControl;
    // Posted: the box ends its modal loop, and the code that opened it goes
    // on in its own time.
    return PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button))
               ? ControlResult::Ok
               : ControlResult::Refused;
}
