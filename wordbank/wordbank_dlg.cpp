/*
 * Keeps a row of sheet pages in step with a tab control and starts transfers for the selected one.
 * Page i belongs to tab i, so a change to m_pages or to a name is followed by RebuildSheetTabs,
 * which also picks the visible page and updates the buttons. For transfers the dialog hands itself
 * to TransferSheetItems as host, and the host methods show progress, messages and what was read.
 */
#include "wordbank/wordbank_dlg.h"

#include "platform/cstring.h"
#include "wordbank/resource.h"
#include "wordbank/windows/sheet_entry_dlg.h"
#include "wordbank/wordbank_app.h"

namespace {

const ToolMainDialogIds MAIN_DIALOG_IDS = {IDD_WORDBANK_DIALOG, IDR_MAINFRAME, IDS_ABOUTBOX, 1300};

}  // namespace

CWordBankDlg::CWordBankDlg(CWnd* parent) : CToolMainDlg(MAIN_DIALOG_IDS, parent) {}

// The pages go before the tab control; their items go with them.
CWordBankDlg::~CWordBankDlg() = default;

const CMessageMap* CWordBankDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CWordBankDlg::OnWriteSheet>(IDC_WRITE_SHEET),
        OnCommand<&CWordBankDlg::OnReadSheet>(IDC_READ_SHEET),
        OnCommand<&CWordBankDlg::OnAddSheet>(IDC_ADD_SHEET),
        OnCommand<&CWordBankDlg::OnDeleteSheet>(IDC_DELETE_SHEET),
        OnCommand<&CWordBankDlg::OnRenameSheet>(IDC_RENAME_SHEET),
        OnCommand<&CWordBankDlg::OnAbout>(IDC_ABOUT),
        OnCommand<&CWordBankDlg::OnCommSettings>(IDC_COMM_SETTINGS),
        OnNotify<&CWordBankDlg::OnSelChangeTab>(TCN_SELCHANGE, IDC_SHEET_TABS),
    };
    static const CMessageMap map(entries, CToolMainDlg::GetMessageMap());
    return &map;
}

void CWordBankDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, IDC_SHEET_TABS, m_tabCtrl);
}

BOOL CWordBankDlg::OnInitDialog()
{
    CToolMainDlg::OnInitDialog();

    CString firstName;
    firstName.Format(LoadText(IDS_SHEET_NAME).c_str(), 0);
    m_tabCtrl.InsertItem(0, firstName.c_str());
    // The pages sit just below the first tab's header.
    RECT header = {};
    // The rectangle arrives in the tab control's coordinates and goes through screen coordinates
    // to the dialog's own, because the pages are children of the dialog. A header with left 10 and
    // bottom 40 puts each page at 11, 41.
    m_tabCtrl.GetItemRect(0, header);
    m_tabCtrl.ClientToScreen(header);
    ScreenToClient(header);
    m_rcPage = header;

    if (CMemoryDlg* page = InsertPage(0, 0, firstName))
        page->ShowWindow(SW_SHOW);
    UpdateSheetButtons();
    return TRUE;
}

// Only m_pages changes here; the tabs are left to the caller, which must rebuild them or the two
// fall out of step.
CMemoryDlg* CWordBankDlg::InsertPage(size_t position, WORD number, const CString& name)
{
    auto page = std::make_unique<CMemoryDlg>(TheApp(), this);
    if (!page->Create(IDD_MEMORY_PAGE, this))
        return nullptr;
    page->m_nSheetNo = number;
    page->m_strName = name;
    // The flags make the call a pure move: the zero size and the null window are ignored.
    SetWindowPos(page->m_hWnd, nullptr, m_rcPage.left + 1, m_rcPage.bottom + 1, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(SW_HIDE);
    // Taken before the move empties the unique_ptr. It stays valid when the vector grows, since
    // only the owning pointers are moved, not the page.
    CMemoryDlg* made = page.get();
    m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_pages.size())),
                   std::move(page));
    return made;
}

