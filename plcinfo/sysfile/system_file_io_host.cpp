/*
 * Carries out the file operations with the standard C library, turning each wide path into a
 * narrow one first.
 */
#include "plcinfo/sysfile/system_file_io.h"

#include <cstdlib>
#include <string>

namespace {

// Host paths are narrow; tests use plain ASCII paths.
std::string NarrowPath(const CString& path)
{
    std::string narrow;
    std::mbstate_t state{};
    // The result depends on the current C locale. A character it cannot encode becomes a question
    // mark.
    for (wchar_t c : path) {
        char buffer[8];
        size_t n = std::wcrtomb(buffer, c, &state);
        if (n == static_cast<size_t>(-1))
            buffer[0] = '?', n = 1;
        // wcrtomb adds no terminator after an ordinary character, so the byte count must be
        // passed.
        narrow.append(buffer, n);
    }
    return narrow;
}

} // namespace

FileHandle OpenSharedForRead(const CString& path)
{
    return FileHandle(std::fopen(NarrowPath(path).c_str(), "rb"));
}

FileHandle CreateSharedForWrite(const CString& path)
{
    return FileHandle(std::fopen(NarrowPath(path).c_str(), "w+b"));
}

bool ReplaceFileWith(const CString& from, const CString& to)
{
    return std::rename(NarrowPath(from).c_str(), NarrowPath(to).c_str()) == 0;
}

void RemoveLocalFile(const CString& path)
{
    std::remove(NarrowPath(path).c_str());
}
