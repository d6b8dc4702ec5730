#include "plcinfo/plcfile/plc_file_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

int PlcFileStream::Next()
{
    if (m_pos >= m_bytes.size())
        return -1;
    unsigned char c = static_cast<unsigned char>(m_bytes[m_pos++]);
    if (c == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
        ++m_pos;
        return '\n';
    }
    return c;
}

bool PlcFileStream::ReadBytes(std::string& line, size_t capacity)
{
    line.clear();
    const size_t limit = capacity > 0 ? capacity - 1 : 0;
    while (line.size() < limit && m_pos < m_bytes.size()) {
        // Plain bytes are taken in one run; a CR or LF goes through the
        // line-end translation.
        size_t end = m_bytes.find_first_of("\r\n", m_pos);
        if (end == std::string::npos)
            end = m_bytes.size();
        size_t take = std::min(end - m_pos, limit - line.size());
        line.append(m_bytes, m_pos, take);
        m_pos += take;
        if (line.size() == limit || m_pos >= m_bytes.size())
            break;
        int c = Next();
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !line.empty();
}

bool PlcFileStream::ReadWide(std::wstring& line, size_t capacity)
{
    std::string bytes;
    bool read = ReadBytes(bytes, capacity);
    line.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        line[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    return read;
}

CString ReadPlcFileLine(PlcFileStream& file, int* error)
{
    std::wstring buffer;
    bool read = file.ReadWide(buffer, kPlcLineCapacity);
    // The line is used as a C string: it ends at its first NUL.
    CString line(buffer.c_str());
    if (!read || line.size() <= 1) {
        if (error)
            *error = -5;
        return CString();
    }
    if (line.back() == L'\n')
        line.pop_back();
    return line;
}
