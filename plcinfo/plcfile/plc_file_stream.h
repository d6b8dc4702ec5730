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

    // Line input with a buffer of `capacity` units: at most capacity - 1
    // units, ending after the first LF. False at the end of the data when
    // nothing was read.
    bool ReadBytes(std::string& line, size_t capacity);
    // The same as wide text; without a code page of its own, each byte
    // becomes the character of the same value.
    bool ReadWide(std::wstring& line, size_t capacity);

private:
    // The next byte after line-end translation, or -1 at the end.
    int Next();

    std::string m_bytes;
    size_t m_pos = 0;
};

// Buffer of the wide line input: a longer physical line arrives in pieces
// of at most kPlcLineCapacity - 1 characters.
constexpr size_t kPlcLineCapacity = 1200;

// The next line without its final LF. At the end of the file, and for a
// line whose length with its line end is at most one character, returns an
// empty text and stores -5 in `error` when given: callers take an empty
// text as the end of the file.
CString ReadPlcFileLine(PlcFileStream& file, int* error);
