// Ids of the test program's own dialog templates (test_dialogs.rc).
#pragma once

#define IDD_TEST_MAIN 200
#define IDD_TEST_NESTED_A 201
#define IDD_TEST_NESTED_B 202
#define IDD_TEST_CONTROLS 203

#define IDC_TEST_EDIT 2000
#define IDC_TEST_OPEN 2001
#define IDC_TEST_COMBO 2002
#define IDC_TEST_TAB 2003
#define IDC_TEST_LIST 2004
#define IDC_TEST_OWNERDRAW 2005
#define IDC_TEST_STATIC 2006
#define IDC_TEST_RANGE_FIRST 2010
#define IDC_TEST_RANGE_LAST 2012
