#include "wordbank/wordbank_app.h"

#include "platform/ui/app.h"
#include "wordbank/resource.h"

#include "wordbank/wordbank_dlg.h"
#include "wordbank/wordbank_settings.h"

namespace {

CString FileName(const CString& path)
{
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

void ShowFormatted(UINT formatId, const CString& argument)
{
    CString format;
    format.LoadString(formatId);
    CString text;
    text.Format(format, argument.c_str());
    AfxMessageBox(text.c_str(), MB_OK);
}

// Without a readable file of the internal devices: a file the list scan
// could not read may be that file, so it is named as unreadable; only a
// folder without such a file is told the file is missing.
void ShowNoDeviceTable(const std::vector<CString>& unreadablePaths)
{
    if (unreadablePaths.empty()) {
        AfxMessageBox(IDS_NO_DEVICE_PLC_FILE, MB_OK);
        return;
    }
    CString names;
    for (const CString& path : unreadablePaths) {
        if (!names.IsEmpty())
            names += L", ";
        names += FileName(path);
    }
    ShowFormatted(IDS_DEVICE_PLC_FILE_UNREADABLE, names);
}

}  // namespace

CWordBankApp::CWordBankApp() : CToolApp(WORD_BANK_SETTINGS) {}

CWordBankApp::~CWordBankApp() = default;

bool CWordBankApp::LoadProgramData()
{
    m_pPlcInfo = std::make_unique<wordbank::CPlcInfo>();
    const CPlcFileEntry* file = m_plcFileList.FindFirstOfType(INTERNAL_DEVICE_PLC_TYPE);
    if (!file) {
        ShowNoDeviceTable(m_plcFileList.UnreadablePaths());
        return false;
    }
    if (m_pPlcInfo->LoadDeviceTable(INTERNAL_DEVICE_PLC_TYPE, INTERNAL_DEVICE_MODEL, file->m_strPath.c_str(),
                                    file->m_strName.c_str()) == 0) {
        ShowFormatted(IDS_PLC_FILE_UNREADABLE, FileName(file->m_strPath));
        return false;
    }
    return true;
}

void CWordBankApp::RunMainDialog()
{
    CWordBankDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    m_pPlcInfo.reset();
}

CWordBankApp& TheApp()
{
    return static_cast<CWordBankApp&>(TheToolApp());
}
