#pragma once

#include "feed/LibraryEntry.h"
#include "platform/Result.h"

#include <QCoroTask>
#include <QString>

class FirestoreDB;

// Takes a picture out of the library: its local copy, and for a picture this installation published,
// its feed record and stored picture too. Another installation's record is never touched. The parts
// go in the order that leaves nothing half-visible: the feed record first (no card points at a
// missing picture), then the stored picture, then the local copy, which stays while anything remote
// remains so that the deletion can be tried again.
class PictureDeletion final
{
public:
    explicit PictureDeletion(FirestoreDB &feed, QString libraryDirectory);

    static constexpr auto kErrorDomain = "PictureDeletion";
    // Which part remains after a failure.
    enum ErrorCode { LocalCopyRemains = 9701, FeedDocumentRemains = 9702, StoredPictureRemains = 9703, NotThisInstallation = 9704 };

    QCoro::Task<Status> remove(LibraryEntry entry) const;

private:
    FirestoreDB &m_feed;
    QString m_libraryDirectory;
};
