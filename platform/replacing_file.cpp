#include "platform/replacing_file.h"

namespace {

// Tries a few names so that a left-over file of an earlier crash, or one of
// a second instance writing beside the same target, is never reused.
constexpr int NAME_TRIES = 100;

}  // namespace

CReplacingFile::~CReplacingFile()
{
    Discard();
}

bool CReplacingFile::Open(const CString& target)
{
    Discard();
    m_target = target;
    m_failed = false;
    for (int i = 0; i < NAME_TRIES && !m_file; ++i) {
        m_tempPath.Format(L"%s.~zd%d", target.c_str(), i);
        m_file = CreateNewFile(m_tempPath);
    }
    if (!m_file)
        m_tempPath.Empty();
    return m_file != nullptr;
}

bool CReplacingFile::Write(const void* data, size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (size != 0 && std::fwrite(data, 1, size, m_file.get()) != size)
        m_failed = true;
    return !m_failed;
}

bool CReplacingFile::Commit()
{
    if (!m_file)
        return false;
    if (std::fflush(m_file.get()) != 0)
        m_failed = true;
    if (!CloseFile(m_file))
        m_failed = true;
    if (!m_failed && MoveFileOver(m_tempPath, m_target)) {
        m_tempPath.Empty();
        return true;
    }
    m_failed = true;
    Discard();
    return false;
}

void CReplacingFile::Discard()
{
    m_file.reset();
    if (!m_tempPath.IsEmpty()) {
        RemoveFile(m_tempPath);
        m_tempPath.Empty();
    }
}
