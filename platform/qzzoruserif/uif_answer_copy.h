// How the library hands an answer of the display to its caller: into the
// caller's buffer of the size the caller gives, never past it. Kept apart
// from the exports so that the copies can be driven without a connection.
#pragma once

#include <cstdint>
#include <vector>

namespace uif {

// A frame answer into `answer`, which has room for *answerLength bytes
// (above 0): cut to that room, *answerLength becomes the bytes copied.
// False when the answer was cut.
bool CopyFrameAnswer(const std::vector<std::uint8_t>& reply, std::uint8_t* answer, short* answerLength);

// A text answer into `reply` of `size` bytes (above 0). An answer that
// fills the buffer exactly is copied whole without its terminator (the
// callers read fixed places and size their buffers to the reply); any
// other is copied up to its first NUL and terminated. False when it was
// cut.
bool CopyTextAnswer(const std::vector<std::uint8_t>& answer, char* reply, int size);

// Copies text into a caller's buffer of size bytes, always terminated when
// size is at least 1. Returns false when the text did not fit whole.
bool CopyBoundedText(const char* text, char* out, int size);

} // namespace uif
