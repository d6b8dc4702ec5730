// Resource ids of TrendSetup_V3. The dialogs, strings and icon live in the
// language resource libraries (RES_TRD_*.dll); the program and those
// libraries share this header. Only #define lines: windres reads it too.
// A translation unit includes the header of one program only: the shared
// dialogs carry the same names with each program's own values.
#ifndef ZD_TRENDSETUP_RESOURCE_H
#define ZD_TRENDSETUP_RESOURCE_H

// Dialog templates
#define IDD_ABOUTBOX                100
#define IDD_TRENDSETUP_DIALOG       102
#define IDD_TRANSFER_MESSAGE        130
#define IDD_CONFIG                  131
#define IDD_PASSWORD                1300

// Icons
#define IDR_MAINFRAME               128

// System menu command of the About box
#define IDM_ABOUTBOX                0x0010

// Main dialog (template 102)
#define IDC_READ                    1000
#define IDC_SAVE_CSV                1001
#define IDC_RECORD_COUNT            1002
#define IDC_SAMPLE_LIST             1003
#define IDC_SETTING_COMBO           1004
#define IDC_OPTIONS                 1005
#define IDC_COMM_SETTINGS           1006
#define IDC_ABOUT                   1007

// Transfer dialog (template 130); its Cancel button is IDCANCEL
#define IDC_TRANSFER_MESSAGE        1100
#define IDC_BUSY_NOTICE             1101

// Options dialog (template 131)
#define IDC_CSV_OPTION0             1200
#define IDC_CSV_OPTION1             1201

// Password dialog (template 1300)
#define IDC_PASSWORD_EDIT           1301
#define IDC_PASSWORD_CHECK          1302

// About box (template 100)
#define IDC_REG_OWNER               1400
#define IDC_REG_ORGANIZATION        1401
#define IDC_REG_PRODUCT_ID          1402
#define IDC_ABOUT_LINE              1403

// Strings; a comment names the arguments of a format string.
#define IDS_ABOUTBOX                101     // system menu item of the About box
#define IDS_HELP_FILE_NAME          10020   // help file when the registry names none
#define IDS_WORK_FOLDER             20000   // name of the work folder below the program folder
#define IDS_CSV_FILTER              20002   // filter of the save dialog
#define IDS_CSV_SAVE_TITLE          20003   // title of the save dialog
#define IDS_RECORD_COUNT            20004   // %d: record count
#define IDS_CHANNEL_COLUMN          20005   // %d: channel index from 0
#define IDS_CSV_HEADING_1           20006   // CSV line 1, heading set 1
#define IDS_CSV_CHANNEL_1           20007   // %d: channel index from 0, heading set 1
#define IDS_ROW_COLUMN              20008   // list column of the row number
#define IDS_TRANSFER_CAPTION        30000
#define IDS_MSG_CONNECTING          30001
#define IDS_MSG_READING_SYSTEM      30002
#define IDS_MSG_READING_SAMPLES     30003
#define IDS_TRANSFER_CANCELLED      30005   // shown after Cancel
#define IDS_BUSY_DISPLAY            30006   // busy notice, state 1
#define IDS_BUSY_WAIT               30007   // busy notice, second part
#define IDS_BUSY_OTHER              30008   // busy notice, state 2
#define IDS_ERR_WORK_FOLDER         30009
#define IDS_ERR_TEMP_FILE           30010
#define IDS_ERR_UNKNOWN_DEVICE      30012   // a device code the PLC information does not know
#define IDS_ERR_NO_SETTING          30013
#define IDS_ERR_MODEL               30014
#define IDS_MSG_READING_INFO        30015
#define IDS_PASSWORD_MISMATCH       30016
#define IDS_PASSWORD_CHARACTER      30017
#define IDS_PASSWORD_TOO_LONG       30018
#define IDS_ERR_CODE                30022   // %d: error code
#define IDS_ERR_MEMORY              30048
#define IDS_ERR_WRITE               30049
#define IDS_ERR_COMMUNICATION       30050   // time-outs, failed checks, bad answers and data
#define IDS_ERR_STATUS_1            30051
#define IDS_ERR_STATUS_2            30052
#define IDS_ERR_STATUS_17           30053
#define IDS_ERR_STATUS_23           30054
#define IDS_ERR_STATUS_32           30055
#define IDS_ERR_STATUS_48           30056
#define IDS_ERR_STATUS_64           30057
#define IDS_ERR_STATUS_OTHER        30058   // %d: display status
#define IDS_ERR_PLC_FILE_UNREADABLE 30060   // %s: the file's name, %d: the loader's code
#define IDS_ERR_NO_PLC_FILE         30061   // %d: the PLC type without a listed file
#define IDS_CSV_HEADING_0           31000   // CSV line 1, heading set 0
#define IDS_CSV_CHANNEL_0           31001   // %d: channel index from 0, heading set 0
#define IDS_APP_NAME                40000   // application name given to the communication library

#endif
