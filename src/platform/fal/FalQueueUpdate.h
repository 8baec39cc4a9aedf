#pragma once

#include <QList>
#include <QString>

// One log entry of a queued fal request.
struct FalLogEntry
{
    QString message;
    QString level;
    QString source;
    QString timestamp;

    bool operator==(const FalLogEntry &) const = default;
};

// What the fal queue reported about a request while it was being waited for.
struct FalQueueUpdate
{
    enum class Kind { InQueue, InProgress, Completed };

    Kind kind = Kind::InQueue;
    int position = 0; // InQueue: how many requests are ahead
    QString responseUrl; // InQueue and Completed: where the result is fetched
    QList<FalLogEntry> logs; // InProgress and Completed

    bool operator==(const FalQueueUpdate &) const = default;
};
