#include "trendsetup/trendsetup_app.h"

#include "platform/resmodule.h"
#include "platform/resstring.h"
#include "shell/comm_library_win32.h"
#include "shell/display_link.h"
#include "shell/display_session.h"
#include "shell/language.h"
#include "shell/link_host_win32.h"
#include "trendsetup/trendsetup_dialog_ids.h"
#include "trendsetup/language_library.h"
#include "trendsetup/resource.h"
#include "trendsetup/trendsetup_dlg.h"

namespace {

const char kInstanceMutexName[] = "TRENDSETUP_V3";
// Shown before any language library is loaded, so they cannot come from one.
const wchar_t kNoResourceText[] = L"Resource file cannot be read.";
const wchar_t kOtherLanguageText[] = L"Can't find resource file for specified language.";

ImportedCommLibrary g_commLibrary;

CString LoadText(UINT id)
{
    std::wstring text;
    LoadResourceString(id, text);
    return CString(text);
}

// The program's folder, ending in a backslash.
CString ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return CString();
    CString folder(path);
    return folder.Left(folder.ReverseFind(L'\\') + 1);
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The first top-level window that carries the property the main dialog of
// a running instance sets.
HWND FindFirstInstanceWindow(const CString& propertyName)
{
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetPropW(window, propertyName.c_str()))
            return window;
    }
    return nullptr;
}

}  // namespace

CTrendSetupApp::CTrendSetupApp() = default;

CTrendSetupApp::~CTrendSetupApp()
{
    if (m_hInstanceMutex)
        CloseHandle(m_hInstanceMutex);
}

BOOL CTrendSetupApp::InitInstance()
{
    if (!AdmitSingleInstance())
        return FALSE;
    BindDisplayLink(&g_commLibrary, this);
    SetPlcFileLookup(this);

    if (!LoadLanguageLibrary())
        return FALSE;
    ReadRegistrationInfo(m_strProductId, m_strOrganization, m_strOwner);
    GetHelpFilePath(m_strHelpPath);
    m_bHtmlHelp = IsHtmlHelpAvailable();

    if (!CreateWorkFolder())
        return FALSE;
    LoadPlcFileList();

    {
        CTrendSetupDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    CleanUp();
    return FALSE;
}

int CTrendSetupApp::ExitInstance()
{
    CWinApp::ExitInstance();
    SetPlcFileLookup(nullptr);
    if (m_bLanguageLibraryLoaded) {
        SetResourceModule(nullptr);
        FreeLibrary(m_hLanguageLibrary);
        m_hLanguageLibrary = nullptr;
        m_bLanguageLibraryLoaded = 0;
    }
    return 0;
}

bool CTrendSetupApp::AdmitSingleInstance()
{
    wchar_t name[sizeof kInstanceMutexName];
    MultiByteToWideChar(CP_THREAD_ACP, 0, kInstanceMutexName, -1, name, static_cast<int>(sizeof kInstanceMutexName));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex && GetLastError() != ERROR_ALREADY_EXISTS) {
        m_hInstanceMutex = mutex;
        return true;
    }
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    if (HWND first = FindFirstInstanceWindow(GetExeName())) {
        if (IsIconic(first))
            ShowWindow(first, SW_RESTORE);
        SetForegroundWindow(first);
        SetForegroundWindow(GetLastActivePopup(first));
    }
    return false;
}

bool CTrendSetupApp::LoadLanguageLibrary()
{
    g_uiLanguage = GetUiLanguage();
    const int requested = g_uiLanguage;
    // By full path from the program's own folder, never through the library
    // search path, so that no planted library of that name is taken.
    const CString folder = ProgramFolder();
    const int loaded = ChooseLanguageLibrary(
        requested, [](int language) { return IsLanguageInstalled(language) != 0; },
        [&](const wchar_t* name) {
            const CString path = folder + name;
            m_hLanguageLibrary = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
            return m_hLanguageLibrary != nullptr;
        });
    if (loaded < 0) {
        AfxMessageBox(kNoResourceText, MB_OK);
        return false;
    }
    g_uiLanguage = loaded;
    if (loaded != requested)
        AfxMessageBox(kOtherLanguageText, MB_OK);
    SetResourceModule(m_hLanguageLibrary);
    m_bLanguageLibraryLoaded = 1;
    return true;
}

