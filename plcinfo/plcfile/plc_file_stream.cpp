#include "plcinfo/plcfile/plc_file_stream.h"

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
    const bool read = ReadWholeFile(path, m_bytes);
    m_holdsNul = std::memchr(m_bytes.data(), '\0', m_bytes.size()) != nullptr;
    return read;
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
