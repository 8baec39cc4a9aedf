#include "config/PreferencesWriter.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSettings>
#include <QUuid>

namespace {

Error notWritten(const QString &reason)
{
    return Error(QStringLiteral("Preferences"), 1, reason);
}

// Whether the file at path holds every key of expected with the same value, and no other. INI keeps
// numbers and Booleans as text, so values of different kinds are compared as text.
bool readsBackAs(const QString &path, const QSettings &expected)
{
    const QSettings read(path, QSettings::IniFormat);
    if (read.status() != QSettings::NoError)
        return false;
    QStringList keys = expected.allKeys();
    QStringList found = read.allKeys();
    keys.sort();
    found.sort();
    if (keys != found)
        return false;
    for (const QString &key : std::as_const(keys)) {
        const QVariant want = expected.value(key);
        const QVariant got = read.value(key);
        const bool same = want.metaType() == got.metaType() ? want == got : want.toString() == got.toString();
        if (!same)
            return false;
    }
    return true;
}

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
    if (!m_unsaved.empty() && m_thread.joinable()) {
        m_retryNow = true;
        m_work.notify_one();
    }
    m_done.wait(lock, [this] { return !m_busy && m_queue.empty() && !m_retryNow; });
}

std::deque<PreferencesWriter::Writes> PreferencesWriter::unsaved()
{
    std::lock_guard lock(m_mutex);
    return m_unsaved;
}

void PreferencesWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto due = [this] { return m_stopping || m_retryNow || !m_queue.empty(); };
        if (m_unsaved.empty())
            m_work.wait(lock, due);
        else if (!m_work.wait_for(lock, kRetryInterval, due))
            m_retryNow = true;
        if (m_queue.empty() && !(m_retryNow && !m_unsaved.empty())) {
            m_retryNow = false;
            m_done.notify_all();
            if (m_stopping)
                return;
            continue;
        }
        // What failed before goes first, then everything handed over so far, in one write; what comes
        // meanwhile, in the next.
        std::deque<Writes> jobs = std::exchange(m_unsaved, {});
        for (Writes &writes : m_queue)
            jobs.push_back(std::move(writes));
        m_queue.clear();
        m_busy = true;
        const bool retrying = !m_locked;
        lock.unlock();
        // A retry on its own is not covered by a write's lock: it takes the lock itself.
        FileLock retryLock = retrying ? FileLock::acquire(m_lockPath, kLockWait) : FileLock();
        const Status written = writeToDisk(jobs);
        retryLock.release();
        if (!written && !m_failing)
            Log::line(QStringLiteral("Preferences not saved to %1: %2; kept in memory and tried again later")
                          .arg(QDir::toNativeSeparators(m_filePath), written.error().describe()));
        else if (written && m_failing)
            Log::line(QStringLiteral("Preferences saved to %1 again").arg(QDir::toNativeSeparators(m_filePath)));
        m_failing = !written;
        lock.lock();
        if (!written)
            m_unsaved = std::move(jobs);
        m_busy = false;
        m_retryNow = false;
        if (m_queue.empty()) {
            m_lock.release();
            m_locked = false;
        }
        m_done.notify_all();
    }
}

Status PreferencesWriter::writeToDisk(const std::deque<Writes> &jobs)
{
    // QSettings makes the file's text, in a scratch file beside it; the text goes into place through
    // AtomicFile, as QSettings' own replace can leave a short file on a full disk and still succeed.
    const QFileInfo target(m_filePath);
    const QString scratchBase = target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".scratch-");
    const QString scratchPath = scratchBase + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".ini");
    const QString checkPath = scratchBase + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".ini");
    const auto removeScratch = qScopeGuard([&] {
        QFile::remove(scratchPath);
        QFile::remove(checkPath);
    });
    QSettings current(m_filePath, QSettings::IniFormat);
    current.sync();
    QSettings settings(scratchPath, QSettings::IniFormat);
    const QStringList kept = current.allKeys();
    for (const QString &key : kept)
        settings.setValue(key, current.value(key));
    for (const Writes &writes : jobs) {
        for (const auto &[key, value] : writes) {
            if (value.isValid())
                settings.setValue(key, value);
            else
                settings.remove(key);
        }
    }
    // QSettings' own lock goes beside the scratch file, whose name is new each time: none is left over.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return notWritten(QStringLiteral("QSettings could not write %1").arg(QDir::toNativeSeparators(scratchPath)));
    // Read back under a name QSettings has not seen (it keeps what it wrote): a text cut short by a
    // full disk reads differently.
    if (!QFile::rename(scratchPath, checkPath) || !readsBackAs(checkPath, settings))
        return notWritten(QStringLiteral("%1 does not read back as written").arg(QDir::toNativeSeparators(scratchPath)));
    QFile scratch(checkPath);
    if (!scratch.open(QIODevice::ReadOnly))
        return notWritten(scratch.errorString());
    const QByteArray text = scratch.readAll();
    scratch.close();

    const QDateTime before = QFileInfo(m_filePath).lastModified().toUTC();
    const Status written = AtomicFile::save(m_filePath, text, OwnerOnly::kFile);
    if (!written)
        return written;
    // File times have the granularity of the kernel's clock tick, and QSettings in other processes
    // tells a changed file by size and time: two writes of the same size in one tick would look like
    // none. Each write therefore moves the time forward by at least a millisecond.
    QFile file(m_filePath);
    if (before.isValid() && file.open(QIODevice::ReadOnly)) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        file.setFileTime(std::max(now, before.addMSecs(1)), QFileDevice::FileModificationTime);
    }
    return Done{};
}
