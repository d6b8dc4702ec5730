/*
 * Drives the sampling reader's main window: a read runs to its end inside the button handler, and
 * its samples replace the held ones and refill the list. The list gets only columns and a row
 * count; each cell's text is fetched from the held samples when the list asks for it. Saving
 * writes those same samples, using the CSV option kept in the application object. During a read,
 * the command calls back into this window for its messages, its progress and its temporary file
 * name.
 */
#include "trendsetup/trendsetup_dlg.h"

#include <algorithm>

#include "platform/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialog.h"
#include "trendsetup/config_dlg.h"
#include "trendsetup/resource.h"
#include "trendsetup/system_data_source.h"
#include "trendsetup/trendsetup_app.h"

namespace {

// OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT |
// OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST
constexpr DWORD SAVE_DIALOG_FLAGS = 0x1C06;
constexpr int ROW_COLUMN_WIDTH = 40;
constexpr int CHANNEL_COLUMN_WIDTH = 80;

const ToolMainDialogIds MAIN_DIALOG_IDS = {IDD_TRENDSETUP_DIALOG, IDR_MAINFRAME, IDS_ABOUTBOX, 1200};

// The loaded string is itself the format, so the resource behind each id passed here must take
// exactly one int.
CString FormatText(UINT id, int value)
{
    CString text;
    text.Format(LoadText(id).c_str(), value);
    return text;
}

}  // namespace

CTrendSetupDlg::CTrendSetupDlg(CWnd* parent) : CToolMainDlg(MAIN_DIALOG_IDS, parent) {}

CTrendSetupDlg::~CTrendSetupDlg() = default;

const CMessageMap* CTrendSetupDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CTrendSetupDlg::OnRead>(IDC_READ),
        OnCommand<&CTrendSetupDlg::SaveCsvFile>(IDC_SAVE_CSV),
        OnCommand<&CTrendSetupDlg::OnOptions>(IDC_OPTIONS),
        OnCommand<&CTrendSetupDlg::OnCommSettings>(IDC_COMM_SETTINGS),
        OnCommand<&CTrendSetupDlg::OnAbout>(IDC_ABOUT),
        OnNotify<&CTrendSetupDlg::OnGetListText>(LVN_GETDISPINFOW, IDC_SAMPLE_LIST),
    };
    // Chained to the base map, so a message with no entry here can still find its handler in
    // CToolMainDlg.
    static const CMessageMap map(entries, CToolMainDlg::GetMessageMap());
    return &map;
}

