// Reading a PLC information file (.DVC) as the C runtime's text mode reads
// an 8-bit file: a CR LF pair is one line end (LF); every other byte is
// delivered as it stands. The whole file is taken into memory when it is
// opened, so a reader never holds a file handle across its own returns.
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"

class PlcFileStream {
public:
    PlcFileStream() = default;
    explicit PlcFileStream(std::string_view bytes) : m_bytes(bytes) {}

    // Reads the whole file; false when it cannot be opened or read.
    bool Open(const wchar_t* path);

    // The next piece of a line as line input with a buffer of `capacity`
    // units gives it: at most capacity - 1 units, a CR LF pair being one
    // unit, ending after the first line end. `content` views the piece's
    // bytes without its line end, valid while the stream lives; `lineEnd`
    // tells whether it had one. False at the end of the data.
    bool NextPiece(std::string_view& content, bool& lineEnd, size_t capacity);
    // The same piece copied, its line end as one LF.
    bool ReadBytes(std::string& line, size_t capacity);

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

// Buffer of the wide line input: a longer physical line arrives in pieces
// of at most kPlcLineCapacity - 1 characters.
constexpr size_t kPlcLineCapacity = 1200;

// The next line without its final LF, each byte widened to the character
// of the same value (the file has no code page of its own), into `line`,
// whose buffer is reused. At the end of the file, and for a line whose
// length with its line end is at most one character, leaves `line` empty,
// stores -5 in `error` when given and returns false: callers take an empty
// text as the end of the file.
bool ReadPlcFileLine(PlcFileStream& file, CString& line, int* error);
CString ReadPlcFileLine(PlcFileStream& file, int* error);
