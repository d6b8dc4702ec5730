// The physical limits the parsers and writers are measured against: a plain
// pass over the same bytes that does nothing but touch them.
#pragma once

#include <cstddef>
#include <string>

// Line ends in the bytes, looked at one by one.
std::size_t CountLineEnds(const void* data, std::size_t size);
// Reads the file in 64 KiB pieces, counting line ends; -1 when unreadable.
long long ScanFileLineEnds(const std::string& path);
// Writes the bytes to the file with one write call; false on failure.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size);
