/*
 * Takes a dialog program from start to exit and is the host object the display link, the transfer
 * dialog and the system-file readers call back. InitInstance runs the steps in a fixed order:
 * single instance, bindings, language library, texts, work folder, PLC files, program data, main
 * dialog, clean-up. Later steps rely on earlier ones. The cancel flag, set through one interface
 * and consumed through another, lives here with the model code and retry numbers.
 */
#include "app/tool_app.h"

#include "app/about_dlg.h"
#include "app/comm_settings.h"
#include "core/language.h"
#include "platform/cstring.h"
#include "platform/qzzorlnset/qzzorlnset.h"
#include "platform/resmodule.h"
#include "shell/comm_library_win32.h"
#include "shell/display_link.h"
#include "shell/display_session.h"
#include "shell/link_host_win32.h"

namespace {

CImportedCommLibrary g_commLibrary;

// The program's folder, ending in a backslash.
CString ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return equal to the buffer size means the path was cut off, so it counts as a failure.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    CString folder(path);
    return folder.Left(folder.ReverseFind(L'\\') + 1);
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test alone.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The first top-level window that carries the property the main dialog of
// a running instance sets.
HWND FindFirstInstanceWindow(const CString& propertyName)
{
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        // GetPropW returns the stored handle, so the property must hold a non-null value to be
        // found.
        if (GetPropW(window, propertyName.c_str()))
            return window;
    }
    return nullptr;
}

}  // namespace

CToolApp::CToolApp(const ToolAppSettings& settings) : m_settings(settings) {}

CToolApp::~CToolApp() = default;

// Returns FALSE on every path, even after a good run, since the main dialog has already run to its
// end in here.
BOOL CToolApp::InitInstance()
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

    // The folder's name and its error message are string resources, so the language library must
    // be loaded by now.
    if (!CreateWorkFolder())
        return FALSE;
    LoadPlcFileList();
    if (!LoadProgramData()) {
        // The program has said what it could not load; a failed start ends
        // with a code that says so and leaves no empty work folder behind.
        m_nExitCode = 1;
        CleanUp();
        return FALSE;
    }

    RunMainDialog();
    m_pMainWnd = nullptr;
    CleanUp();
    return FALSE;
}

int CToolApp::ExitInstance()
{
    CWinApp::ExitInstance();
    SetPlcFileLookup(nullptr);
    if (m_bLanguageLibraryLoaded) {
        // The resource module is cleared before the library is freed, so no text lookup is left
        // with a handle to an unloaded module.
        SetResourceModule(nullptr);
        m_languageLibrary.Reset();
        m_bLanguageLibraryLoaded = 0;
    }
    // Stays 0 unless LoadProgramData failed; a second instance or a missing language library also
    // ends with 0.
    return m_nExitCode;
}

BOOL CToolApp::OnCmdMsg(UINT id)
{
    if (id != ID_HELP)
        return FALSE;
    OnHelp();
    return TRUE;
}

void CToolApp::OnHelp()
{
    ShowHelpTopic(m_bHtmlHelp, m_strHelpPath, HELP_CONTENTS_CONTEXT);
}

bool CToolApp::AdmitSingleInstance()
{
    wchar_t name[MAX_PATH] = {};
    MultiByteToWideChar(CP_THREAD_ACP, 0, m_settings.instanceMutexName, -1, name, MAX_PATH);
    KernelHandle mutex(CreateMutexW(nullptr, FALSE, name));
    // CreateMutexW returns a valid handle for an existing name too. Only the last error tells the
    // cases apart, so no other system call may come between.
    if (mutex && GetLastError() != ERROR_ALREADY_EXISTS) {
        m_instanceMutex = std::move(mutex);
        return true;
    }
    if (mutex)
        ReleaseMutex(mutex.Get());
    if (HWND first = FindFirstInstanceWindow(GetExeName())) {
        if (IsIconic(first))
            ShowWindow(first, SW_RESTORE);
        SetForegroundWindow(first);
        // Brings forward a dialog the first instance has open; without one, GetLastActivePopup
        // returns the window itself.
        SetForegroundWindow(GetLastActivePopup(first));
    }
    return false;
}

bool CToolApp::LoadLanguageLibrary()
{
    g_uiLanguage = GetUiLanguage();
    const int requested = g_uiLanguage;
    // By full path from the program's own folder, never through the library
    // search path, so that no planted library of that name is taken.
    const CString folder = ProgramFolder();
    const int loaded = ChooseLanguageLibrary(
        m_settings.languages, requested, [](int language) { return IsLanguageInstalled(language) != 0; },
        [&](const wchar_t* name) {
            const CString path = folder + name;
            // Each try replaces the handle of the one before. The search stops at the first that
            // loads, so the handle kept belongs to the language returned.
            m_languageLibrary.Reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
            return static_cast<bool>(m_languageLibrary);
        });
    if (loaded < 0) {
        AfxMessageBox(m_settings.noLanguageLibraryText, MB_OK);
        return false;
    }
    // From here on the PLC file names and the communication settings follow the language actually
    // loaded, not the one asked for.
    g_uiLanguage = loaded;
    if (loaded != requested)
        AfxMessageBox(m_settings.otherLanguageText, MB_OK);
    SetResourceModule(m_languageLibrary.Get());
    m_bLanguageLibraryLoaded = 1;
    return true;
}

