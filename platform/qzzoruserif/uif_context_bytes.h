// Where the library keeps its state in the caller's context block, and the
// little-endian field access it uses on the block.
#pragma once

#include "platform/byte_cursor.h"
#include "platform/byte_writer.h"
#include "platform/qzzoruserif/comm_context.h"

#include <windows.h>

#include <cstddef>

namespace uif {

constexpr std::size_t SETTINGS_SIZE = sizeof(CommSettingsBlock);
constexpr std::size_t DEVICE_NUMBER_OFFSET = offsetof(CommContext, deviceNumber);
constexpr std::size_t LANGUAGE_OFFSET = offsetof(CommContext, languageIndex);
constexpr std::size_t SETTINGS_OFFSET = offsetof(CommContext, settings);

// The library's own bytes: a marker written by UifInitContext, the
// registration flag of UifRegisterApplication and the id of the connection
// UifOpen made. The connection is found by that id, not by the block's
// address, so a byte copy of an open context reaches the same connection.
constexpr std::size_t MARKER_OFFSET = offsetof(CommContext, reserved0);
constexpr std::size_t REGISTERED_OFFSET = offsetof(CommContext, reserved84);
constexpr std::size_t LINK_ID_OFFSET = offsetof(CommContext, reserved98);
constexpr WORD INITIALISED_MARKER = 0x5A55;

// A cursor on the block's bytes from `offset` on.
inline CByteCursor ContextCursor(const CommContext* context, std::size_t offset)
{
    CByteCursor in(reinterpret_cast<const std::uint8_t*>(context), sizeof(CommContext));
    in.Skip(offset);
    return in;
}

// A writer on the block's bytes from `offset` on.
inline CByteWriter ContextWriter(CommContext* context, std::size_t offset)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(context);
    return CByteWriter(bytes + offset, sizeof(CommContext) - offset);
}

} // namespace uif
