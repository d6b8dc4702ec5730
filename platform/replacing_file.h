// A file that replaces its target only when it is complete: the bytes go
// into a new file beside the target, which is moved over the target by
// Commit. Until then, and whenever a step fails, an existing target stays
// as it was; an uncommitted file is removed when the object goes.
#pragma once

#include "platform/cstring.h"
#include "platform/file_io.h"

class CReplacingFile {
public:
    CReplacingFile() = default;
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;
    ~CReplacingFile();

    // Creates the new file in the target's folder; false when it cannot.
    bool Open(const CString& target);
    // False once any write has failed.
    bool Write(const void* data, size_t size);
    // Flushes, closes and moves the file over the target.
    bool Commit();

    const CString& TempPath() const { return m_tempPath; }

private:
    void Discard();

    FilePtr m_file;
    CString m_target;
    CString m_tempPath;
    bool m_failed = false;
};
