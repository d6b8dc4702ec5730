#include "plcinfo/sysfile/value_table.h"

#include <algorithm>

void CValueTable::Assign(std::vector<Entry> entries, bool ascending)
{
    const auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
    const auto sameKey = [](const Entry& a, const Entry& b) { return a.first == b.first; };
    // A display writes its keys in order; only other files pay for sorting.
    if (!ascending && std::adjacent_find(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                          return a.first >= b.first;
                      }) != entries.end()) {
        std::stable_sort(entries.begin(), entries.end(), byKey);
        // Of equal keys the last one counts: keep it by uniquing backwards.
        const auto kept = std::unique(entries.rbegin(), entries.rend(), sameKey);
        entries.erase(entries.begin(), kept.base());
    }
    m_entries = std::move(entries);
}

DWORD& CValueTable::operator[](WORD key)
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const Entry& entry, WORD k) { return entry.first < k; });
    if (at != m_entries.end() && at->first == key)
        return at->second;
    return m_entries.insert(at, Entry(key, 0))->second;
}
