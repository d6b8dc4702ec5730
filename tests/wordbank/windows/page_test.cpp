// The sheet page with the real items: placement through the device entry,
// the item cap, typing into value cells, the Enter walk, Delete, Escape,
// the commands the page sends its parent, and who deletes the editor.
#include "tests/wordbank/windows/page_fixture.h"

namespace {

TEST_F(PageTest, ANewPageShowsTwentyEmptyRowsInColumnsThatFillTheList)
{
    EXPECT_EQ(list().GetItemCount(), 20);
    EXPECT_TRUE(page->m_items.Items().empty());
    page->RefreshRows();
    EXPECT_EQ(list().GetItemCount(), 20);
    // Sized before the rows came, so the room the scroll bar now takes was
    // left free.
    const int unit = list().GetColumnWidth(0) / 5;
    EXPECT_EQ(list().GetColumnWidth(0), unit * 5);
    EXPECT_EQ(list().GetColumnWidth(1), unit * 9);
    EXPECT_EQ(list().GetColumnWidth(0) + list().GetColumnWidth(1) + list().GetColumnWidth(2),
              list().GetClientRect().right);
    EXPECT_TRUE(list().GetStyle() & LVS_OWNERDRAWFIXED);
}

TEST_F(PageTest, DeviceEntryPlacesItemsByItsMode)
{
    const struct {
        const char* name;
        int row;
        int mode;
        std::vector<int> rowsAfter;
        std::vector<int> newRows;
        std::vector<int> emptyRows;
    } cases[] = {
        {"overwrite replaces rows 5 and 6", 5, IDC_MODE_OVERWRITE, {4, 5, 6, 7, 9}, {5, 6, 7}, {8}},
        {"insert moves rows 5, 6, 9 to 8, 9, 12", 5, IDC_MODE_INSERT, {4, 5, 6, 7, 8, 9, 12}, {5, 6, 7}, {10, 11}},
        {"insert past the last item moves nothing", 12, IDC_MODE_INSERT, {4, 5, 6, 9, 12, 13, 14}, {12, 13, 14}, {10}},
        {"append ignores the row", 2, IDC_MODE_APPEND, {4, 5, 6, 9, 10, 11, 12}, {10, 11, 12}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->m_items.Items().clear();
        for (int r = 0; r < list().GetItemCount(); ++r)
            for (int col = 0; col < 3; ++col)
                list().SetItemText(r, col, L"");
        for (int row : {4, 5, 6, 9})
            AddItem(row, static_cast<DWORD>(row), 0, 1);
        AnswerDeviceEntry(L"WD100", L"3", c.mode);
        EXPECT_EQ(page->EditDeviceEntry(c.row), IDOK);
        EXPECT_EQ(ItemRows(), c.rowsAfter);
        for (size_t i = 0; i < c.newRows.size(); ++i) {
            const CMemoryItem* item = Item(c.newRows[i]);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->address, 100 + i);
            EXPECT_EQ(list().GetItemText(c.newRows[i], 0), DeviceText(100 + static_cast<DWORD>(i)));
            EXPECT_EQ(list().GetItemText(c.newRows[i], 1), FormatItemValue(0, item->dataFormat));
        }
        for (int row : c.emptyRows)
            EXPECT_EQ(list().GetItemText(row, 0), L"") << "row " << row;
    }
    // Insert moved the item of row 9 to row 12 with its own device.
    ASSERT_TRUE(Item(9));
    EXPECT_EQ(Item(9)->address, 9u);
}

TEST_F(PageTest, AReleaseOnADeviceCellOpensTheEntryForThatRow)
{
    AnswerDeviceEntry(L"WH1A", L"2", IDC_MODE_OVERWRITE);
    ::PostMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(list(), 3, 0));
    ::PostMessageW(list(), WM_LBUTTONUP, 0, CellPoint(list(), 3, 0));
    PumpPosted();
    EXPECT_EQ(ItemRows(), (std::vector<int>{3, 4}));
    EXPECT_EQ(list().GetItemText(4, 0), DeviceText(0x1B, 0xA7));
}

TEST_F(PageTest, TheThousandthItemIsTheLast)
{
    for (int row = 0; row < 999; ++row)
        page->m_items.Items().push_back(CMemoryItem{0xA6, static_cast<DWORD>(row), 0, 0, static_cast<WORD>(row)});
    CMessageBoxRecorder boxes;
    AnswerDeviceEntry(L"WD2000", L"5", IDC_MODE_APPEND);
    EXPECT_EQ(page->EditDeviceEntry(0), IDOK);
    EXPECT_EQ(page->m_items.Items().size(), 1000u);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].stringId, static_cast<UINT>(IDS_TOO_MANY_ITEMS));
    EXPECT_EQ(list().GetItemCount(), 1000);
    EXPECT_EQ(list().GetItemText(999, 0), DeviceText(2000));
}

