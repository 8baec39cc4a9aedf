/*
 * Keeps the installation's own pictures: a SQLite database with one row per picture, PNG files in
 * a pictures folder beside it, and a table of named steps. Every operation first calls open(),
 * which runs only once per instance: it makes the folders with owner-only access, switches to a
 * write-ahead log, runs the schema, and sets aside an unreadable database file before one retry.
 * Each instance registers its own Qt connection under a unique name and drops it on close or
 * destruction, so separate instances never share a connection. Searching goes through an FTS5
 * index that triggers keep in step with the table, and listing pages by keyset on createdAt and
 * id.
 */
#include "feed/PictureLibrary.h"

#include "platform/AtomicFile.h"
#include "platform/DamagedDatabase.h"
#include "platform/Log.h"
#include "platform/DeploymentSettings.h"
#include "platform/OwnerOnly.h"
#include "platform/SqlValues.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// Every statement is IF NOT EXISTS, so the whole list runs on each open without harm. The index is
// an external-content FTS5 table fed by insert and delete triggers (a delete passes the old values
// to FTS5's 'delete' command). It has no update trigger, and the only UPDATE in this file changes
// feed columns, which the index does not hold.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS pictures ("
    " id INTEGER PRIMARY KEY,"
    " prompt TEXT NOT NULL,"
    " style TEXT NOT NULL,"
    " model TEXT NOT NULL,"
    " route TEXT NOT NULL,"
    " shape TEXT NOT NULL,"
    " createdAt INTEGER NOT NULL," // milliseconds since the epoch, UTC
    " fileName TEXT NOT NULL,"
    " feedUrl TEXT NOT NULL,"
    " feedDocument TEXT NOT NULL,"
    " published INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS pictures_by_created ON pictures (createdAt DESC, id DESC)",
    "CREATE INDEX IF NOT EXISTS pictures_by_style ON pictures (style, createdAt DESC, id DESC)",
    // Words of every script, and emoji, are words here; accents do not matter ("cafe" finds "café").
    "CREATE VIRTUAL TABLE IF NOT EXISTS pictures_text USING fts5(prompt, style, content='pictures', content_rowid='id',"
    " tokenize=\"unicode61 remove_diacritics 2 categories 'L* N* Co So'\")",
    "CREATE TRIGGER IF NOT EXISTS pictures_text_insert AFTER INSERT ON pictures BEGIN"
    " INSERT INTO pictures_text (rowid, prompt, style) VALUES (new.id, new.prompt, new.style); END",
    "CREATE TRIGGER IF NOT EXISTS pictures_text_delete AFTER DELETE ON pictures BEGIN"
    " INSERT INTO pictures_text (pictures_text, rowid, prompt, style) VALUES ('delete', old.id, old.prompt, old.style); END",
    "CREATE TABLE IF NOT EXISTS steps (name TEXT PRIMARY KEY)",
};

// The order here is the positional order that entryFrom reads, 0 to 10, so the two must change
// together.
constexpr auto kColumns = "id, prompt, style, model, route, shape, createdAt, fileName, feedUrl, feedDocument, published";

Error databaseError(int code, const QString &text, const QSqlError &sqlError)
{
    return SqlValues::failure(QLatin1String(PictureLibrary::kErrorDomain), code, text, sqlError);
}

using SqlValues::text;

// Reads a row selected with kColumns by position: createdAt turns stored epoch milliseconds back
// into a UTC time, feedUrl is parsed strictly, and published comes from the stored 0 or 1.
LibraryEntry entryFrom(const QSqlQuery &sql)
{
    LibraryEntry entry;
    entry.id = sql.value(0).toLongLong();
    entry.prompt = sql.value(1).toString();
    entry.style = sql.value(2).toString();
    entry.model = sql.value(3).toString();
    entry.route = sql.value(4).toString();
    entry.shape = sql.value(5).toString();
    entry.createdAt = QDateTime::fromMSecsSinceEpoch(sql.value(6).toLongLong(), Qt::UTC);
    entry.fileName = sql.value(7).toString();
    entry.feedUrl = QUrl(sql.value(8).toString(), QUrl::StrictMode);
    entry.feedDocument = sql.value(9).toString();
    entry.published = sql.value(10).toBool();
    return entry;
}

