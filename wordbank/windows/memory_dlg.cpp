/*
 * Ties the list's cursor and in-place editor to the item collection: key presses become calls into
 * the list, the items or a modal dialog, and the items write their cells back through the row
 * methods the page implements for them. Enter is the main path: PreTranslateMessage passes it to
 * OnOK, which chooses an action by focus and cursor column, and a completed entry moves the cursor
 * one row down. OnInitDialog attaches the list window and creates its columns and first rows, so
 * the row methods depend on it having run.
 */
#include "wordbank/windows/memory_dlg.h"

#include "core/language.h"
#include "platform/ui/app.h"
#include "wordbank/resource.h"
#include "wordbank/windows/data_format_dlg.h"
#include "wordbank/windows/device_entry_dlg.h"

namespace {
// Help topic of the sheet page.
constexpr int PAGE_HELP_CONTEXT = 1300;
// Empty rows of a new page.
constexpr int INITIAL_ROWS = 20;
}  // namespace

CMemoryDlg::CMemoryDlg(IMemoryEditorApp& app, CWnd* parent)
    : CDialog(IDD_MEMORY_PAGE, parent), m_items(app.GetPlcInfo()), m_list(*this), m_app(app)
{
}

CMemoryDlg::~CMemoryDlg()
{
    // The windows go while the page is whole; the items go with m_items and
    // an open editor with the list, which alone owns it.
    DestroyWindow();
}

const CMessageMap* CMemoryDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CMemoryDlg::OnHelp>(WM_HELP),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

void CMemoryDlg::DoDataExchange(CDataExchange*) {}

LRESULT CMemoryDlg::OnHelp(WPARAM, LPARAM)
{
    ShowHelpTopic(m_app.IsHtmlHelp(), m_app.GetHelpPath(), PAGE_HELP_CONTEXT);
    return TRUE;
}

BOOL CMemoryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_ITEM_LIST, this);
    m_list.ModifyStyle(0, LVS_OWNERDRAWFIXED);

    // Widths are shares of the client width. At 400 pixels the unit is 20, so the columns start at
    // 100, 180 and 60; with a 17-pixel scroll bar the last one is then widened to 400 - 100 - 180
    // - 17 = 103.
    const int width = m_list.GetClientRect().right;
    const int unit = width / 20;
    const struct {
        UINT heading;
        int width;
    } columns[] = {{IDS_COLUMN_DEVICE, unit * 5}, {IDS_COLUMN_VALUE, unit * 9}, {IDS_COLUMN_FORMAT, unit * 3}};
    for (int i = 0; i < 3; ++i) {
        CString heading;
        heading.LoadString(columns[i].heading);
        m_list.InsertColumn(i, heading.c_str(), LVCFMT_LEFT, columns[i].width);
    }
    // The format column takes the rest, leaving room for a vertical scroll
    // bar.
    m_list.SetColumnWidth(COLUMN_FORMAT, width - m_list.GetColumnWidth(COLUMN_DEVICE) -
                                             m_list.GetColumnWidth(COLUMN_VALUE) - ::GetSystemMetrics(SM_CXVSCROLL));
    for (int i = 0; i < INITIAL_ROWS; ++i)
        AppendRow();
    return TRUE;
}

int CMemoryDlg::RowCount() const
{
    return m_list.GetItemCount();
}

void CMemoryDlg::AppendRow()
{
    // The new row goes in at the current count, which makes it the last one; a negative result
    // means the insertion failed, and there is then no row to set data on.
    const int row = m_list.InsertItem(m_list.GetItemCount(), L"");
    if (row >= 0)
        m_list.SetItemData(row, 0);
}

void CMemoryDlg::SetCellText(int row, int column, const CString& text)
{
    m_list.SetItemText(row, column, text.c_str());
}

void CMemoryDlg::ShowMessageId(UINT id)
{
    AfxMessageBox(id, MB_OK);
}

int CMemoryDlg::EditDeviceEntry(int row)
{
    CDeviceEntryDlg dialog(m_app, this);
    // A row without an item keeps the dialog's own starting values, so the same call serves both
    // new and existing entries.
    if (const CMemoryItem* item = m_items.FindRow(row)) {
        dialog.m_fields.m_nDeviceCode = item->deviceCode;
        dialog.m_fields.m_nAddress = item->address;
        dialog.m_fields.m_nFormat = item->dataFormat;
    }
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK)
        return static_cast<int>(result);
    ItemEntry entry;
    entry.deviceCode = dialog.m_fields.m_nDeviceCode;
    entry.address = dialog.m_fields.m_nAddress;
    entry.count = dialog.m_fields.m_nCount;
    entry.dataFormat = dialog.m_fields.m_nFormat;
    entry.mode = dialog.m_fields.m_nMode;
    // The row count or index from AddItems is reduced to success or failure here, because OnOK
    // compares the result with IDOK before it moves the cursor.
    return m_items.AddItems(entry, row, *this) < 0 ? -1 : IDOK;
}

