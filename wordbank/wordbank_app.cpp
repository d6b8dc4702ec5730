#include "wordbank/wordbank_app.h"

#include "wordbank/wordbank_dlg.h"
#include "wordbank/wordbank_settings.h"

CWordBankApp::CWordBankApp() : CToolApp(kWordBankSettings) {}

CWordBankApp::~CWordBankApp() = default;

bool CWordBankApp::LoadProgramData()
{
    m_pPlcInfo = std::make_unique<wordbank::CPlcInfo>();
    const CPlcFileEntry* file = m_plcFileList.FindFirstOfType(INTERNAL_DEVICE_PLC_TYPE);
    const CString path = file ? file->m_strPath : CString();
    const CString name = file ? file->m_strName : CString();
    return m_pPlcInfo->LoadDeviceTable(INTERNAL_DEVICE_PLC_TYPE, INTERNAL_DEVICE_MODEL, path.c_str(), name.c_str()) !=
           0;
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
