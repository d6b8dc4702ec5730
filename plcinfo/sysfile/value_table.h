// The value table of the system file: 16-bit keys to 24-bit values in one
// array sorted by key. A file holds up to 13,107 entries that are read once
// and then only copied, compared or written whole, so a tree of separately
// allocated nodes would cost more than it gives.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

class CValueTable {
public:
    using Entry = std::pair<WORD, DWORD>;

    CValueTable() = default;
    CValueTable(std::initializer_list<Entry> entries) { Assign(std::vector<Entry>(entries)); }

    // Takes entries in file order; a key given twice keeps its later value.
    // `ascending`: the caller saw each key greater than the one before (as a
    // display writes them), so the entries need no pass of their own.
    void Assign(std::vector<Entry> entries, bool ascending = false);
    // The value of a key, added as 0 when the table does not have it.
    DWORD& operator[](WORD key);

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    bool operator==(const CValueTable& other) const = default;

private:
    std::vector<Entry> m_entries;
};
