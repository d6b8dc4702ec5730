// Resource ids of CardLabelsJpn.dll, the memory-card reader's Japanese
// resources. The reader takes every resource by these numbers.
#pragma once

// Main frame: menu, toolbar and its bitmap, accelerators, icon and the
// document string share one id.
#define IDR_MAINFRAME                   128
// Windows looks a resource up by type and number together, so a number has to be unique only
// within its type. The frame's resources can share 128 for that reason, while two menus or two
// dialogs could not share one.
#define IDR_CONTEXT_MENUS               129
#define IDI_DOCUMENT                    130
#define IDR_EXTRA_TOOLBAR               141

// Toolbars are stored in the reader's 16-bit toolbar layout.
#define RT_TOOLBAR_DATA                 241

// Dialogs
#define IDD_ABOUTBOX                    100
// Dialog templates are a type of their own. A number changed here has to change in the reader's
// build as well, or the reader finds no dialog or a different one.
#define IDD_PASSWORD                    131
#define IDD_READ_PROGRESS               132
#define IDD_OPTIONS                     133
#define IDD_INTERNAL_MEMORY             134
#define IDD_PAGE_COMMUNICATION          136
#define IDD_PAGE_LANGUAGE               137
#define IDD_PAGE_FOLDER                 138

// Controls
#define IDC_PASSWORD                    1000
// Control ids are looked up within one dialog. Starting at 1000 keeps them clear of the ids
// Windows gives the standard buttons, such as IDOK (1) and IDCANCEL (2).
#define IDC_READ_FILE                   1001
#define IDC_READ_PROGRESS               1002
#define IDC_OPTION_TABS                 1003
#define IDC_MEMORY_LIST                 1004
#define IDC_PASSWORD_MESSAGE            1005
#define IDC_ABOUT_VERSION               1006
#define IDC_ABOUT_PURPOSE               1007
#define IDC_PORT_LABEL                  1009
#define IDC_PORT                        1010
#define IDC_RETRY_LABEL                 1011
#define IDC_RETRY                       1012
#define IDC_TIMEOUT_LABEL               1013
#define IDC_TIMEOUT                     1014
#define IDC_LANGUAGE_LABEL              1015
#define IDC_LANGUAGE                    1016
#define IDC_FOLDER_LABEL                1017
#define IDC_FOLDER                      1018
#define IDC_BROWSE                      1019
#define IDC_RETRY_SPIN                  1020
#define IDC_TIMEOUT_SPIN                1021

// Strings of the reader
#define IDP_OLE_INIT_FAILED             100
// Strings are numbered apart from dialogs: string 100 and dialog 100 above are different
// resources. Windows stores strings in blocks of 16, numbered id / 16 + 1, so 100 to 111 lie in
// block 7 and 112 to 119 in block 8.
#define IDS_COLUMN_FUNCTION             101
#define IDS_COLUMN_NUMBER               102
#define IDS_COLUMN_COUNT                106
#define IDS_NOT_CONNECTED               107
#define IDS_DISPLAY_UNKNOWN             108
#define IDS_CARD_NOT_INSERTED           109
#define IDS_CARD_NAME                   110
#define IDS_NO_CARD_SLOT                111
#define IDS_CARD_UNKNOWN                112
#define IDS_READING_FILE                113
#define IDS_COLUMN_NAME                 114
#define IDS_COLUMN_SIZE                 115
#define IDS_COLUMN_MODIFIED             116
#define IDS_COMM_SETTINGS               117
#define IDS_LANGUAGE_SETTINGS           118
#define IDS_FOLDER_SETTINGS             119
#define IDS_SELECT_FOLDER               120
// The port names run without a gap, so COMn is this id plus n: COM3 is 20000 + 3 = 20003. A name
// put in between would shift the ones after it and break that relation.
#define IDS_PORT_USB                    20000
#define IDS_PORT_COM1                   20001
#define IDS_PORT_COM2                   20002
#define IDS_PORT_COM3                   20003
#define IDS_PORT_COM4                   20004
#define IDS_PORT_COM5                   20005
// The strings from 20000 to 20047 are numbered without a gap and fill blocks 1251 to 1253 exactly.
// A new string at 20048 would open block 1254 and leave the existing numbers alone.
#define IDS_ERR_COMMUNICATION           20006
#define IDS_ERR_BCC                     20007
#define IDS_ERR_PARITY                  20008
#define IDS_ERR_DATA_LENGTH             20009
#define IDS_ERR_TRANSFER_DATA           20010
#define IDS_ERR_MEMORY_FULL             20011
#define IDS_ERR_BUSY                    20012
#define IDS_ERR_PORT_OPEN               20013
#define IDS_ERR_PORT_SETUP              20014
#define IDS_ERR_TIMEOUT                 20015
#define IDS_ERR_RECEIVED_DATA           20016
#define IDS_ERR_EMPTY_FILE              20017
#define IDS_ERR_CONNECT                 20018
#define IDS_ERR_PASSWORD_MISMATCH       20019
#define IDS_ERR_PASSWORD_CHARACTERS     20020
#define IDS_ERR_PASSWORD_LENGTH         20021
#define IDS_LANGUAGE_CHANGED            20022
#define IDS_ERR_ACCESS_MODE             20023
#define IDS_ERR_DISPLAY_INFO            20024
#define IDS_ERR_NO_DISPLAY_INFO         20025
#define IDS_ERR_RECORD_COUNT            20026
#define IDS_ERR_NO_RECORD_COUNT         20027
#define IDS_ERR_FILE_SEARCH             20028
#define IDS_ERR_NO_FILES                20029
#define IDS_ERR_FILE_READ               20030
#define IDS_ERR_FILE_DELETE             20031
#define IDS_ERR_PASSWORD_READ           20032
#define IDS_ERR_CARD_CHANGED            20033
#define IDS_ERR_UNSUPPORTED             20034
#define IDS_ERR_BUSY_CLOSING            20035
// Nine language names in one unbroken run, 20036 to 20044. The distance from this id gives the
// place in the list: German is 20041 - 20036 = 5, counted from zero.
#define IDS_LANGUAGE_ENGLISH            20036
#define IDS_LANGUAGE_JAPANESE           20037
#define IDS_LANGUAGE_SIMPLIFIED_CHINESE 20038
#define IDS_LANGUAGE_TRADITIONAL_CHINESE 20039
#define IDS_LANGUAGE_KOREAN             20040
#define IDS_LANGUAGE_GERMAN             20041
#define IDS_LANGUAGE_ITALIAN            20042
#define IDS_LANGUAGE_SPANISH            20043
#define IDS_LANGUAGE_FRENCH             20044
#define IDS_FOLDER_SELECT_TITLE         20045
// A text in the string table, not the control IDC_FOLDER_LABEL (1017): the prefix tells which
// number space an id belongs to.
#define IDS_FOLDER_LABEL                20046
#define IDS_CONFIRM_DELETE              20047

