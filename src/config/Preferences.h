#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class PreferencesWriter;

// The preferences store: typed reads and writes by key over an INI file in the data directory.
// A missing key, or a stored value of another kind, reads as the kind's default (0, false, absent).
// A write is read back at once by this store; it reaches the file shortly after, in order, through an
// atomic replace, so a crash never leaves a torn file, and the calling thread never waits for the disk
// (PreferencesWriter). A write the disk refuses (full) is logged and still holds for this store; it is
// saved when it can be. Several processes may share the file
// (parallel command-line runs): every write is decided under a lock next to it, after reading again
// what the others wrote, so read-modify-writes are atomic and no write undoes another. Used from one
// thread of a process.
class Preferences final
{
public:
    // The store of this installation, in the data directory.
    static Preferences &standard();

    explicit Preferences(const QString &filePath);
    ~Preferences();

    qint64 integer(const QString &key) const;
    bool boolean(const QString &key) const;
    // Texts and dates; absent is an invalid QVariant.
    QVariant object(const QString &key) const;
    // The object as a date; anything else reads as absent (an invalid QDateTime).
    QDateTime date(const QString &key) const;

    void setInteger(const QString &key, qint64 value);
    void setBoolean(const QString &key, bool value);
    void setObject(const QString &key, const QVariant &value);
    // Several writes that reach the file together, in one replace; an invalid value removes its key.
    using Writes = QList<std::pair<QString, QVariant>>;
    void setValues(const Writes &values);

    // A read-modify-write, atomic across processes: under the lock, with what other processes wrote
    // read again, `change` reads the current values from this store and answers the writes to make,
    // which reach the file before the lock is released.
    using Change = std::function<Writes(const Preferences &current)>;
    void update(const Change &change);

    // True to the first caller ever on this installation; marks the installation as launched.
    bool isFirstLaunch();
    // Adds 1 to an integer key (missing reads as 0).
    void increment(const QString &key);
    // Waits until everything written so far is on disk.
    void flush();

    const QString &filePath() const { return m_filePath; }

private:
    void reload();

    QString m_filePath;
    QHash<QString, QVariant> m_values; // the file as this process knows it, its own writes included
    std::unique_ptr<PreferencesWriter> m_writer;
};