TEST_F(PageTest, TypedValuesGoThroughTheItemsRules)
{
    AddItem(0, 10, 0x1234, 0);   // hexadecimal
    AddItem(1, 11, 0x0041, 3);   // ASCII, shown ".A"
    AddItem(2, 12, 5, 2);        // binary
    const struct {
        const char* name;
        int row;
        const wchar_t* typed;  // "" commits the cell's own text
        WORD valueAfter;
        const wchar_t* cellAfter;
        size_t messages;
    } cases[] = {
        {"hex keeps four of five digits", 0, L"12345", 0x1234, L"1234", 0},
        {"hex ff", 0, L"ff", 0x00FF, L"00FF", 0},
        {"an unchanged ASCII cell keeps its value", 1, L"", 0x0041, L".A", 0},
        {"ASCII AB", 1, L"AB", 0x4142, L"AB", 0},
        {"binary 12 is refused", 2, L"12", 5, L"0000000000000101", 1},
        {"binary 101", 2, L"101", 5, L"101", 0},
        {"a 7 on an empty row stores nothing", 5, L"7", 0, L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetCursorCell(1, c.row);
        list().SetFocus();
        CMessageBoxRecorder boxes;
        if (*c.typed) {
            PostChars(list(), CString(1, c.typed[0]).c_str());
            PumpPosted();
            ASSERT_NE(list().m_pEdit, nullptr);
            PostChars(::GetFocus(), c.typed + 1);
        } else {
            PostKey(list(), VK_RETURN);  // opens the editor on the cell's text
        }
        PumpPosted();
        ASSERT_NE(list().m_pEdit, nullptr);
        PostKey(::GetFocus(), VK_RETURN);
        PumpPosted();
        EXPECT_EQ(list().m_pEdit, nullptr);
        if (const CMemoryItem* item = Item(c.row)) {
            EXPECT_EQ(item->value, c.valueAfter);
        }
        EXPECT_EQ(list().GetItemText(c.row, 1), c.cellAfter);
        EXPECT_EQ(boxes.calls.size(), c.messages);
    }
}

// Enter opens the value cell and Enter again commits it and moves down; a
// walk down the whole column changes no value and keeps the cursor in view.
TEST_F(PageTest, AnEnterWalkDownTheValueColumnChangesNothing)
{
    const WORD values[] = {0xBEEF, 65535, 0x5555, 0x0D41, 0x0001, 0x7F20};
    const BYTE formats[] = {0, 1, 2, 3, 3, 3};
    for (int row = 0; row < 6; ++row)
        AddItem(row, static_cast<DWORD>(row), values[row], formats[row]);
    std::vector<CString> cells;
    for (int row = 0; row < 20; ++row)
        cells.push_back(list().GetItemText(row, 1));
    const int perPage = list().GetCountPerPage();
    ASSERT_LT(perPage, 19);
    list().SetCursorCell(1, 0);
    list().SetFocus();
    CMessageBoxRecorder boxes;
    for (int row = 0; row < 19; ++row) {
        PostKey(::GetFocus(), VK_RETURN);
        PumpPosted();
        ASSERT_NE(list().m_pEdit, nullptr) << "row " << row;
        PostKey(::GetFocus(), VK_RETURN);
        PumpPosted();
        ASSERT_EQ(list().m_nCurRow, row + 1);
        const int top = list().GetTopIndex();
        EXPECT_LE(top, row + 1);
        EXPECT_LT(row + 1, top + perPage) << "the cursor row is scrolled into view";
    }
    EXPECT_GT(list().GetTopIndex(), 0);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(Item(row)->value, values[row]) << "row " << row;
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(list().GetItemText(row, 1), cells[static_cast<size_t>(row)]) << "row " << row;
    EXPECT_TRUE(boxes.calls.empty());
    // Enter on the last row runs the cell's action and stays.
    PostKey(::GetFocus(), VK_RETURN);
    PumpPosted();
    PostKey(::GetFocus(), VK_RETURN);
    PumpPosted();
    EXPECT_EQ(list().m_nCurRow, 19);
}

TEST_F(PageTest, DeleteEmptiesTheCursorRowOnly)
{
    AddItem(2, 2, 7, 1);
    AddItem(3, 3, 8, 1);
    list().SetCursorCell(0, 5);
    PostKey(list(), VK_DELETE);
    PumpPosted();
    EXPECT_EQ(ItemRows(), (std::vector<int>{2, 3}));

    list().SetCursorCell(0, 2);
    PostKey(list(), VK_DELETE);
    PumpPosted();
    EXPECT_EQ(ItemRows(), std::vector<int>{3});
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(list().GetItemText(2, col), L"");
    EXPECT_EQ(list().GetItemText(3, 1), L"8");

    // With the editor open Delete is the editor's.
    list().SetCursorCell(1, 3);
    PostChars(list(), L"5");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    list().m_pEdit->SendMessage(EM_SETSEL, 0, 0);
    PostKey(::GetFocus(), VK_DELETE);
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    EXPECT_EQ(list().m_pEdit->GetWindowText(), L"");
    EXPECT_EQ(ItemRows(), std::vector<int>{3});
}

TEST_F(PageTest, EscapeClosesTheEditorAndOtherwiseTheParentGetsOk)
{
    AddItem(1, 1, 42, 1);
    list().SetCursorCell(1, 1);
    PostChars(list(), L"9");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    PostKey(::GetFocus(), VK_ESCAPE);
    PumpPosted();
    EXPECT_EQ(list().m_pEdit, nullptr);
    EXPECT_EQ(Item(1)->value, 42);
    EXPECT_EQ(list().GetItemText(1, 1), L"42");
    EXPECT_TRUE(parent.commands.empty());

    PostKey(list(), VK_ESCAPE);
    PumpPosted();
    EXPECT_EQ(parent.commands, std::vector<UINT>{IDOK});

    // Enter with the focus off the list and no editor has nothing to do.
    parent.commands.clear();
    ::SetFocus(parent);
    page->PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    PumpPosted();
    EXPECT_EQ(parent.commands, std::vector<UINT>{IDOK});
}

TEST_F(PageTest, DoubleClickOnAFormatCellChangesTheFormatOnly)
{
    AddItem(4, 4, 5, 1);
    OnNextModal([](CDialog& dialog) {
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_FORMAT_DECIMAL), BST_CHECKED);
        ::CheckRadioButton(dialog, IDC_FORMAT_HEX, IDC_FORMAT_ASCII, IDC_FORMAT_BINARY);
        ::PostMessageW(dialog.GetDlgItem(IDOK), BM_CLICK, 0, 0);
    });
    ::PostMessageW(list(), WM_LBUTTONDBLCLK, MK_LBUTTON, CellPoint(list(), 4, 2));
    PumpPosted();
    EXPECT_EQ(Item(4)->dataFormat, 2);
    EXPECT_EQ(Item(4)->value, 5);
    EXPECT_EQ(list().GetItemText(4, 1), L"0000000000000101");
    EXPECT_EQ(page->EditDataFormat(7), 2) << "no item, no dialog";
}

