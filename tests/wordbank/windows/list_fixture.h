// The item list on a page of its own that records what the list asks of it,
// shown in a top-level test window; the tests drive it by posted messages.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialog.h"
#include "tests/wordbank/windows/windows_test_support.h"
#include "wordbank/resource.h"
#include "wordbank/windows/frame_edit.h"
#include "wordbank/windows/recipe_list_ctrl.h"

// Stands in for the real page: a dialog that holds the list and also answers the list's questions.
// It stores nothing, but notes each request with its row, so a test can tell both that the list
// asked and for which row.
class CRecordingPage : public CDialog, public IItemListPage {
public:
    explicit CRecordingPage(CWnd* parent) : CDialog(IDD_MEMORY_PAGE, parent) {}

    int EditDeviceEntry(int row) override
    {
        // IDCANCEL after noting the row, as if the user had called the entry off.
        deviceEntries.push_back(row);
        return IDCANCEL;
    }
    int EditDataFormat(int row) override
    {
        formatEdits.push_back(row);
        return IDCANCEL;
    }
    BYTE StoreCellValue(CString& text, int row) override
    {
        // Noted before the rewriting below, so the tests see the text as the list passed it: 42 is
        // recorded as 42 though the cell then shows <42>.
        stored.emplace_back(row, text);
        // The brackets let a test tell the page's rewritten text from the one typed.
        if (storeResult == 1)
            text = L"<" + text + L">";
        return storeResult;
    }
    int GetItemDataFormat(int row) const override
    {
        // A row without an entry answers -1, no format; a test adds an entry to give a row one.
        auto it = formats.find(row);
        return it == formats.end() ? -1 : it->second;
    }

    CRecipeListCtrl m_list{*this};
    std::vector<int> deviceEntries;
    std::vector<int> formatEdits;
    std::vector<std::pair<int, CString>> stored;
    std::map<int, int> formats;
    BYTE storeResult = 1;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Attaches the list object to the template's control; the calls below need its window.
        m_list.SubclassDlgItem(IDC_ITEM_LIST, this);
        m_list.ModifyStyle(0, LVS_OWNERDRAWFIXED);
        m_list.InsertColumn(0, L"Device", LVCFMT_LEFT, 120);
        m_list.InsertColumn(1, L"Value", LVCFMT_LEFT, 160);
        m_list.InsertColumn(2, L"Format", LVCFMT_LEFT, 100);
        // Twenty rows, v0 to v19, more than the page shows at once, so scrolling can be tested.
        for (int row = 0; row < 20; ++row) {
            m_list.InsertItem(row, L"");
            m_list.SetItemText(row, 1, (L"v" + std::to_wstring(row)).c_str());
        }
        return TRUE;
    }
};

class ItemListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.Loaded());
        ASSERT_TRUE(page.Create(IDD_MEMORY_PAGE, &parent));
        page.ShowWindow(SW_SHOW);
        list().SetFocus();
        PumpPosted();
    }
    void TearDown() override
    {
        page.DestroyWindow();
        PumpPosted();
    }
    CRecipeListCtrl& list() { return page.m_list; }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) { ::PostMessageW(list(), message, wParam, lParam); }
    void PostToFocus(const wchar_t* text) { PostChars(::GetFocus(), text); }
    // Column first, then row, the same order as SetCursorCell; CellPoint and PixelNearLeftOf take
    // the row first.
    std::pair<int, int> Cursor() { return {list().m_nCurCol, list().m_nCurRow}; }
    // The list's pixel at a point of its client area, once it has painted.
    COLORREF PixelAt(POINT point)
    {
        ::UpdateWindow(list());
        HDC dc = ::GetDC(list());
        const COLORREF pixel = ::GetPixel(dc, point.x, point.y);
        ::ReleaseDC(list(), dc);
        return pixel;
    }
    COLORREF PixelNearLeftOf(int row, int col)
    {
        // Samples the background: four pixels in from the cell's right edge at half height, away
        // from the short, left-aligned texts.
        RECT cell{};
        list().GetSubItemRect(row, col, LVIR_LABEL, cell);
        return PixelAt({cell.right - 4, (cell.top + cell.bottom) / 2});
    }

    // Destroyed in reverse order: the page goes before the parent it points to, and the library
    // last.
    CLanguageLibrary library;
    CTestParent parent;
    CRecordingPage page{&parent};
};
