// Makes a write fail part way on the host: while the object lives, the
// process may not write files past `bytes`. The signal that the limit
// raises is ignored, so the write sees an error instead of ending the
// process. Everything goes back as it was when the object goes.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        struct rlimit small = m_old;
        small.rlim_cur = bytes;
        m_previousHandler = signal(SIGXFSZ, SIG_IGN);
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~CFileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_old);
        if (m_previousHandler != SIG_ERR)
            signal(SIGXFSZ, m_previousHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    // False when the limit could not be set.
    bool Active() const { return m_active; }

private:
    struct rlimit m_old {};
    void (*m_previousHandler)(int) = SIG_ERR;
    bool m_active = false;
};
