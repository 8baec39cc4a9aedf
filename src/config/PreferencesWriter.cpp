#include "config/PreferencesWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>

namespace {

// Held by another process only while its writes reach the disk (milliseconds; seconds on a machine
// loaded to the hilt). Past this the write is made without it.
constexpr std::chrono::seconds kLockWait{20};

// The writers alive in this process, by file.
struct Registry
{
    QMutex mutex;
    QMultiHash<QString, PreferencesWriter *> writers;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

PreferencesWriter::PreferencesWriter(QString filePath, QString lockPath)
    : m_filePath(std::move(filePath))
    , m_lockPath(std::move(lockPath))
{
    QMutexLocker guard(&registry().mutex);
    registry().writers.insert(m_filePath, this);
}

void PreferencesWriter::flushAll(const QString &filePath)
{
    QMutexLocker guard(&registry().mutex);
    const QList<PreferencesWriter *> writers = registry().writers.values(filePath);
    for (PreferencesWriter *writer : writers)
        writer->flush();
}

PreferencesWriter::~PreferencesWriter()
{
    {
        QMutexLocker guard(&registry().mutex);
        registry().writers.remove(m_filePath, this);
    }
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
        // Writes made without the lock (it could not be had) go to disk first, so that reading the file
        // again does not undo them; otherwise there are none on their way.
        m_done.wait(lock, [this] { return !m_busy && m_queue.empty(); });
        // Others may have written since.
        lock.unlock();
        FileLock taken = FileLock::acquire(m_lockPath, kLockWait);
        reload();
        lock.lock();
        // Without it (a folder that cannot hold it, a holder past the wait) the write is still made, and
        // the next one tries again.
        m_locked = taken.isHeld();
        m_lock = std::move(taken);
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
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_work.notify_one();
}

void PreferencesWriter::read(const std::function<void()> &reload)
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_busy && m_queue.empty(); });
    // With nothing on its way, this writer holds no lock.
    lock.unlock();
    const FileLock taken = FileLock::acquire(m_lockPath, kLockWait);
    reload();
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
        // Everything handed over so far goes to disk in one write; what comes meanwhile, in the next.
        const std::deque<Writes> jobs = std::exchange(m_queue, {});
        m_busy = true;
        lock.unlock();
        writeToDisk(jobs);
        lock.lock();
        m_busy = false;
        if (m_queue.empty()) {
            m_lock.release();
            m_locked = false;
        }
        m_done.notify_all();
    }
}

void PreferencesWriter::writeToDisk(const std::deque<Writes> &jobs)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    // Never written in place: a crash mid-write would tear the file.
    settings.setAtomicSyncRequired(true);
    for (const Writes &writes : jobs) {
        for (const auto &[key, value] : writes) {
            if (value.isValid())
                settings.setValue(key, value);
            else
                settings.remove(key);
        }
    }
    // QSettings takes a lock of its own while it writes, which this process only does under the file's
    // lock: one found now was left by a writer that died, and would hold this write up for half a minute
    // when it died before naming itself in it.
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
