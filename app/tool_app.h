// The program base of the suite's dialog programs. It does what every
// program does at start-up and owns the state the shared parts take from the
// application:
//   - one instance: a second start brings the first one's window forward
//     (found by the window property the main dialog sets, the program name);
//   - the language library, loaded by full path from the program's folder;
//   - the registration texts, the help path and whether HTML help is on;
//   - the work folder below the program folder and temporary files in it;
//   - the list of PLC information files beside the program;
//   - the display link's host (retries, cancel, busy notice, resume,
//     messages) and the one owner of the display model code and family,
//     the transfer dialog's state and the system-file readers' lookups.
// A program subclasses it, hands its ToolAppSettings to the constructor and
// runs its main dialog in RunMainDialog; nothing else is required. The
// About box and the communication-settings command are in about_dlg.h and
// comm_settings.h.
#pragma once

#include <windows.h>

#include "app/plc_file_list.h"
#include "app/tool_app_settings.h"
#include "platform/handles.h"
#include "platform/ui/app.h"
#include "plcinfo/sysfile/plc_file_lookup.h"
#include "shell/link_host.h"
#include "shell/transfer_dlg.h"

class CToolApp : public CWinApp, public ILinkHost, public ITransferDialogApp, public IPlcFileLookup {
public:
    explicit CToolApp(const ToolAppSettings& settings);
    ~CToolApp() override;

    // Start-up, the main dialog, clean-up; the program ends when it returns.
    BOOL InitInstance() override;
    int ExitInstance() override;
    // The help command of any dialog: the help file's contents.
    BOOL OnCmdMsg(UINT id) override;
    void OnHelp();

    const ToolAppSettings& Settings() const { return m_settings; }
    void LoadPlcFileList();
    // A new empty file of the work folder with the program's prefix; empty
    // when it cannot be made.
    CString CreateTempFileName() const;
    // The About box with the registration texts.
    void ShowAboutBox();
    // The communication-settings command, owned by `owner`.
    void RunCommSettings(HWND owner);

    // ILinkHost
    int RetryCount() const override { return m_nRetryCount; }
    int RetryWait() const override { return m_nRetryWait; }
    BYTE ModelCode() const override { return m_nModelCode; }
    void SetDisplayModel(BYTE modelCode, BYTE modelFamily) override;
    bool TakeCancel() override;
    int HandleResumeRequest(int* detail) override;
    void ShowDisplayBusyNotice(int state) override;
    void ShowMessage(const CString& text) override;
    DWORD ClockMs() override;
    void DispatchMessages() override;
    void WaitForMessage(DWORD milliseconds) override;

    // ITransferDialogApp
    void SetCancelFlag(int value) override { m_bCancel = value; }
    CTransferMessageDlg* GetTransferDialog() const override { return m_pTransferDlg; }
    void SetTransferDialog(CTransferMessageDlg* dialog) override { m_pTransferDlg = dialog; }
    const ShellDialogIds& GetDialogIds() const override { return *m_settings.dialogIds; }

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

    wchar_t m_szWorkFolder[MAX_PATH] = {};
    int m_nTextCharset = 1;
    int m_bLanguageLibraryLoaded = 0;
    int m_bCancel = 0;
    int m_nRetryCount = 3;
    int m_nRetryWait = 3;  // milliseconds
    CTransferMessageDlg* m_pTransferDlg = nullptr;
    CPlcFileList m_plcFileList;
    BYTE m_nDefaultPlcType = 0;
    CString m_strProductId;
    CString m_strOrganization;
    CString m_strOwner;
    CString m_strHelpPath;
    int m_bHtmlHelp = 0;
    BYTE m_nModelCode = 0;
    BYTE m_nModelFamily = 0;

protected:
    // What a program loads after the PLC-file list, before its main dialog;
    // false, after the program has shown why, ends it with exit code 1 and
    // the empty work folder removed.
    virtual bool LoadProgramData() { return true; }
    // Runs the program's main dialog to its end.
    virtual void RunMainDialog() = 0;

private:
    bool AdmitSingleInstance();
    bool LoadLanguageLibrary();
    bool CreateWorkFolder();
    void CleanUp();

    const ToolAppSettings& m_settings;
    int m_nExitCode = 0;
    KernelHandle m_instanceMutex;
    ModuleHandle m_languageLibrary;
};

CToolApp& TheToolApp();
