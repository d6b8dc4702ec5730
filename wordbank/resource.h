// Resource ids of WordBank_V3. The dialogs, strings and icon live in the
// language resource libraries (RES_WBK_*.dll); the program and those
// libraries share this header. Only #define lines: windres reads it too.
// A translation unit includes the header of one program only: the shared
// dialogs carry the same names with each program's own values.
#ifndef ZD_WORDBANK_RESOURCE_H
#define ZD_WORDBANK_RESOURCE_H

// Dialog templates
#define IDD_ABOUTBOX                100
#define IDD_TRANSFER_MESSAGE        133
#define IDD_PASSWORD                1700

// Icons
#define IDR_MAINFRAME               128

// System menu command of the About box
#define IDM_ABOUTBOX                0x0010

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

// Strings
#define IDS_ABOUTBOX                101     // system menu item of the About box
#define IDS_HELP_FILE_NAME          10020   // help file when the registry names none
#define IDS_TRANSFER_CANCELLED      20006   // shown after Cancel
#define IDS_PASSWORD_MISMATCH       20014
#define IDS_PASSWORD_CHARACTER      20015
#define IDS_PASSWORD_TOO_LONG       20016
#define IDS_APP_NAME                40000   // application name given to the communication library

#endif
