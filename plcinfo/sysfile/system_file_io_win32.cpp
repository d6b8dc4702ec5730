/*
 * Opens, replaces and deletes local files through the Windows wide-character calls.
 */
#include "plcinfo/sysfile/system_file_io.h"

#include <share.h>

FileHandle OpenSharedForRead(const CString& path)
{
    return FileHandle(_wfsopen(path, L"rb", _SH_DENYWR));
}

FileHandle CreateSharedForWrite(const CString& path)
{
    return FileHandle(_wfsopen(path, L"w+b", _SH_DENYWR));
}

bool ReplaceFileWith(const CString& from, const CString& to)
{
    // Write-through holds the call back until the move has reached the disk.
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveLocalFile(const CString& path)
{
    DeleteFileW(path);
}
