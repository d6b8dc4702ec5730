// Reading a PLC information file (.DVC) as the C runtime's text mode reads
// an 8-bit file: a CR LF pair is one line end (LF); every other byte is
// delivered as it stands. The file is taken into memory when it is opened,
// so a reader never holds a file handle across its own returns: the whole
// of it, or only its start for a reader that stops early, the rest then
// taken in if the reader goes on past it.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cstring.h"

class CPlcFileStream {
public:
    CPlcFileStream() = default;
    explicit CPlcFileStream(std::string_view bytes);

    // Reads the whole file; false when it cannot be opened or read.
    bool Open(const wchar_t* path);
    // Reads the first `head` bytes of the file, and the rest when a piece
    // reaches past them (a header reader seldom does): one read of what a
    // header needs, with no size query. False as Open. The views earlier
    // pieces gave are no longer valid once the rest is read.
    bool OpenStart(const wchar_t* path, size_t head);

    // The next piece of a line as line input with a buffer of `capacity`
    // units gives it: at most capacity - 1 units, a CR LF pair being one
    // unit, ending after the first line end. `content` views the piece's
    // bytes without its line end, valid while the stream lives; `lineEnd`
    // tells whether it had one. False at the end of the data.
    bool NextPiece(std::string_view& content, bool& lineEnd, size_t capacity);
    // The same piece copied, its line end as one LF.
    bool ReadBytes(std::string& line, size_t capacity);

    // Bytes ahead before the first line that starts with `first` (or to the
    // end of the data), found without reading the lines: a measure of what
    // they hold, to reserve room for what they give.
    size_t BytesBefore(char first) const;

    // Whether a NUL byte stands anywhere in the data: only then need lines
    // be searched for one.
    bool HoldsNul() const { return m_holdsNul; }

private:
    // Takes in the whole file after only its start was read. A file that
    // cannot be read again, or that has shrunk, ends where the start did.
    void ReadRest();

    std::string m_bytes;
    size_t m_pos = 0;
    bool m_holdsNul = false;
    // The path while only the start of the file is held.
    CString m_restPath;
};

// Buffer of the wide line input: a longer physical line arrives in pieces
// of at most PLC_LINE_CAPACITY - 1 characters.
constexpr size_t PLC_LINE_CAPACITY = 1200;

// The next line without its final LF, each byte widened to the character
// of the same value (the file has no code page of its own), into `line`,
// whose buffer is reused. At the end of the file, and for a line whose
// length with its line end is at most one character, leaves `line` empty,
// stores -5 in `error` when given and returns false: callers take an empty
// text as the end of the file.
bool ReadPlcFileLine(CPlcFileStream& file, CString& line, int* error);
CString ReadPlcFileLine(CPlcFileStream& file, int* error);
// The same line as its bytes, viewed in the stream (valid while it lives):
// readers that keep only a few texts of a line widen just those.
bool ReadPlcFileBytes(CPlcFileStream& file, std::string_view& line, int* error);

// Each byte widened to the character of the same value, into `out`.
void WidenPlcBytes(std::string_view bytes, std::wstring& out);

// The two steps every line takes are defined here, so that the section
// reader's loops take them without a call.

inline bool CPlcFileStream::NextPiece(std::string_view& content, bool& lineEnd, size_t capacity)
{
    const size_t limit = capacity > 0 ? capacity - 1 : 0;
    // A piece is decided by at most limit + 1 bytes.
    if (!m_restPath.empty() && m_bytes.size() - m_pos <= limit)
        ReadRest();
    if (m_pos >= m_bytes.size() || limit == 0)
        return false;
    const char* const start = m_bytes.data() + m_pos;
    const size_t left = m_bytes.size() - m_pos;
    // A line end counts as one unit, so one at index `limit` still fits
    // when a CR before it makes the pair.
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', std::min(left, limit + 1)));
    if (lf) {
        const size_t at = static_cast<size_t>(lf - start);
        const bool pair = at > 0 && lf[-1] == '\r';
        if (pair || at < limit) {
            content = std::string_view(start, pair ? at - 1 : at);
            lineEnd = true;
            m_pos += at + 1;
            return true;
        }
    }
    content = std::string_view(start, std::min(left, limit));
    lineEnd = false;
    m_pos += content.size();
    return true;
}

inline bool ReadPlcFileBytes(CPlcFileStream& file, std::string_view& line, int* error)
{
    std::string_view content;
    bool lineEnd = false;
    const bool read = file.NextPiece(content, lineEnd, PLC_LINE_CAPACITY);
    // The line is used as a C string: it ends at its first NUL.
    const size_t nul = file.HoldsNul() ? content.find('\0') : std::string_view::npos;
    if (nul != std::string_view::npos) {
        content = content.substr(0, nul);
        lineEnd = false;
    }
    if (!read || content.size() + (lineEnd ? 1 : 0) <= 1) {
        line = std::string_view();
        if (error)
            *error = -5;
        return false;
    }
    line = content;
    return true;
}
