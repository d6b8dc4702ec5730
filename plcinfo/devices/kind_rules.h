// Rules of device kinds that both forms of the PLC information object (the
// shared one here and the memory editor's smaller one) answer alike. Each
// takes the object's kind list or one kind of it, of either form.
#pragma once

#include <vector>

#include "platform/wintypes.h"

// Data types 0 and 1 are bit kinds; 2 and 3 word kinds (3 with
// addressable bits); 4 double-word kinds.
inline bool IsBitDataType(BYTE dataType) { return dataType == 0 || dataType == 1; }
inline bool IsWordDataType(BYTE dataType) { return dataType == 2 || dataType == 3; }

// A field of the code's kind, or the answer for an unknown code.
template <class Kind, class T>
T KindFieldOr(const Kind* kind, T Kind::*field, T absent)
{
    return kind ? kind->*field : absent;
}

template <class Kind>
int KindHasFlag(const Kind* kind, BYTE flag)
{
    return kind && (kind->flags & flag) ? 1 : 0;
}

inline bool IsDataType1(BYTE dataType) { return dataType == 1; }
inline bool IsDataType3(BYTE dataType) { return dataType == 3; }

// 1 when the code's kind is known and its data type passes the test.
template <class Kind>
int KindHasDataType(const Kind* kind, bool (*test)(BYTE))
{
    return kind && test(kind->dataType) ? 1 : 0;
}

template <class Kind>
const Kind* FindKindIn(const std::vector<Kind>& kinds, BYTE code)
{
    for (const Kind& kind : kinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

// 1-based position of the code's kind; the kind count + 1 for an unknown code.
template <class Kind>
int KindPositionIn(const std::vector<Kind>& kinds, BYTE code)
{
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].code == code)
            return static_cast<int>(i) + 1;
    return static_cast<int>(kinds.size()) + 1;
}

// The code at a position from 0; 255 outside the list.
template <class Kind>
BYTE KindCodeAt(const std::vector<Kind>& kinds, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= kinds.size())
        return 255;
    return kinds[static_cast<size_t>(index)].code;
}

// Kinds of data types 0-1 (bits) or 2-4 (words), hidden ones left out on request.
template <class Kind>
int CountKindsIn(const std::vector<Kind>& kinds, bool words, int skipHidden, BYTE hiddenFlag)
{
    int count = 0;
    for (const Kind& kind : kinds) {
        const bool matches = words ? kind.dataType >= 2 && kind.dataType <= 4 : IsBitDataType(kind.dataType);
        if (matches && !(skipHidden && (kind.flags & hiddenFlag)))
            ++count;
    }
    return count;
}

// Octal notations 2 and 5 are selectable only as word kinds with the flag.
template <class Kind>
int KindIsSelectable(const Kind* kind, int flag)
{
    if (!kind)
        return 1;
    if ((kind->notation == 2 || kind->notation == 5) && (flag == 0 || !IsWordDataType(kind->dataType)))
        return 0;
    return 1;
}

// Word kinds need the usage-10 flag; every other kind passes.
template <class Kind>
int KindAllowsWordUsage10(const Kind* kind, BYTE usage10Flag)
{
    if (!kind || !IsWordDataType(kind->dataType))
        return 1;
    return (kind->flags & usage10Flag) ? 1 : 0;
}

// Address units to display words and back: bit addresses count 16 to a word
// (which notations count bits differs between the forms), notation 9 two.
// An unknown code keeps the count.
template <class Kind>
DWORD KindUnitsToWords(const Kind* kind, DWORD count, bool (*countsBits)(int))
{
    if (!kind)
        return count;
    if (countsBits(kind->notation))
        return count >> 4;
    if (kind->notation == 9)
        return count >> 1;
    return count;
}

template <class Kind>
DWORD KindWordsToUnits(const Kind* kind, DWORD count, bool (*countsBits)(int))
{
    if (!kind)
        return count;
    if (countsBits(kind->notation))
        return count << 4;
    if (kind->notation == 9)
        return count * 2;
    return count;
}
