/*
 * Implements the file layer with POSIX calls, C streams and std::filesystem. Paths pass through
 * HostPath, which turns wide text into the UTF-8 bytes these calls take. The sharing argument is
 * accepted but unused here. The two whole-buffer readers work on bare descriptors, which they
 * close themselves on every path after a successful open.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>

// Encodes each wchar_t by itself as one code point, with no joining of surrogate pairs. The path
// must be non-null and end in a zero.
std::string HostPath(const wchar_t* path)
{
    std::string out;
    for (const wchar_t* p = path; *p; ++p) {
        auto c = static_cast<unsigned long>(*p);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example 0xE9: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

FilePtr OpenForRead(const CString& path, FileSharing)
{
    return FilePtr(std::fopen(HostPath(path).c_str(), "rb"));
}

FilePtr OpenForWrite(const CString& path, FileSharing)
{
    return FilePtr(std::fopen(HostPath(path).c_str(), "wb"));
}

FilePtr CreateNewFile(const CString& path)
{
    // O_EXCL makes the test for an existing file and its creation one step, so two callers cannot
    // both succeed.
    int fd = ::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    // A failed fdopen does not take over the descriptor, so it has to be closed by hand.
    if (!file)
        ::close(fd);
    return FilePtr(file);
}

bool MoveFileOver(const CString& from, const CString& to)
{
    // Rename replaces an existing target in one step, but fails when the two paths are on
    // different file systems.
    return std::rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

void RemoveFile(const CString& path)
{
    std::remove(HostPath(path).c_str());
}

bool FileExists(const CString& path)
{
    // True for folders as well, since F_OK tests mere existence.
    return ::access(HostPath(path).c_str(), F_OK) == 0;
}

std::vector<CString> FindFilesByExtension(const CString& folder, const wchar_t* extension)
{
    std::vector<CString> paths;
    std::error_code error;
    const CString wanted = CString(L".") + extension;
    // With the error code passed in, a folder that cannot be opened gives an empty list and no
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(HostPath(folder), error)) {
        if (!item.is_regular_file(error))
            continue;
        const CString ext(item.path().extension().wstring());
        if (ext.CompareNoCase(wanted.c_str()) == 0)
            paths.push_back(folder + CString(item.path().filename().wstring()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool ReadWholeFile(const CString& path, std::string& out, FileSharing)
{
    out.clear();
    const int fd = ::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // Anything but a regular file is refused, because its reported size says nothing about how
    // much can be read.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // One read of the size the file has and one byte more: a read of a
    // regular file comes back short only at its end, so a file that has not
    // grown meanwhile is read in one call, with no second read to find the
    // end. One that has grown is read on in pieces.
    size_t want = ok ? static_cast<size_t>(info.st_size) + 1 : 0;
    try {
        while (ok) {
            // For a file of 100 bytes the first round asks for 101 and gets 100, which is short,
            // so the loop ends after one read.
            const size_t had = out.size();
            out.resize(had + want);
            ssize_t got;
            do
                got = ::read(fd, out.data() + had, want);
            while (got < 0 && errno == EINTR);
            // Cuts the string back to the bytes that arrived, also after an error, so the caller
            // never sees the padding from the resize above.
            out.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
            if (got < 0)
                ok = false;
            else if (static_cast<size_t>(got) < want)
                break;
            want = 65536;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ::close(fd);
    return ok;
}

bool ReadFileStart(const CString& path, size_t count, std::string& out, FileSharing)
{
    out.clear();
    const int fd = ::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    try {
        out.resize(count);
        size_t had = 0;
        // Reads on after a short read until count is reached. A result of 0 is the end of the file
        // and counts as success; a negative one other than EINTR is a failure that keeps the bytes
        // read so far.
        while (had < count) {
            const ssize_t got = ::read(fd, out.data() + had, count - had);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            had += static_cast<size_t>(got);
        }
        out.resize(had);
    } catch (const std::bad_alloc&) {
        out.clear();
        ok = false;
    }
    ::close(fd);
    return ok;
}
