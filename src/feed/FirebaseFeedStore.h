#pragma once

#include "feed/FeedStore.h"
#include "platform/firebase/FirestoreClient.h"
#include "platform/firebase/StorageClient.h"

class DeploymentSettings;
class QProcessEnvironment;

// The feed in the Firebase project: documents in Cloud Firestore, pictures in Cloud Storage for
// Firebase, both over REST.
class FirebaseFeedStore final : public FeedStore
{
public:
    FirebaseFeedStore(FirestoreClient::Config firestore, StorageClient::Config storage);
    // The project of the deployment settings, or the emulators named in the environment.
    static std::shared_ptr<FirebaseFeedStore> fromSettings(const DeploymentSettings &settings,
                                                           const QProcessEnvironment &environment);

    QCoro::Task<Result<std::optional<StoredObject>>> putObject(QString name, QByteArray bytes) override;
    QCoro::Task<Result<QUrl>> downloadUrl(StoredObject object) override;
    QCoro::Task<Status> removeObject(QString name) override;
    QCoro::Task<Result<QString>> addDocument(QString collection, QJsonObject fields) override;
    QCoro::Task<Result<QList<FeedDocument>>> documents(FeedQuery query) override;
    QCoro::Task<Result<std::optional<QJsonObject>>> document(QString path) override;
    QCoro::Task<Status> removeDocument(QString path) override;
    std::optional<QString> objectName(const QUrl &downloadUrl) const override;

    // The runQuery body for a feed query.
    static QJsonObject structuredQuery(const FeedQuery &query);

private:
    FirestoreClient m_firestore;
    StorageClient m_storage;
};
