/*
 * Wraps the system's save dialog: the constructor prepares the filter, and DoModal passes the
 * members in and takes the chosen path back into m_path.
 */
#include "platform/ui/filedialog.h"

#include <commdlg.h>

#include <vector>

CFileDialog::CFileDialog(const wchar_t* defaultExtension, const wchar_t* fileName, DWORD flags, const wchar_t* filter,
                         HWND owner)
    : m_defaultExtension(defaultExtension), m_filter(filter), m_path(fileName), m_flags(flags), m_owner(owner)
{
    // The system wants the parts separated by zeros and ended by two.
    for (wchar_t& ch : m_filter) {
        // "Text|*.txt" becomes "Text", zero, "*.txt", with the closing zeros added below.
        if (ch == L'|')
            ch = L'\0';
    }
    m_filter.append(2, L'\0');
}

INT_PTR CFileDialog::DoModal()
{
    std::vector<wchar_t> path(MAX_PATH * 4, L'\0');
    // Copies at most 1039 of the 1040 characters, so the last zero stays as terminator.
    m_path.copy(path.data(), path.size() - 1);
    OPENFILENAMEW info{};
    info.lStructSize = sizeof(info);
    info.hwndOwner = m_owner;
    info.lpstrFilter = m_filter.c_str();
    info.lpstrFile = path.data();
    info.nMaxFile = static_cast<DWORD>(path.size());
    info.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    info.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
    info.Flags = m_flags | OFN_EXPLORER;
    // An error is reported like a cancel, and m_path keeps its earlier value.
    if (!::GetSaveFileNameW(&info))
        return IDCANCEL;
    m_path = path.data();
    return IDOK;
}
