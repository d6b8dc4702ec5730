#include "plcinfo/plcfile/plc_file_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/file_io.h"

bool PlcFileStream::Open(const wchar_t* path)
{
    m_bytes.clear();
    m_pos = 0;
    if (!path || !*path)
        return false;
    FilePtr file = OpenForRead(path);
    if (!file)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        m_bytes.append(buffer, n);
    return !std::ferror(file.get());
}

bool PlcFileStream::NextPiece(std::string_view& content, bool& lineEnd, size_t capacity)
{
    const size_t limit = capacity > 0 ? capacity - 1 : 0;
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

bool PlcFileStream::ReadBytes(std::string& line, size_t capacity)
{
    std::string_view content;
    bool lineEnd = false;
    if (!NextPiece(content, lineEnd, capacity)) {
        line.clear();
        return false;
    }
    line.assign(content);
    if (lineEnd)
        line += '\n';
    return true;
}

bool ReadPlcFileLine(PlcFileStream& file, CString& line, int* error)
{
    std::string_view content;
    bool lineEnd = false;
    const bool read = file.NextPiece(content, lineEnd, kPlcLineCapacity);
    // The line is used as a C string: it ends at its first NUL.
    const size_t nul = content.find('\0');
    if (nul != std::string_view::npos) {
        content = content.substr(0, nul);
        lineEnd = false;
    }
    if (!read || content.size() + (lineEnd ? 1 : 0) <= 1) {
        line.clear();
        if (error)
            *error = -5;
        return false;
    }
    line.resize(content.size());
    for (size_t i = 0; i < content.size(); ++i)
        line[i] = static_cast<wchar_t>(static_cast<unsigned char>(content[i]));
    return true;
}

CString ReadPlcFileLine(PlcFileStream& file, int* error)
{
    CString line;
    ReadPlcFileLine(file, line, error);
    return line;
}
