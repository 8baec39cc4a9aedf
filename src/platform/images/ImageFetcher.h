#pragma once

#include "platform/images/ImageDownloader.h"
#include "platform/images/ImageLoadQueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The downloader's worker: lives on the downloader's thread, runs the queue, downloads through a
// network access manager with a disk cache, reads allowed files, and decodes on the thread pool.
class ImageFetcher final : public QObject
{
    Q_OBJECT

public:
    ImageFetcher(ImageDownloader::Options options, std::shared_ptr<ImageUrlPolicy> policy,
                 std::shared_ptr<ImageMemoryCache> memory);
    ~ImageFetcher() override;

    // Called on the fetcher's thread.
    void enqueue(QUrl url, ImagePriority priority, std::shared_ptr<ImageTicket> ticket);
    void withdraw(quint64 ticketId);
    // Stops everything in flight; pending tickets are dropped without delivery.
    void shutDown();

private:
    void pump();
    QCoro::Task<> run(ImageLoadQueue::JobId job);
    QCoro::Task<Result<QImage>> download(ImageLoadQueue::JobId job, QUrl url, ImagePriority priority);
    QCoro::Task<Result<QImage>> readFile(QString path);
    QNetworkAccessManager &manager();

    ImageDownloader::Options m_options;
    std::shared_ptr<ImageUrlPolicy> m_policy;
    std::shared_ptr<ImageMemoryCache> m_memory;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkDiskCache *m_diskCache = nullptr;
    ImageLoadQueue m_queue;
    QHash<quint64, std::shared_ptr<ImageTicket>> m_tickets;
    QHash<ImageLoadQueue::JobId, QPointer<QNetworkReply>> m_replies;
    bool m_stopping = false;
};
