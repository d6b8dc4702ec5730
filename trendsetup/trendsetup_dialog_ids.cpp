/*
 * Gives the shared transfer and password dialogs this program's resource ids, in the field order
 * of ShellDialogIds.
 */
#include "trendsetup/trendsetup_dialog_ids.h"

#include "trendsetup/resource.h"

const ShellDialogIds kTrendSetupDialogIds = {
    {IDD_TRANSFER_MESSAGE, IDC_TRANSFER_MESSAGE, IDC_BUSY_NOTICE, IDS_TRANSFER_CANCELLED},
    {IDD_PASSWORD, IDC_PASSWORD_EDIT, IDC_PASSWORD_CHECK, IDS_PASSWORD_MISMATCH, IDS_PASSWORD_CHARACTER,
     IDS_PASSWORD_TOO_LONG},
};
