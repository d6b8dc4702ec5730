/*
 * Keeps the bytes of a file in memory and hands them out from a moving position. OpenStart may
 * hold only the start and remember the path; NextPiece then calls ReadRest when a piece could
 * reach past what is held. The NUL flag is worked out again whenever the bytes are replaced,
 * because line reading relies on it.
 */
#include "plcinfo/plcfile/plc_file_stream.h"

#include <cstring>

#include "platform/file_io.h"

CPlcFileStream::CPlcFileStream(std::string_view bytes)
    : m_bytes(bytes), m_holdsNul(std::memchr(m_bytes.data(), '\0', m_bytes.size()) != nullptr)
{
}

bool CPlcFileStream::Open(const wchar_t* path)
{
    return OpenStart(path, 0);
}

bool CPlcFileStream::OpenStart(const wchar_t* path, size_t head)
{
    m_bytes.clear();
    m_pos = 0;
    m_holdsNul = false;
    m_restPath.clear();
    if (!path || !*path)
        return false;
    const bool read = head > 0 ? ReadFileStart(path, head, m_bytes) : ReadWholeFile(path, m_bytes);
    // A full head may have more behind it, so the path is kept. A shorter result is already the
    // whole file.
    if (read && head > 0 && m_bytes.size() == head)
        m_restPath = path;
    m_holdsNul = std::memchr(m_bytes.data(), '\0', m_bytes.size()) != nullptr;
    return read;
}

// The read position stays as it is, so the new bytes must begin with those already read.
void CPlcFileStream::ReadRest()
{
    std::string whole;
    if (ReadWholeFile(m_restPath, whole) && whole.size() > m_bytes.size()) {
        m_bytes = std::move(whole);
        m_holdsNul = std::memchr(m_bytes.data(), '\0', m_bytes.size()) != nullptr;
    }
    // Cleared even after a failed read, so the attempt is made only once.
    m_restPath.clear();
}

size_t CPlcFileStream::BytesBefore(char first) const
{
    const char* const begin = m_bytes.data() + m_pos;
    const char* const end = m_bytes.data() + m_bytes.size();
    // The byte is seldom anywhere but at the start of such a line, so this
    // is mostly one call.
    const char* stop = begin;
    // A hit counts only at the current position or right after an LF. Looking for ';' in "ab;c",
    // LF, ";x" passes over index 2 and returns 5.
    while ((stop = static_cast<const char*>(std::memchr(stop, first, static_cast<size_t>(end - stop)))) &&
           stop != begin && stop[-1] != '\n')
        ++stop;
    return static_cast<size_t>((stop ? stop : end) - begin);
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
    // Going through unsigned char makes byte 0xE9 the character 0x00E9 instead of a sign-extended
    // value.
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