// A character the index keeps as part of a word (its tokenizer's categories: letters, numbers,
// private use and symbols such as emoji).
bool isWordCharacter(char32_t c)
{
    // Any category not listed, such as punctuation, spaces, combining marks or math and currency
    // symbols, falls to default and separates words.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Other_PrivateUse:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

// The process-wide counter gives each instance a distinct connection name, for example
// pixovera-library-0 and then pixovera-library-1. Instances on different threads therefore never
// touch the same QSqlDatabase.
PictureLibrary::PictureLibrary(QString directory) : m_directory(std::move(directory))
{
    static QAtomicInteger<quint64> counter;
    m_connection = QStringLiteral("pixovera-library-%1").arg(counter.fetchAndAddRelaxed(1));
}

PictureLibrary::~PictureLibrary()
{
    // Destruction closes, so this instance's connection name is freed when it goes out of scope.
    close();
}

// Closes and unregisters this instance's connection if one was added, then clears m_open so that
// the next operation opens again.
void PictureLibrary::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        // Passing false fetches the connection without opening it just to close it.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

QString PictureLibrary::defaultDirectory()
{
    return DeploymentSettings::dataDirectory() + QStringLiteral("/library");
}

QString PictureLibrary::databasePath() const
{
    return m_directory + QStringLiteral("/library.sqlite");
}

QString PictureLibrary::pictureDirectory() const
{
    return m_directory + QStringLiteral("/pictures");
}

QString PictureLibrary::picturePath(const LibraryEntry &entry) const
{
    return pictureDirectory() + QLatin1Char('/') + entry.fileName;
}

// Builds an FTS5 query of prefix terms, each word quoted with a trailing star and the terms joined
// by spaces, which FTS5 treats as AND. For example, red "cat" -dog gives "red"* "cat"* "dog"*.
// Text with no word characters gives an empty string.
QString PictureLibrary::matchExpression(const QString &typed)
{
    QStringList terms;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            terms.append(QLatin1Char('"') + word + QStringLiteral("\"*"));
        word.clear();
    };
    // Everything between word characters separates words, quotes and FTS operators included: the
    // expression holds nothing but quoted words.
    for (const char32_t c : typed.toUcs4()) {
        // The loop steps by code point, so a character outside the BMP, such as most emoji, stays
        // whole instead of being split into two surrogates.
        if (isWordCharacter(c))
            word += QString::fromUcs4(&c, 1);
        else
            flush();
    }
    flush();
    return terms.join(QLatin1Char(' '));
}

// Returns at once when already open. Otherwise it tries once, and only a failure that
// DamagedDatabase counts as unreadable leads to one more attempt, whose result is returned as it
// is.
std::optional<Error> PictureLibrary::open()
{
    if (m_open)
        return std::nullopt;
    QSqlError failure;
    std::optional<Error> error = openOnce(failure);
    // Any other failure, such as a folder that cannot be made or a schema error on a readable
    // file, returns without touching the database file.
    if (!error || !DamagedDatabase::isUnreadable(failure))
        return error;
    // The pictures' files stay: only the records are lost with the damaged file.
    close();
    // A file that checks out sound is kept and simply reopened. Otherwise it is moved aside, or
    // removed when setAside returns an empty path, and the log line says which.
    if (!DamagedDatabase::isSound(databasePath())) {
        const QString aside = DamagedDatabase::setAside(databasePath());
        const QString path = QDir::toNativeSeparators(databasePath());
        Log::line(aside.isEmpty()
                      ? QStringLiteral("The picture library %1 could not be read (%2); removed, a new one is started")
                            .arg(path, failure.databaseText())
                      : QStringLiteral("The picture library %1 could not be read (%2); moved to %3, a new one is started")
                            .arg(path, failure.databaseText(), QDir::toNativeSeparators(aside)));
    }
    return openOnce(failure);
}

// Fills failure only from the SQL open and the schema statements. A folder failure returns without
// setting it.
std::optional<Error> PictureLibrary::openOnce(QSqlError &failure)
{
    // Prompts are the user's alone, like everything in the data folder.
    if (!OwnerOnly::makeFolder(pictureDirectory()) || !OwnerOnly::prepareFile(databasePath()))
        return Error(QLatin1String(kErrorDomain), DatabaseUnavailable,
                     QStringLiteral("The library's folder %1 could not be made.").arg(m_directory));
    // When a later step fails, this connection stays registered; open() closes it before trying
    // again, and the destructor closes it in any case.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(databasePath());
    // Waits up to five seconds for a lock held by another connection, such as another instance
    // writing, instead of failing at once.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open()) {
        failure = database.lastError();
        return databaseError(DatabaseUnavailable, QStringLiteral("The library could not be opened."), failure);
    }
    // A write-ahead log synced at checkpoints: adding a picture costs one write, not two syncs, and a
    // crash loses at most the newest records, never the database.
    for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        QSqlQuery sql(database);
        sql.exec(QString::fromLatin1(pragma));
    }
    for (const char *statement : kSchema) {
        QSqlQuery sql(database);
        if (!sql.exec(QString::fromLatin1(statement))) {
            failure = sql.lastError();
            return databaseError(DatabaseUnavailable, QStringLiteral("The library could not be prepared."), failure);
        }
    }
    // Set only after every schema statement succeeded, so a failed open is tried again on the next
    // call.
    m_open = true;
    return std::nullopt;
}

