/*
 * Serves LoadResourceString from one process-wide map that tests fill and clear; an unknown id
 * leaves the caller's text as it was.
 */
#include "platform/resstring.h"

#include <map>

namespace {
std::map<UINT, std::wstring>& Table()
{
    static std::map<UINT, std::wstring> table;
    return table;
}
}  // namespace

bool LoadResourceString(UINT id, std::wstring& text)
{
    auto it = Table().find(id);
    if (it == Table().end())
        return false;
    text = it->second;
    return true;
}

void SetHostResourceString(UINT id, const std::wstring& text) { Table()[id] = text; }

void ClearHostResourceStrings() { Table().clear(); }
