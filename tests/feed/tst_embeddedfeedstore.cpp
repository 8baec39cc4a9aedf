#include "TestSupport.h"
#include "TaskWait.h"

#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/firebase/FirestoreValue.h"

#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <csignal>
#include <sys/resource.h>

namespace {

// Makes this process's writes fail past a file size, as on a full disk: the kernel refuses to grow a
// file beyond RLIMIT_FSIZE with EFBIG, the way a full file system refuses with ENOSPC. Unlike a
// read-only folder, the file can still be created and opened, so only the writing itself fails,
// which is what a nearly full disk does. SIGXFSZ is ignored so that the write returns the error.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

// Every file under the folder, temporary ones included.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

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
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("index");
        QTest::newRow("global") << false << QStringLiteral("documents_by_created");
        QTest::newRow("own history") << true << QStringLiteral("documents_by_user");
    }
    void indexesServeBothQueries()
    {
        QFETCH(bool, own);
        QFETCH(QString, index);
        QTemporaryDir directory;
        EmbeddedFeedStore store(directory.path());
        const FeedQuery query{QStringLiteral("generations"), own ? std::optional<QString>(QStringLiteral("U")) : std::nullopt, 10};
        const QString plan = store.queryPlan(query).join(QLatin1Char('\n'));
        QVERIFY2(plan.contains(index), qPrintable(plan));
        // The order comes from the index, not from sorting the matches.
        QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
    }

    void documentsOutliveTheStore()
    {
        QTemporaryDir directory;
        {
            EmbeddedFeedStore store(directory.path());
            QVERIFY(waitForTask(store.addDocument(QStringLiteral("generations"), document(QStringLiteral("kept"), 1, QStringLiteral("U")))).ok());
        }
        EmbeddedFeedStore reopened(directory.path());
        const auto documents = waitForTask(reopened.query(FeedQuery{QStringLiteral("generations"), std::nullopt, 10}));
        QVERIFY(documents.ok());
        QCOMPARE(documents.value(), QList<QJsonObject>{document(QStringLiteral("kept"), 1, QStringLiteral("U"))});
        // Collections are kept apart.
        const auto other = waitForTask(reopened.query(FeedQuery{QStringLiteral("feedback"), std::nullopt, 10}));
        QVERIFY(other.ok() && other.value().isEmpty());
    }

    void valuesThatAreNotFirestoreValuesAreRefused_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("bare text") << QJsonValue(QStringLiteral("x"));
        QTest::newRow("two types") << QJsonValue(QJsonObject{{QStringLiteral("stringValue"), QStringLiteral("x")}, {QStringLiteral("booleanValue"), true}});
        QTest::newRow("wrong payload") << QJsonValue(QJsonObject{{QStringLiteral("stringValue"), 3}});
        QTest::newRow("bad timestamp") << QJsonValue(QJsonObject{{QStringLiteral("timestampValue"), QStringLiteral("yesterday")}});
        QTest::newRow("unknown type") << QJsonValue(QJsonObject{{QStringLiteral("dateValue"), QStringLiteral("2024-01-01")}});
    }
    void valuesThatAreNotFirestoreValuesAreRefused()
    {
        QFETCH(QJsonValue, value);
        QTemporaryDir directory;
        EmbeddedFeedStore store(directory.path());
        QJsonObject fields = document(QStringLiteral("p"), 1, QStringLiteral("U"));
        fields.insert(QStringLiteral("extra"), value);
        const Status added = waitForTask(store.addDocument(QStringLiteral("generations"), fields));
        QVERIFY(!added.ok());
        QCOMPARE(added.error().code(), int(EmbeddedFeedStore::InvalidArgument));
        QVERIFY(waitForTask(store.query(FeedQuery{QStringLiteral("generations"), std::nullopt, 10})).value().isEmpty());
    }

    void objectNamesStayInThePictureFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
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
        EmbeddedFeedStore store(directory.filePath(QStringLiteral("feed")));
        const auto stored = waitForTask(store.putObject(name, "bytes"));
        QCOMPARE(stored.ok(), accepted);
        if (!accepted) {
            QCOMPARE(stored.error().code(), int(EmbeddedFeedStore::InvalidArgument));
            QVERIFY(!QFile::exists(directory.filePath(QStringLiteral("escape"))));
            return;
        }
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
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("size");
        QTest::newRow("nothing fits, small picture") << 0 << 5000;
        QTest::newRow("part fits, small picture") << 1000 << 5000;
        QTest::newRow("nothing fits, large picture") << 0 << 200000;
        QTest::newRow("part fits, large picture") << 4096 << 200000;
    }
    void failedWritesLeaveNoPicture()
    {
        QFETCH(int, limit);
        QFETCH(int, size);
        QTemporaryDir directory;
        EmbeddedFeedStore store(directory.path());
        const QString name = QStringLiteral("generations/0F8FAD5B-D9CB-469F-A165-70867728950E");
        std::optional<Result<std::optional<StoredObject>>> stored;
        {
            FileSizeLimit full{rlim_t(limit)};
            QVERIFY(full.isActive());
            stored = tryWaitForTask(store.putObject(name, QByteArray(size, 'p')), 10000);
        }
        QVERIFY(stored.has_value());
        QVERIFY(!stored->ok());
        QCOMPARE(stored->error().code(), int(EmbeddedFeedStore::WriteFailed));
        QCOMPARE(filesUnder(store.pictureDirectory()), QStringList());
        QCOMPARE(waitForTask(store.downloadUrl(StoredObject{name, {}})).error().code(), int(EmbeddedFeedStore::NotFound));
    }

    // What the generator stores: the upload fails, so there is no URL to write a document with.
    void uploadOnAFullDiskFails()
    {
        QTemporaryDir directory;
        auto store = std::make_shared<EmbeddedFeedStore>(directory.path());
        FirestoreDB feed(store, [] { return std::optional<QString>(QStringLiteral("U")); });
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        std::optional<Result<std::optional<QUrl>>> uploaded;
        {
            FileSizeLimit full{0};
            QVERIFY(full.isActive());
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
        const auto url = waitForTask(store.downloadUrl(StoredObject{QStringLiteral("generations/gone"), {}}));
        QVERIFY(!url.ok());
        QCOMPARE(url.error().code(), int(EmbeddedFeedStore::NotFound));
    }
};

PIXOVERA_TEST_MAIN(TestEmbeddedFeedStore)
#include "tst_embeddedfeedstore.moc"
