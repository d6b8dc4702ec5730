// The application object of TrendSetup_V3: start-up (one instance, language
// library, registry settings, work folder, PLC-file list), the modal main
// dialog, clean-up; and the state the display link, the transfer dialog and
// the display-system readers take from the application.
#pragma once

#include <windows.h>

#include "plcinfo/sysfile/plc_file_lookup.h"
#include "platform/ui/app.h"
#include "shell/link_host.h"
#include "shell/transfer_dlg.h"
#include "trendsetup/plc_file_list.h"

class CTrendSetupApp : public CWinApp, public ILinkHost, public TransferDialogApp, public IPlcFileLookup {
public:
    CTrendSetupApp();
    ~CTrendSetupApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    void LoadPlcFileList();
    // A new empty file of the work folder with the prefix "ZDR"; empty when
    // it cannot be made.
    CString CreateTempFileName() const;

    // ILinkHost
    int RetryCount() const override { return m_nRetryCount; }
    int RetryWait() const override { return m_nRetryWait; }
    BYTE ModelCode() const override { return m_nModelCode; }
    bool TakeCancel() override;
    int HandleResumeRequest(int* detail) override;
    void ShowDisplayBusyNotice(int state) override;
    void ShowMessage(const CString& text) override;
    DWORD ClockMs() override;
    void DispatchMessages() override;
    void WaitForMessage(DWORD milliseconds) override;

    // TransferDialogApp
    void SetCancelFlag(int value) override { m_bCancel = value; }
    CTransferMessageDlg* GetTransferDialog() const override { return m_pTransferDlg; }
    void SetTransferDialog(CTransferMessageDlg* dialog) override { m_pTransferDlg = dialog; }
    const ShellDialogIds& GetDialogIds() const override;

    // IPlcFileLookup
    CString FindPlcFilePath(BYTE plcType, BYTE modelCode) const override;
    CString FindPlcFileName(BYTE plcType, BYTE modelCode) const override;
    BYTE ResolvePlcTypeAlias(BYTE code) const override;
    bool FindPlcTypeByOptionByte(BYTE code, BYTE& plcType) const override;
    CString FormatErrorMessage(int code) const override;
    BYTE TextCharset() const override { return static_cast<BYTE>(m_nTextCharset); }
    BYTE DefaultPlcType() const override { return m_nDefaultPlcType; }
    BYTE ModelFamily() const override { return m_nModelFamily; }
    void ShowMessageId(UINT stringId) override;

    HANDLE m_hInstanceMutex = nullptr;
    wchar_t m_szWorkFolder[MAX_PATH] = {};
    int m_nTextCharset = 1;
    int m_bLanguageLibraryLoaded = 0;
    int m_bCancel = 0;
    int m_nRetryCount = 3;
    int m_nRetryWait = 3;  // milliseconds
    CTransferMessageDlg* m_pTransferDlg = nullptr;
    CPlcFileList m_plcFileList;
    BYTE m_nDefaultPlcType = 0;
    int m_nCsvOption = 0;
    CString m_strProductId;
    CString m_strOrganization;
    CString m_strOwner;
    CString m_strHelpPath;
    int m_bHtmlHelp = 0;
    BYTE m_nModelCode = 0;
    BYTE m_nModelFamily = 0;

private:
    bool AdmitSingleInstance();
    bool LoadLanguageLibrary();
    bool CreateWorkFolder();
    void CleanUp();

    HMODULE m_hLanguageLibrary = nullptr;
};

CTrendSetupApp& TheApp();
