#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

// Named notifications posted inside the process, with user info, to whoever observes the name.
// Delivery is synchronous, on the posting thread, in the order observers were added.
class InProcessNotificationCenter final
{
public:
    static InProcessNotificationCenter &defaultCenter();

    using Observer = std::function<void(const QVariantMap &userInfo)>;
    // The observer runs for every post of the name while context lives (the weak hold).
    // Returns an id for removeObserver.
    quint64 addObserver(const QString &name, QObject *context, Observer observer);
    void removeObserver(quint64 id);

    void post(const QString &name, const QVariantMap &userInfo = {});

private:
    struct Entry
    {
        quint64 id;
        QString name;
        QPointer<QObject> context;
        Observer observer;
    };

    QMutex m_mutex;
    QList<Entry> m_entries;
    quint64 m_nextId = 1;
};
