/*
 * Holds two owned names, a status byte and an entry list that exists from construction to
 * destruction, so the methods use it without a null check. The two kinds of data fail differently:
 * list operations throw when memory runs out, while a name that cannot be copied becomes NULL. The
 * name getters return the object's own pointers, valid until that name is replaced or the object
 * is destroyed.
 */
#include "addons/filecopy/file_copy.h"

#include "addons/filecopy/ext_info_list.h"
#include "addons/filecopy/filecopy_exceptions.h"
#include "addons/filecopy/owned_text.h"

// The list is made first: it is the one step that throws, and nothing is
// owned yet when it does.
CIcFileCopy::CIcFileCopy()
    : m_pszFileName(nullptr),
      m_pszTempName(nullptr),
      m_pExtInfoList(CIcExtInfoList::Create(nullptr)),
      m_nStatus(0)
{
}

CIcFileCopy::CIcFileCopy(CIcFileCopy& other)
    : m_pszFileName(nullptr),
      m_pszTempName(nullptr),
      m_pExtInfoList(CIcExtInfoList::Create(other.m_pExtInfoList)),
      m_nStatus(other.m_nStatus)
{
    // Copied only after the list exists: had Create thrown, no destructor would run to free the
    // names.
    m_pszFileName = CopyText(other.m_pszFileName);
    m_pszTempName = CopyText(other.m_pszTempName);
}

CIcFileCopy::~CIcFileCopy()
{
    CIcExtInfoList::Destroy(m_pExtInfoList);
    FreeText(m_pszFileName);
    FreeText(m_pszTempName);
}

void CIcFileCopy::operator=(const CIcFileCopy& other)
{
    if (&other == this) {
        return;
    }
    // The entries go first: when they cannot be copied nothing has changed.
    m_pExtInfoList->Assign(*other.m_pExtInfoList);
    ReplaceText(m_pszFileName, other.m_pszFileName);
    ReplaceText(m_pszTempName, other.m_pszTempName);
    m_nStatus = other.m_nStatus;
}

int CIcFileCopy::AddExtInfo(CIcExtInfo info)
{
    // The list stores its own copy, so the parameter can free its name when the call ends.
    return m_pExtInfoList->Add(info);
}

CIcExtInfo CIcFileCopy::GetExtInfo(int index) const
{
    // At does no checking, so both bounds are tested here. In an empty list even index 0 is
    // refused, as 0 >= 0.
    if (index < 0 || index >= m_pExtInfoList->Count()) {
        ThrowInvalidArgException();
    }
    return m_pExtInfoList->At(index);
}

int CIcFileCopy::GetExtInfoSize() const
{
    return m_pExtInfoList->Count();
}

const char* CIcFileCopy::GetFileName()
{
    return m_pszFileName;
}

const char* CIcFileCopy::GetTempName()
{
    return m_pszTempName;
}

void CIcFileCopy::SetFileName(const char* name)
{
    ReplaceText(m_pszFileName, name);
}

void CIcFileCopy::SetTempName(const char* name)
{
    ReplaceText(m_pszTempName, name);
}

unsigned char CIcFileCopy::GetStatus()
{
    return m_nStatus;
}

void CIcFileCopy::SetStatus(unsigned char status)
{
    m_nStatus = status;
}
