// The sheet page's item list: the grid of COwnerListCtrl with an in-place
// editor over the value column (column 1), and the cell actions handed to the
// page: device entry (column 0), data format (column 2), storing a typed
// value. The list alone owns its editor.
#pragma once

#include "platform/cstring.h"
#include "wordbank/windows/owner_list_ctrl.h"

class CFrameEdit;

// What the list asks of its page.
class IItemListPage {
public:
    virtual int EditDeviceEntry(int row) = 0;
    virtual int EditDataFormat(int row) = 0;
    // 0 refused, 1 stored (the text may have been rewritten), 2 no item.
    virtual BYTE StoreCellValue(CString& valueText, int row) = 0;
    // The data format of the row's item, -1 when the row has none.
    virtual int GetItemDataFormat(int row) const = 0;

protected:
    ~IItemListPage() = default;
};

class CRecipeListCtrl : public COwnerListCtrl {
public:
    explicit CRecipeListCtrl(IItemListPage& page) : m_page(page) {}
    ~CRecipeListCtrl() override;

    // Opens the editor over the cursor cell when the cursor is in column 1:
    // with initialText and the caret after it, or else the cell's text all
    // selected.
    void BeginCellEdit(const CString& initialText);
    // Closes the editor, storing its text first when commit is 1; 0 when no
    // editor was open, else 1.
    int EndCellEdit(int commit);
    // The editor's text limit for the row's item; 0 without an item.
    int GetEditLimit(int row) const;
    BOOL PreTranslateMessage(MSG* msg) override;

    CFrameEdit* m_pEdit = nullptr;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecipeKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);

    IItemListPage& m_page;
};
