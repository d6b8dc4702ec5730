// The main window of WordBank_V3: one tab per sheet, each sheet a page of
// items over the tab control; adding, deleting and renaming sheets, and
// reading or writing every item of the selected sheet through the display
// link.
#pragma once

#include <memory>
#include <vector>

#include "app/tool_main_dlg.h"
#include "app/transfer_dialog_slot.h"
#include "platform/ui/controls.h"
#include "wordbank/sheet/sheet_transfer.h"
#include "wordbank/windows/memory_dlg.h"

// The most sheets the dialog holds.
constexpr int MAX_SHEETS = 255;

class CWordBankDlg : public CToolMainDlg, private ISheetTransferHost {
public:
    explicit CWordBankDlg(CWnd* parent = nullptr);
    ~CWordBankDlg() override;

    // Reads (1) or writes (0) every item of the selected sheet; TRUE when
    // every item was moved. FALSE, doing nothing, while another transfer
    // runs or when there is no page.
    BOOL TransferSheet(int read);
    // Rebuilds the tabs from the pages, selects tab `index` and enables Add
    // and Delete for the number of sheets.
    void RebuildSheetTabs(int index);

    void OnAddSheet();
    void OnDeleteSheet();
    void OnRenameSheet();
    void OnReadSheet();
    void OnWriteSheet();
    void OnSelChangeTab(NMHDR* header, LRESULT* result);

    // A page with the given number and name, hidden, inserted at `position`;
    // null when it cannot be made.
    CMemoryDlg* InsertPage(size_t position, WORD number, const CString& name);
    size_t PageCount() const { return m_pages.size(); }
    CMemoryDlg* SelectedPage() const;

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;

private:
    // ISheetTransferHost
    bool OpenTransferDialog(bool read, OwnerWindow& owner) override;
    void SetTransferMessage(UINT stringId) override;
    void CloseTransferDialog() override;
    void ShowTransferStop(const SheetTransferResult& outcome) override;
    void SetModelCode(BYTE modelCode) override;

    void OnAbout();
    void OnCommSettings();
    void ShowOnlyPage(int index);
    void UpdateSheetButtons();

    CTabCtrl m_tabCtrl;
    std::vector<std::unique_ptr<CMemoryDlg>> m_pages;
    RECT m_rcPage = {};
    CTransferDialogSlot m_transfer;
};
