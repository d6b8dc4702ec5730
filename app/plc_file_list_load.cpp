/*
 * Fills the list from the .DVC files of one folder and picks the default PLC type on the way.
 * Entries are added to what the list already holds, so a reload needs Clear first.
 */
#include "app/plc_file_list.h"

#include "platform/file_io.h"

namespace {

CString PlcFilesFolder(const CString& folder)
{
    CString path = folder;
    path += L"PLCFiles";
    path += PATH_SEPARATOR;
    return path;
}

}  // namespace

void CPlcFileList::Load(const CString& programFolder, int uiLanguage, BYTE& defaultPlcType,
                        PlcFileHeaderReader readHeader)
{
    // The suite keeps its PLC files beside the program folder; a program
    // installed on its own keeps them inside it.
    const CString withoutSeparator = programFolder.Left(programFolder.GetLength() - 1);
    // For "C:\Suite\Prog\" this finds the backslash before "Prog", and Left(cut + 1) then gives
    // "C:\Suite\".
    const int cut = withoutSeparator.ReverseFind(PATH_SEPARATOR);
    std::vector<CString> paths;
    if (cut >= 0)
        paths = FindFilesByExtension(PlcFilesFolder(withoutSeparator.Left(cut + 1)), L"DVC");
    if (paths.empty())
        paths = FindFilesByExtension(PlcFilesFolder(programFolder), L"DVC");
    if (paths.empty())
        return;

    defaultPlcType = NO_DEFAULT_PLC_TYPE;
    for (const CString& path : paths) {
        CPlcFileEntry entry;
        entry.m_strPath = path;
        entry.m_strName = readHeader(path.c_str(), entry, uiLanguage);
        if (entry.m_strName.IsEmpty()) {
            m_unreadablePaths.push_back(path);
            continue;
        }
        const BYTE type = entry.m_nPlcTypeCode;
        Insert(std::move(entry));
        // Insert has to come first, because the support test searches m_entries. Starting from
        // 255, a type is taken only when it is lower than the one held, so file order does not
        // matter.
        if (type < defaultPlcType && IsModelSupportedByPlcType(type, DEFAULT_PLC_TYPE_MODEL, nullptr))
            defaultPlcType = type;
    }
}
