/*
 * Keeps finished pictures in the on-disk picture library and brings the installation's earlier
 * feed records into it once. Each constructor ends in the one-thread pool; follow wires a
 * coordinator's storingEnded to record, which turns the outcome into an entry with entryFor, gets
 * PNG bytes and adds them on that thread, then emits pictureRecorded. importOnce reads a step
 * marker, fetches the feed's own generations, adds those whose feed document the library lacks and
 * sets the marker. Each coroutine holds a PendingWork token from its first line, so settled()
 * waits for all of them.
 */
#include "engine/LibraryRecorder.h"

#include "engine/StyleCatalogue.h"
#include "feed/FirestoreDB.h"
#include "feed/PictureLibrary.h"
#include "platform/Log.h"
#include "platform/images/PngEncoder.h"

#include <QPointer>
#include <QSet>
#include <limits>
#include <QtConcurrent>

#include <QCoroFuture>

LibraryRecorder::LibraryRecorder(QString libraryDirectory, QObject *parent)
    : QObject(parent)
    , m_directory(std::move(libraryDirectory))
{
    // One thread: records are added in the order the pictures were made.
    m_thread.setMaxThreadCount(1);
}

LibraryRecorder::LibraryRecorder(GeneratorViewModel &coordinator, QString libraryDirectory, QObject *parent)
    : LibraryRecorder(std::move(libraryDirectory), parent)
{
    follow(coordinator);
}

void LibraryRecorder::follow(GeneratorViewModel &coordinator)
{
    // The recorder is the connection's context object, so the connection goes when the recorder
    // does. The task record returns is not kept or awaited here.
    connect(&coordinator, &GeneratorViewModel::storingEnded, this,
            [this](const GeneratorViewModel::StoringOutcome &outcome) { record(outcome); });
}

LibraryRecorder::LibraryRecorder(GeneratorViewModel &coordinator, QObject *parent)
    : LibraryRecorder(coordinator, PictureLibrary::defaultDirectory(), parent)
{
}

LibraryRecorder::~LibraryRecorder()
{
    // Blocks until queued library work ends. The worker lambdas hold their own copies of
    // directory, entry and bytes, not this.
    m_thread.waitForDone();
}

LibraryEntry LibraryRecorder::entryFor(const GeneratorViewModel::StoringOutcome &outcome)
{
    LibraryEntry entry;
    entry.prompt = outcome.generation.prompt;
    entry.style = StyleCatalogue::kindName(outcome.generation.pattern);
    entry.model = outcome.serviceModel;
    entry.route = outcome.route;
    entry.shape = PictureShapes::name(outcome.generation.shape);
    // The time of recording, not of the request that made the picture.
    entry.createdAt = QDateTime::currentDateTimeUtc();
    // Published only once its feed record exists: a stored copy without one is nobody's card.
    if (outcome.stored && !outcome.feedDocument.isEmpty()) {
        entry.feedUrl = outcome.stored.value();
        entry.feedDocument = outcome.feedDocument;
        entry.published = true;
    }
    return entry;
}

QCoro::Task<> LibraryRecorder::record(GeneratorViewModel::StoringOutcome outcome)
{
    // Counted before the first suspension: whoever waits for the coordinator's storing and then for
    // this sees it.
    PendingWork::Token token = PendingWork::start(m_pending);
    // Checked after the await: the recorder may be gone by the time the library work ends.
    QPointer<LibraryRecorder> self(this);
    // A cancelled picture is nobody's: it is not kept either.
    if (!outcome.stored && outcome.stored.error().domain() == QLatin1String(GeneratorViewModel::kErrorDomain)
        && outcome.stored.error().code() == GeneratorViewModel::Cancelled)
        co_return;
    // entryFor needs no picture, but the library add does: without one there is nothing to write.
    if (outcome.picture.isNull()) {
        Log::line(QStringLiteral("could not keep the picture in the library: it was not downloaded"));
        co_return;
    }
    const LibraryEntry entry = entryFor(outcome);
    const QImage picture = outcome.picture;
    const QByteArray stored = outcome.png;
    const QString directory = m_directory;
    // The work runs on the one-thread pool, so it queues behind earlier records and import steps
    // and they land in the order they were started.
    QFuture<Result<LibraryEntry>> adding = QtConcurrent::run(&m_thread, [directory, entry, picture, stored]() -> Result<LibraryEntry> {
        // The bytes the feed got when it got any: the picture is encoded once.
        const QByteArray png = stored.isEmpty() ? PngEncoder::encode(picture) : stored;
        if (png.isEmpty())
            return Error(QLatin1String(PictureLibrary::kErrorDomain), PictureLibrary::WriteFailed,
                         QStringLiteral("The picture could not be encoded as PNG."));
        return PictureLibrary(directory).add(entry, png);
    });
    const Result<LibraryEntry> added = co_await adding;
    if (!added) {
        Log::line(QStringLiteral("could not keep the picture in the library:"), added.error().describe());
        co_return;
    }
    Log::line(QStringLiteral("kept the picture in the library"));
    if (self)
        Q_EMIT self->pictureRecorded(added.value());
}

