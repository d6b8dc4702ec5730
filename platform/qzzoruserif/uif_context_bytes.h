// Where the library keeps its state in the caller's context block, and the
// little-endian field access it uses on the block.
#pragma once

#include "platform/qzzoruserif/comm_context.h"

#include <windows.h>

#include <cstddef>

namespace uif {

constexpr std::size_t kSettingsSize = sizeof(CommSettingsBlock);
constexpr std::size_t kDeviceNumberOffset = offsetof(CommContext, deviceNumber);
constexpr std::size_t kLanguageOffset = offsetof(CommContext, languageIndex);
constexpr std::size_t kSettingsOffset = offsetof(CommContext, settings);

// The library's own bytes: a marker written by UifInitContext, the
// registration flag of UifRegisterApplication and the id of the connection
// UifOpen made. The connection is found by that id, not by the block's
// address, so a byte copy of an open context reaches the same connection.
constexpr std::size_t kMarkerOffset = offsetof(CommContext, reserved0);
constexpr std::size_t kRegisteredOffset = offsetof(CommContext, reserved84);
constexpr std::size_t kLinkIdOffset = offsetof(CommContext, reserved98);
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

inline DWORD ReadLe32(const BYTE* p)
{
    return static_cast<DWORD>(ReadLe16(p)) | (static_cast<DWORD>(ReadLe16(p + 2)) << 16);
}

inline void WriteLe32(BYTE* p, DWORD value)
{
    WriteLe16(p, static_cast<WORD>(value));
    WriteLe16(p + 2, static_cast<WORD>(value >> 16));
}

} // namespace uif
