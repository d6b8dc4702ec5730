// Resource ids of WordBank_V3. The dialogs, strings and icon live in the
// language resource libraries (RES_WBK_*.dll); the program and those
// libraries share this header. Only #define lines: windres reads it too.
// A translation unit includes the header of one program only: the shared
// dialogs carry the same names with each program's own values.
#ifndef ZD_WORDBANK_RESOURCE_H
#define ZD_WORDBANK_RESOURCE_H

// Dialog templates
#define IDD_ABOUTBOX                100
#define IDD_WORDBANK_DIALOG         102
#define IDD_MEMORY_PAGE             129
#define IDD_DEVICE_ENTRY            130
#define IDD_SHEET_ENTRY             131
#define IDD_NUMERIC                 132
#define IDD_TRANSFER_MESSAGE        133
#define IDD_DATA_FORMAT             134
#define IDD_PASSWORD                1700

// Icons
#define IDR_MAINFRAME               128

// System menu command of the About box
#define IDM_ABOUTBOX                0x0010

// Main dialog (template 102): the sheet tabs and the commands; Close is IDOK
#define IDC_SHEET_TABS              1000
#define IDC_WRITE_SHEET             1001
#define IDC_READ_SHEET              1002
#define IDC_ADD_SHEET               1004
#define IDC_DELETE_SHEET            1005
#define IDC_RENAME_SHEET            1006
#define IDC_ABOUT                   1008
#define IDC_COMM_SETTINGS           1009

// Transfer dialog (template 133); its Cancel button is IDCANCEL
#define IDC_TRANSFER_MESSAGE        1500
#define IDC_BUSY_NOTICE             1501

// Password dialog (template 1700)
#define IDC_PASSWORD_EDIT           1701
#define IDC_PASSWORD_CHECK          1702

// About box (template 100)
#define IDC_REG_OWNER               1800
#define IDC_REG_ORGANIZATION        1801
#define IDC_REG_PRODUCT_ID          1802
#define IDC_ABOUT_LINE              1803

// Sheet page (template 129) and its in-place value editor
#define IDC_ITEM_LIST               1100
#define IDC_CELL_EDIT               1101

// Device entry (template 130); list 1200 holds the data formats in order
#define IDC_ENTRY_FORMAT            1200
#define IDC_MODE_OVERWRITE          1201
#define IDC_MODE_INSERT             1202
#define IDC_MODE_APPEND             1203
#define IDC_DEVICE_KEYPAD           1204
#define IDC_COUNT_KEYPAD            1205
#define IDC_DEVICE_TEXT             1206
#define IDC_COUNT_TEXT              1207

// Sheet entry (template 131); the label 1007 belongs to the number group
#define IDC_SHEET_NUMBER_LABEL      1007
#define IDC_SHEET_NUMBER            1400
#define IDC_SHEET_KEYPAD            1401
#define IDC_SHEET_NAME              1402

// Keypad (template 132): keys 0-9 and A-F are 1300-1315 in order
#define IDC_KEY_0                   1300
#define IDC_KEY_9                   1309
#define IDC_KEY_A                   1310
#define IDC_KEY_F                   1315
#define IDC_KEY_BACKSPACE           1316
#define IDC_KEY_CLEAR               1317
#define IDC_KEYPAD_DISPLAY          1318
#define IDC_KEY_DECIMAL             1319
#define IDC_KEY_HEXADECIMAL         1320
#define IDC_KEY_MINUS               1321
#define IDC_KEY_POINT               1322
#define IDC_KEYPAD_DEVICE           1323
#define IDC_KEY_DELETE              1324

// Data format (template 134): hexadecimal, decimal, binary, ASCII
#define IDC_FORMAT_HEX              1600
#define IDC_FORMAT_DECIMAL          1601
#define IDC_FORMAT_BINARY           1602
#define IDC_FORMAT_ASCII            1603

// Strings
#define IDS_ABOUTBOX                101     // system menu item of the About box
#define IDS_WORK_FOLDER             10000   // work folder below the program folder
#define IDS_SHEET_NAME              10002   // name of a new sheet; one integer (its number)
#define IDS_COLUMN_DEVICE           10003
#define IDS_COLUMN_VALUE            10004
#define IDS_COLUMN_FORMAT           10005
#define IDS_FORMAT_HEX              10006   // data format names, in format order
#define IDS_FORMAT_DECIMAL          10007
#define IDS_FORMAT_BINARY           10008
#define IDS_FORMAT_ASCII            10009
#define IDS_HELP_FILE_NAME          10020   // help file when the registry names none
#define IDS_KEYPAD_DEVICE_TITLE     10032
#define IDS_READ_SHEET              20000   // transfer dialog title and message of a read
#define IDS_TRANSFER_WAIT           20001
#define IDS_INVALID_ENTRY           20002
#define IDS_WRITE_SHEET             20003   // transfer dialog title and message of a write
#define IDS_LINK_FAILED             20004   // any display-link failure but a library error
#define IDS_SHEET_NUMBER_USED       20005
#define IDS_TRANSFER_CANCELLED      20006   // shown after Cancel
#define IDS_REPLY_CHECK_FAILED      20007
#define IDS_ERR_WORK_FOLDER         20009
#define IDS_TOO_MANY_ITEMS          20012
#define IDS_CONFIRM_DELETE          20013   // one text (the sheet's name)
#define IDS_PASSWORD_MISMATCH       20014
#define IDS_PASSWORD_CHARACTER      20015
#define IDS_PASSWORD_TOO_LONG       20016
#define IDS_KEYPAD_BAD_CHARACTER    20032
#define IDS_KEYPAD_OUT_OF_RANGE     20033
#define IDS_KEYPAD_BAD_ADDRESS      20034
#define IDS_KEYPAD_PAST_DEVICE_END  20035
#define IDS_ITEM_PAST_ADDRESS_LIMIT 20040   // an item the memory commands cannot address
#define IDS_ITEMS_MOVED_BEFORE_STOP 20041   // two integers: items moved, items of the sheet
#define IDS_NO_DEVICE_PLC_FILE      20042   // no PLC information file of the display's own devices
#define IDS_PLC_FILE_UNREADABLE     20043   // one text: the file's name
#define IDS_DEVICE_PLC_FILE_UNREADABLE 20044 // one text: the names of the unreadable files
#define IDS_APP_NAME                40000   // application name given to the communication library

#endif
