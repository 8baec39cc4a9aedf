/*
 * Builds one feed backend per test, so the same behavioural test runs against both kinds. Firebase
 * wires a FirebaseFeedStore to a fake Firestore and a fake storage server. Embedded uses an
 * EmbeddedFeedStore inside a temporary folder. A FirestoreDB sits on either store. The break
 * methods make later calls fail, through the fakes' override answers or by putting a directory or
 * file where the embedded store expects its own.
 */
#pragma once

#include "fakes/FakeFirestore.h"
#include "fakes/FakeStorage.h"
#include "TaskWait.h"
#include "feed/EmbeddedFeedStore.h"
#include "feed/FirebaseFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/firebase/FirestoreValue.h"
#include "platform/images/ImageDownloader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <memory>

// One feed store backend with everything a behavioural test needs: the store, a FirestoreDB over
// it with a device identifier the test controls, a way to plant raw documents, ways to make each
// operation fail, and a downloader that may read the store's pictures.
class FeedBackendFixture final
{
public:
    enum class Kind { Firebase, Embedded };

    explicit FeedBackendFixture(Kind kind)
        : m_kind(kind)
    {
        if (kind == Kind::Firebase) {
            m_firestore = std::make_unique<FakeFirestore>();
            m_storage = std::make_unique<FakeStorage>();
            HttpClient::Options http{std::chrono::seconds(2), std::chrono::seconds(5), 8 * 1024 * 1024};
            m_store = std::make_shared<FirebaseFeedStore>(
                FirestoreClient::Config{FirebaseService{m_firestore->baseUrl(), false, QStringLiteral("1:1:ios:1")},
                                        QStringLiteral("demo-pixovera"), QStringLiteral("(default)"), http},
                StorageClient::Config{FirebaseService{m_storage->baseUrl(), false, QStringLiteral("1:1:ios:1")},
                                      QStringLiteral("demo-pixovera.appspot.com"), http});
            // The downloader is allowed the fake storage's origin, so tests can fetch uploaded
            // pictures through it.
            m_downloader.policy().allowOrigin(m_storage->baseUrl());
        } else {
            // The feed lives inside the temporary folder, which is removed with the fixture.
            auto embedded = std::make_shared<EmbeddedFeedStore>(m_directory.filePath(QStringLiteral("feed")));
            m_downloader.policy().allowDirectory(embedded->pictureDirectory());
            m_embedded = embedded;
            m_store = embedded;
        }
        // The lambda reads deviceIdentifier at each call, so a test may change or clear it after
        // construction.
        m_db = std::make_unique<FirestoreDB>(m_store, [this] { return deviceIdentifier; });
    }

    static void addRows()
    {
        // In a test's _data function this gives one row per backend, so the test runs twice and
        // reads kind with QFETCH.
        QTest::addColumn<Kind>("kind");
        QTest::newRow("firebase") << Kind::Firebase;
        QTest::newRow("embedded") << Kind::Embedded;
    }

    Kind kind() const { return m_kind; }
    FirestoreDB &db() { return *m_db; }
    FeedStore &store() { return *m_store; }
    ImageDownloader &downloader() { return m_downloader; }
    FakeFirestore *firestore() { return m_firestore.get(); }
    FakeStorage *storage() { return m_storage.get(); }
    EmbeddedFeedStore *embedded() { return m_embedded.get(); }

    std::optional<QString> deviceIdentifier = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");

    // Stores a document exactly as given, as another installation (or a faulty one) might have.
    void plant(const QJsonObject &fields)
    {
        // With the fake Firestore the document goes straight into its collection; the embedded
        // store gets it through addDocument.
        if (m_firestore) {
            m_firestore->insert(QStringLiteral("generations"), fields);
            return;
        }
        const auto added = waitForTask(m_store->addDocument(QStringLiteral("generations"), fields));
        // QVERIFY2 here fails the test but returns only from plant, so the caller goes on.
        QVERIFY2(added.ok(), qPrintable(added.ok() ? QString() : added.error().describe()));
    }

