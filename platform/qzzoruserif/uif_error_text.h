// Texts of the library's codes.
#pragma once

namespace uif {

const char* ErrorText(int code);

// Copies text into a caller's buffer of size bytes, always terminated when
// size is at least 1. Returns false when the text did not fit whole.
bool CopyBoundedText(const char* text, char* out, int size);

} // namespace uif
