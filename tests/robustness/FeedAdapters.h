/*
 * Fault-matrix adapters for Cloud Storage and Cloud Firestore, each driving a FirestoreDB built on
 * FirebaseFeedStore. firebaseFeed takes separate Firestore and Storage base URLs, so a fault can
 * be placed on one service while the other points at its healthy fake. The adapters cover an image
 * upload, a fire-and-forget document write, and the global or own feed query. The write's outcome
 * is recovered from the captured log, because the call itself returns nothing to await.
 */
#pragma once

#include "FaultMatrix.h"

#include "fakes/FakeFirestore.h"
#include "fakes/FakeStorage.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/FirestoreDB.h"

#include <QImage>

// Cloud Storage and Cloud Firestore through FirestoreDB, as the real project (no emulator).
namespace FaultMatrix {

// Only the base URL and app id are set; the other fields keep their defaults.
inline FirebaseService project(const QUrl &base)
{
    FirebaseService service;
    service.baseUrl = base;
    service.appId = QStringLiteral("1:1:ios:1");
    return service;
}

// Uses the injected time-out for both time-out values and the matrix-wide body cap.
inline HttpClient::Options httpLimits(std::chrono::milliseconds timeout)
{
    return {timeout, timeout, kBodyCap};
}

// A new store is built on every call, so adapters share no client state between runs.
inline FirestoreDB firebaseFeed(const QUrl &firestore, const QUrl &storage, std::chrono::milliseconds timeout)
{
    return FirestoreDB(std::make_shared<FirebaseFeedStore>(
        FirestoreClient::Config{project(firestore), QStringLiteral("demo-project"), QStringLiteral("(default)"), httpLimits(timeout)},
        StorageClient::Config{project(storage), QStringLiteral("demo-bucket"), httpLimits(timeout)}));
}

class StorageUploadAdapter final : public ServiceAdapter
{
public:
    FakeHttpServer &fake() override { return m_storage; }
    // The fault replaces the object POST; [^/]+ matches any bucket.
    QString faultedPath() const override { return QStringLiteral("/v0/b/[^/]+/o"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        // A small 16×16 image in one colour, enough to give a real upload body.
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // Firestore stays healthy; only Storage is reached through the faulted base.
        co_return Outcome::of(co_await firebaseFeed(m_firestore.baseUrl(), base, timeout).uploadImage(picture));
    }
    Expectation expected(Fault fault) const override
    {
        // A 200 whose body is no metadata: no URL and no error, and a line that says so.
        if (fault == Fault::MalformedJson)
            return {Outcome::Kind::Absent, {}, QStringLiteral("could not get metadata")};
        // Every other fault keeps the default: success only when healthy.
        return ServiceAdapter::expected(fault);
    }

private:
    FakeStorage m_storage;
    FakeFirestore m_firestore;
};

// The document write is fire and forget: its outcome is only a log line.
class FirestoreCreateAdapter final : public ServiceAdapter
{
public:
    FakeHttpServer &fake() override { return m_firestore; }
    // The fault is placed on the POST that creates a document in the generations collection.
    QString faultedPath() const override { return QStringLiteral("/v1/projects/[^/]+/databases/[^/]+/documents/generations"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &log) override
    {
        FeedGeneration record;
        record.imageUrl = QStringLiteral("https://example.com/picture.png");
        record.prompt = QStringLiteral("a lighthouse");
        record.pattern = QStringLiteral("Watercolor");
        record.createdAt = QDateTime::currentDateTimeUtc();
        // A fixed user id keeps the record the same from run to run.
        record.userId = QStringLiteral("00000000-0000-4000-8000-000000000001");
        record.nsfw = false;
        // Fire and forget, then waited for as a process about to exit waits.
        FirestoreDB feed = firebaseFeed(base, m_storage.baseUrl(), timeout);
        feed.createGeneration(record);
        // createGeneration returns nothing to await; writesSettled waits, for up to a minute,
        // until the pending write has finished.
        co_await feed.writesSettled(std::chrono::minutes(1));
        // A logged error line starting with the given prefix becomes a failure with domain "log",
        // code 0 and the line as its text; with no such line the write counts as a success.
        for (const QString &line : log.lines()) {
            if (line.startsWith(QStringLiteral("Error writing to Firestore: ")))
                co_return Outcome::failure(Error(QStringLiteral("log"), 0, line));
        }
        co_return Outcome::success();
    }
    Expectation expected(Fault fault) const override
    {
        // The healthy run must also log the creation line.
        if (fault == Fault::None)
            return Expectation::success(QStringLiteral("created new generation in firebase"));
        return Expectation::failure(QStringLiteral("Error writing to Firestore: "));
    }

private:
    FakeFirestore m_firestore;
    FakeStorage m_storage;
};

class FirestoreFeedAdapter final : public ServiceAdapter
{
public:
    // Both scopes send a runQuery request, so the same faulted path covers each.
    enum class Scope { Global, Own };
    explicit FirestoreFeedAdapter(Scope scope)
        : m_scope(scope)
    {
    }

    FakeHttpServer &fake() override { return m_firestore; }
    QString faultedPath() const override { return QStringLiteral("/v1/projects/[^/]+/databases/[^/]+/documents:runQuery"); }
    QCoro::Task<Outcome> run(QUrl base, std::chrono::milliseconds timeout, const LogCapture &) override
    {
        FirestoreDB feed = firebaseFeed(base, m_storage.baseUrl(), timeout);
        // Global reads everyone's posts; Own reads the user's feed.
        if (m_scope == Scope::Global)
            co_return Outcome::of(co_await feed.globalFeed());
        co_return Outcome::of(co_await feed.userFeed());
    }
    Expectation expected(Fault fault) const override
    {
        if (fault == Fault::None)
            return Expectation::success();
        return Expectation::failure(QStringLiteral("error getting posts: "));
    }

private:
    Scope m_scope;
    FakeFirestore m_firestore;
    FakeStorage m_storage;
};

} // namespace FaultMatrix
