#include "shell/comm_error.h"

#include "platform/codepage/codepage.h"
#include "shell/link_binding.h"

namespace {

// The text of a display status that has one of its own; 0 for the rest.
UINT StatusStringId(int status)
{
    switch (status) {
    case 1: return IDS_LINK_STATUS_1;
    case 2: return IDS_LINK_STATUS_2;
    case DISPLAY_STATUS_SLOW: return IDS_LINK_STATUS_17;
    case 23: return IDS_LINK_STATUS_23;
    case 32: return IDS_LINK_STATUS_32;
    case 48: return IDS_LINK_STATUS_48;
    case 64: return IDS_LINK_STATUS_64;
    // A display still busy when the retries ran out gave nothing, like one
    // that never answered.
    case DISPLAY_STATUS_BUSY: return IDS_LINK_NO_ANSWER;
    default: return 0;
    }
}

} // namespace

CString LibraryErrorText(int code)
{
    char text[UIF_ERROR_TEXT_SIZE] = {};
    LinkLibrary().GetErrorText(code, text, sizeof text);
    return DecodeCodePage(THREAD_ANSI_CODE_PAGE, text, sizeof text);
}

void GetCommErrorText(CString& out, int result, int detail)
{
    out.Empty();
    switch (result) {
    case LINK_OK:
    case LINK_CANCELLED:
        return;
    case LINK_NO_MEMORY:
        out.LoadString(IDS_LINK_NO_MEMORY);
        return;
    case LINK_SHORT_WRITE:
        out.LoadString(IDS_LINK_SHORT_WRITE);
        return;
    case LINK_LIBRARY_ERROR:
        out = LibraryErrorText(detail);
        return;
    case LINK_DISPLAY_STATUS: {
        if (detail == 0)
            return;
        const UINT id = StatusStringId(detail);
        if (id != 0) {
            out.LoadString(id);
        } else {
            CString format;
            format.LoadString(IDS_LINK_STATUS_OTHER);
            out.Format(format, detail);
        }
        return;
    }
    default:
        // The no-answer text also covers a garbled answer, a failed text
        // check, a buffer of the wrong setting and a library code a text
        // command returned: the transfer got nothing it could use.
        out.LoadString(IDS_LINK_NO_ANSWER);
        return;
    }
}

void ShowCommError(int result, int detail)
{
    if (result == LINK_CANCELLED)
        return;
    CString text;
    GetCommErrorText(text, result, detail);
    LinkHost().ShowMessage(text);
}
