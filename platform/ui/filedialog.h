// Save-file dialog of the dialog layer, in place of the class library's file
// dialog class: the common save dialog with a filter, a default extension and
// a proposed name.
#pragma once

#include <windows.h>

#include "platform/cstring.h"

class CFileDialog {
public:
    // `filter` uses '|' between its parts and ends in "||", as the programs'
    // resource strings write it.
    CFileDialog(const wchar_t* defaultExtension, const wchar_t* fileName, DWORD flags, const wchar_t* filter,
                HWND owner);
    // IDOK when the user chose a file, else IDCANCEL.
    INT_PTR DoModal();
    CString GetPathName() const { return m_path; }

    CString m_title;  // caption; empty for the system's

private:
    CString m_defaultExtension;
    CString m_filter;
    CString m_path;
    DWORD m_flags;
    HWND m_owner;
};
