// The few file steps of the sampling reader that differ between Windows and
// the host: wide paths in, C streams out.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/cstring.h"

// Creates a file that must not exist yet; null when it exists or cannot be
// made.
std::FILE* CreateNewFile(const CString& path);
// Creates or truncates a file for writing, other writers denied where the
// platform can; null on failure.
std::FILE* OpenFileForWrite(const CString& path);
// Moves one file over another in one step.
bool MoveFileOver(const CString& from, const CString& to);
void RemoveFile(const CString& path);
bool FileExists(const CString& path);
// Full paths of the files of `folder` (ending in a separator) whose
// extension is `extension` in any case, in the order the folder lists them
// (sorted by name on the host, whose listing order is arbitrary).
std::vector<CString> FindFilesByExtension(const CString& folder, const wchar_t* extension);
