// Resource ids of QzTqWin: its status dialog (built in, and in each of its
// resource libraries) and the strings the resource libraries carry.
#pragma once

#define IDD_TQ_AUTO          129
#define IDC_TQ_NAME          1000
#define IDC_TQ_TYPE          1001
#define IDC_TQ_PORT          1002
#define IDC_TQ_BAUD          1003
#define IDC_TQ_DATA_BITS     1004
#define IDC_TQ_PARITY        1005
#define IDC_TQ_STOP_BITS     1006
#define IDC_TQ_PROGRESS      1009
#define IDC_TQ_WAIT          1018

#define IDS_TQ_CONNECTED     42
#define IDS_TQ_CONNECTING    43
