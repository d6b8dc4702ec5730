// The one file layer: wide paths in, owned C streams out, and the few file
// steps that differ between Windows and the host. Host paths are UTF-8.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open C stream, closed when the owner goes.
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// What others may do with a file while it is open, where the platform can
// say (the host cannot).
enum class FileSharing {
    Any,
    ReadOnly,  // others may read, nobody else may write
};

#ifndef _WIN32
// The host's name of a path: its UTF-8 bytes.
std::string HostPath(const wchar_t* path);
#endif

// Binary read. Null when the file cannot be opened.
FilePtr OpenForRead(const CString& path, FileSharing sharing = FileSharing::Any);
// Binary write, creating or truncating. Null on failure.
FilePtr OpenForWrite(const CString& path, FileSharing sharing = FileSharing::ReadOnly);
// Creates a file that must not exist yet; null when it exists or cannot be
// made.
FilePtr CreateNewFile(const CString& path);
// Moves one file over another in one step.
bool MoveFileOver(const CString& from, const CString& to);
void RemoveFile(const CString& path);
bool FileExists(const CString& path);
// Full paths of the files of `folder` (ending in a separator) whose
// extension is `extension` in any case, in the order the folder lists them
// (sorted by name on the host, whose listing order is arbitrary).
std::vector<CString> FindFilesByExtension(const CString& folder, const wchar_t* extension);

// Closes the stream now; false when the close failed (data may be lost).
// The owner is empty afterwards either way.
bool CloseFile(FilePtr& file);
// Reads a whole file by its path in as few system calls as the platform
// allows: readers that open many small files pay for each call. `sharing`
// says what others may do with the file meanwhile. False when the file
// cannot be opened or read, or memory runs out; `out` then holds what was
// read.
bool ReadWholeFile(const CString& path, std::string& out, FileSharing sharing = FileSharing::Any);
// Reads at most the first `count` bytes of a file with one open and one
// read, asking nothing else of the file: a reader that needs only the start
// of many files pays for no more. Fewer bytes than `count` means the whole
// file. False as ReadWholeFile.
bool ReadFileStart(const CString& path, size_t count, std::string& out, FileSharing sharing = FileSharing::Any);
