// Resource ids of the settings library's own dialog.
#pragma once

#define IDD_COMM_SETTINGS    100
#define IDC_CONNECTION_TYPE  1001
#define IDC_COM_PORT         1002
#define IDC_BAUD             1003
#define IDC_DATA_BITS        1004
#define IDC_PARITY           1005
#define IDC_STOP_BITS        1006
#define IDC_AUTO_DATA_BITS   1007
#define IDC_AUTO_PARITY      1008
#define IDC_AUTO_BAUD        1009
#define IDC_DEVICE_NUMBER    1010
