// The owned entry list of a CIcFileCopy: a growable block of CIcExtInfo,
// itself on the heap so that the CIcFileCopy stays one pointer wide.
// Every failure to get memory throws CMemoryException* and leaves the list
// as it was.
#pragma once

#include "addons/filecopy/ext_info.h"

class CIcExtInfoList {
public:
    // A new list holding copies of source's entries (an empty one for NULL).
    static CIcExtInfoList* Create(const CIcExtInfoList* source);
    static void Destroy(CIcExtInfoList* list) noexcept;

    int Count() const { return m_nCount; }
    // index must lie in 0 .. Count() - 1.
    CIcExtInfo& At(int index) const { return m_pEntries[index]; }

    // Appends a copy of entry; returns its index.
    int Add(CIcExtInfo& entry);
    // Replaces every entry with copies of source's, in order.
    void Assign(const CIcExtInfoList& source);

private:
    CIcExtInfoList() = default;
    ~CIcExtInfoList();
    CIcExtInfoList(const CIcExtInfoList&) = delete;
    void operator=(const CIcExtInfoList&) = delete;

    // Fills an empty list with copies of source's entries; false when no
    // memory is left (the list is then still empty).
    bool CopyFrom(const CIcExtInfoList& source);
    void Grow();
    void Swap(CIcExtInfoList& other);

    CIcExtInfo* m_pEntries = nullptr;
    int m_nCount = 0;
    int m_nCapacity = 0;
};
