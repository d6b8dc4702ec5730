/*
 * Tests the dialog and control classes against real windows: modal nesting, message maps,
 * notifications, subclassing, the report list and message boxes. Small test classes write a line
 * of text into a shared Log as things happen, and the tests compare the log, so the order of
 * events is checked along with the events. Modal dialogs are driven through the hook set with
 * SetModalInitHook, which posts input or ends the dialog; the hooks capture locals, so a test
 * clears its hook before it returns. The ControlsTest fixture instead creates a modeless dialog
 * and pumps messages itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listctrl.h"
#include "tests/support/ascii_text.h"
#include "tests/platform/ui/test_dialogs.h"
#include "trendsetup/resource.h"
#include "tests/platform/ui/ui_test_support.h"

namespace {

using Log = std::vector<std::string>;

// The length comes back without the closing zero, while CB_GETLBTEXT writes the zero too; it lands
// on the terminator that std::wstring keeps behind its last character. The index must name an
// existing item, because the error value CB_ERR is -1 and would become an enormous size.
std::wstring ComboItemText(const CComboBox& combo, int index)
{
    std::wstring text(static_cast<size_t>(combo.SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))), L'\0');
    combo.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text;
}

// Virtual key codes of the letters A to Z equal their capital ASCII codes, so a posted 'M' is
// logged as "M". Other keys need a case of their own here.
std::string KeyName(WPARAM key)
{
    switch (key) {
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Escape";
    default: return std::string(1, static_cast<char>(key));
    }
}

// An edit that reports the keys it sees before its dialog does.
class CKeyWatchEdit : public CEdit {
public:
    CKeyWatchEdit(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN)
            m_log.push_back(m_name + " sees " + KeyName(msg->wParam));
        // FALSE leaves the message unconsumed, so the dialog's own PreTranslateMessage sees it
        // next. That yields pairs such as "A-edit sees A", "A sees A" in the log.
        return FALSE;
    }

private:
    Log& m_log;
    std::string m_name;
};

// One level of the nested dialogs: logs the keys its PreTranslateMessage
// sees, OK and Cancel, and opens the next level on its Open button.
class CLevelDlg : public CDialog {
public:
    // The edit's name is built from m_name because the parameter has already been moved from. This
    // relies on m_name being declared before m_edit, as members are initialised in declaration
    // order.
    CLevelDlg(UINT templateId, CWnd* parent, std::string name, Log& log)
        : CDialog(templateId, parent), m_name(std::move(name)), m_log(log), m_edit(log, m_name + "-edit")
    {
    }
    // Must be set before the Open button is clicked, since calling an empty std::function throws.
    // m_afterNested may stay empty; OnOpen tests it first.
    std::function<INT_PTR()> m_openNested;
    std::function<void(CLevelDlg&)> m_afterNested;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN)
            m_log.push_back(m_name + " sees " + KeyName(msg->wParam));
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {OnCommand<&CLevelDlg::OnOpen>(IDC_TEST_OPEN)};
        // Passing the base class's map links the two, so messages without an entry here can still
        // find the handlers of CDialog.
        static const CMessageMap map(entries, CDialog::GetMessageMap());
        return &map;
    }
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, IDC_TEST_EDIT, m_edit); }
    void OnOK() override
    {
        m_log.push_back(m_name + " OnOK");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        m_log.push_back(m_name + " OnCancel");
        CDialog::OnCancel();
    }

private:
    void OnOpen()
    {
        // This call blocks until the nested dialog has ended. The enabled state read afterwards
        // therefore shows whether the owner was released again by the time DoModal returned.
        INT_PTR result = m_openNested();
        const char* state = ::IsWindowEnabled(m_hWnd) ? ", enabled" : ", disabled";
        m_log.push_back(m_name + " got " + std::to_string(result) + state);
        if (m_afterNested)
            m_afterNested(*this);
    }

    std::string m_name;
    Log& m_log;
    CKeyWatchEdit m_edit;
};

std::string Enabled(HWND window)
{
    return ::IsWindowEnabled(window) ? "enabled" : "disabled";
}

// Three modal loops run inside one another: main opens A and A opens B, both through OnOpen. They
// unwind in reverse. Escape ends B with IDCANCEL, logged as "A got 2"; A then posts Enter to
// itself and ends with IDOK, logged as "main got 1"; main posts Escape to itself and ends with
// IDCANCEL.
TEST(ModalDialog, NestedDialogsEachSeeTheirKeysAndRouteEnterAndEscape)
{
    Log log;
    CLevelDlg main(IDD_TEST_MAIN, nullptr, "main", log);
    CLevelDlg a(IDD_TEST_NESTED_A, &main, "A", log);
    // B has no parent: it belongs to the dialog on top, A.
    CLevelDlg b(IDD_TEST_NESTED_B, nullptr, "B", log);
    TheTestApp().m_pMainWnd = &main;

    main.m_openNested = [&] { return a.DoModal(); };
    a.m_openNested = [&] { return b.DoModal(); };
    // These run in OnOpen after the nested DoModal has returned. The key is posted, so it is
    // handled by the outer dialog's own loop once OnOpen is finished.
    a.m_afterNested = [](CLevelDlg& self) { PostKey(self.GetDlgItem(IDC_TEST_EDIT), VK_RETURN); };
    main.m_afterNested = [](CLevelDlg& self) { PostKey(self.GetDlgItem(IDC_TEST_EDIT), VK_ESCAPE); };

    // One hook serves all three dialogs and tells them apart by address. Input is posted rather
    // than sent: it waits in the queue for the modal loop, and only queued messages pass through
    // PreTranslateMessage. The letter is posted before the click, so it is logged before the next
    // dialog comes up.
    CDialog::SetModalInitHook([&](CDialog& dialog) {
        HWND edit = dialog.GetDlgItem(IDC_TEST_EDIT);
        if (&dialog == &main) {
            PostKey(edit, 'M');
            ::PostMessageW(main.GetDlgItem(IDC_TEST_OPEN), BM_CLICK, 0, 0);
        } else if (&dialog == &a) {
            log.push_back("A up, main " + Enabled(main));
            PostKey(edit, 'A');
            ::PostMessageW(a.GetDlgItem(IDC_TEST_OPEN), BM_CLICK, 0, 0);
        } else if (&dialog == &b) {
            log.push_back("B up, A " + Enabled(a) + ", main " + Enabled(main) + ", owner is A " +
                          (::GetWindow(b, GW_OWNER) == a.m_hWnd ? "yes" : "no"));
            PostKey(edit, 'B');
            // Nothing else would end B. Without this key its loop would go on and the outer
            // dialogs would never continue.
            PostKey(edit, VK_ESCAPE);
        }
    });
    INT_PTR result = main.DoModal();
    CDialog::SetModalInitHook(nullptr);
    // main is a local, so the application object, which outlives this test, must not keep its
    // address.
    TheTestApp().m_pMainWnd = nullptr;

    EXPECT_EQ(result, IDCANCEL);
    const Log expected = {
        "main-edit sees M", "main sees M",
        "A up, main disabled",
        "A-edit sees A", "A sees A",
        "B up, A disabled, main disabled, owner is A yes",
        "B-edit sees B", "B sees B",
        "B-edit sees Escape", "B sees Escape", "B OnCancel",
        "A got 2, enabled",
        "A-edit sees Enter", "A sees Enter", "A OnOK",
        "main got 1, enabled",
        "main-edit sees Escape", "main sees Escape", "main OnCancel",
    };
    // Comparing the whole log also proves what did not happen: no outer dialog saw a key meant for
    // an inner one, and no OnOK or OnCancel ran twice.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(main.m_hWnd, nullptr);
    EXPECT_EQ(a.m_hWnd, nullptr);
}

TEST(ModalDialog, EndDialogInOnInitDialogNeverRunsTheLoop)
{
    class CQuickDlg : public CDialog {
    public:
        CQuickDlg() : CDialog(IDD_TEST_NESTED_B) {}
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            // Ends the dialog before its modal loop has started. DoModal must still hand back this
            // 7, and the init hook must not be called for a dialog that is already over.
            EndDialog(7);
            return TRUE;
        }
    };
    bool hookCalled = false;
    CDialog::SetModalInitHook([&](CDialog&) { hookCalled = true; });
    CQuickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 7);
    CDialog::SetModalInitHook(nullptr);
    EXPECT_FALSE(hookCalled);
    // No template is expected under this id, so creation fails and DoModal returns -1, a value
    // distinct from the button ids.
    CDialog missing(4242);
    EXPECT_EQ(missing.DoModal(), -1);
}

// A library with no window of its own on the calling thread shows its modal
// dialog over the desktop; the desktop stays usable throughout.
TEST(ModalDialog, DesktopOwnerIsNeverDisabled)
{
    CForeignWnd desktop(::GetDesktopWindow());
    CDialog dialog(IDD_TEST_NESTED_B, &desktop);
    // Starts as FALSE so that a hook that never ran fails the test. The null owner could not show
    // that, because null is also the expected value.
    BOOL enabledWhileUp = FALSE;
    HWND ownerWhileUp = nullptr;
    CDialog::SetModalInitHook([&](CDialog& shown) {
        enabledWhileUp = ::IsWindowEnabled(::GetDesktopWindow());
        ownerWhileUp = ::GetWindow(shown.m_hWnd, GW_OWNER);
        // Ends the dialog from within the hook, so the test needs no input to get out of DoModal.
        shown.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CDialog::SetModalInitHook(nullptr);
    EXPECT_TRUE(enabledWhileUp);
    EXPECT_TRUE(::IsWindowEnabled(::GetDesktopWindow()));
    EXPECT_EQ(ownerWhileUp, nullptr) << "a desktop-owned dialog is a top-level window of its own";
    EXPECT_EQ(desktop.m_hWnd, ::GetDesktopWindow()) << "the handle is kept, nothing was attached";
}

// Dispatch: a base class with handlers, a derived class that replaces one.
// A menu command the test dialog handles itself.
constexpr UINT TEST_MENU_COMMAND = 0x8001;

// Base half of the dispatch tests. It handles IDC_TEST_RANGE_FIRST, an id that the derived class
// covers with a range as well, so the log shows which entry won. The control members are public so
// that tests can drive them directly. The log is held by reference and must outlive the dialog.
class CControlsBaseDlg : public CDialog {
public:
    explicit CControlsBaseDlg(Log& log) : CDialog(IDD_TEST_CONTROLS), m_log(log) {}
    CComboBox m_combo;
    CTabCtrl m_tab;
    CListCtrl m_list;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {
            OnMessage<&CControlsBaseDlg::OnCreate>(WM_CREATE),
            OnCommand<&CControlsBaseDlg::OnFirst>(IDC_TEST_RANGE_FIRST),
            OnCommand<&CControlsBaseDlg::OnMenuCommand>(TEST_MENU_COMMAND),
            OnControl<&CControlsBaseDlg::OnComboChange>(CBN_SELCHANGE, IDC_TEST_COMBO),
            OnNotify<&CControlsBaseDlg::OnTabChange>(TCN_SELCHANGE, IDC_TEST_TAB),
        };
        static const CMessageMap map(entries, CDialog::GetMessageMap());
        return &map;
    }
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, IDC_TEST_COMBO, m_combo);
        DDX_Control(exchange, IDC_TEST_TAB, m_tab);
        DDX_Control(exchange, IDC_TEST_LIST, m_list);
    }
    // Default passes the message on to the normal handling. Its result is returned because -1 from
    // WM_CREATE would make the creation of the window fail.
    LRESULT OnCreate(WPARAM, LPARAM)
    {
        m_log.push_back("create");
        return Default();
    }
    void OnFirst() { m_log.push_back("base first"); }
    void OnMenuCommand() { m_log.push_back("menu command"); }
    void OnComboChange() { m_log.push_back("combo " + std::to_string(m_combo.GetCurSel())); }
    void OnTabChange(NMHDR* header, LRESULT* result)
    {
        // Logs the selection together with the id of the sender, for example "tab 1 from 2003" for
        // IDC_TEST_TAB.
        m_log.push_back("tab " + std::to_string(m_tab.GetCurSel()) + " from " + std::to_string(header->idFrom));
        *result = 0;
    }

    Log& m_log;
};

// Windows sends WM_DRAWITEM to the parent of an owner-drawn button, so DrawItem runs only if the
// dialog passes the message back to the control's object. The logged number is the control id,
// giving "draw 2005" for IDC_TEST_OWNERDRAW.
class COwnerButton : public CButton {
public:
    explicit COwnerButton(Log& log) : m_log(log) {}
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        m_log.push_back("draw " + std::to_string(item->CtlID));
        ::FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }

private:
    Log& m_log;
};

// Derived half of the dispatch tests. Its command range 2010 to 2012 overlaps the base entry for
// 2010, and its map is searched ahead of the base map. The object owns m_brush and deletes it in
// the destructor; OnCtlColor lends the brush out without giving up ownership.
class CControlsDlg : public CControlsBaseDlg {
public:
    explicit CControlsDlg(Log& log) : CControlsBaseDlg(log), m_brush(::CreateSolidBrush(RGB(1, 2, 3))), m_button(log) {}
    ~CControlsDlg() override { ::DeleteObject(m_brush); }
    bool m_callBase = false;
    std::vector<UINT> m_ctlColors;
    HBRUSH m_brush;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {
            OnCommandRange<&CControlsDlg::OnRange>(IDC_TEST_RANGE_FIRST, IDC_TEST_RANGE_LAST),
        };
        static const CMessageMap map(entries, CControlsBaseDlg::GetMessageMap());
        return &map;
    }
    void DoDataExchange(CDataExchange* exchange) override
    {
        // The base call attaches the combo, tab and list. Without it those members would have no
        // window and the tests could not use them.
        CControlsBaseDlg::DoDataExchange(exchange);
        DDX_Control(exchange, IDC_TEST_OWNERDRAW, m_button);
    }
    // Takes the different control colour messages in one place. The message number is recorded so
    // that a test can check which kinds arrived.
    HBRUSH OnCtlColor(HDC, HWND, UINT message) override
    {
        m_ctlColors.push_back(message);
        return m_brush;
    }

private:
    void OnRange(UINT id)
    {
        m_log.push_back("derived " + std::to_string(id));
        // Calls the base handler as an ordinary method. The message map does not run it in
        // addition once the derived entry has matched.
        if (m_callBase)
            OnFirst();
    }
    COwnerButton m_button;
};

// Gives each test a fresh, visible dialog and an empty set of pending messages. The log already
// holds "create" and possibly paint entries when a test starts, so tests that compare it exactly
// clear or filter it first.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(IDD_TEST_CONTROLS));
        dialog.ShowWindow(SW_SHOW);
        PumpWaitingMessages();
    }
    // BM_CLICK is sent, so the button's command has been handled when the call returns. The pump
    // then works off whatever was queued meanwhile, such as repaints.
    void Click(int id)
    {
        ::SendMessageW(dialog.GetDlgItem(id), BM_CLICK, 0, 0);
        PumpWaitingMessages();
    }
    // Declared before the dialog, so it is destroyed after it. Handlers can still write to the log
    // while the dialog's window goes away.
    Log log;
    CControlsDlg dialog{log};
};

TEST_F(ControlsTest, DerivedEntryReplacesTheBaseOneAndMayCallIt)
{
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "create");  // messages reach the object from the window's first one
    log.clear();
    Click(IDC_TEST_RANGE_FIRST);
    Click(IDC_TEST_RANGE_LAST);
    dialog.m_callBase = true;
    Click(IDC_TEST_RANGE_FIRST);
    // The first two clicks give 2010 and 2012 from the derived range alone. The third runs with
    // m_callBase set, so "derived 2010" is followed by "base first".
    EXPECT_EQ(log, (Log{"derived 2010", "derived 2012", "derived 2010", "base first"}));
}

TEST_F(ControlsTest, ControlNotificationsReachTheirHandlers)
{
    // The combo's items came with the template, read in the ANSI code page
    // as the class library reads them.
    ASSERT_EQ(GetACP(), 1252u) << "the tests' locale";
    ASSERT_EQ(dialog.m_combo.SendMessage(CB_GETCOUNT), 2);
    EXPECT_EQ(ComboItemText(dialog.m_combo, 0), L"Set 0");
    // The escape \x00E9 ends at the g, which is not a hex digit, so the literal needs no
    // splitting.
    EXPECT_EQ(ComboItemText(dialog.m_combo, 1), L"R\x00E9glage 1");

    // Setting the selection from code raises no CBN_SELCHANGE. The arrow key below moves it from 0
    // to 1 as a user would and does raise one, so the log holds a single "combo 1".
    dialog.m_combo.SetCurSel(0);
    ::SendMessageW(dialog.m_combo, WM_KEYDOWN, VK_DOWN, 0);
    dialog.m_tab.InsertItem(0, L"Sheet 0");
    dialog.m_tab.InsertItem(1, L"Sheet 1");
    // The first tab inserted is selected at once, so the click must land on the second to cause a
    // change. Its centre is computed from the real rectangle, because tab sizes depend on the
    // font.
    RECT second{};
    ASSERT_TRUE(dialog.m_tab.GetItemRect(1, second));
    LPARAM point = MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    ::SendMessageW(dialog.m_tab, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(dialog.m_tab, WM_LBUTTONUP, 0, point);
    PumpWaitingMessages();
    // Paints of the owner-drawn button come whenever the system wants them.
    std::erase_if(log, [](const std::string& entry) { return entry.starts_with("draw"); });
    EXPECT_EQ(log, (Log{"create", "combo 1", "tab 1 from 2003"}));
}

// Commands of menus and accelerators that the dialog leaves go on to the
// application; its own commands, control ids, control notifications and
// system commands stay with the dialog.
TEST_F(ControlsTest, CommandsTheDialogLeavesGoToTheApplication)
{
    CTestApp& app = TheTestApp();
    // The application object is shared by the whole test program, so commands left by earlier
    // tests have to go first.
    app.commands.clear();
    log.clear();
    HWND edit = dialog.GetDlgItem(IDC_TEST_EDIT);
    // The high word of wParam is 0 for a menu, 1 for an accelerator and otherwise a notification
    // code. BN_CLICKED is 0 as well, so a button click differs from a menu command only by the
    // window handle in lParam.
    const struct {
        const char* name;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"help from a menu", MAKEWPARAM(ID_HELP, 0), 0},
        {"accelerator", MAKEWPARAM(0x8002, 1), 0},
        {"the dialog's own command", MAKEWPARAM(TEST_MENU_COMMAND, 0), 0},
        {"control id nobody handles", MAKEWPARAM(1234, BN_CLICKED), reinterpret_cast<LPARAM>(edit)},
        {"notification of a control", MAKEWPARAM(0x8003, EN_CHANGE), reinterpret_cast<LPARAM>(edit)},
        {"system command", MAKEWPARAM(SC_CLOSE, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent rather than posted, so the command has been dispatched before the next case starts.
        dialog.SendMessage(WM_COMMAND, c.wParam, c.lParam);
    }
    EXPECT_EQ(app.commands, (std::vector<UINT>{ID_HELP, 0x8002}));
    EXPECT_EQ(log, (Log{"menu command"}));
}

TEST_F(ControlsTest, OwnerDrawIsReflectedAndControlColoursGoToOneHandler)
{
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpWaitingMessages();
    // Searched for instead of compared by position, since the number and order of paints are up to
    // the system.
    EXPECT_NE(std::find(log.begin(), log.end(), "draw 2005"), log.end());
    auto& colors = dialog.m_ctlColors;
    EXPECT_NE(std::find(colors.begin(), colors.end(), WM_CTLCOLORSTATIC), colors.end());
    EXPECT_NE(std::find(colors.begin(), colors.end(), WM_CTLCOLOREDIT), colors.end());
    EXPECT_NE(std::find(colors.begin(), colors.end(), WM_CTLCOLORDLG), colors.end());
    HDC dc = ::GetDC(dialog);
    // This one is sent by hand, so the returned value can be checked: the brush must come back as
    // the message result, not merely be recorded as a call.
    EXPECT_EQ(dialog.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(dialog.GetDlgItem(IDOK))),
              reinterpret_cast<LRESULT>(dialog.m_brush));
    ::ReleaseDC(dialog, dc);
}

// A handler can run the default handling before, after or not at all.
class CSetTextEdit : public CEdit {
public:
    enum Mode { Skip, Before, After };
    Mode m_mode = Skip;
    Log m_seen;

protected:
    const CMessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {OnMessage<&CSetTextEdit::OnSetText>(WM_SETTEXT)};
        static const CMessageMap map(entries, CEdit::GetMessageMap());
        return &map;
    }

private:
    // Reading the window text inside the handler shows whether the default handling has stored the
    // new text yet. In Skip mode the handler still returns TRUE, which reports success although
    // the text stays as it was.
    LRESULT OnSetText(WPARAM, LPARAM)
    {
        LRESULT result = TRUE;
        if (m_mode == Before)
            result = Default();
        m_seen.push_back(Narrow(GetWindowText()));
        if (m_mode == After)
            result = Default();
        return result;
    }
};

TEST_F(ControlsTest, DefaultHandlingBeforeAfterOrNotAtAll)
{
    struct Case {
        CSetTextEdit::Mode mode;
        const char* seen;
        const wchar_t* final;
    };
    // Going from "old" to "new", Before sees "new" because the default has already run. After sees
    // "old" although the window ends up with "new". Skip sees "old" and leaves it there.
    const Case cases[] = {
        {CSetTextEdit::Skip, "old", L"old"},
        {CSetTextEdit::Before, "new", L"new"},
        {CSetTextEdit::After, "old", L"new"},
    };
    // Each case attaches to an edit of its own: the object takes its
    // window along when it goes.
    const int id = 3001;
    // The edit object ends with each pass and destroys its window, so the same id can be used
    // again for the next case.
    for (const Case& c : cases) {
        HWND window = ::CreateWindowExW(0, L"EDIT", L"old", WS_CHILD, 0, 0, 80, 20, dialog,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        CSetTextEdit edit;
        ASSERT_TRUE(edit.SubclassWindow(window));
        // Has to be set before SetWindowText, which sends WM_SETTEXT and so runs OnSetText at
        // once.
        edit.m_mode = c.mode;
        edit.SetWindowText(L"new");
        EXPECT_EQ(edit.m_seen, (Log{c.seen})) << c.mode;
        EXPECT_EQ(dialog.GetDlgItemText(id), c.final) << c.mode;
    }
}

TEST_F(ControlsTest, SubclassingKeepsTheOriginalProcedure)
{
    HWND window = dialog.GetDlgItem(IDC_TEST_EDIT);
    LONG_PTR original = ::GetWindowLongPtrW(window, GWLP_WNDPROC);
    CSetTextEdit edit;
    // This edit is free to attach because neither dialog class binds IDC_TEST_EDIT in
    // DoDataExchange.
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEST_EDIT, &dialog));
    // The temporary is refused the window and therefore has none to destroy when it goes. The edit
    // stays alive for the checks below.
    EXPECT_FALSE(CSetTextEdit().SubclassWindow(window)) << "a window has one object";
    EXPECT_NE(::GetWindowLongPtrW(window, GWLP_WNDPROC), original);
    ::SendMessageW(window, WM_CHAR, L'x', 1);  // typing still works through the edit's own procedure
    EXPECT_EQ(dialog.GetDlgItemText(IDC_TEST_EDIT), L"x");
}

TEST_F(ControlsTest, DeletingAWrapperDestroysItsWindow)
{
    auto* made = new CEdit;
    ASSERT_TRUE(made->Create(WS_VISIBLE | WS_BORDER, RECT{5, 5, 80, 25}, &dialog, 3000));
    // The handle is copied out because the object is gone by the time the window is checked.
    HWND madeWindow = made->m_hWnd;
    EXPECT_EQ(dialog.GetDlgItem(3000), madeWindow);
    made->SetWindowText(L"typed");
    EXPECT_EQ(made->GetWindowText(), L"typed");
    delete made;
    EXPECT_FALSE(::IsWindow(madeWindow));

    // The same rule holds for a window that came with the dialog template: attaching hands its
    // lifetime to the object.
    auto* attached = new CEdit;
    ASSERT_TRUE(attached->SubclassDlgItem(IDC_TEST_EDIT, &dialog));
    HWND attachedWindow = attached->m_hWnd;
    delete attached;
    EXPECT_FALSE(::IsWindow(attachedWindow));
    // The lookup from handle to object must be cleared too, or it would return a pointer to the
    // deleted wrapper.
    EXPECT_EQ(CWnd::FromHandlePermanent(attachedWindow), nullptr);
}

TEST_F(ControlsTest, ReportListCellsHitTestsAndScrolling)
{
    CListCtrl& list = dialog.m_list;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    ASSERT_EQ(list.InsertColumn(0, L"Row", LVCFMT_LEFT, 40), 0);
    list.InsertColumn(1, L"A", LVCFMT_LEFT, 60);
    list.InsertColumn(2, L"B", LVCFMT_LEFT, 60);
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    for (int i = 0; i < 30; ++i) {
        CString text;
        text.Format(L"%d", i);
        ASSERT_EQ(list.InsertItem(i, text), i);
        list.SetItemData(i, 1000u + static_cast<DWORD_PTR>(i));
    }
    // Far wider than its 60 pixel column. What the column can show must not shorten the text that
    // is read back.
    std::wstring longText(200, L'w');
    list.SetItemText(1, 2, longText.c_str());
    EXPECT_EQ(list.GetItemText(1, 2), longText);
    EXPECT_EQ(list.GetItemText(7, 0), L"7");
    // Reads the item data with the raw list view message, independent of the wrapper that stored
    // it: row 29 holds 1000 + 29 = 1029.
    LVITEMW data{};
    data.mask = LVIF_PARAM;
    data.iItem = 29;
    ASSERT_TRUE(list.SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)));
    EXPECT_EQ(data.lParam, 1029);
    EXPECT_EQ(list.GetItemCount(), 30);

    RECT cell{};
    ASSERT_TRUE(list.GetSubItemRect(1, 2, LVIR_LABEL, cell));
    int column = -1;
    // The row is the return value and the column comes back through the argument. The centre of
    // the cell for row 1, column 2 must give exactly those two numbers.
    EXPECT_EQ(list.SubItemHitTest(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, column), 1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(list.SubItemHitTest(POINT{-5, -5}, column), -1);

    int perPage = list.GetCountPerPage();
    EXPECT_GT(perPage, 0);
    // The list must be too short for its 30 rows, otherwise there would be nothing to scroll
    // below.
    EXPECT_LT(perPage, 30);
    EXPECT_EQ(list.GetTopIndex(), 0);
    // The distance is in pixels, so it is derived from the height of a cell: rows of 14 pixels
    // would need 42 to move three rows.
    list.Scroll(0, (cell.bottom - cell.top) * 3);
    EXPECT_EQ(list.GetTopIndex(), 3);
}

TEST(MessageBoxSeam, RecordsIdTextAndTypeAndReturnsTheAnswer)
{
    // Answers message boxes in place of the user until it goes out of scope, when its destructor
    // removes the responder again.
    CMessageBoxRecorder recorder(IDCANCEL);
    EXPECT_EQ(AfxMessageBox(IDS_PASSWORD_TOO_LONG, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox(L"own text"), IDCANCEL);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].stringId, static_cast<UINT>(IDS_PASSWORD_TOO_LONG));
    EXPECT_EQ(recorder.calls[0].text, L"The password is longer than 8 characters.");
    EXPECT_EQ(recorder.calls[0].type, static_cast<UINT>(MB_OKCANCEL));
    // A box given its text directly has no string id and is recorded with 0. Left out, the type
    // counts as MB_OK.
    EXPECT_EQ(recorder.calls[1].stringId, 0u);
    EXPECT_EQ(recorder.calls[1].text, L"own text");
    EXPECT_EQ(recorder.calls[1].type, static_cast<UINT>(MB_OK));
}

}  // namespace
