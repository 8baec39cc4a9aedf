/*
 * Tests what only the embedded feed store does: its SQLite indexes, its on-disk persistence,
 * recovery from a damaged database file, refusal of malformed values, and the picture folder. Each
 * slot builds a fresh store over its own temporary folder, so no state carries between cases.
 * Documents go in through addDocument and come back through query, and pictures go through
 * putObject and downloadUrl. Each returned task is blocked on with waitForTask, so the steps run
 * in the order written. Damage and full disks are made here by writing files directly or by
 * holding a FileSizeLimit around one call. The outcome is then read back through the store's
 * results, its picture folder and the captured log.
 */
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "TaskWait.h"

#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/firebase/FirestoreValue.h"

#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Every file under the folder, temporary ones included.
QStringList filesUnder(const QString &folder)
{
    // Lists absolute paths of all files below the folder, so an empty list means no picture and no
    // leftover partial write.
    QStringList files;
    // QDir::Hidden is needed so dot-named temporary files count too, and Subdirectories reaches
    // objects stored under collection folders such as generations/.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Builds a complete feed document with every field in Firestore's typed form; createdAt is
// 2024-01-01 00:minute UTC, so a larger minute makes a newer document.
QJsonObject document(const QString &prompt, int minute, const QString &userId)
{
    return QJsonObject{
        {QStringLiteral("imageUrl"), FirestoreValue::string(QStringLiteral("file:///x"))},
        {QStringLiteral("prompt"), FirestoreValue::string(prompt)},
        {QStringLiteral("pattern"), FirestoreValue::string(QStringLiteral("Normal"))},
        {QStringLiteral("createdAt"), *FirestoreValue::timestamp(QDateTime(QDate(2024, 1, 1), QTime(0, minute), QTimeZone::utc()))},
        {QStringLiteral("userId"), FirestoreValue::string(userId)},
    };
}

} // namespace

// What only the embedded backend does: its SQLite indexes, its picture folder, its persistence.
class TestEmbeddedFeedStore : public QObject
{
    Q_OBJECT

private slots:
    void indexesServeBothQueries_data()
    {
        // own picks the user-filtered query instead of the global one, and index is the SQLite
        // index name that its plan must mention.
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("index");
        QTest::newRow("global") << false << QStringLiteral("documents_by_created");
        QTest::newRow("own history") << true << QStringLiteral("documents_by_user");
    }
    void indexesServeBothQueries()
    {
        // Each row checks one of the two feed queries against its own index.
        QFETCH(bool, own);
        QFETCH(QString, index);
        QTemporaryDir directory;
        EmbeddedFeedStore store(directory.path());
        // Only whether a user is given matters here; "U" is an arbitrary user and 10 the page
        // size.
        const FeedQuery query{QStringLiteral("generations"), own ? std::optional<QString>(QStringLiteral("U")) : std::nullopt, 10};
        // queryPlan yields the plan as separate lines, so they are joined to search the whole plan
        // at once.
        const QString plan = store.queryPlan(query).join(QLatin1Char('\n'));
        // The plan text is printed on failure so the chosen strategy can be seen.
        QVERIFY2(plan.contains(index), qPrintable(plan));
        // The order comes from the index, not from sorting the matches.
        QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
    }

    void documentsOutliveTheStore()
    {
        // The temporary folder outlives both stores below, so the second one opens the same files.
        QTemporaryDir directory;
        {
            // This store lives only in the inner block and is destroyed before the folder is
            // reopened, so the read below must come from disk.
            EmbeddedFeedStore store(directory.path());
            QVERIFY(waitForTask(store.addDocument(QStringLiteral("generations"), document(QStringLiteral("kept"), 1, QStringLiteral("U")))).ok());
        }
        EmbeddedFeedStore reopened(directory.path());
        // A second instance over the same folder sees what the first one wrote.
        const auto documents = waitForTask(reopened.query(FeedQuery{QStringLiteral("generations"), std::nullopt, 10}));
        QVERIFY(documents.ok());
        // Exact equality means every typed field, the timestamp included, comes back unchanged.
        QCOMPARE(documents.value(), QList<QJsonObject>{document(QStringLiteral("kept"), 1, QStringLiteral("U"))});
        // Collections are kept apart.
        const auto other = waitForTask(reopened.query(FeedQuery{QStringLiteral("feedback"), std::nullopt, 10}));
        QVERIFY(other.ok() && other.value().isEmpty());
    }