// Writes the PNG under a fresh UUID file name before inserting the row, and deletes the file if
// the insert fails, so no row names a missing file. Any file name the caller set is replaced. The
// entry returned carries the new id, file name and time.
Result<LibraryEntry> PictureLibrary::add(LibraryEntry entry, const QByteArray &png)
{
    if (auto error = open())
        return *error;
    // An entry without a valid time is stamped with the current UTC time.
    if (!entry.createdAt.isValid())
        entry.createdAt = QDateTime::currentDateTimeUtc();
    entry.fileName = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    const QString path = picturePath(entry);
    if (const Status saved = AtomicFile::save(path, png, OwnerOnly::kFile); !saved)
        return Error(QLatin1String(kErrorDomain), WriteFailed,
                     QStringLiteral("The picture could not be written to %1: %2").arg(path, saved.error().description().value_or(QString())));
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    if (!insert(sql, entry)) {
        QFile::remove(path);
        return databaseError(QueryFailed, QStringLiteral("The picture could not be recorded in the library."), sql.lastError());
    }
    // The new row's id is the one SQLite assigned, since insert leaves id out.
    entry.id = sql.lastInsertId().toLongLong();
    return entry;
}

// Records rows without pictures in one transaction, so either every entry is added or none is.
// Returns the number of entries given, which is 0 for an empty list.
Result<int> PictureLibrary::addRecords(const QList<LibraryEntry> &entries)
{
    if (auto error = open())
        return *error;
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.transaction())
        return databaseError(QueryFailed, QStringLiteral("The library could not be updated."), database.lastError());
    QSqlQuery sql(database);
    // Each entry is a copy, so clearing its file name leaves the caller's list as it was; remove()
    // later skips the empty name.
    for (LibraryEntry entry : entries) {
        entry.fileName.clear();
        if (!entry.createdAt.isValid())
            entry.createdAt = QDateTime::currentDateTimeUtc();
        if (!insert(sql, entry)) {
            // The error is read before rolling back, so that it reports the insert that failed.
            const QSqlError error = sql.lastError();
            database.rollback();
            return databaseError(QueryFailed, QStringLiteral("The pictures could not be recorded in the library."), error);
        }
    }
    if (!database.commit())
        return databaseError(QueryFailed, QStringLiteral("The pictures could not be recorded in the library."), database.lastError());
    return int(entries.size());
}

// Prepares the statement again for each call, so one query can be reused row after row. Values are
// bound by position in column order, and id is left out so SQLite assigns the next rowid. Times
// are stored as epoch milliseconds, which entryFrom reads back.
bool PictureLibrary::insert(QSqlQuery &sql, const LibraryEntry &entry)
{
    sql.prepare(QStringLiteral("INSERT INTO pictures (prompt, style, model, route, shape, createdAt, fileName, feedUrl,"
                               " feedDocument, published) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value : {text(entry.prompt), text(entry.style), text(entry.model), text(entry.route), text(entry.shape),
                                  QVariant(entry.createdAt.toMSecsSinceEpoch()), text(entry.fileName),
                                  text(entry.feedUrl.toString()), text(entry.feedDocument), QVariant(entry.published ? 1 : 0)})
        sql.addBindValue(value);
    return sql.exec();
}

Result<QList<LibraryEntry>> PictureLibrary::list(const LibraryQuery &query)
{
    if (auto error = open())
        return *error;
    QString statement = QStringLiteral("SELECT %1 FROM pictures").arg(QLatin1String(kColumns));
    QStringList conditions;
    QVariantList values;
    // A search that is blank once trimmed adds no condition. Text such as "!!!" has no word in it,
    // gives an empty match and returns an empty page.
    const QString match = matchExpression(query.search);
    if (!query.search.trimmed().isEmpty()) {
        // Typed text with no word in it finds nothing rather than everything.
        if (match.isEmpty())
            return QList<LibraryEntry>{};
        conditions.append(QStringLiteral("id IN (SELECT rowid FROM pictures_text WHERE pictures_text MATCH ?)"));
        values.append(match);
    }
    if (!query.style.isEmpty()) {
        conditions.append(QStringLiteral("style = ?"));
        values.append(query.style);
    }
    if (query.before) {
        // Keyset paging in the same order as ORDER BY createdAt DESC, id DESC. With before set to
        // time t and id 42, it keeps rows older than t and rows at exactly t with an id below 42,
        // so rows that share a timestamp are neither skipped nor repeated across pages.
        conditions.append(QStringLiteral("(createdAt < ? OR (createdAt = ? AND id < ?))"));
        const qint64 at = query.before->first.toMSecsSinceEpoch();
        values << at << at << query.before->second;
    }
    if (!conditions.isEmpty())
        statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    statement += QStringLiteral(" ORDER BY createdAt DESC, id DESC LIMIT ?");
    // A negative limit is clamped to 0, which gives an empty page; SQLite would read LIMIT -1 as
    // no limit at all.
    values.append(std::max(0, query.limit));
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.setForwardOnly(true);
    sql.prepare(statement);
    // The bound values follow the placeholder order: match, style, the time twice, the id, then
    // the limit.
    for (const QVariant &value : std::as_const(values))
        sql.addBindValue(value);
    if (!sql.exec())
        return databaseError(QueryFailed, QStringLiteral("The library could not be read."), sql.lastError());
    QList<LibraryEntry> entries;
    while (sql.next())
        entries.append(entryFrom(sql));
    return entries;
}

