/*
 * Keeps the entries in one raw heap block: the first m_nCount slots hold constructed objects, and
 * the rest up to m_nCapacity is bare memory. Entries are therefore built with placement new and
 * destroyed by explicit calls. Add appends and lets Grow double a full block, while Assign builds
 * a complete copy aside and swaps it in, so a failed allocation leaves the old entries in place.
 */
#include "addons/filecopy/ext_info_list.h"

#include <limits.h>
#include <stdint.h>

#include "addons/filecopy/filecopy_exceptions.h"
#include "addons/filecopy/filecopy_heap.h"
#include "addons/filecopy/placement_new.h"

namespace {

constexpr int FIRST_CAPACITY = 4;

CIcExtInfo* AllocateEntries(int capacity)
{
    // Checked before multiplying, since a wrapped product would give too small a block. With
    // 8-byte entries and a 32-bit size_t, capacities above 536870911 are refused.
    if (static_cast<size_t>(capacity) > SIZE_MAX / sizeof(CIcExtInfo)) {
        return nullptr;
    }
    return static_cast<CIcExtInfo*>(FileCopyAlloc(static_cast<size_t>(capacity) * sizeof(CIcExtInfo)));
}

void DestroyEntries(CIcExtInfo* entries, int count) noexcept
{
    for (int i = 0; i < count; ++i) {
        entries[i].~CIcExtInfo();
    }
    if (entries != nullptr) {
        FileCopyFree(entries);
    }
}

}  // namespace

CIcExtInfoList* CIcExtInfoList::Create(const CIcExtInfoList* source)
{
    void* place = FileCopyAlloc(sizeof(CIcExtInfoList));
    if (place == nullptr) {
        ThrowMemoryException();
    }
    CIcExtInfoList* list = new (place) CIcExtInfoList;
    // After a failed CopyFrom the list owns no block, so its memory can be freed without running
    // the destructor.
    if (source != nullptr && !list->CopyFrom(*source)) {
        FileCopyFree(place);
        ThrowMemoryException();
    }
    return list;
}

void CIcExtInfoList::Destroy(CIcExtInfoList* list) noexcept
{
    list->~CIcExtInfoList();
    FileCopyFree(list);
}

CIcExtInfoList::~CIcExtInfoList()
{
    DestroyEntries(m_pEntries, m_nCount);
}

int CIcExtInfoList::Add(CIcExtInfo& entry)
{
    if (m_nCount == m_nCapacity) {
        Grow();
    }
    // The count rises only after the entry is built, so it never covers a bare slot.
    new (&m_pEntries[m_nCount]) CIcExtInfo(entry);
    return m_nCount++;
}

void CIcExtInfoList::Assign(const CIcExtInfoList& source)
{
    CIcExtInfoList copy;
    if (!copy.CopyFrom(source)) {
        ThrowMemoryException();
    }
    // The old entries now belong to copy and are destroyed when it goes out of scope.
    Swap(copy);
}

bool CIcExtInfoList::CopyFrom(const CIcExtInfoList& source)
{
    if (source.m_nCount == 0) {
        return true;
    }
    m_pEntries = AllocateEntries(source.m_nCount);
    if (m_pEntries == nullptr) {
        return false;
    }
    // The capacity is exactly the source's count, so the next Add must grow: a copy of 5 entries
    // goes to 10.
    for (m_nCapacity = source.m_nCount; m_nCount < source.m_nCount; ++m_nCount) {
        new (&m_pEntries[m_nCount]) CIcExtInfo(source.At(m_nCount));
    }
    return true;
}

void CIcExtInfoList::Grow()
{
    // Doubling keeps appending linear overall.
    if (m_nCapacity > INT_MAX / 2) {
        ThrowMemoryException();
    }
    // Capacities run 0, 4, 8, 16 and so on. The check above stops the doubling before it would
    // overflow an int.
    int capacity = m_nCapacity == 0 ? FIRST_CAPACITY : m_nCapacity * 2;
    CIcExtInfo* entries = AllocateEntries(capacity);
    if (entries == nullptr) {
        ThrowMemoryException();
    }
    // Entries move without copying their names: the new slot takes the
    // name pointer and the old slot is left empty.
    for (int i = 0; i < m_nCount; ++i) {
        CIcExtInfo* moved = new (&entries[i]) CIcExtInfo;
        moved->m_pszExtName = m_pEntries[i].m_pszExtName;
        moved->m_nFileSize = m_pEntries[i].m_nFileSize;
        // Without this, DestroyEntries below would free a name that the new slot now owns.
        m_pEntries[i].m_pszExtName = nullptr;
    }
    DestroyEntries(m_pEntries, m_nCount);
    m_pEntries = entries;
    m_nCapacity = capacity;
}

void CIcExtInfoList::Swap(CIcExtInfoList& other)
{
    CIcExtInfo* entries = m_pEntries;
    int count = m_nCount;
    int capacity = m_nCapacity;
    m_pEntries = other.m_pEntries;
    m_nCount = other.m_nCount;
    m_nCapacity = other.m_nCapacity;
    other.m_pEntries = entries;
    other.m_nCount = count;
    other.m_nCapacity = capacity;
}
