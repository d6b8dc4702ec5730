/*
 * Runs the dialog that asks for a sheet's number and name, or for the name alone when m_bRename is
 * set. The caller fills m_usedNumbers, or m_bRename and m_strName, before DoModal and reads the
 * result members after IDOK. OnInitDialog fills the controls and OnOK checks and copies them back.
 */
#include "wordbank/windows/sheet_entry_dlg.h"

#include "core/value_text.h"
#include "platform/ui/app.h"
#include "wordbank/resource.h"
#include "wordbank/sheet/entry_checks.h"
#include "wordbank/windows/numeric_dlg.h"

CSheetEntryDlg::CSheetEntryDlg(IMemoryEditorApp& app, CWnd* parent) : CDialog(IDD_SHEET_ENTRY, parent), m_app(app) {}

CSheetEntryDlg::~CSheetEntryDlg() = default;

const CMessageMap* CSheetEntryDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CSheetEntryDlg::OnNumberKeypad>(IDC_SHEET_KEYPAD),
        OnMessage<&CSheetEntryDlg::OnHelp>(WM_HELP),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

// Nothing is exchanged here; the controls are read and written directly by the methods below.
void CSheetEntryDlg::DoDataExchange(CDataExchange*) {}

BOOL CSheetEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bRename) {
        SetDlgItemText(IDC_SHEET_NAME, m_strName.c_str());
        for (int id : {IDC_SHEET_NUMBER_LABEL, IDC_SHEET_NUMBER, IDC_SHEET_KEYPAD})
            ::EnableWindow(GetDlgItem(id), FALSE);
        return TRUE;
    }
    const WORD proposed = ProposeSheetNumber(m_usedNumbers);
    CString number, name, format;
    number.Format(L"%d", proposed);
    format.LoadString(IDS_SHEET_NAME);
    name.Format(format.c_str(), proposed);
    SetDlgItemText(IDC_SHEET_NUMBER, number.c_str());
    SetDlgItemText(IDC_SHEET_NAME, name.c_str());
    return TRUE;
}

void CSheetEntryDlg::OnNumberKeypad()
{
    // Only the low 16 bits are kept: a parsed 65537 would start the keypad at 1.
    const WORD current = LOWORD(ParseSigned32(GetDlgItemText(IDC_SHEET_NUMBER).c_str(), 10));
    CNumericDlg keypad(m_app, this);
    keypad.InitNumber(KEYPAD_DECIMAL, 1, 0, current, 0, MAX_SHEET_NUMBER, 0);
    keypad.m_logic.m_bRadixKeys = 0;
    if (keypad.DoModal() != IDOK)
        return;
    CString number;
    number.Format(L"%d", LOWORD(keypad.m_logic.m_nValue));
    SetDlgItemText(IDC_SHEET_NUMBER, number.c_str());
}

void CSheetEntryDlg::OnOK()
{
    // A rename leaves m_nNumber and m_nInsertIndex untouched, so the caller must not use them
    // then.
    if (!m_bRename) {
        WORD number = 0, insertIndex = 0;
        const UINT message = CheckNewSheetNumber(GetDlgItemText(IDC_SHEET_NUMBER), m_usedNumbers, number, insertIndex);
        if (message != 0) {
            // Returning without EndDialog keeps the dialog open with the entry as typed, to be
            // corrected.
            AfxMessageBox(message, MB_OK);
            return;
        }
        m_nNumber = number;
        m_nInsertIndex = insertIndex;
    }
    m_strName = GetDlgItemText(IDC_SHEET_NAME);
    EndDialog(IDOK);
}