Result<LibraryEntry> PictureLibrary::entry(qint64 id)
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.prepare(QStringLiteral("SELECT %1 FROM pictures WHERE id = ?").arg(QLatin1String(kColumns)));
    sql.addBindValue(id);
    if (!sql.exec())
        return databaseError(QueryFailed, QStringLiteral("The library could not be read."), sql.lastError());
    // NotFound is a distinct code so that callers, PictureDeletion among them, can tell a missing
    // row from a failed query.
    if (!sql.next())
        return Error(QLatin1String(kErrorDomain), NotFound, QStringLiteral("The library has no picture %1.").arg(id));
    return entryFrom(sql);
}

Result<int> PictureLibrary::count()
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    if (!sql.exec(QStringLiteral("SELECT count(*) FROM pictures")) || !sql.next())
        return databaseError(QueryFailed, QStringLiteral("The library could not be read."), sql.lastError());
    return sql.value(0).toInt();
}

// Reads the entry first, which also opens the database, to learn its file name. A missing id
// returns NotFound from entry() unchanged.
Status PictureLibrary::remove(qint64 id)
{
    const Result<LibraryEntry> found = entry(id);
    if (!found)
        return found.error();
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.prepare(QStringLiteral("DELETE FROM pictures WHERE id = ?"));
    sql.addBindValue(id);
    if (!sql.exec())
        return databaseError(QueryFailed, QStringLiteral("The picture could not be removed from the library."), sql.lastError());
    // The record is gone first: a file left by a failed removal is only unused space.
    const QString path = picturePath(found.value());
    // Rows from addRecords have an empty file name, and picturePath would then name the pictures
    // folder itself; checking for the empty name first keeps that folder from being removed. A
    // missing file is not an error.
    if (!found.value().fileName.isEmpty() && QFile::exists(path) && !QFile::remove(path))
        return Error(QLatin1String(kErrorDomain), WriteFailed, QStringLiteral("The picture's file %1 could not be removed.").arg(path));
    return Done{};
}

// Sets the feed address and record name and marks the row published. When no row has the id, zero
// rows are affected and the call returns NotFound.
Status PictureLibrary::markPublished(qint64 id, const QUrl &feedUrl, const QString &feedDocument)
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.prepare(QStringLiteral("UPDATE pictures SET feedUrl = ?, feedDocument = ?, published = 1 WHERE id = ?"));
    sql.addBindValue(text(feedUrl.toString()));
    sql.addBindValue(text(feedDocument));
    sql.addBindValue(id);
    if (!sql.exec())
        return databaseError(QueryFailed, QStringLiteral("The library could not be updated."), sql.lastError());
    if (sql.numRowsAffected() != 1)
        return Error(QLatin1String(kErrorDomain), NotFound, QStringLiteral("The library has no picture %1.").arg(id));
    return Done{};
}

// True once setDone has recorded this step name in this library, which lets a caller run a named
// step only once per library.
Result<bool> PictureLibrary::hasDone(const QString &step)
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.prepare(QStringLiteral("SELECT 1 FROM steps WHERE name = ?"));
    sql.addBindValue(step);
    if (!sql.exec())
        return databaseError(QueryFailed, QStringLiteral("The library could not be read."), sql.lastError());
    return sql.next();
}

Status PictureLibrary::setDone(const QString &step)
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    // INSERT OR IGNORE makes a second setDone for the same name succeed without adding a row.
    sql.prepare(QStringLiteral("INSERT OR IGNORE INTO steps (name) VALUES (?)"));
    sql.addBindValue(step);
    if (!sql.exec())
        return databaseError(QueryFailed, QStringLiteral("The library could not be updated."), sql.lastError());
    return Done{};
}
