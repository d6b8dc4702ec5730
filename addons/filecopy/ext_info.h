// One extension entry of a file-copy description: an extension name and a
// file size. Exported member by member; callers allocate the object, so its
// layout and size are part of the library's interface.
#pragma once

#include "addons/filecopy/filecopy_export.h"

class CIcExtInfoList;

class ZD_FILECOPY_EXPORT CIcExtInfo {
public:
    CIcExtInfo();
    CIcExtInfo(CIcExtInfo& other);
    ~CIcExtInfo();
    void operator=(const CIcExtInfo& other);

    const char* GetExtName();
    void SetExtName(const char* name);
    int GetFileSize();
    void SetFileSize(int size);

private:
    // The list moves entries between its blocks without copying their names.
    friend class CIcExtInfoList;

    char* m_pszExtName;  // owned; NULL when there is no name
    int m_nFileSize;
};

static_assert(sizeof(CIcExtInfo) == 2 * sizeof(void*), "callers allocate CIcExtInfo");