    // Every stored document's fields (newest first).
    QList<QJsonObject> storedDocuments()
    {
        // Up to 1000 documents; a failed query gives an empty list, the same as an empty store.
        auto documents = waitForTask(m_store->query(FeedQuery{QStringLiteral("generations"), std::nullopt, 1000}));
        return documents ? documents.value() : QList<QJsonObject>();
    }

    void breakQueries()
    {
        // Against the embedded store, the database file is swapped for a directory, so opening it
        // fails.
        if (m_firestore)
            m_firestore->answerQueriesWith(FakeFirestore::error(403, QStringLiteral("PERMISSION_DENIED"),
                                                                QStringLiteral("Missing or insufficient permissions."), true));
        else
            blockWithDirectory(m_embedded->databasePath());
    }
    void breakWrites()
    {
        if (m_firestore)
            m_firestore->answerCreatesWith(FakeFirestore::error(403, QStringLiteral("PERMISSION_DENIED"),
                                                                QStringLiteral("Missing or insufficient permissions.")));
        else
            blockWithDirectory(m_embedded->databasePath());
    }
    void breakUploads()
    {
        if (m_storage) {
            m_storage->answerUploadsWith(FakeStorage::error(403, QStringLiteral("Permission denied.")));
        } else {
            // A file where the folder of the pictures should be.
            QFile blocker(m_embedded->pictureDirectory() + QStringLiteral("/generations"));
            // The file is created empty and closed when blocker leaves scope, so later uploads
            // cannot create that folder.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
    }

private:
    static void blockWithDirectory(const QString &path)
    {
        // mkpath makes a directory named like the database plus a child inside it, leaving a
        // non-empty directory at that path.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path + QStringLiteral("/blocked")));
    }

    Kind m_kind;
    // Members are destroyed in reverse order, so m_db and the stores go before the fakes and the
    // temporary folder they use.
    QTemporaryDir m_directory;
    ImageDownloader m_downloader;
    std::unique_ptr<FakeFirestore> m_firestore;
    std::unique_ptr<FakeStorage> m_storage;
    std::shared_ptr<EmbeddedFeedStore> m_embedded;
    std::shared_ptr<FeedStore> m_store;
    std::unique_ptr<FirestoreDB> m_db;
};

// Lets Kind serve as the type of a QTest data column.
Q_DECLARE_METATYPE(FeedBackendFixture::Kind)

// Creation times for planted documents, a minute apart.
inline QDateTime minute(int index)
{
    // minute(3) is 180 seconds after minute(0); higher indices give newer documents.
    return QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()).addSecs(60LL * index);
}

// The prompts of a feed in its order (none for an absent feed).
inline QStringList prompts(const std::optional<QList<FeedGeneration>> &generations)
{
    QStringList texts;
    // An absent feed gives an empty list, the same as an empty feed.
    for (const FeedGeneration &generation : generations.value_or(QList<FeedGeneration>()))
        texts.append(generation.prompt);
    return texts;
}

// A document's fields in the typed encoding, for planting.
inline QJsonObject feedFields(const QString &prompt, const QDateTime &createdAt, const QString &userId)
{
    // The image URL is built from the prompt, so planted documents with different prompts get
    // different URLs; pattern, region and nsfw are fixed.
    return QJsonObject{
        {QStringLiteral("imageUrl"), FirestoreValue::string(QStringLiteral("https://example.com/") + prompt)},
        {QStringLiteral("prompt"), FirestoreValue::string(prompt)},
        {QStringLiteral("pattern"), FirestoreValue::string(QStringLiteral("Watercolor"))},
        {QStringLiteral("createdAt"), *FirestoreValue::timestamp(createdAt)},
        {QStringLiteral("userId"), FirestoreValue::string(userId)},
        {QStringLiteral("region"), FirestoreValue::string(QStringLiteral("US"))},
        {QStringLiteral("nsfw"), FirestoreValue::boolean(false)},
    };
}
