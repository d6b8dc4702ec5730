// Opening and closing the program's one connection to the display, and the
// texts of the display link's result codes.
#pragma once

#include "platform/cstring.h"
#include "platform/qzzoruserif/comm_context.h"
#include "shell/comm_library.h"
#include "shell/link_host.h"

// Result codes of the display link. Detail carries the status or the library
// code as noted.
constexpr int LINK_OK = 0;
constexpr int LINK_TEXT_CHECK_FAILED = 1;   // text reply failed its check characters
constexpr int LINK_NO_MEMORY = -3;
constexpr int LINK_SHORT_WRITE = -4;
constexpr int LINK_NO_ANSWER = -100;        // detail: LINK_LIBRARY_TIMEOUT
constexpr int LINK_DISPLAY_STATUS = -200;   // detail: the display's status
constexpr int LINK_BAD_ANSWER = -300;       // detail: 0
constexpr int LINK_LIBRARY_ERROR = -400;    // detail: the library code
constexpr int LINK_CANCELLED = -900;        // detail: 0

// String ids of the language resource library.
constexpr UINT IDS_APPLICATION_NAME = 40000;
constexpr UINT IDS_LINK_NO_MEMORY = 30048;
constexpr UINT IDS_LINK_SHORT_WRITE = 30049;
constexpr UINT IDS_LINK_NO_ANSWER = 30050;
constexpr UINT IDS_LINK_STATUS_1 = 30051;
constexpr UINT IDS_LINK_STATUS_2 = 30052;
constexpr UINT IDS_LINK_STATUS_17 = 30053;
constexpr UINT IDS_LINK_STATUS_23 = 30054;
constexpr UINT IDS_LINK_STATUS_32 = 30055;
constexpr UINT IDS_LINK_STATUS_48 = 30056;
constexpr UINT IDS_LINK_STATUS_64 = 30057;
constexpr UINT IDS_LINK_STATUS_OTHER = 30058;   // one integer: the status

// The library and the application object the link works with. Both must
// outlive every link call; the programs bind them once at start-up.
void BindDisplayLink(ICommLibrary* library, ILinkHost* host);
ICommLibrary& LinkLibrary();
ILinkHost& LinkHost();
// The program's one connection block.
CommContext& LinkContext();

// Library language for a UI language index.
int LibraryLanguageOf(int uiLanguage);

// The application name in the thread's ANSI code page, cut to fit with its
// terminator.
void WriteContextAppName(CommContext& context, const wchar_t* name);

// 0, or LINK_LIBRARY_ERROR with the failing step's code in detail. A failed
// open leaves nothing open.
int OpenDisplayLink(OwnerWindow owner, int* detail);
// Always 0; detail = the library's close result.
int CloseDisplayLink(int* detail);

void GetCommErrorText(CString& out, int result, int detail);
// The communication library's own text of one of its codes.
CString LibraryErrorText(int code);
// A message box with the text of a failure; nothing for a cancel.
void ShowCommError(int result, int detail);
