// The description of one file to copy: its name, a temporary name, a status
// byte and a list of extension entries. Exported member by member; callers
// allocate the object, so its layout and size are part of the interface.
#pragma once

#include "addons/filecopy/ext_info.h"

class ZD_FILECOPY_EXPORT CIcFileCopy {
public:
    CIcFileCopy();
    CIcFileCopy(CIcFileCopy& other);
    ~CIcFileCopy();
    void operator=(const CIcFileCopy& other);

    // Appends a copy of the entry and returns its index.
    int AddExtInfo(CIcExtInfo info);
    // A copy of entry index; an index outside the list throws
    // CInvalidArgException*.
    CIcExtInfo GetExtInfo(int index) const;
    int GetExtInfoSize() const;

    const char* GetFileName();
    const char* GetTempName();
    void SetFileName(const char* name);
    void SetTempName(const char* name);
    unsigned char GetStatus();
    void SetStatus(unsigned char status);

private:
    char* m_pszFileName;               // owned; NULL when there is none
    char* m_pszTempName;               // owned; NULL when there is none
    CIcExtInfoList* m_pExtInfoList;    // owned; made by every constructor
    unsigned char m_nStatus;
};

static_assert(sizeof(CIcFileCopy) == 4 * sizeof(void*), "callers allocate CIcFileCopy");
