/*
 * Keeps a mutex-guarded list of entries, each a name, a weakly held context and a callback. post
 * copies the live entries for a name while holding the lock, then calls them in insertion order
 * after releasing it.
 */
#include "platform/push/InProcessNotificationCenter.h"

InProcessNotificationCenter &InProcessNotificationCenter::defaultCenter()
{
    static InProcessNotificationCenter center;
    return center;
}

quint64 InProcessNotificationCenter::addObserver(const QString &name, QObject *context, Observer observer)
{
    QMutexLocker lock(&m_mutex);
    // Ids start at 1 and count up, so an id is not handed out twice while the counter grows.
    const quint64 id = m_nextId++;
    m_entries.append({id, name, context, std::move(observer)});
    return id;
}

void InProcessNotificationCenter::removeObserver(quint64 id)
{
    QMutexLocker lock(&m_mutex);
    m_entries.removeIf([id](const Entry &entry) { return entry.id == id; });
}

void InProcessNotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    QList<Entry> matching;
    {
        QMutexLocker lock(&m_mutex);
        // Entries whose context was destroyed are pruned here, on each post, not when the object
        // dies.
        m_entries.removeIf([](const Entry &entry) { return entry.context.isNull(); });
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.name == name)
                matching.append(entry);
        }
    }
    // Outside the lock: an observer may add or remove observers, or post again.
    for (const Entry &entry : std::as_const(matching)) {
        // Checked again because an earlier observer in this same loop may have destroyed this
        // context.
        if (entry.context)
            entry.observer(userInfo);
    }
}
