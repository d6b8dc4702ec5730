// One sheet page: a child dialog over the main dialog's tab control showing
// the sheet's items in the three-column item list (device, value, data
// format). The page owns the sheet's number, name and items; the list owns
// its in-place editor.
#pragma once

#include "platform/ui/dialog.h"
#include "wordbank/sheet/memory_item.h"
#include "wordbank/windows/memory_editor_app.h"
#include "wordbank/windows/recipe_list_ctrl.h"

class CMemoryDlg : public CDialog, public IItemListPage, private ISheetRows {
public:
    CMemoryDlg(IMemoryEditorApp& app, CWnd* parent = nullptr);
    ~CMemoryDlg() override;

    // The dialog's result (1 = OK), or -1 when memory for an item ran out.
    int EditDeviceEntry(int row) override;
    // 2 when the row has no item, else the dialog's result.
    int EditDataFormat(int row) override;
    BYTE StoreCellValue(CString& valueText, int row) override;
    int GetItemDataFormat(int row) const override;

    // Writes every item's cells into its row, adding rows as needed.
    void RefreshRows();
    // Ends an open in-place edit through the list; nothing without one.
    void EndCellEdit(int commit);
    // Removes the item of the cursor row and empties the row.
    void DeleteCursorItem();
    BOOL PreTranslateMessage(MSG* msg) override;

    // Set by the main dialog after construction.
    WORD m_nSheetNo = 0;
    CString m_strName;
    CMemoryItemList m_items;
    CRecipeListCtrl m_list;

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The list as the items write it.
    int RowCount() const override;
    void AppendRow() override;
    void SetCellText(int row, int column, const CString& text) override;
    void ShowMessageId(UINT id) override;

    LRESULT OnHelp(WPARAM, LPARAM);
    void MoveCursorDown();
    void SendOkToParent();

    IMemoryEditorApp& m_app;
};
