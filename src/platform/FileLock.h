#pragma once

#include <QString>

#include <chrono>

// An exclusive lock on a file shared by processes (flock), held through an open descriptor. The kernel
// drops it when the holder ends, however it ends: a killed holder never leaves it behind, so there is
// nothing stale to detect. Holding it costs no write and no sync.
class FileLock final
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits up to `wait` for the lock on the file at path (made when missing). Unheld when it cannot be
    // had: another holder past the wait, or a folder or file system that cannot hold it.
    static FileLock acquire(const QString &path, std::chrono::milliseconds wait);

    bool isHeld() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};
