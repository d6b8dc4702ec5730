#include "wordbank/wordbank_app.h"

#include "platform/ui/app.h"
#include "wordbank/resource.h"

#include "wordbank/wordbank_dlg.h"
#include "wordbank/wordbank_settings.h"

CWordBankApp::CWordBankApp() : CToolApp(kWordBankSettings) {}

CWordBankApp::~CWordBankApp() = default;

bool CWordBankApp::LoadProgramData()
{
    m_pPlcInfo = std::make_unique<wordbank::CPlcInfo>();
    const CPlcFileEntry* file = m_plcFileList.FindFirstOfType(INTERNAL_DEVICE_PLC_TYPE);
    if (!file) {
        AfxMessageBox(IDS_NO_DEVICE_PLC_FILE, MB_OK);
        return false;
    }
    if (m_pPlcInfo->LoadDeviceTable(INTERNAL_DEVICE_PLC_TYPE, INTERNAL_DEVICE_MODEL, file->m_strPath.c_str(),
                                    file->m_strName.c_str()) == 0) {
        CString format;
        format.LoadString(IDS_PLC_FILE_UNREADABLE);
        CString text;
        text.Format(format, file->m_strPath.Mid(file->m_strPath.ReverseFind(L'\\') + 1).c_str());
        AfxMessageBox(text.c_str(), MB_OK);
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
