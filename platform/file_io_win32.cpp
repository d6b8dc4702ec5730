/*
 * Implements the file layer with Windows calls and the wide functions of the C runtime. Streams
 * come from the runtime, with the sharing rule given as an _SH_ flag, while the two whole-buffer
 * readers open a handle through OpenToRead and give the same rule as FILE_SHARE_ bits. Handle
 * owners close files and searches on each return.
 */
#include "platform/file_io.h"
#include "platform/handles.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <new>

namespace {

// Maps the sharing rule for _wfsopen; OpenToRead does the same for CreateFileW, so a change to
// FileSharing has to reach both.
int ShareFlag(FileSharing sharing)
{
    return sharing == FileSharing::ReadOnly ? _SH_DENYWR : _SH_DENYNO;
}

}  // namespace

FilePtr OpenForRead(const CString& path, FileSharing sharing)
{
    return FilePtr(_wfsopen(path.c_str(), L"rb", ShareFlag(sharing)));
}

FilePtr OpenForWrite(const CString& path, FileSharing sharing)
{
    return FilePtr(_wfsopen(path.c_str(), L"wb", ShareFlag(sharing)));
}

FilePtr CreateNewFile(const CString& path)
{
    // _O_EXCL makes the call fail if the file exists, with no gap between test and creation.
    // _O_BINARY keeps line ends from being translated.
    int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    // The descriptor still belongs to this function when _fdopen fails.
    if (!file)
        _close(fd);
    return FilePtr(file);
}

bool MoveFileOver(const CString& from, const CString& to)
{
    // The write-through flag makes the call return only once the move has reached the disk.
    // Without a copy flag, a move to another volume fails.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFile(const CString& path)
{
    DeleteFileW(path.c_str());
}

bool FileExists(const CString& path)
{
    // True for folders too, as they have attributes as well.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<CString> FindFilesByExtension(const CString& folder, const wchar_t* extension)
{
    std::vector<CString> paths;
    const CString pattern = folder + L"*." + extension;
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW(pattern.c_str(), &found));
    // No match and an unreadable folder both end here with an empty list.
    if (!search)
        return paths;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            paths.push_back(folder + found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
    return paths;
}

namespace {

HANDLE OpenToRead(const CString& path, FileSharing sharing)
{
    // Deleting is not shared in either case, so others cannot delete or rename the file while it
    // is being read.
    const DWORD share = sharing == FileSharing::ReadOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
}

}  // namespace

bool ReadWholeFile(const CString& path, std::string& out, FileSharing sharing)
{
    out.clear();
    const FileHandle file(OpenToRead(path, sharing));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    // The bound keeps the one byte added below from overflowing and the resize within what a
    // string can hold. A negative size would turn huge in the cast and be refused too.
    if (!GetFileSizeEx(file.Get(), &size) || static_cast<ULONGLONG>(size.QuadPart) >= out.max_size() / 2)
        return false;
    // One read of the size the file has and one byte more: a synchronous
    // read of a disk file comes back short only at its end, so a file that
    // has not grown meanwhile is read in one call.
    size_t want = static_cast<size_t>(size.QuadPart) + 1;
    try {
        for (;;) {
            const size_t had = out.size();
            // ReadFile takes a 32-bit count, so one request is capped at 1 GiB and the cast loses
            // nothing.
            const DWORD ask = static_cast<DWORD>(std::min<size_t>(want, 1u << 30));
            out.resize(had + ask);
            DWORD got = 0;
            const BOOL read = ReadFile(file.Get(), out.data() + had, ask, &got, nullptr);
            // Drops the unread tail before the result is tested, so a failed read still leaves the
            // bytes that arrived.
            out.resize(had + got);
            if (!read)
                return false;
            // A file of 100 bytes is asked for 101 and gives 100, which marks the end. A full read
            // means there may be more, and the loop goes on in 64 KiB pieces.
            if (got < ask)
                return true;
            want = 65536;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadFileStart(const CString& path, size_t count, std::string& out, FileSharing sharing)
{
    out.clear();
    const FileHandle file(OpenToRead(path, sharing));
    if (!file)
        return false;
    try {
        out.resize(std::min<size_t>(count, 1u << 30));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A synchronous read of a disk file comes back short only at its end.
    DWORD got = 0;
    const BOOL read = ReadFile(file.Get(), out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    // Trims to what was read; after a failure, too, no filler bytes remain.
    out.resize(got);
    return read != FALSE;
}
