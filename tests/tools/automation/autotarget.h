// Ids of the small dialog program that the automation tests drive.
#pragma once

#define IDD_AUTOTARGET      100
#define IDC_COUNT_BUTTON    1000
#define IDC_STATUS          1001
#define IDC_NAME_EDIT       1002
#define IDC_CHOICE_COMBO    1003
#define IDC_ROWS_LIST       1004
#define IDC_ASK_BUTTON      1005
#define IDC_DISABLED_BUTTON 1006
#define IDC_SAVE_BUTTON     1007
#define IDC_OPTION_CHECK    1008
