// Where the library keeps its state in the caller's context block, and the
// little-endian field access it uses on the block.
#pragma once

#include <windows.h>

#include <cstring>

namespace uif {

constexpr unsigned kContextSize = 302;
constexpr unsigned kSettingsSize = 200;

// Fields the callers know.
constexpr unsigned kAppNameOffset = 2;
constexpr unsigned kDeviceNumberOffset = 82;
constexpr unsigned kLanguageOffset = 94;
constexpr unsigned kSettingsOffset = 102;

// The library's own bytes: a marker written by UifInitContext and the
// registration flag of UifRegisterApplication.
constexpr unsigned kMarkerOffset = 0;
constexpr unsigned kRegisteredOffset = 84;
constexpr WORD kInitialisedMarker = 0x5A55;

inline WORD ReadLe16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

inline void WriteLe16(BYTE* p, WORD value)
{
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}

} // namespace uif