    // A damaged database is set aside for inspection, and a new one keeps the feed working.
    void damagedDatabaseIsSetAsideAndReplaced_data()
    {
        // damage selects how the file is spoiled; reason is the SQLite error text the log must
        // quote.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // queryFirst makes the first operation a read rather than a write, so recovery is checked
        // on both paths.
        QTest::addColumn<bool>("queryFirst");
        QTest::newRow("random bytes, then a write") << QStringLiteral("random") << QStringLiteral("file is not a database") << false;
        QTest::newRow("random bytes, then a read") << QStringLiteral("random") << QStringLiteral("file is not a database") << true;
        QTest::newRow("cut short, then a read") << QStringLiteral("truncated") << QStringLiteral("database disk image is malformed") << true;
        QTest::newRow("cut short, then a write") << QStringLiteral("truncated") << QStringLiteral("database disk image is malformed") << false;
    }
    // Each row spoils feed.sqlite before a store opens it, then checks that the store still reads
    // and writes, keeps the old bytes in feed.sqlite.broken, and logs exactly one line.
    void damagedDatabaseIsSetAsideAndReplaced()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QFETCH(bool, queryFirst);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("feed.sqlite"));
        // The truncated case needs a real database first, so its header stays valid while its body
        // is cut and SQLite reports a malformed image.
        if (damage == QStringLiteral("truncated")) {
            {
                EmbeddedFeedStore store(directory.path());
                // Three hundred documents, each with a 200-character prompt, make the file large
                // enough that halving it removes written pages.
                for (int minute = 0; minute < 300; ++minute)
                    QVERIFY(waitForTask(store.addDocument(QStringLiteral("generations"),
                                                          document(QString(200, QLatin1Char('p')), minute, QStringLiteral("U"))))
                                .ok());
            }
            QFile file(path);
            // The first store is already gone, so nothing holds the file open while it shrinks to
            // half its size.
            QVERIFY(file.resize(file.size() / 2));
        } else {
            // Otherwise the file is replaced with 16384 generated bytes, for which SQLite reports
            // that the file is not a database.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray bytes(16384, Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919 + 13) % 251);
            file.write(bytes);
        }
        // The damaged bytes are read before any store touches them, so the set-aside copy can be
        // compared byte for byte.
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray damaged = original.readAll();
        original.close();

        // Capture starts before the store is built, so a message written while opening is caught
        // as well.
        LogCapture log;
        EmbeddedFeedStore store(directory.path());
        const QJsonObject fresh = document(QStringLiteral("fresh"), 1, QStringLiteral("U"));
        if (queryFirst) {
            // A read against the damaged file must succeed with an empty list rather than fail.
            const auto documents = waitForTask(store.query(FeedQuery{QStringLiteral("generations"), std::nullopt, 10}));
            QVERIFY2(documents.ok(), qPrintable(documents.ok() ? QString() : documents.error().describe()));
            QCOMPARE(documents.value(), QList<QJsonObject>());
        }
        const auto added = waitForTask(store.addDocument(QStringLiteral("generations"), fresh));
        QVERIFY2(added.ok(), qPrintable(added.ok() ? QString() : added.error().describe()));
        const auto documents = waitForTask(store.query(FeedQuery{QStringLiteral("generations"), std::nullopt, 10}));
        // Only the new document is present, so nothing from the damaged file is carried over.
        QCOMPARE(documents.value(), QList<QJsonObject>{fresh});

        QFile aside(path + QStringLiteral(".broken"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        // %1 appears twice, once as the path and once before .broken, and the list holds a single
        // line, so recovery is logged once.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("The feed database %1 could not be read (%2); moved to %1.broken, a new one is started")
                                              .arg(path, reason)});
    }

    void valuesThatAreNotFirestoreValuesAreRefused_data()
    {
        // Each row adds one bad value as an extra field to an otherwise valid document, so a
        // refusal can only come from that value.
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("bare text") << QJsonValue(QStringLiteral("x"));
        QTest::newRow("two types") << QJsonValue(QJsonObject{{QStringLiteral("stringValue"), QStringLiteral("x")}, {QStringLiteral("booleanValue"), true}});
        QTest::newRow("wrong payload") << QJsonValue(QJsonObject{{QStringLiteral("stringValue"), 3}});
        QTest::newRow("bad timestamp") << QJsonValue(QJsonObject{{QStringLiteral("timestampValue"), QStringLiteral("yesterday")}});
        QTest::newRow("unknown type") << QJsonValue(QJsonObject{{QStringLiteral("dateValue"), QStringLiteral("2024-01-01")}});
    }
    void valuesThatAreNotFirestoreValuesAreRefused()
    {
        // Rows cover plain JSON, an object naming two types, a payload of the wrong kind, an
        // unreadable timestamp and an unknown type.
        QFETCH(QJsonValue, value);
        QTemporaryDir directory;
        EmbeddedFeedStore store(directory.path());
        QJsonObject fields = document(QStringLiteral("p"), 1, QStringLiteral("U"));
        fields.insert(QStringLiteral("extra"), value);
        const auto added = waitForTask(store.addDocument(QStringLiteral("generations"), fields));
        // The whole document is refused with InvalidArgument.
        QVERIFY(!added.ok());
        QCOMPARE(added.error().code(), int(EmbeddedFeedStore::InvalidArgument));
        // Nothing was written, not even the valid fields of the refused document.
        QVERIFY(waitForTask(store.query(FeedQuery{QStringLiteral("generations"), std::nullopt, 10})).value().isEmpty());
    }

    void objectNamesStayInThePictureFolder_data()
    {
        // name is the object name passed to putObject; accepted says whether it may be stored.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // A collection folder followed by an uppercase UUID is the only accepted shape among these
        // rows.
        QTest::newRow("object of the feed") << QStringLiteral("generations/0F8FAD5B-D9CB-469F-A165-70867728950E") << true;
        QTest::newRow("parent") << QStringLiteral("../escape") << false;
        QTest::newRow("parent inside") << QStringLiteral("generations/../../escape") << false;
        QTest::newRow("absolute") << QStringLiteral("/tmp/escape") << false;
        QTest::newRow("empty segment") << QStringLiteral("generations//x") << false;
        QTest::newRow("hidden") << QStringLiteral(".profile") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void objectNamesStayInThePictureFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QTemporaryDir directory;
        // The store lives in a feed subfolder, so a name reaching "../escape" would land at
        // directory/escape, which is checked below.
        EmbeddedFeedStore store(directory.filePath(QStringLiteral("feed")));
        const auto stored = waitForTask(store.putObject(name, "bytes"));
        QCOMPARE(stored.ok(), accepted);
        // A refused name reports InvalidArgument and leaves no escape file outside the store's
        // folder.
        if (!accepted) {
            QCOMPARE(stored.error().code(), int(EmbeddedFeedStore::InvalidArgument));
            QVERIFY(!QFile::exists(directory.filePath(QStringLiteral("escape"))));
            return;
        }
        // The returned StoredObject leads to a local file URL made of pictureDirectory joined with
        // the name, and that file holds the bytes exactly.
        const auto url = waitForTask(store.downloadUrl(*stored.value()));
        QVERIFY(url.ok());
        QCOMPARE(url.value(), QUrl::fromLocalFile(store.pictureDirectory() + QLatin1Char('/') + name));
        QFile file(url.value().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("bytes"));
    }

    // Small pictures sit in the file's buffer until it is closed, large ones are written at once;
    // either way a write that fails leaves no file behind and is reported.
    void failedWritesLeaveNoPicture_data()
    {
        // limit is the largest file size in bytes the process may write while the limit is active;
        // 0 allows no byte, while 1000 and 4096 let a write start and then fail.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("size");
        // The 5000-byte and 200000-byte rows give one picture size on each side of the buffering
        // the comment above describes.
        QTest::newRow("nothing fits, small picture") << 0 << 5000;
        QTest::newRow("part fits, small picture") << 1000 << 5000;
        QTest::newRow("nothing fits, large picture") << 0 << 200000;
        QTest::newRow("part fits, large picture") << 4096 << 200000;
    }
    // Each row checks that a put failing partway reports WriteFailed and leaves nothing behind,
    // not even a hidden temporary file.
    void failedWritesLeaveNoPicture()
    {
        QFETCH(int, limit);
        QFETCH(int, size);
        QTemporaryDir directory;
        EmbeddedFeedStore store(directory.path());
        const QString name = QStringLiteral("generations/0F8FAD5B-D9CB-469F-A165-70867728950E");
        // The result is wrapped in an optional so a write that never finishes shows as no value
        // after the 10000 timeout instead of hanging the test.
        std::optional<Result<std::optional<StoredObject>>> stored;
        {
            // The limit is kept to this block, so the checks below run after it ends.
            FileSizeLimit full{rlim_t(limit)};
            // Without an active limit the write would succeed and the case would test nothing.
            QVERIFY(full.isActive());
            stored = tryWaitForTask(store.putObject(name, QByteArray(size, 'p')), 10000);
        }
        QVERIFY(stored.has_value());
        QVERIFY(!stored->ok());
        QCOMPARE(stored->error().code(), int(EmbeddedFeedStore::WriteFailed));
        QCOMPARE(filesUnder(store.pictureDirectory()), QStringList());
        // The failed put is not remembered, so asking for its URL gives NotFound.
        QCOMPARE(waitForTask(store.downloadUrl(StoredObject{name, {}})).error().code(), int(EmbeddedFeedStore::NotFound));
    }

    // What the generator stores: the upload fails, so there is no URL to write a document with.
    void uploadOnAFullDiskFails()
    {
        QTemporaryDir directory;
        // The store is shared with FirestoreDB and also queried here for its picture folder.
        auto store = std::make_shared<EmbeddedFeedStore>(directory.path());
        // The identity callback always answers "U"; only the upload path is used.
        FirestoreDB feed(store, [] { return std::optional<QString>(QStringLiteral("U")); });
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        std::optional<Result<std::optional<QUrl>>> uploaded;
        {
            FileSizeLimit full{0};
            QVERIFY(full.isActive());
            // The whole upload path is run through FirestoreDB under a limit of zero bytes.
            uploaded = tryWaitForTask(feed.uploadImage(picture), 10000);
        }
        QVERIFY(uploaded.has_value());
        QVERIFY(!uploaded->ok());
        QCOMPARE(filesUnder(store->pictureDirectory()), QStringList());

        // With room again the same upload works.
        const auto retried = waitForTask(feed.uploadImage(picture));
        QVERIFY(retried.ok() && retried.value().has_value());
        QVERIFY(QFileInfo(retried.value()->toLocalFile()).size() > 0);
    }

    void missingObjectHasNoUrl()
    {
        QTemporaryDir directory;
        EmbeddedFeedStore store(directory.path());
        // A name never stored gives NotFound rather than a URL to a file that does not exist.
        const auto url = waitForTask(store.downloadUrl(StoredObject{QStringLiteral("generations/gone"), {}}));
        QVERIFY(!url.ok());
        QCOMPARE(url.error().code(), int(EmbeddedFeedStore::NotFound));
    }
};

// Supplies the test program's main for this class.
PIXOVERA_TEST_MAIN(TestEmbeddedFeedStore)
#include "tst_embeddedfeedstore.moc"
