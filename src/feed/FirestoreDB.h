#pragma once

#include "feed/FeedGeneration.h"
#include "feed/FeedStore.h"
#include "platform/PendingWork.h"
#include "platform/Result.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DeploymentSettings;
class QProcessEnvironment;

// The feed's operations: store a picture and get its download URL, add a feed document, read the
// global feed and the device's own history. Runs on the calling thread's event loop; completions
// are called exactly once, on that thread. The store behind it is the Firebase project when one is
// configured, else the embedded store in the data directory.
class FirestoreDB final
{
public:
    static constexpr auto kCollection = "generations";
    static constexpr int kFeedLimit = 10;

    using DeviceIdentifier = std::function<std::optional<QString>()>;
    using FeedCompletion = std::function<void(std::optional<QList<FeedGeneration>>, std::optional<Error>)>;

    explicit FirestoreDB(std::shared_ptr<FeedStore> store, DeviceIdentifier deviceIdentifier = {});

    // The process-wide instance over the store the settings choose.
    static FirestoreDB &shared();
    // Firebase when a project is configured, else the embedded store (whose picture folder is then
    // opened to the shared image downloader).
    static std::shared_ptr<FeedStore> storeFor(const DeploymentSettings &settings, const QProcessEnvironment &environment);

    // The picture is encoded as PNG off this thread and stored as "generations/<UUID>". The URL is
    // absent (without an error) when the store reported no metadata. A picture over PixelLimit's
    // pixel count fails with PictureTooLarge.
    QCoro::Task<Result<std::optional<QUrl>>> uploadImage(QImage image);

    struct StoredPicture
    {
        QString objectName; // "generations/<UUID>"
        std::optional<QUrl> downloadUrl; // absent when the store reported no metadata
        QByteArray png; // the bytes stored, so that nobody encodes the picture again
    };
    // The same upload, naming the stored object, so that it can be taken back.
    QCoro::Task<Result<StoredPicture>> storeImage(QImage image);
    // Stores bytes that already are a PNG as they are, like uploadImage otherwise.
    QCoro::Task<Result<StoredPicture>> uploadPng(QByteArray png);
    // Takes a stored picture back (one that turned out to be unusable after it was stored).
    QCoro::Task<Status> removePicture(QString objectName);

    // Fire and forget; the outcome is only logged.
    void createGeneration(const FeedGeneration &generation);
    // The same write, logged the same way, for a caller that wants to know how it ended.
    QCoro::Task<Status> writeGeneration(FeedGeneration generation);
    // The same again, with the written document's path ("generations/<id>").
    QCoro::Task<Result<QString>> addGeneration(FeedGeneration generation);
    // Document writes of this process still under way.
    static int writesInFlight();
    // Resumes once every document write started through this instance (or a copy of it) has ended;
    // false when the bound passed first. A process about to exit waits here.
    QCoro::Task<bool> writesSettled(std::chrono::milliseconds bound) const;

    void globalFeed(FeedCompletion completion);
    void userFeed(FeedCompletion completion);
    QCoro::Task<Result<QList<FeedGeneration>>> globalFeed();
    QCoro::Task<Result<QList<FeedGeneration>>> userFeed();

    // This device's records with their document paths, newest first, at most `limit` of them.
    QCoro::Task<Result<QList<std::pair<QString, FeedGeneration>>>> ownGenerations(int limit);
    // The store behind the feed, and this device's identifier as the feed records it.
    FeedStore &feedStore() const { return *m_store; }
    QString deviceIdentifier() const { return m_deviceIdentifier().value_or(QString()); }

    // The records of a query answer, in its order; documents that do not decode are skipped.
    static QList<FeedGeneration> decodeDocuments(const QList<QJsonObject> &documents);

    static constexpr auto kErrorDomain = "FirestoreDB";
    enum ErrorCode { EncodingFailed = 9401, PictureTooLarge = 9402 };

private:
    std::shared_ptr<FeedStore> m_store;
    DeviceIdentifier m_deviceIdentifier;
    std::shared_ptr<PendingWork> m_writes;
};
