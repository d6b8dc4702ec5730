#include "bench/support/plain_io.h"

#include <fcntl.h>
#include <unistd.h>


std::size_t CountLineEnds(const void* data, std::size_t size)
{
    std::size_t count = 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        count += bytes[i] == '\n';
    return count;
}

long long ScanFileLineEnds(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    static char piece[64 * 1024];
    long long count = 0;
    ssize_t got;
    while ((got = ::read(fd, piece, sizeof piece)) > 0)
        count += static_cast<long long>(CountLineEnds(piece, static_cast<std::size_t>(got)));
    ::close(fd);
    return got < 0 ? -1 : count;
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && written;
}
