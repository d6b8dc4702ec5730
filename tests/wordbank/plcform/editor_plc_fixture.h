// Small device tables of the editor's PLC information, built in code.
#pragma once

#include "wordbank/plcform/editor_plc_info.h"

inline wordbank::DeviceKindEntry EditorKind(BYTE code, const wchar_t* name, BYTE dataType, BYTE notation,
                                            DWORD first, DWORD last, BYTE digits = 0, BYTE flags = 0,
                                            BYTE addressBytes = 2)
{
    wordbank::DeviceKindEntry kind;
    kind.code = code;
    kind.name = name;
    kind.dataType = dataType;
    kind.notation = notation;
    kind.firstAddress = first;
    kind.lastAddress = last;
    kind.digits = digits;
    kind.flags = flags;
    kind.addressBytes = addressBytes;
    return kind;
}

// The display's internal devices as the editor sees them: common word kinds
// WD (0xA6, decimal, 0-9999) and WH (0xA7, hexadecimal), a hidden common
// kind WS, a word kind WN that is not common, a bit kind M.
inline void FillDisplayKinds(wordbank::CPlcInfo& info)
{
    info.plcType = 24;
    info.deviceKinds = {
        EditorKind(0xA6, L"WD", 2, 0, 0, 9999, 4, KIND_COMMON),
        EditorKind(0xA7, L"WH", 2, 1, 0, 0xFFF, 3, KIND_COMMON),
        EditorKind(0xA8, L"WS", 2, 0, 0, 99, 2, KIND_COMMON | KIND_HIDDEN),
        EditorKind(0xAA, L"WN", 2, 0, 0, 999, 3),
        EditorKind(0x03, L"M", 0, 0, 0, 8191, 4),
    };
}
