// A small dialog program for the automation tests: each control reports
// what was done to it in the status text, so a test sees that the command
// reached the program and not only the control.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <string>

#include "autotarget.h"

namespace {

// Counts for the life of the process, so a test that expects an exact number needs a freshly
// started program.
int g_clicks = 0;

// Each report replaces the one before, so a test must read the status before it causes the next
// action.
void SetStatus(HWND dialog, const std::wstring& text)
{
    SetDlgItemTextW(dialog, IDC_STATUS, text.c_str());
}

void FillControls(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_CHOICE_COMBO);
    for (const wchar_t* item : {L"first", L"second", L"third"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));

    HWND list = GetDlgItem(dialog, IDC_ROWS_LIST);
    const wchar_t* headings[] = {L"No.", L"Name", L"Value"};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 90;
        column.pszText = const_cast<wchar_t*>(headings[i]);
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    // The cells include a non-ASCII text, a negative number and an empty string.
    // ListViewRowsAcrossProcesses expects exactly these rows, so change both together.
    const wchar_t* rows[][3] = {{L"0", L"alpha", L"12"}, {L"1", L"温度", L"-3"}, {L"2", L"", L"65535"}};
    for (int r = 0; r < 3; ++r) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = const_cast<wchar_t*>(rows[r][0]);
        // Inserting creates the row with its first cell only. The other cells are set afterwards,
        // with the row in wParam and the column in iSubItem.
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 3; ++c) {
            item.iSubItem = c;
            item.pszText = const_cast<wchar_t*>(rows[r][c]);
            SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
        }
    }
}

// TRUE marks a message as handled; FALSE leaves it to the dialog manager's default handling.
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        FillControls(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_COUNT_BUTTON:
            SetStatus(dialog, L"clicks " + std::to_wstring(++g_clicks));
            return TRUE;
        // Windows gives a disabled button no mouse or keyboard input, so this text appears only if
        // the command was sent past that state.
        case IDC_DISABLED_BUTTON:
            SetStatus(dialog, L"disabled button pressed");
            return TRUE;
        case IDC_ASK_BUTTON: {
            // The box carries the dialog's own title, as the programs' boxes do.
            const int answer = MessageBoxW(dialog, L"Proceed with the test?", L"ZD Automation Target", MB_OKCANCEL);
            // MessageBoxW returns only once the box is answered, so the status keeps its old text
            // while the box is open. Cancel then gives "answer 2".
            SetStatus(dialog, L"answer " + std::to_wstring(answer));
            return TRUE;
        }
        case IDC_SAVE_BUTTON: {
            // The save dialog the programs use, with its own title.
            wchar_t path[MAX_PATH] = L"*.CSV";
            OPENFILENAMEW info{};
            info.lStructSize = sizeof(info);
            info.hwndOwner = dialog;
            // The filter is a list of pairs ended by an empty string: the literal's own terminator
            // supplies the second of the two closing nulls.
            info.lpstrFilter = L"CSV files (*.csv)\0*.csv\0";
            info.lpstrFile = path;
            info.nMaxFile = MAX_PATH;
            info.lpstrTitle = L"Save Test Data";
            info.lpstrDefExt = L"CSV";
            info.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER;
            // Cancelling and a failed dialog both give "not saved". On success path holds the
            // chosen name, but no file is written here.
            SetStatus(dialog, GetSaveFileNameW(&info) ? std::wstring(L"saved ") + path : L"not saved");
            return TRUE;
        }
        case IDC_CHOICE_COMBO:
            // Combo boxes send other notifications too, and those must not replace the status.
            // CB_SETCURSEL sends no CBN_SELCHANGE, so a program that selects by message has to
            // send the notification itself to be seen here.
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT sel = SendDlgItemMessageW(dialog, IDC_CHOICE_COMBO, CB_GETCURSEL, 0, 0);
                SetStatus(dialog, L"selected " + std::to_wstring(sel));
            }
            return TRUE;
        case IDC_NAME_EDIT:
            if (HIWORD(wParam) == EN_CHANGE) {
                // Room for 63 characters and the terminator; a longer name is reported cut.
                wchar_t text[64] = {};
                GetDlgItemTextW(dialog, IDC_NAME_EDIT, text, 64);
                SetStatus(dialog, std::wstring(L"name ") + text);
            }
            return TRUE;
        case IDOK:
            // Enter in the edit reaches the dialog as IDOK: it is reported,
            // not taken as the end.
            SetStatus(dialog, L"enter");
            return TRUE;
        case IDCANCEL:
            // Escape arrives here as well. The value becomes the result of DialogBoxParamW and so
            // the exit code, 2, which the tests compare; WM_CLOSE ends with the same one.
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The list view class must be registered before the dialog is created, or creating a dialog
    // that contains such a control fails.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    return static_cast<int>(DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_AUTOTARGET), nullptr, DialogProc, 0));
}
