// The item list on a page of its own that records what the list asks of it:
// the cell cursor, navigation keys, pressed cells, the in-place editor and
// the typed-character conversion, driven by posted messages.
#include "tests/wordbank/windows/list_fixture.h"

namespace {

TEST_F(ItemListTest, NavigationKeysMoveTheCursorByTheTable)
{
    // The number of rows on the screen depends on fonts and window size, so it is measured and the
    // table is computed from it. With 8 rows, page down goes from 0 to 8 and from 8 to 16, page up
    // from 19 to 11 and from 7 to 0; with 12, the second page down stops at 19.
    const int perPage = list().GetCountPerPage();
    ASSERT_GT(perPage, 2);
    ASSERT_LT(perPage, 20) << "the page must show fewer rows than it has";
    const struct {
        const char* name;
        int col, row;  // start
        UINT key;
        bool control;
        int wantCol, wantRow;
    } cases[] = {
        {"page down from the top", 1, 0, VK_NEXT, false, 1, perPage},
        {"page down stops at the last row", 1, perPage, VK_NEXT, false, 1, std::min(2 * perPage, 19)},
        {"page up near the top goes to row 0", 2, perPage - 1, VK_PRIOR, false, 2, 0},
        {"page up from the last row", 0, 19, VK_PRIOR, false, 0, 19 - perPage},
        {"home goes to the first column", 2, 7, VK_HOME, false, 0, 7},
        {"control home goes to row 0", 2, 7, VK_HOME, true, 2, 0},
        {"end goes to the last column", 0, 7, VK_END, false, 2, 7},
        {"control end goes to the last row", 1, 3, VK_END, true, 1, 19},
        {"up at the top stays", 1, 0, VK_UP, false, 1, 0},
        {"down at the bottom stays", 1, 19, VK_DOWN, false, 1, 19},
        {"down", 1, 4, VK_DOWN, false, 1, 5},
        {"left at the first column stays", 0, 4, VK_LEFT, false, 0, 4},
        {"left", 2, 4, VK_LEFT, false, 1, 4},
        {"right at the last column stays", 2, 4, VK_RIGHT, false, 2, 4},
        {"right", 0, 4, VK_RIGHT, false, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list().SetCursorCell(c.col, c.row);
        // Holds Ctrl down for this case alone. It lives until the end of the loop body, past
        // PumpPosted, because the list handles the key only while the messages are pumped.
        std::unique_ptr<CHeldKey> control(c.control ? new CHeldKey(VK_CONTROL) : nullptr);
        PostKey(list(), c.key);
        PumpPosted();
        EXPECT_EQ(Cursor(), std::make_pair(c.wantCol, c.wantRow));
        // Whatever moved, the cursor row is on the screen.
        const int top = list().GetTopIndex();
        EXPECT_LE(top, c.wantRow);
        // Strictly less: the row at top + perPage is already below the last full row.
        EXPECT_LT(c.wantRow, top + perPage);
    }
}

TEST_F(ItemListTest, APressedDeviceCellIsHeldAndItsReleaseOverADeviceCellOpensTheEntry)
{
    Post(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(list(), 3, 0));
    PumpPosted();
    EXPECT_EQ(Cursor(), std::make_pair(0, 3));
    EXPECT_EQ(list().m_bPressed, 1);
    // With the mouse captured, the release reaches the list even when it happens outside its
    // window.
    EXPECT_EQ(::GetCapture(), list().m_hWnd);
    EXPECT_EQ(::GetFocus(), list().m_hWnd);
    // The cursor's colours come before the pressed look.
    EXPECT_EQ(PixelNearLeftOf(3, 0), ::GetSysColor(COLOR_HIGHLIGHT));

    // The pressed look follows the mouse; the cell stays held.
    Post(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(list(), 3, 0));
    PumpPosted();
    EXPECT_EQ(list().m_bPressedShown, 1);
    // Row 8, column 1 is outside the pressed cell, so the pressed look goes while the press itself
    // goes on.
    Post(WM_MOUSEMOVE, MK_LBUTTON, CellPoint(list(), 8, 1));
    PumpPosted();
    EXPECT_EQ(list().m_bPressedShown, 0);
    EXPECT_EQ(list().m_bPressed, 1);

    // Pressed on row 3 and released on row 5: the entry opens for the row of the release, and the
    // hold and the capture end with it.
    Post(WM_LBUTTONUP, 0, CellPoint(list(), 5, 0));
    PumpPosted();
    EXPECT_EQ(page.deviceEntries, std::vector<int>{5});
    EXPECT_EQ(list().m_bPressed, 0);
    EXPECT_EQ(::GetCapture(), nullptr);

    // A release over another column opens nothing.
    page.deviceEntries.clear();
    // Pressed in the format column and released in the value column, so neither end of the click
    // is a device cell.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(list(), 6, 2));
    Post(WM_LBUTTONUP, 0, CellPoint(list(), 6, 1));
    PumpPosted();
    EXPECT_TRUE(page.deviceEntries.empty());
    EXPECT_EQ(Cursor(), std::make_pair(2, 6));
    // Format and value cells away from the cursor keep their own colours.
    EXPECT_EQ(PixelNearLeftOf(3, 1), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelNearLeftOf(3, 2), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ItemListTest, AClickInTheValueColumnOnlyMovesTheCursor)
{
    // Press and release together, in contrast to the double click, which opens the editor on the
    // same kind of cell.
    PostClick(list(), WM_LBUTTONDOWN, CellPoint(list(), 4, 1));
    PumpPosted();
    EXPECT_EQ(Cursor(), std::make_pair(1, 4));
    EXPECT_EQ(list().m_bPressed, 0);
    EXPECT_EQ(list().m_pEdit, nullptr);
    EXPECT_TRUE(page.deviceEntries.empty());
}

TEST_F(ItemListTest, DoubleClicksEditTheValueOrTheFormat)
{
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, CellPoint(list(), 2, 2));
    PumpPosted();
    // A double click on a format cell is passed to the page with its row; no editor opens in the
    // list.
    EXPECT_EQ(page.formatEdits, std::vector<int>{2});
    EXPECT_EQ(list().m_pEdit, nullptr);

    // The double click is posted without the single click that comes before it in real use, so the
    // cursor is put on the cell here.
    list().SetCursorCell(1, 2);
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, CellPoint(list(), 2, 1));
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    EXPECT_EQ(list().m_pEdit->GetWindowText(), L"v2");
    // Start values that a selection of the two characters of v2 cannot give, so an unanswered
    // message fails the comparison.
    DWORD start = 99, end = 99;
    list().m_pEdit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD{0}, DWORD{2})) << "the cell's text is selected";
    EXPECT_EQ(::GetFocus(), list().m_pEdit->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(*list().m_pEdit), IDC_CELL_EDIT);

    // A black frame on the list just outside the editor, gone with it.
    RECT editor = list().m_pEdit->GetWindowRect();
    list().ScreenToClient(editor);
    // One pixel above the editor's top edge, in the list's own coordinates: this belongs to the
    // list and not to the editor's window.
    const POINT above{editor.left + 6, editor.top - 1};
    EXPECT_EQ(PixelAt(above), RGB(0, 0, 0));
    // The same pixel is read again after closing; PixelAt has the list paint first, so a frame
    // left behind would still show as black.
    list().EndCellEdit(0);
    EXPECT_NE(PixelAt(above), RGB(0, 0, 0));
}

