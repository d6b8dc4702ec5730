// Every result code that can reach the message display, and the function
// that turns one into the text the user sees.
//
// A result is an int, 0 for success, with its detail in an int
// out-parameter. Four ranges meet here:
//   - the display link's own codes, LINK_* below (-3 .. -900);
//   - the communication library's codes (-10001 and below). Most travel as
//     the detail of LINK_LIBRARY_ERROR; the frame exchange turns the
//     library's time-out into LINK_NO_ANSWER; a text command hands any of
//     them back as its result, unwrapped;
//   - the sampling reader's SAMPLING_WRONG_BUFFER, which lies inside the
//     library's range but is never one of its codes;
//   - LINK_TEXT_CHECK_FAILED (1), a text reply whose check characters or
//     echoed head are wrong.
// The display's own status (the detail of LINK_DISPLAY_STATUS) has its
// values listed below the codes.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

// The display link's results. Detail carries the status or the library code
// as noted.
constexpr int LINK_OK = 0;
constexpr int LINK_TEXT_CHECK_FAILED = 1;   // text reply failed its check characters
constexpr int LINK_NO_MEMORY = -3;
constexpr int LINK_SHORT_WRITE = -4;
constexpr int LINK_NO_ANSWER = -100;        // detail: LINK_LIBRARY_TIMEOUT
constexpr int LINK_DISPLAY_STATUS = -200;   // detail: the display's status
constexpr int LINK_BAD_ANSWER = -300;       // detail: 0
constexpr int LINK_LIBRARY_ERROR = -400;    // detail: the library code
constexpr int LINK_CANCELLED = -900;        // detail: 0

// The communication library's codes that the link itself looks at; every
// other one it only passes on.
constexpr int LINK_LIBRARY_TIMEOUT = -10012;    // no answer from the display in time
constexpr int LINK_REGISTER_ACCEPTED = -10051;  // a registration answer the open accepts besides 0

// A sampling buffer that cannot belong to the chosen setting: wrong magic
// text, another setting's number, or a header or setting whose records the
// reader cannot take.
constexpr int SAMPLING_WRONG_BUFFER = -10010;

// Statuses of a display answer (the detail of LINK_DISPLAY_STATUS) that the
// frame exchange treats apart; 1, 2 and 64 are retried like a bad answer,
// every other one is final. 48 and 64 also stand for a system file that is
// too new or unreadable, so that it is shown like the display's refusal.
constexpr int DISPLAY_STATUS_SLOW = 17;      // retried with a growing wait
constexpr int DISPLAY_STATUS_BUSY = 80;      // the busy notice, long waits
constexpr int DISPLAY_STATUS_RESUME = 96;    // the session must be resumed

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

// The text of a result for the user:
//
//   result                      detail              text
//   0, LINK_CANCELLED           -                   none
//   LINK_NO_MEMORY              -                   30048
//   LINK_SHORT_WRITE            -                   30049
//   LINK_LIBRARY_ERROR          library code        the library's own text of
//                                                   that code (none when it has
//                                                   none or it cannot be read)
//   LINK_DISPLAY_STATUS         0                   none
//                               1, 2, 17, 23, 32    30051 .. 30055
//                               48 (file too new)   30056
//                               64 (file unreadable)30057
//                               80 (busy)           30050, the no-answer text
//                               any other           30058 with the status
//   LINK_NO_ANSWER, LINK_BAD_ANSWER                 30050, the no-answer text
//   every other code: LINK_TEXT_CHECK_FAILED,       30050, the no-answer text
//   SAMPLING_WRONG_BUFFER (a wrong magic text or
//   another setting's buffer), a library code a
//   text command returned unwrapped
//
// So a busy display, a garbled answer, a failed text check and a buffer of
// the wrong setting all read to the user as a display that did not answer:
// each means the transfer got nothing it could use.
void GetCommErrorText(CString& out, int result, int detail);
// The communication library's own text of one of its codes.
CString LibraryErrorText(int code);
// A message box with the text of a failure; nothing for a cancel.
void ShowCommError(int result, int detail);
