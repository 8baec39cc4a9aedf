#pragma once

#include "platform/FileLock.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// Takes a preferences file's writes to disk on a thread of its own, so that the thread that makes them
// never waits for the disk. Read-modify-writes stay atomic across processes: each is decided while this
// process holds the file's lock, taken (and what other processes wrote read again) only when no write
// of this process is on its way; the lock is kept until every write handed over is on disk, so until
// then nobody else can write in between and what this process last wrote is what the file holds.
// Writes that cannot reach the disk (a full disk) are logged and kept: the store reads them over the
// file, and they are tried again with the next write, after a while, and on flush.
class PreferencesWriter final
{
public:
    using Writes = QList<std::pair<QString, QVariant>>;

    PreferencesWriter(QString filePath, QString lockPath);
    // Waits for every write handed over.
    ~PreferencesWriter();
    PreferencesWriter(const PreferencesWriter &) = delete;
    PreferencesWriter &operator=(const PreferencesWriter &) = delete;

    // Runs decide under the lock, after reload when the lock had to be taken, and returns at once; what
    // decide answers is written in the background, in order. An invalid value removes its key.
    void update(const std::function<void()> &reload, const std::function<Writes()> &decide);
    // Runs reload under the file's lock (when it can be had), after this writer's own writes are on
    // disk: a file read while another process replaces it can pair the old text with the new file's
    // size and time, which QSettings then takes for "unchanged" on every later read.
    void read(const std::function<void()> &reload);
    // Waits until everything handed over is on disk, or has failed to reach it once more.
    void flush();
    // The writes that failed to reach the disk, oldest first: the store applies them over the file.
    std::deque<Writes> unsaved();
    // How long failed writes wait before they are tried again without a new write.
    static constexpr std::chrono::seconds kRetryInterval{30};
    // Waits until what every writer of this process has for the file is on disk: a store opened on it
    // reads what the others wrote.
    static void flushAll(const QString &filePath);

private:
    void run();
    Status writeToDisk(const std::deque<Writes> &jobs);

    const QString m_filePath;
    const QString m_lockPath;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Writes> m_queue;
    std::deque<Writes> m_unsaved; // failed to reach the disk; tried again before what comes next
    bool m_retryNow = false;
    bool m_busy = false; // the thread is writing what it took from the queue
    bool m_locked = false; // the lock is held for writes of this process on their way
    bool m_stopping = false;
    bool m_failing = false; // the last write failed; only the writer's thread uses it
    FileLock m_lock;
    std::thread m_thread;
};
