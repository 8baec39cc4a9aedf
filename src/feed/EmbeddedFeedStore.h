#pragma once

#include "feed/FeedStore.h"

#include <QThreadPool>

// The feed on this machine, for installations without a Firebase project: documents in SQLite
// (Qt Sql, bound parameters only) and pictures as files in a folder, both under one directory.
// The download URL of a picture is its file URL. Work runs off the calling thread; database work
// one operation at a time.
class EmbeddedFeedStore final : public FeedStore
{
public:
    explicit EmbeddedFeedStore(QString directory);
    ~EmbeddedFeedStore() override;

    // <data directory>/feed
    static QString defaultDirectory();
    QString databasePath() const;
    QString pictureDirectory() const;

    static constexpr auto kErrorDomain = "EmbeddedFeedStore";
    enum ErrorCode { DatabaseUnavailable = 9301, QueryFailed = 9302, InvalidArgument = 9303, WriteFailed = 9304, NotFound = 9305 };

    QCoro::Task<Result<std::optional<StoredObject>>> putObject(QString name, QByteArray bytes) override;
    QCoro::Task<Result<QUrl>> downloadUrl(StoredObject object) override;
    QCoro::Task<Status> removeObject(QString name) override;
    QCoro::Task<Result<QString>> addDocument(QString collection, QJsonObject fields) override;
    QCoro::Task<Result<QList<FeedDocument>>> documents(FeedQuery query) override;
    QCoro::Task<Result<std::optional<QJsonObject>>> document(QString path) override;
    QCoro::Task<Status> removeDocument(QString path) override;
    std::optional<QString> objectName(const QUrl &downloadUrl) const override;

    // SQLite's plan of the statement a query runs (for checking that the indexes serve it).
    QStringList queryPlan(const FeedQuery &query);

private:
    QString objectPath(const QString &name) const;

    QString m_directory;
    QThreadPool m_databasePool;
};
