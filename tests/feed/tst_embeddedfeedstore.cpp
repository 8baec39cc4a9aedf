#include "TestSupport.h"
#include "TaskWait.h"

#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "platform/firebase/FirestoreValue.h"

#include <QTemporaryDir>
#include <QTimeZone>

namespace {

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
