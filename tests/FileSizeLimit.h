#pragma once

#include <csignal>
#include <sys/resource.h>

// Makes this process's writes fail past a file size, as on a full disk: the kernel refuses to grow a
// file beyond RLIMIT_FSIZE with EFBIG, the way a full file system refuses with ENOSPC. Unlike a
// read-only folder, the file can still be created and opened, so only the writing itself fails,
// which is what a nearly full disk does. SIGXFSZ is ignored so that the write returns the error.
// Processes started meanwhile inherit the limit.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};