TEST_F(ItemListTest, TypingALetterOrDigitOpensTheEditorOnValueCellsOnly)
{
    list().SetCursorCell(0, 1);
    PostChars(list(), L"7");
    PumpPosted();
    EXPECT_EQ(list().m_pEdit, nullptr) << "device cell";

    list().SetCursorCell(1, 1);
    PostChars(list(), L"-");
    PumpPosted();
    EXPECT_EQ(list().m_pEdit, nullptr) << "not a letter or digit";

    page.formats[1] = 0;  // hexadecimal: four characters
    PostChars(list(), L"1");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    PostToFocus(L"2345");
    PumpPosted();
    // The 1 that opened the editor has replaced v1 and counts towards the limit of four: 2, 3 and
    // 4 still fit and the 5 is dropped.
    EXPECT_EQ(list().m_pEdit->GetWindowText(), L"1234");
    EXPECT_EQ(list().GetEditLimit(1), 4);
}

TEST_F(ItemListTest, CommitResultsDecideTheCellAndTheMessage)
{
    // The page's answer decides what happens to the cell; the editor closes in all three cases. A
    // refusal brings one message and no second chance in the same editor.
    const struct {
        BYTE result;
        const wchar_t* cellAfter;
        size_t messages;
    } cases[] = {
        {1, L"<42>", 0},  // stored: the page's rewritten text
        {0, L"v1", 1},    // refused: 20002, cell as it was
        {2, L"v1", 0},    // no item: the text is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Puts back the text which the case before may have rewritten, so that v1 afterwards means
        // the cell was left alone.
        list().SetItemText(1, 1, L"v1");
        list().SetCursorCell(1, 1);
        page.storeResult = c.result;
        page.stored.clear();
        CMessageBoxRecorder boxes;
        // The 4 goes to the list and opens the editor; the 2 then has to go to whatever has the
        // focus, which is the editor by now. Together they make the 42 that the page gets.
        PostChars(list(), L"4");
        PumpPosted();
        PostToFocus(L"2");
        PumpPosted();
        // The result says that an editor was open and has been closed, not that the value was
        // stored: it is 1 for the refused text too.
        EXPECT_EQ(list().EndCellEdit(1), 1);
        EXPECT_EQ(page.stored, (std::vector<std::pair<int, CString>>{{1, L"42"}}));
        EXPECT_EQ(list().GetItemText(1, 1), c.cellAfter);
        ASSERT_EQ(boxes.calls.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(boxes.calls[0].stringId, static_cast<UINT>(IDS_INVALID_ENTRY));
        }
        EXPECT_EQ(list().m_pEdit, nullptr);
        EXPECT_EQ(list().EndCellEdit(1), 0) << "nothing open any more";
    }
}