BOOL CTrendSetupDlg::OnInitDialog()
{
    CToolMainDlg::OnInitDialog();

    // The members must be attached to their controls before the calls below, which need a window
    // behind them.
    m_list.SubclassDlgItem(IDC_SAMPLE_LIST, this);
    m_settingCombo.SubclassDlgItem(IDC_SETTING_COMBO, this);
    m_recordCount.SubclassDlgItem(IDC_RECORD_COUNT, this);
    m_saveButton.SubclassDlgItem(IDC_SAVE_CSV, this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_settingCombo.SetCurSel(0);

    m_recordCount.SetWindowText(FormatText(IDS_RECORD_COUNT, 0).c_str());
    // Before the first read there is nothing to show or save; ShowSamplingData enables these
    // controls once samples exist.
    m_saveButton.EnableWindow(FALSE);
    m_recordCount.EnableWindow(FALSE);
    m_list.EnableWindow(FALSE);
    // This column stays for the life of the dialog; ShowSamplingData replaces only the channel
    // columns to its right.
    m_list.InsertColumn(0, LoadText(IDS_ROW_COLUMN).c_str(), LVCFMT_LEFT, ROW_COLUMN_WIDTH);
    return TRUE;
}

void CTrendSetupDlg::OnRead()
{
    // The combo index, counted from 0, is itself the setting number. With nothing selected
    // GetCurSel gives -1, which the mask below turns into 255.
    const int selection = m_settingCombo.GetCurSel();
    CSystemDataSource systemData;
    // The samples of a failed read are never shown: the list, the count
    // and Save keep agreeing on the previous samples.
    std::unique_ptr<CSamplingData> data = RunReadCommand(*this, systemData, static_cast<BYTE>(selection & 0xFF));
    if (!data)
        return;
    // The move frees the previous samples while the list still has their row count, so the refill
    // must follow directly.
    m_pSamplingData = std::move(data);
    ShowSamplingData();
}

void CTrendSetupDlg::SaveCsvFile()
{
    if (!m_pSamplingData)
        return;
    CFileDialog dialog(L"CSV", L"*.CSV", SAVE_DIALOG_FLAGS, LoadText(IDS_CSV_FILTER).c_str(), nullptr);
    dialog.m_title = LoadText(IDS_CSV_SAVE_TITLE);
    if (dialog.DoModal() != IDOK)
        return;
    // The option is taken at save time, so a change made after the read applies to samples already
    // held.
    if (!m_pSamplingData->WriteCsvFile(dialog.GetPathName(), TheApp().m_nCsvOption))
        AfxMessageBox(IDS_ERR_WRITE, MB_OK);
}

void CTrendSetupDlg::ShowSamplingData()
{
    if (!m_pSamplingData)
        return;
    const CSamplingData& data = *m_pSamplingData;
    // Only the list stops drawing while it fills: the dialog's own redraw
    // switch would clear its visible style, and the window could not be
    // found or clicked meanwhile.
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.DeleteAllItems();
    // Deleting from the right keeps the remaining indices valid. With three channels there are
    // four columns, and the loop removes 3, 2 and 1, leaving the row numbers.
    for (int column = m_list.GetColumnCount() - 1; column > 0; --column)
        m_list.DeleteColumn(column);
    // Headings count channels from 0 while column 0 is taken, so channel 0 stands in column 1.
    for (int i = 0; i < data.channelCount; ++i)
        m_list.InsertColumn(i + 1, FormatText(IDS_CHANNEL_COLUMN, i).c_str(), LVCFMT_LEFT, CHANNEL_COLUMN_WIDTH);
    const int count = data.RecordCount();
    m_list.SetItemCountEx(count);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    // Switching drawing back on does not by itself repaint the changed rows, so the whole list is
    // invalidated.
    m_list.Invalidate();

    m_recordCount.SetWindowText(FormatText(IDS_RECORD_COUNT, count).c_str());
    m_recordCount.EnableWindow(TRUE);
    m_saveButton.EnableWindow(TRUE);
    m_list.EnableWindow(TRUE);
}

void CTrendSetupDlg::OnGetListText(NMHDR* header, LRESULT*)
{
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
    // Requests for no text, or with no room for it, are left alone. A size of at least 1 also
    // keeps the subtraction below from wrapping round to a huge length.
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0)
        return;
    // Column 0 numbers the rows; column c shows channel c - 1 of the record
    // in that row, oldest first.
    CString text;
    const CSamplingData* data = m_pSamplingData.get();
    // The list may ask for a row or column the held samples do not have; such a cell gets an empty
    // text.
    if (data && item.iItem >= 0 && item.iItem < data->RecordCount()) {
        if (item.iSubItem == 0)
            text.Format(L"%d", item.iItem);
        else if (item.iSubItem <= data->channelCount)
            text = data->ValueText(item.iSubItem - 1, data->RecordAtRow(item.iItem));
    }
    // One place is kept for the terminator: a buffer of 10 characters takes at most 9 of the text.
    const size_t copied = std::min(text.size(), static_cast<size_t>(item.cchTextMax) - 1);
    std::copy_n(text.c_str(), copied, item.pszText);
    item.pszText[copied] = L'\0';
}

void CTrendSetupDlg::OnOptions()
{
    CTrendSetupApp& app = TheApp();
    CConfigDlg dialog;
    // The dialog edits its own copy, so cancelling leaves the application's option unchanged.
    dialog.m_nOption = app.m_nCsvOption;
    if (dialog.DoModal() != IDOK)
        return;
    app.m_nCsvOption = dialog.m_nOption;
    ShowSamplingData();
}

void CTrendSetupDlg::OnCommSettings()
{
    TheApp().RunCommSettings(m_hWnd);
}

void CTrendSetupDlg::OnAbout()
{
    TheApp().ShowAboutBox();
}

bool CTrendSetupDlg::OpenTransferDialog(OwnerWindow& owner)
{
    return m_transfer.Open(IDS_TRANSFER_CAPTION, owner);
}

void CTrendSetupDlg::SetTransferMessage(UINT stringId)
{
    m_transfer.SetMessage(stringId);
}

void CTrendSetupDlg::SetTransferProgress(int done, int total)
{
    m_transfer.SetProgress(done, total);
}

void CTrendSetupDlg::CloseTransferDialog()
{
    m_transfer.Close();
}

void CTrendSetupDlg::ShowMessageId(UINT stringId)
{
    AfxMessageBox(stringId, MB_OK);
}

CString CTrendSetupDlg::CreateTempFileName()
{
    return TheApp().CreateTempFileName();
}
