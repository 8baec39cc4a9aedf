#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// One picture this installation made, as the library keeps it: what made it, where its PNG lies in
// the library's folder, and where the feed has it when it was published.
struct LibraryEntry
{
    qint64 id = 0;
    QString prompt;
    QString style; // the kind name ("Watercolor"), not a translated display name
    QString model;
    QString route;
    QString shape = QStringLiteral("square");
    QDateTime createdAt;
    QString fileName; // inside the library's picture folder
    QUrl feedUrl;     // the stored picture's address, when the feed has one
    QString feedDocument; // the feed record's name, when there is one
    bool published = false;

    // One JSON object as `pixovera library` prints it.
    QJsonObject toJson() const;
};

// What a page of the library holds: newest first, optionally only pictures whose prompt or style
// matches every word of `search` (as a word's beginning) and of one style.
struct LibraryQuery
{
    QString search;
    QString style;
    int limit = 60;
    // Keyset paging: entries older than this one (its date and id).
    std::optional<std::pair<QDateTime, qint64>> before;
};
