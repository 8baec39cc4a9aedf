#pragma once

#include "engine/GeneratorViewModel.h"
#include "feed/LibraryEntry.h"
#include "platform/PendingWork.h"
#include "platform/Result.h"

#include <QObject>
#include <QThreadPool>

#include <QCoroTask>

#include <chrono>
#include <memory>

class FirestoreDB;

// Keeps every picture a coordinator makes in the picture library, shared or not, once its storing
// has ended (so that the feed's address and record are known), and brings in once the pictures this
// installation published before the library existed. Encoding and the database run on a thread of
// its own, one piece of work at a time; a process about to exit waits with settled().
class LibraryRecorder final : public QObject
{
    Q_OBJECT

public:
    explicit LibraryRecorder(QString libraryDirectory, QObject *parent = nullptr);
    explicit LibraryRecorder(GeneratorViewModel &coordinator, QString libraryDirectory, QObject *parent = nullptr);
    explicit LibraryRecorder(GeneratorViewModel &coordinator, QObject *parent = nullptr);

    // Records what this coordinator makes from now on.
    void follow(GeneratorViewModel &coordinator);
    ~LibraryRecorder() override;

    // The one-time step's name in the library.
    static constexpr auto kImportStep = "importOwnHistory";
    // The most records an import asks the feed for.
    static constexpr int kImportLimit = 1000;
    // Brings this installation's feed records into the library, unless that was done before; a
    // failure is logged and the import is tried again on a later start. How many came in.
    QCoro::Task<Result<int>> importOnce(FirestoreDB &feed);

    QCoro::Task<bool> settled(std::chrono::milliseconds bound);

    // The entry of a stored (or kept private) result, without its picture.
    static LibraryEntry entryFor(const GeneratorViewModel::StoringOutcome &outcome);

Q_SIGNALS:
    void pictureRecorded(const LibraryEntry &entry);

private:
    QCoro::Task<> record(GeneratorViewModel::StoringOutcome outcome);

    QString m_directory;
    QThreadPool m_thread;
    std::shared_ptr<PendingWork> m_pending = PendingWork::create();
};