int CMemoryDlg::EditDataFormat(int row)
{
    const CMemoryItem* item = m_items.FindRow(row);
    // The 2 equals IDCANCEL, so to OnOK an empty row looks like a cancelled dialog and the cursor
    // stays where it is.
    if (!item)
        return 2;
    CDataFormatDlg dialog(this);
    dialog.m_nFormat = item->dataFormat;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        m_items.SetItemFormat(row, static_cast<BYTE>(dialog.m_nFormat), *this);
    return static_cast<int>(result);
}

BYTE CMemoryDlg::StoreCellValue(CString& valueText, int row)
{
    // No row writer is passed here, unlike in the other calls that change items, so showing the
    // text in the cell is left to the caller.
    return static_cast<BYTE>(m_items.StoreCellValue(valueText, row));
}

int CMemoryDlg::GetItemDataFormat(int row) const
{
    for (const CMemoryItem& item : m_items.Items()) {
        if (item.row == row)
            return item.dataFormat;
    }
    // Formats are returned from a BYTE-sized value or as -1, so a negative result can stand for a
    // row without an item.
    return -1;
}

void CMemoryDlg::RefreshRows()
{
    m_items.RefreshRows(*this);
}

void CMemoryDlg::EndCellEdit(int commit)
{
    if (m_list.m_pEdit)
        m_list.EndCellEdit(commit);
}

void CMemoryDlg::DeleteCursorItem()
{
    m_items.DeleteRowItem(m_list.m_nCurRow, *this);
}

BOOL CMemoryDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
        case VK_RETURN:
            OnOK();
            return TRUE;
        case VK_DELETE:
            // With an editor open, Delete has to reach the edit control to remove characters;
            // handled here it would remove the whole item.
            if (!m_list.m_pEdit) {
                DeleteCursorItem();
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            if (m_list.m_pEdit) {
                OnCancel();
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CMemoryDlg::SendOkToParent()
{
    ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, IDOK, 0);
}

void CMemoryDlg::OnOK()
{
    // The focus tells the list itself from its editor, which is a window of its own. In the value
    // column the first Enter opens an empty editor and returns; the next one finds the focus off
    // the list and the editor open, so it commits the text and moves down.
    const bool listFocused = ::GetFocus() == m_list.m_hWnd;
    const int col = m_list.m_nCurCol;
    const int row = m_list.m_nCurRow;
    if (listFocused && col == COLUMN_DEVICE) {
        if (EditDeviceEntry(row) != IDOK)
            return;
    } else if (listFocused && col == COLUMN_VALUE && !m_list.m_pEdit) {
        m_list.BeginCellEdit(CString());
        return;
    } else if (listFocused && col == COLUMN_FORMAT) {
        if (EditDataFormat(row) != IDOK)
            return;
    } else if (m_list.m_pEdit) {
        m_list.EndCellEdit(1);
    } else {
        SendOkToParent();
        return;
    }
    MoveCursorDown();
}

void CMemoryDlg::MoveCursorDown()
{
    // On the last row the cursor stays and the list is just repainted.
    if (m_list.m_nCurRow < m_list.GetItemCount() - 1) {
        ++m_list.m_nCurRow;
        // Past the visible page the list moves by one row.
        if (m_list.m_nCurRow >= m_list.GetTopIndex() + m_list.GetCountPerPage()) {
            // With top index 0 and 10 rows per page, moving to row 10 meets the condition (10 >= 0
            // + 10), and the list scrolls by the height of one cell.
            RECT cell{};
            m_list.GetSubItemRect(m_list.m_nCurRow, m_list.m_nCurCol, LVIR_LABEL, cell);
            m_list.Scroll(0, cell.bottom - cell.top);
        }
    }
    m_list.Invalidate();
}

void CMemoryDlg::OnCancel()
{
    // Discards the open editor's text and keeps the page; without an editor the parent gets the
    // same IDOK command that OnOK sends.
    if (m_list.m_pEdit)
        m_list.EndCellEdit(0);
    else
        SendOkToParent();
}
