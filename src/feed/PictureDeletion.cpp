/*
 * Deletes one library picture. For a published entry it first removes the feed record, but only
 * after checking that the record's userId is this device's identifier, and then the stored picture
 * the record or entry names. After that it removes the local row and file on the background pool.
 * Each step's failure stops the later ones and is reported under the code of the part that
 * remains, so the local copy survives any remote failure and the whole deletion can be run again.
 */
#include "feed/PictureDeletion.h"

#include "feed/FirestoreDB.h"
#include "feed/PictureLibrary.h"
#include "platform/BackgroundPool.h"
#include "platform/Log.h"
#include "platform/firebase/FirestoreValue.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace {

// Wraps a cause in this class's domain, with the cause's description after the text, as in "The
// stored picture could not be deleted: " followed by the cause.
Error remains(PictureDeletion::ErrorCode code, const QString &what, const Error &cause)
{
    return Error(QString::fromLatin1(PictureDeletion::kErrorDomain), code, what + QStringLiteral(": ") + cause.describe());
}

// The stored picture's address starts as the entry's feedUrl and is replaced by the record's
// imageUrl when the record still exists and holds one.
QCoro::Task<Status> deleteRemote(FeedStore &store, QString ownId, LibraryEntry entry)
{
    QUrl picture = entry.feedUrl;
    // An entry without a feed record name goes straight to the stored picture.
    if (!entry.feedDocument.isEmpty()) {
        auto found = co_await store.document(entry.feedDocument);
        // A failed read stops here, before anything has been deleted.
        if (!found)
            co_return remains(PictureDeletion::FeedDocumentRemains, QStringLiteral("The feed record could not be read"), found.error());
        // Gone already (an earlier attempt got this far): the stored picture may still be there.
        if (found.value()) {
            const QJsonObject fields = *found.value();
            // The comparison is between optionals, so a record without a userId string counts as
            // another installation's and nothing is deleted.
            if (FirestoreValue::toString(fields.value(QStringLiteral("userId"))) != std::optional<QString>(ownId))
                co_return Error(QString::fromLatin1(PictureDeletion::kErrorDomain), PictureDeletion::NotThisInstallation,
                                QStringLiteral("The feed record belongs to another installation; nothing was deleted."));
            if (const auto url = FirestoreValue::toString(fields.value(QStringLiteral("imageUrl"))))
                picture = QUrl(*url, QUrl::StrictMode);
            // The record goes before the stored picture, so a failure below leaves no record
            // pointing at a missing picture.
            const Status removed = co_await store.removeDocument(entry.feedDocument);
            if (!removed)
                co_return remains(PictureDeletion::FeedDocumentRemains, QStringLiteral("The feed record could not be deleted"), removed.error());
            Log::line(QStringLiteral("deleted generation from the feed"));
        }
    }
    // Only an object of this store's own folder: a record's address is never followed elsewhere.
    const std::optional<QString> object = store.objectName(picture);
    // An address that the store does not map to an object, or that maps outside "generations/",
    // deletes no stored object, and the step counts as done.
    if (object && object->startsWith(QStringLiteral("generations/"))) {
        const Status removed = co_await store.removeObject(*object);
        if (!removed)
            co_return remains(PictureDeletion::StoredPictureRemains, QStringLiteral("The stored picture could not be deleted"), removed.error());
    }
    co_return Done{};
}

} // namespace

PictureDeletion::PictureDeletion(FirestoreDB &feed, QString libraryDirectory)
    : m_feed(feed)
    , m_libraryDirectory(std::move(libraryDirectory))
{
}

// The remote parts come first and any failure there returns before the local record is touched, so
// the entry stays listed and the deletion can be retried.
QCoro::Task<Status> PictureDeletion::remove(LibraryEntry entry) const
{
    // Copies: the caller may go away while this runs; the feed outlives it.
    FirestoreDB &feed = m_feed;
    const QString directory = m_libraryDirectory;
    if (entry.published) {
        // The entry and the identifier are passed by value, so the coroutine keeps its own copies
        // across its suspensions.
        QCoro::Task<Status> remote = deleteRemote(feed.feedStore(), feed.deviceIdentifier(), entry);
        const Status removed = co_await std::move(remote);
        if (!removed)
            co_return removed;
    }
    const qint64 id = entry.id;
    // The SQLite work runs on the background pool through a fresh PictureLibrary, which registers
    // its own uniquely named connection. Only the directory and the id are captured.
    QFuture<Status> local = QtConcurrent::run(BackgroundPool::instance(), [directory, id]() -> Status {
        BackgroundPool::enter();
        const Status removed = PictureLibrary(directory).remove(id);
        // A row that is already gone counts as deleted, so repeating a deletion that removed the
        // local copy earlier still succeeds.
        if (!removed && removed.error().domain() == QLatin1String(PictureLibrary::kErrorDomain)
            && removed.error().code() == PictureLibrary::NotFound)
            return Done{};
        return removed;
    });
    const Status removed = co_await local;
    if (!removed)
        co_return remains(LocalCopyRemains, QStringLiteral("The picture's local copy could not be deleted"), removed.error());
    co_return Done{};
}