QCoro::Task<Result<int>> LibraryRecorder::importOnce(FirestoreDB &feed)
{
    PendingWork::Token token = PendingWork::start(m_pending);
    QPointer<LibraryRecorder> self(this);
    const QString directory = m_directory;
    const QString step = QString::fromLatin1(kImportStep);
    // Runs on the same single thread, so it sees any record that was queued before it.
    QFuture<Result<bool>> checking = QtConcurrent::run(&m_thread, [directory, step] { return PictureLibrary(directory).hasDone(step); });
    const Result<bool> done = co_await checking;
    if (!done) {
        Log::line(QStringLiteral("could not import the history into the library:"), done.error().describe());
        co_return done.error();
    }
    // Zero both when the import was done on an earlier start and when the recorder went away
    // during the check.
    if (done.value() || !self)
        co_return 0;
    auto history = co_await feed.ownGenerations(kImportLimit);
    if (!history) {
        Log::line(QStringLiteral("could not import the history into the library:"), history.error().describe());
        co_return history.error();
    }
    if (!self)
        co_return 0;
    QList<LibraryEntry> entries;
    // Each history item becomes a published entry. The style is the catalogue's kind name when the
    // feed's pattern text and nsfw flag map to a known pattern, else the raw pattern text as
    // stored in the feed.
    for (const auto &[path, generation] : std::as_const(history.value())) {
        LibraryEntry entry;
        entry.prompt = generation.prompt;
        const std::optional<Pattern> pattern = StyleCatalogue::patternForFeed(generation.pattern, generation.nsfw);
        entry.style = pattern ? StyleCatalogue::kindName(*pattern) : generation.pattern;
        entry.shape = generation.shape;
        entry.createdAt = generation.createdAt;
        // Strict parsing: a malformed address gives an invalid QUrl in the entry, not a failed
        // import.
        entry.feedUrl = QUrl(generation.imageUrl, QUrl::StrictMode);
        entry.feedDocument = path;
        entry.published = true;
        entries.append(entry);
    }
    QFuture<Result<int>> importing = QtConcurrent::run(&m_thread, [directory, step, entries]() -> Result<int> {
        PictureLibrary library(directory);
        // Pictures recorded since an earlier, failed attempt are there already.
        QSet<QString> known;
        // Lists with the largest int as its limit, so the known set covers every entry's feed
        // document.
        const auto present = library.list(LibraryQuery{QString(), QString(), std::numeric_limits<int>::max(), std::nullopt});
        if (!present)
            return present.error();
        for (const LibraryEntry &entry : present.value())
            known.insert(entry.feedDocument);
        QList<LibraryEntry> fresh;
        // Filters out entries already present. Example: 5 fetched, 2 added by an earlier attempt
        // whose marker was never set, so 3 are added and 3 is returned.
        for (const LibraryEntry &entry : entries) {
            if (!known.contains(entry.feedDocument))
                fresh.append(entry);
        }
        const Result<int> added = library.addRecords(fresh);
        if (!added)
            return added;
        // The marker is set only after the records went in. If setting it fails, the error is
        // returned and the next start repeats the import, where the filter above skips what is
        // already there.
        if (const Status marked = library.setDone(step); !marked)
            return marked.error();
        return added;
    });
    const Result<int> imported = co_await importing;
    if (!imported) {
        Log::line(QStringLiteral("could not import the history into the library:"), imported.error().describe());
        co_return imported.error();
    }
    Log::line(QStringLiteral("imported pictures into the library:"), QString::number(imported.value()));
    co_return imported.value();
}

QCoro::Task<bool> LibraryRecorder::settled(std::chrono::milliseconds bound)
{
    return PendingWork::settled(m_pending, bound);
}