// Commands of the reader
#define ID_READ                         32771
// Command ids from here on are above 32767. They fit the 16 bits that WM_COMMAND carries only as
// unsigned values: 32772 held in a signed 16-bit variable would read as -32764 and match no
// command.
#define ID_DELETE                       32772
#define ID_REFRESH                      32773
#define ID_INTERNAL_MEMORY              32774
#define ID_COMM_SETTINGS                32775
#define ID_LANGUAGE_SETTINGS            32776
#define ID_FOLDER_SETTINGS              32777
#define ID_EXTRA_TOOL_1                 32778
#define ID_EXTRA_TOOL_2                 32779

// Standard commands and texts of the frame window
#define IDS_APP_TITLE                   57344
#define IDS_IDLE_MESSAGE                57345
// The standard commands start at 0xE100, well above the reader's own, which start at 0x8003. New
// reader commands belong in the lower range, so that the two sets stay apart.
#define ID_FILE_NEW                     57600
#define ID_FILE_OPEN                    57601
#define ID_FILE_CLOSE                   57602
#define ID_FILE_SAVE                    57603
#define ID_FILE_SAVE_AS                 57604
#define ID_EDIT_CLEAR                   57632
#define ID_EDIT_CLEAR_ALL               57633
#define ID_EDIT_COPY                    57634
#define ID_EDIT_CUT                     57635
#define ID_EDIT_FIND                    57636
#define ID_EDIT_PASTE                   57637
// The numbers follow the standard MFC values, which is why there are gaps, as here between 57637
// and 57640. Closing a gap would give a command a number that stands for another one in that set.
#define ID_EDIT_REPEAT                  57640
#define ID_EDIT_REPLACE                 57641
#define ID_EDIT_SELECT_ALL              57642
#define ID_EDIT_UNDO                    57643
#define ID_EDIT_REDO                    57644
#define ID_WINDOW_SPLIT                 57653
#define ID_APP_ABOUT                    57664
#define ID_APP_EXIT                     57665
#define ID_NEXT_PANE                    57680
#define ID_PREV_PANE                    57681
// The indicator ids start at 0xE700 and the view commands below at 0xE800.
#define ID_INDICATOR_EXT                59136
#define ID_INDICATOR_CAPS               59137
#define ID_INDICATOR_NUM                59138
#define ID_INDICATOR_SCRL               59139
#define ID_INDICATOR_OVR                59140
#define ID_INDICATOR_REC                59141
#define ID_VIEW_TOOLBAR                 59392
#define ID_VIEW_STATUS_BAR              59393
#define ID_VIEW_AUTOARRANGE             59397
#define ID_VIEW_SMALLICON               59408
#define ID_VIEW_LARGEICON               59409
#define ID_VIEW_LIST                    59410
#define ID_VIEW_DETAILS                 59411
#define ID_VIEW_LINEUP                  59412
#define ID_VIEW_BYNAME                  59413
// These follow the Windows system commands: 0xEF00 plus (command - 0xF000) / 16. SC_SIZE is 0xF000
// and gives 0xEF00, which is 61184; SC_CLOSE is 0xF060 and gives 0xEF06, which is 61190.
#define IDS_WINDOW_SIZE                 61184
#define IDS_WINDOW_MOVE                 61185
#define IDS_WINDOW_MINIMIZE             61186
#define IDS_WINDOW_MAXIMIZE             61187
#define IDS_WINDOW_NEXT                 61188
#define IDS_WINDOW_PREVIOUS             61189
#define IDS_WINDOW_CLOSE                61190
// The jump from 61190 comes from the same rule: SC_RESTORE is 0xF120, which gives 0xEF12 or 61202.
#define IDS_WINDOW_RESTORE              61202
#define IDS_WINDOW_TASK_LIST            61203
