/*
 * Builds the dialog's text line, adding progress once both counts are positive.
 */
#include "shell/transfer_dlg_text.h"

CString FormatTransferText(const CString& message, int done, int total)
{
    if (done < 1 || total < 1)
        return message;
    CString text;
    text.Format(L"%s  ( %d / %d )", message.c_str(), done, total);
    return text;
}
