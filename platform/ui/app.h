// Application object of the dialog layer, in place of the class library's
// application class: one per program, reached through AfxGetApp(). It keeps
// the main window, hands out the resource module and shows message boxes by
// string id. Tests replace the message boxes through SetMessageBoxResponder.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/cstring.h"

class CWnd;

// The command by which a program's user asks for its help.
constexpr UINT ID_HELP = 0xE146;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up and end of the program; Run calls InitInstance and, whatever it
    // returned, ExitInstance, whose result is the exit code. Programs built on
    // a modal main dialog run it inside InitInstance and return FALSE.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    int Run();

    // The last stop of a command that no dialog handled (see CDialog); TRUE
    // when the application handled it.
    virtual BOOL OnCmdMsg(UINT id);

    CWnd* m_pMainWnd = nullptr;

    // The executable's name without folder or extension.
    CString GetExeName() const;
};

// The one application object, or null before it is constructed.
CWinApp* AfxGetApp();
// The main window of the application, or null.
CWnd* AfxGetMainWnd();

// Dialogs and strings come from this module (platform/resmodule.h).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// Message box with the text of string `stringId` (empty when the string is
// missing) and the executable name as caption; `type` is MB_OK or
// MB_OKCANCEL with an optional icon. Returns IDOK or IDCANCEL.
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
// The same with a text of its own.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK);

// Test seam: while a responder is set, message boxes are not shown; the
// responder gets the text and type and its answer is returned.
struct MessageBoxCall {
    UINT stringId;  // 0 for a text of the caller's own
    CString text;
    UINT type;
};
using MessageBoxResponder = std::function<int(const MessageBoxCall& call)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// Runs the messages that are waiting, each through the PreTranslateMessage
// walk; FALSE when WM_QUIT came (it is posted again for the outer loop).
BOOL PumpWaitingMessages();