bool CToolApp::CreateWorkFolder()
{
    CString folder = ProgramFolder() + LoadText(m_settings.workFolderNameId);
    if (!IsFolder(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) {
        AfxMessageBox(m_settings.workFolderErrorId, MB_OK);
        return false;
    }
    folder += L"\\";
    // The member buffer holds MAX_PATH characters with the closing null, so at most 259 fit.
    if (folder.GetLength() >= MAX_PATH) {
        AfxMessageBox(m_settings.workFolderErrorId, MB_OK);
        return false;
    }
    wcscpy(m_szWorkFolder, folder.c_str());
    return true;
}

void CToolApp::LoadPlcFileList()
{
    // When no file is found the default type keeps its earlier value, 0 at start; when files exist
    // but none serves the default model it becomes 255.
    m_plcFileList.Load(ProgramFolder(), g_uiLanguage, m_nDefaultPlcType, m_settings.readPlcFileHeader);
}

// Runs only after CreateWorkFolder has succeeded, so m_szWorkFolder is filled and ends in a
// backslash.
void CToolApp::CleanUp()
{
    m_plcFileList.Clear();
    // Step out of the work folder first: a current folder cannot be removed.
    CString folder(m_szWorkFolder);
    // Entering the work folder makes ".." mean the program folder, whatever was current before.
    // RemoveDirectoryW then removes only an empty folder, so one that still holds files stays.
    SetCurrentDirectoryW(folder.c_str());
    SetCurrentDirectoryW(L"..");
    RemoveDirectoryW(folder.Left(folder.GetLength() - 1).c_str());
    if (m_instanceMutex)
        ReleaseMutex(m_instanceMutex.Get());
}

CString CToolApp::CreateTempFileName() const
{
    CString folder(m_szWorkFolder);
    if (!folder.IsEmpty())
        folder = folder.Left(folder.GetLength() - 1);
    wchar_t name[MAX_PATH] = {};
    // With 0 as the number, GetTempFileNameW picks an unused name and creates the file, which is
    // then the caller's to delete.
    if (GetTempFileNameW(folder.c_str(), m_settings.tempFilePrefix, 0, name) == 0)
        return CString();
    return CString(name);
}

// Reading the flag clears it, so one cancel is reported once.
bool CToolApp::TakeCancel()
{
    const bool cancelled = m_bCancel != 0;
    m_bCancel = 0;
    return cancelled;
}

void CToolApp::SetDisplayModel(BYTE modelCode, BYTE modelFamily)
{
    m_nModelCode = modelCode;
    m_nModelFamily = modelFamily;
}

int CToolApp::HandleResumeRequest(int* detail)
{
    // Called from inside the frame exchange when the display answers status
    // 96; the resume command goes back through that exchange, and once it
    // succeeds the exchange sends its own request again.
    return ResumeDisplaySession(detail, 1);
}

void CToolApp::ShowDisplayBusyNotice(int state)
{
    if (!m_pTransferDlg)
        return;
    // State 2 gives the "other" text, two spaces and the wait text; a state outside 0 to 2 leaves
    // the notice as it is.
    if (state == 0) {
        m_pTransferDlg->HideBusyNotice();
    } else if (state == 1 || state == 2) {
        const CString text = LoadText(state == 1 ? m_settings.busyDisplayId : m_settings.busyOtherId) + L"  " +
                             LoadText(m_settings.busyWaitId);
        m_pTransferDlg->ShowBusyNotice(text.c_str());
    }
}

void CToolApp::ShowMessage(const CString& text)
{
    AfxMessageBox(text.c_str(), MB_OK);
}

void CToolApp::ShowMessageId(UINT stringId)
{
    AfxMessageBox(stringId, MB_OK);
}

DWORD CToolApp::ClockMs()
{
    return LinkClockMs();
}

void CToolApp::DispatchMessages()
{
    // Through the dialogs' pre-translation, so that Escape, Tab and Enter
    // keep working in the transfer dialog while a transfer waits.
    PumpWaitingMessages();
}

void CToolApp::WaitForMessage(DWORD milliseconds)
{
    WaitForThreadMessage(milliseconds);
}

CString CToolApp::FindPlcFilePath(BYTE plcType, BYTE modelCode) const
{
    return m_plcFileList.FindPlcFilePath(plcType, modelCode);
}

CString CToolApp::FindPlcFileName(BYTE plcType, BYTE modelCode) const
{
    return m_plcFileList.FindPlcFileName(plcType, modelCode);
}

BYTE CToolApp::ResolvePlcTypeAlias(BYTE code) const
{
    return m_plcFileList.ResolvePlcTypeAlias(code);
}

bool CToolApp::FindPlcTypeByOptionByte(BYTE code, BYTE& plcType) const
{
    return m_plcFileList.FindPlcTypeByOptionByte(code, plcType);
}

CString CToolApp::FormatErrorMessage(int code) const
{
    CString text;
    // The resource string is itself the format, so every translation must take exactly one int.
    text.Format(LoadText(m_settings.errorCodeId).c_str(), code);
    return text;
}

void CToolApp::ShowAboutBox()
{
    CAboutDlg dialog(m_settings.about, m_strOwner, m_strOrganization, m_strProductId);
    dialog.DoModal();
}

void CToolApp::RunCommSettings(HWND owner)
{
    RunCommSettingsCommand(owner, ShowCommSettingsDialog);
}

CToolApp& TheToolApp()
{
    // The cast is unchecked: the program's application object must exist and derive from CToolApp.
    return static_cast<CToolApp&>(*AfxGetApp());
}