bool CTrendSetupApp::CreateWorkFolder()
{
    CString folder = ProgramFolder() + LoadText(IDS_WORK_FOLDER);
    if (!IsFolder(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) {
        AfxMessageBox(IDS_ERR_WORK_FOLDER, MB_OK);
        return false;
    }
    folder += L"\\";
    if (folder.GetLength() >= MAX_PATH) {
        AfxMessageBox(IDS_ERR_WORK_FOLDER, MB_OK);
        return false;
    }
    wcscpy(m_szWorkFolder, folder.c_str());
    return true;
}

void CTrendSetupApp::LoadPlcFileList()
{
    m_plcFileList.Load(ProgramFolder(), g_uiLanguage, m_nDefaultPlcType);
}

void CTrendSetupApp::CleanUp()
{
    m_plcFileList.Clear();
    // Step out of the work folder first: a current folder cannot be removed.
    CString folder(m_szWorkFolder);
    SetCurrentDirectoryW(folder.c_str());
    SetCurrentDirectoryW(L"..");
    RemoveDirectoryW(folder.Left(folder.GetLength() - 1).c_str());
    if (m_hInstanceMutex)
        ReleaseMutex(m_hInstanceMutex);
}

CString CTrendSetupApp::CreateTempFileName() const
{
    CString folder(m_szWorkFolder);
    if (!folder.IsEmpty())
        folder = folder.Left(folder.GetLength() - 1);
    wchar_t name[MAX_PATH] = {};
    if (GetTempFileNameW(folder.c_str(), L"ZDR", 0, name) == 0)
        return CString();
    return CString(name);
}

bool CTrendSetupApp::TakeCancel()
{
    const bool cancelled = m_bCancel != 0;
    m_bCancel = 0;
    return cancelled;
}

int CTrendSetupApp::HandleResumeRequest(int* detail)
{
    return ResumeDisplaySession(detail, 1);
}

void CTrendSetupApp::ShowDisplayBusyNotice(int state)
{
    if (!m_pTransferDlg)
        return;
    if (state == 0) {
        m_pTransferDlg->HideBusyNotice();
    } else if (state == 1 || state == 2) {
        const CString text = LoadText(state == 1 ? IDS_BUSY_DISPLAY : IDS_BUSY_OTHER) + L"  " + LoadText(IDS_BUSY_WAIT);
        m_pTransferDlg->ShowBusyNotice(text.c_str());
    }
}

void CTrendSetupApp::ShowMessage(const CString& text)
{
    AfxMessageBox(text.c_str(), MB_OK);
}

void CTrendSetupApp::ShowMessageId(UINT stringId)
{
    AfxMessageBox(stringId, MB_OK);
}

DWORD CTrendSetupApp::ClockMs()
{
    return LinkClockMs();
}

void CTrendSetupApp::DispatchMessages()
{
    // Through the dialogs' pre-translation, so that Escape, Tab and Enter
    // keep working in the transfer dialog while a transfer waits.
    PumpWaitingMessages();
}

void CTrendSetupApp::WaitForMessage(DWORD milliseconds)
{
    WaitForThreadMessage(milliseconds);
}

const ShellDialogIds& CTrendSetupApp::GetDialogIds() const
{
    return kTrendSetupDialogIds;
}

CString CTrendSetupApp::FindPlcFilePath(BYTE plcType, BYTE modelCode) const
{
    return m_plcFileList.FindPlcFilePath(plcType, modelCode);
}

CString CTrendSetupApp::FindPlcFileName(BYTE plcType, BYTE modelCode) const
{
    return m_plcFileList.FindPlcFileName(plcType, modelCode);
}

BYTE CTrendSetupApp::ResolvePlcTypeAlias(BYTE code) const
{
    return m_plcFileList.ResolvePlcTypeAlias(code);
}

bool CTrendSetupApp::FindPlcTypeByOptionByte(BYTE code, BYTE& plcType) const
{
    return m_plcFileList.FindPlcTypeByOptionByte(code, plcType);
}

CString CTrendSetupApp::FormatErrorMessage(int code) const
{
    CString text;
    text.Format(LoadText(IDS_ERR_CODE).c_str(), code);
    return text;
}

CTrendSetupApp& TheApp()
{
    return static_cast<CTrendSetupApp&>(*AfxGetApp());
}
