/*
 * Plain file passes built straight on POSIX calls, with failures reported through the return value
 * alone. The scan hands each piece it reads to the line-end counter, while the other two move a
 * whole file in a single call.
 */
#include "bench/support/plain_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

std::size_t CountLineEnds(const void* data, std::size_t size)
{
    std::size_t count = 0;
    const char* at = static_cast<const char*>(data);
    const char* const end = at + size;
    while (at < end) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (!found)
            break;
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

long long ScanFileLineEnds(const std::string& path, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    // Shared by all calls, so two threads must not scan at once.
    static char piece[64 * 1024];
    long long count = 0;
    ssize_t got = 0;
    // With full reads, a limit of 100000 takes 65536 bytes, then 34464.
    while (limit > 0 && (got = ::read(fd, piece, std::min(sizeof piece, limit))) > 0) {
        count += static_cast<long long>(CountLineEnds(piece, static_cast<std::size_t>(got)));
        limit -= static_cast<std::size_t>(got);
    }
    ::close(fd);
    return got < 0 ? -1 : count;
}

bool ReadFileOnce(const std::string& path, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool read = ::fstat(fd, &info) == 0;
    if (read) {
        out.resize(static_cast<std::size_t>(info.st_size));
        // A short read counts as failure, though out has been resized by then.
        read = ::read(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size());
    }
    ::close(fd);
    return read;
}

bool ReplaceWholeFile(const std::string& path, const void* data, std::size_t size)
{
    const std::string fresh = path + ".new";
    // O_EXCL makes a leftover ".new" file fail the call and stay untouched.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    // Closing comes first so that the descriptor is released even after a failed write; the old
    // file is replaced only when both succeeded.
    if (::close(fd) == 0 && written && std::rename(fresh.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(fresh.c_str());
    return false;
}
