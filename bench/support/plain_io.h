// The physical limits the parsers and writers are measured against: the
// fastest plain pass over the same bytes, one that does nothing but touch
// them.
#pragma once

#include <cstddef>
#include <string>

// Line ends in the bytes, found with memchr (vectorised by the C library).
std::size_t CountLineEnds(const void* data, std::size_t size);
// Reads at most the first `limit` bytes of the file in 64 KiB pieces,
// counting line ends; -1 when unreadable.
long long ScanFileLineEnds(const std::string& path, std::size_t limit = static_cast<std::size_t>(-1));
// Reads the whole file into `out` as plainly as it can be done: one open,
// one size query, one read of that size; false on failure.
bool ReadFileOnce(const std::string& path, std::string& out);
// Replaces the file with the bytes as plainly as a writer that never leaves
// a half-written file can: one write call into a new file beside it, then a
// rename over it; false on failure.
bool ReplaceWholeFile(const std::string& path, const void* data, std::size_t size);