TEST_F(ItemListTest, ClicksOutsideTheCellCloseTheEditorRightWithoutAndLeftWithStoring)
{
    list().SetCursorCell(1, 2);
    PostChars(list(), L"9");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    // A right click on another cell throws the typed 9 away without asking the page.
    PostClick(list(), WM_RBUTTONDOWN, CellPoint(list(), 6, 1));
    PumpPosted();
    EXPECT_EQ(list().m_pEdit, nullptr);
    EXPECT_TRUE(page.stored.empty());
    EXPECT_EQ(list().GetItemText(2, 1), L"v2");

    // No cell is chosen again here: the cursor is still on row 2, so the right click has not moved
    // it, and the 8 goes into the same cell.
    PostChars(list(), L"8");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    // A click inside the edited cell is the editor's own.
    ::PostMessageW(list().m_pEdit->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::PostMessageW(list().m_pEdit->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    // The left click does two things: it stores the 8 in row 2, where the editor was, and then
    // moves the cursor to row 6, where it landed.
    PostClick(list(), WM_LBUTTONDOWN, CellPoint(list(), 6, 1));
    PumpPosted();
    EXPECT_EQ(list().m_pEdit, nullptr);
    EXPECT_EQ(page.stored, (std::vector<std::pair<int, CString>>{{2, L"8"}}));
    EXPECT_EQ(list().GetItemText(2, 1), L"<8>");
    EXPECT_EQ(Cursor(), std::make_pair(1, 6));

    // Scrolling the list stores an open edit first.
    PostChars(list(), L"4");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    // Sent, not posted, so the edit is closed and stored by the time the call returns and nothing
    // has to be pumped.
    list().SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(list().m_pEdit, nullptr);
    // Row 6, where the left click above had put the cursor.
    EXPECT_EQ(page.stored.back(), std::make_pair(6, CString(L"4")));
}

}  // namespace