// The editor window is the list's: it goes exactly once, whether the page
// object or its parent window goes first. Its last message is counted.
class CEditorDestroyCount {
public:
    explicit CEditorDestroyCount(HWND editor)
        : m_hook(::SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId()))
    {
        s_editor = editor;
        s_count = 0;
    }
    ~CEditorDestroyCount() { ::UnhookWindowsHookEx(m_hook); }
    int Count() const { return s_count; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->message == WM_NCDESTROY && sent->hwnd == s_editor)
            ++s_count;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline HWND s_editor = nullptr;
    static inline int s_count = 0;
    HHOOK m_hook;
};

TEST_F(PageTest, DeletingThePageWithAnOpenEditorDestroysTheEditorOnce)
{
    list().SetCursorCell(1, 0);
    PostChars(list(), L"3");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    HWND editor = list().m_pEdit->m_hWnd;
    CEditorDestroyCount destroyed(editor);
    page.reset();
    EXPECT_EQ(destroyed.Count(), 1);
    EXPECT_FALSE(::IsWindow(editor));
}

TEST(PageEditorOwnership, DestroyingTheParentFirstLeavesTheEditorToTheList)
{
    CLanguageLibrary library;
    auto parent = std::make_unique<CTestParent>();
    auto page = std::make_unique<CMemoryDlg>(TheEditorApp(), parent.get());
    ASSERT_TRUE(page->Create(IDD_MEMORY_PAGE, parent.get()));
    page->ShowWindow(SW_SHOW);
    page->m_list.SetCursorCell(1, 0);
    page->m_list.SetFocus();
    PostChars(page->m_list, L"3");
    PumpPosted();
    ASSERT_NE(page->m_list.m_pEdit, nullptr);
    HWND editor = page->m_list.m_pEdit->m_hWnd;
    CEditorDestroyCount destroyed(editor);
    parent.reset();
    EXPECT_EQ(destroyed.Count(), 1);
    EXPECT_EQ(page->m_hWnd, nullptr);
    page.reset();
    EXPECT_EQ(destroyed.Count(), 1);
}

}  // namespace
