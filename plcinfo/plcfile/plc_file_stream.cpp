#include "plcinfo/plcfile/plc_file_stream.h"

#include <cstdio>
#include <cstring>

#include "platform/file_io.h"

CPlcFileStream::CPlcFileStream(std::string_view bytes)
    : m_bytes(bytes), m_holdsNul(std::memchr(m_bytes.data(), '\0', m_bytes.size()) != nullptr)
{
}

bool CPlcFileStream::Open(const wchar_t* path)
{
    m_bytes.clear();
    m_pos = 0;
    m_holdsNul = false;
    if (!path || !*path)
        return false;
    FilePtr file = OpenForRead(path);
    if (!file)
        return false;
    // One read of the size the file has, then pieces for whatever it has
    // grown by meanwhile (or all of it where the size cannot be told).
    std::FILE* const stream = file.get();
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        const long size = std::ftell(stream);
        if (std::fseek(stream, 0, SEEK_SET) != 0)
            return false;
        if (size > 0) {
            m_bytes.resize(static_cast<size_t>(size));
            m_bytes.resize(std::fread(m_bytes.data(), 1, m_bytes.size(), stream));
        }
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        m_bytes.append(buffer, n);
    m_holdsNul = std::memchr(m_bytes.data(), '\0', m_bytes.size()) != nullptr;
    return !std::ferror(stream);
}

bool CPlcFileStream::ReadBytes(std::string& line, size_t capacity)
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

void WidenPlcBytes(std::string_view bytes, std::wstring& out)
{
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
}

bool ReadPlcFileLine(CPlcFileStream& file, CString& line, int* error)
{
    std::string_view bytes;
    const bool read = ReadPlcFileBytes(file, bytes, error);
    WidenPlcBytes(bytes, line);
    return read;
}

CString ReadPlcFileLine(CPlcFileStream& file, int* error)
{
    CString line;
    ReadPlcFileLine(file, line, error);
    return line;
}