CMemoryDlg* CWordBankDlg::SelectedPage() const
{
    const int index = m_tabCtrl.GetCurSel();
    // With no tab selected the index is -1, and the result is null.
    if (index < 0 || static_cast<size_t>(index) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

// Add is there below the sheet limit, Delete while more than one sheet is.
void CWordBankDlg::UpdateSheetButtons()
{
    ::EnableWindow(GetDlgItem(IDC_ADD_SHEET), m_pages.size() < MAX_SHEETS);
    ::EnableWindow(GetDlgItem(IDC_DELETE_SHEET), m_pages.size() > 1);
}

void CWordBankDlg::OnAddSheet()
{
    // Add is disabled at the limit; a command sent anyway does nothing.
    if (m_pages.size() >= MAX_SHEETS)
        return;
    CSheetEntryDlg entry(TheApp(), this);
    // The pages stand in ascending order of number, as the entry dialog expects. Inserting at the
    // count of lower numbers keeps that order: with 0, 2 and 5 present, a new 3 gets index 2 and
    // lands between 2 and 5.
    for (const auto& page : m_pages)
        entry.m_usedNumbers.push_back(page->m_nSheetNo);
    if (entry.DoModal() != IDOK)
        return;
    const size_t position = std::min<size_t>(entry.m_nInsertIndex, m_pages.size());
    if (!InsertPage(position, entry.m_nNumber, entry.m_strName))
        return;
    RebuildSheetTabs(static_cast<int>(position));
}

void CWordBankDlg::OnDeleteSheet()
{
    CMemoryDlg* page = SelectedPage();
    // The last sheet stays: Delete is disabled then, and a command sent
    // anyway does nothing.
    if (!page || m_pages.size() <= 1)
        return;
    CString question;
    question.Format(LoadText(IDS_CONFIRM_DELETE).c_str(), page->m_strName.c_str());
    if (AfxMessageBox(question.c_str(), MB_OKCANCEL) != IDOK)
        return;
    const size_t index = static_cast<size_t>(m_tabCtrl.GetCurSel());
    // Erasing destroys the page window too, so the page pointer above must not be used from here
    // on.
    m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(index));
    // The sheet that moves into the gap is selected, or the new last one: deleting index 2 of
    // three selects 1, deleting index 0 selects 0 again.
    RebuildSheetTabs(static_cast<int>(index < m_pages.size() ? index : m_pages.size() - 1));
}

void CWordBankDlg::OnRenameSheet()
{
    CMemoryDlg* page = SelectedPage();
    if (!page)
        return;
    CSheetEntryDlg entry(TheApp(), this);
    entry.m_bRename = 1;
    entry.m_strName = page->m_strName;
    if (entry.DoModal() != IDOK)
        return;
    page->m_strName = entry.m_strName;
    // The selection is read before the call, which deletes the tabs and with them the selection.
    // The number stays, so the page keeps its place.
    RebuildSheetTabs(m_tabCtrl.GetCurSel());
}

void CWordBankDlg::OnReadSheet()
{
    if (CMemoryDlg* page = SelectedPage()) {
        // Closes an open cell editor first, so that its text is stored before the read and not
        // over the values just read.
        page->EndCellEdit(1);
        TransferSheet(1);
    }
}

void CWordBankDlg::OnWriteSheet()
{
    if (CMemoryDlg* page = SelectedPage()) {
        // Stores a value still being typed, so that the write sends it and not the old one.
        page->EndCellEdit(1);
        TransferSheet(0);
    }
}

void CWordBankDlg::OnSelChangeTab(NMHDR*, LRESULT* result)
{
    ShowOnlyPage(m_tabCtrl.GetCurSel());
    *result = 0;
}

void CWordBankDlg::RebuildSheetTabs(int index)
{
    m_tabCtrl.DeleteAllItems();
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_tabCtrl.InsertItem(static_cast<int>(i), m_pages[i]->m_strName.c_str());
    // Selecting a tab from code sends no TCN_SELCHANGE, so the page has to be switched explicitly.
    m_tabCtrl.SetCurSel(static_cast<WORD>(index));
    ShowOnlyPage(m_tabCtrl.GetCurSel());
    UpdateSheetButtons();
}

void CWordBankDlg::ShowOnlyPage(int index)
{
    // Hiding all pages first keeps two from overlapping, as they share one position. An index
    // outside the list leaves none visible.
    for (const auto& page : m_pages)
        page->ShowWindow(SW_HIDE);
    if (index >= 0 && static_cast<size_t>(index) < m_pages.size())
        m_pages[static_cast<size_t>(index)]->ShowWindow(SW_SHOW);
}

BOOL CWordBankDlg::TransferSheet(int read)
{
    CMemoryDlg* page = SelectedPage();
    if (!page)
        return FALSE;
    const SheetTransferResult outcome = TransferSheetItems(*this, page->m_items.Items(), read != 0);
    // Covers only a transfer that moved everything; the rows of a stopped one are refreshed in
    // ShowTransferStop.
    if (outcome.moved && outcome.refreshRows)
        page->RefreshRows();
    return outcome.moved ? TRUE : FALSE;
}

void CWordBankDlg::ShowTransferStop(const SheetTransferResult& outcome)
{
    // The rows show what a read stored, when it stopped half-way too.
    CMemoryDlg* page = SelectedPage();
    // Done before the message box, which blocks until it is closed, so the rows are already up to
    // date behind it.
    if (outcome.refreshRows && page)
        page->RefreshRows();
    if (!outcome.message.IsEmpty())
        AfxMessageBox(outcome.message.c_str(), MB_OK);
}

bool CWordBankDlg::OpenTransferDialog(bool read, OwnerWindow& owner)
{
    // When the dialog cannot be opened, false goes back to the transfer and no message is set.
    if (!m_transfer.Open(read ? IDS_READ_SHEET : IDS_WRITE_SHEET, owner))
        return false;
    m_transfer.SetMessage(IDS_TRANSFER_WAIT);
    return true;
}

void CWordBankDlg::SetTransferMessage(UINT stringId)
{
    m_transfer.SetMessage(stringId);
}

void CWordBankDlg::CloseTransferDialog()
{
    m_transfer.Close();
}

void CWordBankDlg::SetModelCode(BYTE modelCode)
{
    // Kept in the application object, so it outlasts the transfer and this dialog.
    TheApp().m_nModelCode = modelCode;
}

void CWordBankDlg::OnAbout()
{
    TheApp().ShowAboutBox();
}

void CWordBankDlg::OnCommSettings()
{
    TheApp().RunCommSettings(m_hWnd);
}
