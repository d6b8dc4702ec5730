/*
 * Keeps the PLC file entries sorted by type code and answers lookups by walking them in order.
 * Type codes 17, 18, 25 and 26 have no search of their own in the file and model lookups: they are
 * split into a base type and a variant, the base is searched, and the variant is put back on the
 * type reported.
 */
#include "app/plc_file_list.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<BYTE>& codes, BYTE code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// 17 and 18 are variants 1 and 2 of type 16, 25 and 26 of type 24.
void SplitVariant(BYTE code, BYTE& base, int& variant)
{
    base = code;
    variant = 0;
    if (code == 17 || code == 18) {
        base = 16;
        variant = code - 16;
    } else if (code == 25 || code == 26) {
        base = 24;
        variant = code - 24;
    }
}

BYTE ApplyVariant(BYTE base, int variant)
{
    return base == 16 || base == 24 ? static_cast<BYTE>(base + variant) : base;
}

BYTE BaseType(BYTE code)
{
    BYTE base;
    int variant;
    SplitVariant(code, base, variant);
    return base;
}

}  // namespace

// Keeps the ascending order that the first-match and last-match searches below depend on.
void CPlcFileList::Insert(CPlcFileEntry entry)
{
    auto at = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const CPlcFileEntry& e) { return e.m_nPlcTypeCode > entry.m_nPlcTypeCode; });
    m_entries.insert(at, std::move(entry));
}

BYTE CPlcFileList::ResolvePlcTypeAlias(BYTE code) const
{
    // Both tests run entry by entry, so an alias in a lower entry wins over an entry of the code's
    // own further on. An unknown code comes back unchanged.
    for (const auto& entry : m_entries) {
        if (entry.m_nPlcTypeCode == code)
            return code;
        if (Contains(entry.m_aliasTypeCodes, code))
            return entry.m_nPlcTypeCode;
    }
    return code;
}

const CPlcFileEntry* CPlcFileList::FindEntry(BYTE plcType, BYTE modelCode) const
{
    // Type 18 is looked up as 16. The pointer returned goes into m_entries and holds only until
    // the list next changes.
    const BYTE base = BaseType(plcType);
    for (const auto& entry : m_entries) {
        if (entry.m_nPlcTypeCode == base && Contains(entry.m_modelCodes, modelCode))
            return &entry;
    }
    return nullptr;
}

const CPlcFileEntry* CPlcFileList::FindFirstOfType(BYTE plcType) const
{
    for (const auto& entry : m_entries) {
        if (entry.m_nPlcTypeCode == plcType)
            return &entry;
    }
    return nullptr;
}

CString CPlcFileList::FindPlcFilePath(BYTE plcType, BYTE modelCode) const
{
    const CPlcFileEntry* entry = FindEntry(plcType, modelCode);
    return entry ? entry->m_strPath : CString();
}

CString CPlcFileList::FindPlcFileName(BYTE plcType, BYTE modelCode) const
{
    const CPlcFileEntry* entry = FindEntry(plcType, modelCode);
    return entry ? entry->m_strName : CString();
}

int CPlcFileList::IsModelSupportedByPlcType(BYTE plcType, BYTE modelCode, BYTE* matched) const
{
    BYTE base;
    int variant;
    SplitVariant(plcType, base, variant);
    // Only the first entry of the base type is asked, while FindEntry goes on to later entries of
    // the same type.
    auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const CPlcFileEntry& e) { return e.m_nPlcTypeCode == base; });
    if (entry == m_entries.end())
        return 0;
    if (Contains(entry->m_modelCodes, modelCode)) {
        if (matched)
            *matched = ApplyVariant(base, variant);
        return 1;
    }
    // The nested call below passes null and so ends here, which keeps the recursion from going
    // deeper.
    if (!matched)
        return 0;
    // Extra codes are followed one level deep only.
    for (BYTE extra : entry->m_extraCodes) {
        *matched = ApplyVariant(extra, variant);
        // Only 16 and 24 take the variant: for type 17, extra code 24 is tried as 25, but extra
        // code 5 stays 5. After a result of 0, matched may hold the last type tried.
        if (IsModelSupportedByPlcType(*matched, modelCode, nullptr))
            return 1;
    }
    return 0;
}

bool CPlcFileList::FindPlcTypeByOptionByte(BYTE code, BYTE& plcType) const
{
    // Among entries with the same option byte the highest type code wins; plcType is untouched
    // when none fits.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->m_nOptionByte15 == code) {
            plcType = it->m_nPlcTypeCode;
            return true;
        }
    }
    return false;
}
