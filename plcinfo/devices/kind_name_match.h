// The device name a typed text starts with, shared by both forms of the PLC
// information object: the longest kind name wins; among names of one length
// the first kind in list order.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "plcinfo/devices/number_part.h"

// True with `name` set when a kind's name starts the text; hidden kinds
// (flags & hiddenFlag) take part only when withHidden is set.
template <class Kind>
bool MatchKindName(const CString& text, const std::vector<Kind>& kinds, bool withHidden, unsigned hiddenFlag,
                   CString& name)
{
    size_t longest = 0;
    for (const Kind& kind : kinds)
        if (kind.name.size() > longest)
            longest = kind.name.size();
    for (size_t length = longest + 1; length-- > 0;) {
        for (const Kind& kind : kinds) {
            if ((!withHidden && (kind.flags & hiddenFlag)) || kind.name.size() != length)
                continue;
            if (text.size() >= length && text.compare(0, length, kind.name) == 0) {
                name.assign(kind.name.data(), kind.name.size());
                return true;
            }
        }
    }
    return false;
}

// A text that is only a name and no address: the name's last character,
// when it is a hexadecimal digit, moves over as the address. False (the
// text is refused) otherwise.
inline bool TakeAddressFromName(CString& name, CString& address)
{
    if (name.IsEmpty() || !IsDigitOfRadix(name.back(), 16))
        return false;
    address = CString(1, name.back());
    name.pop_back();
    return true;
}
