#pragma once

#include "feed/LibraryEntry.h"
#include "platform/Result.h"

#include <QList>
#include <QString>

class QSqlError;
class QSqlQuery;

// Every picture this installation made, kept on this machine whatever feed it went to: a SQLite
// database with a full-text index over prompts and style names, and the PNG files in a folder beside
// it. One object is used on one thread; SQL takes values only as bound parameters, and what a person
// types into the search is only ever text to look for, never query syntax. A database file that is
// not a usable one is set aside (".broken", logged) and a new, empty one takes its place.
class PictureLibrary final
{
public:
    explicit PictureLibrary(QString directory);
    ~PictureLibrary();
    PictureLibrary(const PictureLibrary &) = delete;
    PictureLibrary &operator=(const PictureLibrary &) = delete;

    // <data directory>/library
    static QString defaultDirectory();
    QString databasePath() const;
    QString pictureDirectory() const;
    QString picturePath(const LibraryEntry &entry) const;

    static constexpr auto kErrorDomain = "PictureLibrary";
    enum ErrorCode { DatabaseUnavailable = 9401, QueryFailed = 9402, WriteFailed = 9403, NotFound = 9404 };

    // Keeps the picture (PNG bytes) and its record; the entry's id and file name are filled in.
    Result<LibraryEntry> add(LibraryEntry entry, const QByteArray &png);
    // Records pictures whose only copy is the feed's (their feedUrl), all or none: how pictures made
    // before the library existed come into it. Returns how many were recorded.
    Result<int> addRecords(const QList<LibraryEntry> &entries);
    Result<QList<LibraryEntry>> list(const LibraryQuery &query);
    Result<LibraryEntry> entry(qint64 id);
    Result<int> count();
    // Removes the record and its file.
    Status remove(qint64 id);
    // Records what a later feed upload gave the picture.
    Status markPublished(qint64 id, const QUrl &feedUrl, const QString &feedDocument);

    // A one-time step (such as importing the pictures made before the library existed) has run.
    Result<bool> hasDone(const QString &step);
    Status setDone(const QString &step);

    // The full-text query for what a person typed: each word a quoted prefix, all of them required.
    // Empty when the text has no word.
    static QString matchExpression(const QString &typed);

private:
    std::optional<Error> open();
    std::optional<Error> openOnce(QSqlError &failure);
    void close();
    static bool insert(QSqlQuery &sql, const LibraryEntry &entry);

    QString m_directory;
    QString m_connection;
    bool m_open = false;
};
