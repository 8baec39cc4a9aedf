/*
 * Lists the pictures kept in the local library as compact JSON lines, filtered by search text,
 * style and a limit, or deletes one picture by id. Deletion first reads the entry from the library
 * directory, then hands it to PictureDeletion with the shared feed store. Read and delete errors
 * are logged and return Failure; malformed arguments print usage and return Usage.
 */
#include "app/Commands.h"

#include "feed/FirestoreDB.h"
#include "feed/PictureDeletion.h"
#include "feed/PictureLibrary.h"
#include "platform/Log.h"
#include "platform/Redaction.h"

#include <QJsonDocument>

namespace Commands {

namespace {

// Enough for any screen or script; a bound all the same, since every line is a record read.
constexpr int kMaxLimit = 100000;

// Looking the entry up first means an unknown id fails here, before any deletion starts.
QCoro::Task<int> deletePicture(qint64 id)
{
    const QString directory = PictureLibrary::defaultDirectory();
    Result<LibraryEntry> entry = PictureLibrary(directory).entry(id);
    if (!entry) {
        Log::line(QStringLiteral("The picture could not be deleted: "), entry.error().description().value_or(QString()));
        co_return Failure;
    }
    PictureDeletion deletion(FirestoreDB::shared(), directory);
    QCoro::Task<Status> deleting = deletion.remove(entry.value());
    const Status deleted = co_await std::move(deleting);
    if (!deleted) {
        // May quote a service's text.
        Log::line(QStringLiteral("The picture could not be deleted: "), Redaction::redacted(deleted.error().describe()));
        co_return Failure;
    }
    print(QStringLiteral("deleted ") + QString::number(id));
    co_return Success;
}

} // namespace

QCoro::Task<int> library(QStringList arguments)
{
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("--delete")) {
        bool ok = false;
        // The id must be the only value after --delete and a positive integer. `--delete 0`,
        // `--delete x` and `--delete 3 4` all give Usage, because ok stays false or id is not
        // above 0.
        const qint64 id = arguments.size() == 2 ? arguments.at(1).toLongLong(&ok) : 0;
        if (!ok || id <= 0) {
            printUsage(true);
            co_return Usage;
        }
        co_return co_await deletePicture(id);
    }
    LibraryQuery query;
    // Without --limit the query asks for kMaxLimit entries; a given limit must lie between 0 and
    // kMaxLimit.
    query.limit = kMaxLimit;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Each option takes the next argument as its value. An option with nothing after it, or an
        // unknown word, falls to the usage branch.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QStringLiteral("--search") && hasValue) {
            query.search = arguments.at(++i);
        } else if (argument == QStringLiteral("--style") && hasValue) {
            query.style = arguments.at(++i);
        } else if (argument == QStringLiteral("--limit") && hasValue) {
            bool ok = false;
            const int limit = arguments.at(++i).toInt(&ok);
            if (!ok || limit < 0 || limit > kMaxLimit) {
                printUsage(true);
                co_return Usage;
            }
            query.limit = limit;
        } else {
            printUsage(true);
            co_return Usage;
        }
    }
    PictureLibrary library(PictureLibrary::defaultDirectory());
    const auto entries = library.list(query);
    if (!entries) {
        Log::line(QStringLiteral("The library could not be read: "), entries.error().description().value_or(QString()));
        co_return Failure;
    }
    for (const LibraryEntry &entry : entries.value())
        print(QString::fromUtf8(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact)));
    co_return Success;
}

} // namespace Commands
