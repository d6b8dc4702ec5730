// Opening, replacing and removing the local files of the system-file reader
// and writer. The reader and writer share a file with readers only: nobody
// else may write it while it is open.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Binary read, others may read too. Null when the file cannot be opened.
FileHandle OpenSharedForRead(const CString& path);
// Binary write, creating or truncating, others may read. Null on failure.
FileHandle CreateSharedForWrite(const CString& path);
// Moves `from` over `to`, replacing it. False when the move fails.
bool ReplaceFileWith(const CString& from, const CString& to);
void RemoveLocalFile(const CString& path);

// Reads the rest of an open file. False on a read error or when memory runs
// out; `out` then holds what was read.
bool ReadWholeFile(FILE* file, std::vector<BYTE>& out);
