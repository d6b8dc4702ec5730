/*
 * Keeps an extension name as an owned heap copy beside a plain size. The text helpers never throw,
 * so an empty name and one that could not be copied both end up as NULL.
 */
#include "addons/filecopy/ext_info.h"

#include "addons/filecopy/owned_text.h"

CIcExtInfo::CIcExtInfo() : m_pszExtName(nullptr), m_nFileSize(0) {}

CIcExtInfo::CIcExtInfo(CIcExtInfo& other)
    : m_pszExtName(CopyText(other.m_pszExtName)), m_nFileSize(other.m_nFileSize)
{
}

CIcExtInfo::~CIcExtInfo()
{
    FreeText(m_pszExtName);
}

void CIcExtInfo::operator=(const CIcExtInfo& other)
{
    if (&other == this) {
        return;
    }
    SetExtName(other.m_pszExtName);
    m_nFileSize = other.m_nFileSize;
}

const char* CIcExtInfo::GetExtName()
{
    // The pointer is valid until the name is replaced or the entry is destroyed.
    return m_pszExtName;
}

void CIcExtInfo::SetExtName(const char* name)
{
    ReplaceText(m_pszExtName, name);
}

int CIcExtInfo::GetFileSize()
{
    return m_nFileSize;
}

void CIcExtInfo::SetFileSize(int size)
{
    m_nFileSize = size;
}
