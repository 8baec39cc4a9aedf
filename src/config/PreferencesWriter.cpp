#include "config/PreferencesWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// Held by another process only for one write (milliseconds); past this the write is made without it.
constexpr std::chrono::seconds kLockWait{10};
// Writes made within this long of each other (one turn of the caller's event loop) go to disk as one.
constexpr std::chrono::milliseconds kBurst{2};

} // namespace

PreferencesWriter::PreferencesWriter(QString filePath, QString lockPath)
    : m_filePath(std::move(filePath))
    , m_lockPath(std::move(lockPath))
{
}

PreferencesWriter::~PreferencesWriter()
{
    flush();
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PreferencesWriter::update(const std::function<void()> &reload, const std::function<Writes()> &decide)
{
    std::unique_lock lock(m_mutex);
    if (!m_locked) {
        // No write of this process is on its way: others may have written since.
        lock.unlock();
        FileLock taken = FileLock::acquire(m_lockPath, kLockWait);
        reload();
        lock.lock();
        m_lock = std::move(taken);
        m_locked = true;
    }
    const Writes writes = decide();
    if (writes.isEmpty()) {
        if (!m_busy && m_queue.empty()) {
            m_lock.release();
            m_locked = false;
        }
        return;
    }
    m_queue.push_back(writes);
    const quint64 ticket = ++m_submitted;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_work.notify_one();
    // Only as long as the writing thread takes to hand the values to QSettings, not to the disk.
    m_done.wait(lock, [this, ticket] { return m_applied >= ticket; });
}

void PreferencesWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_busy && m_queue.empty(); });
}

void PreferencesWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        m_busy = true;
        {
            QSettings settings(m_filePath, QSettings::IniFormat);
            // Never written in place: a crash mid-write would tear the file.
            settings.setAtomicSyncRequired(true);
            do {
                const std::deque<Writes> jobs = std::exchange(m_queue, {});
                const quint64 upTo = m_submitted;
                lock.unlock();
                for (const Writes &writes : jobs) {
                    for (const auto &[key, value] : writes) {
                        if (value.isValid())
                            settings.setValue(key, value);
                        else
                            settings.remove(key);
                    }
                }
                lock.lock();
                m_applied = upTo;
                m_done.notify_all();
                if (m_queue.empty() && !m_stopping)
                    m_work.wait_for(lock, kBurst, [this] { return m_stopping || !m_queue.empty(); });
            } while (!m_queue.empty());
            lock.unlock();
            syncToDisk(settings);
        }
        lock.lock();
        if (m_queue.empty()) {
            m_lock.release();
            m_locked = false;
        }
        m_busy = false;
        m_done.notify_all();
    }
}

void PreferencesWriter::syncToDisk(QSettings &settings)
{
    // QSettings takes a lock of its own while it writes, which this process only does under the
    // file's lock: one found now was left by a writer that died, and would hold this write up for half
    // a minute when it died before naming itself in it.
    const QString settingsLock = m_filePath + QStringLiteral(".lock");
    if (m_lock.isHeld() && QFileInfo::exists(settingsLock))
        QFile::remove(settingsLock);
    const QDateTime before = QFileInfo(m_filePath).lastModified().toUTC();
    settings.sync();
    // File times have the granularity of the kernel's clock tick, and QSettings in other processes
    // tells a changed file by size and time: two writes of the same size in one tick would look like
    // none. Each write therefore moves the time forward by at least a millisecond.
    QFile file(m_filePath);
    if (before.isValid() && file.open(QIODevice::ReadOnly)) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        file.setFileTime(std::max(now, before.addMSecs(1)), QFileDevice::FileModificationTime);
    }
}
