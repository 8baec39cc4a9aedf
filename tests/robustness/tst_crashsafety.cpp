#include "TestSupport.h"

#include "TaskWait.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "feed/EmbeddedFeedStore.h"
#include "feed/FirestoreDB.h"
#include "feed/SqliteFeedDatabase.h"
#include "platform/Log.h"
#include "platform/analytics/AnalyticsQueue.h"
#include "platform/analytics/MixpanelClient.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include "fakes/FakeHttpServer.h"

#include <QCoroTimer>

#include <cstdio>

namespace {

const QString kWriterVariable = QStringLiteral("PIXOVERA_CRASH_WRITER");

QString preferencesFile(const QString &directory)
{
    return directory + QStringLiteral("/preferences.ini");
}

QString feedDirectory(const QString &directory)
{
    return directory + QStringLiteral("/feed");
}

// What one look at the stores found.
struct Counts
{
    qint64 opens = 0;
    qsizetype queued = 0;
    qsizetype records = 0;
};

} // namespace

// A process that keeps writing preferences, analytics events and feed records (with their pictures)
// is killed at random moments, many times over. Each store must open afterwards as the application
// opens it, hold only whole records, and never lose what an earlier look found.
class TestCrashSafety : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;
    Counts m_last;

    void killWriterOnce()
    {
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kWriterVariable, m_directory.path());
        writer.setProcessEnvironment(environment);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForStarted());
        // Kill moments count from the writer's first rounds, not from a start that may be slow under load.
        QVERIFY(writer.waitForReadyRead(10000));
        QTest::qSleep(int(QRandomGenerator::global()->bounded(10, 100)));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    }

    void checkPreferences()
    {
        Preferences preferences(preferencesFile(m_directory.path()));
        const qint64 opens = preferences.integer(PreferenceKeys::appOpenCount);
        QVERIFY2(opens >= m_last.opens, qPrintable(QStringLiteral("%1 after %2").arg(opens).arg(m_last.opens)));
        if (opens > 0) {
            QVERIFY(preferences.date(PreferenceKeys::lastGeneratedDate).isValid());
            // Copied after each increment: a kill in between leaves the copy behind, never ahead.
            QVERIFY(preferences.integer(PreferenceKeys::generatedTodayCount) <= opens);
        }
        m_last.opens = opens;
    }

    void checkAnalyticsQueue()
    {
        const QString path = MixpanelClient::queueFile(m_directory.path());
        if (!QFileInfo::exists(path))
            return;
        AnalyticsQueue queue;
        QVERIFY(queue.open(path));
        // Opening never had to set the store aside as unreadable.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".broken")));
        const auto entries = queue.peek(1000000);
        QVERIFY(entries.ok());
        qint64 previousId = 0;
        for (const AnalyticsQueue::Entry &entry : entries.value()) {
            QVERIFY(entry.id > previousId);
            previousId = entry.id;
            const QJsonObject event = QJsonDocument::fromJson(entry.payload).object();
            QVERIFY2(event.value(QStringLiteral("event")).toString() == QStringLiteral("Generate Pressed"), entry.payload.constData());
            QVERIFY(event.value(QStringLiteral("properties")).toObject().contains(QStringLiteral("sequence")));
        }
        // Nothing is uploaded (the server is nowhere), so nothing may go.
        QVERIFY(entries.value().size() >= m_last.queued);
        m_last.queued = entries.value().size();
    }

    void checkFeed()
    {
        EmbeddedFeedStore store(feedDirectory(m_directory.path()));
        if (!QFileInfo::exists(store.databasePath()))
            return;
        const auto documents = SqliteFeedDatabase(store.databasePath()).select({QStringLiteral("generations"), std::nullopt, 1000000});
        QVERIFY2(documents.ok(), documents.ok() ? "" : qPrintable(documents.error().describe()));
        for (const FeedDocument &document : documents.value()) {
            const QJsonObject &fields = document.fields;
            const auto record = FeedGeneration::fromDocumentFields(fields);
            QVERIFY2(record, QJsonDocument(fields).toJson(QJsonDocument::Compact).constData());
            // A record is written only once its picture is stored whole.
            const QString picture = QUrl(record->imageUrl).toLocalFile();
            QVERIFY2(!QImage(picture).isNull(), qPrintable(picture));
        }
        QVERIFY(documents.value().size() >= m_last.records);
        m_last.records = documents.value().size();
        // And as the application reads it.
        FirestoreDB feed(std::make_shared<EmbeddedFeedStore>(feedDirectory(m_directory.path())));
        const auto newest = waitForTask(feed.globalFeed());
        QVERIFY(newest.ok());
        QCOMPARE(newest.value().size(), std::min<qsizetype>(documents.value().size(), FirestoreDB::kFeedLimit));
    }

private slots:
    void storesSurviveKillsAtRandomMoments()
    {
        for (int round = 0; round < 30; ++round) {
            killWriterOnce();
            checkPreferences();
            checkAnalyticsQueue();
            checkFeed();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after round %1").arg(round)));
        }
        // The writer got somewhere in every store.
        QVERIFY(m_last.opens > 0);
        QVERIFY(m_last.queued > 0);
        QVERIFY(m_last.records > 0);
    }
};

// The writer: preferences, an analytics event and a stored picture with its feed record, over and
// over, as fast as it can, until it is killed.
static QCoro::Task<> writeForever(QString directory)
{
    Preferences preferences(preferencesFile(directory));
    MixpanelClient::Options options;
    options.serverUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
    options.token = Secret(QStringLiteral("crash-writer-token"));
    options.dataDirectory = directory;
    options.automaticEvents = false;
    options.flushInterval = std::chrono::hours(1);
    MixpanelClient analytics(options);
    FirestoreDB feed(std::make_shared<EmbeddedFeedStore>(feedDirectory(directory)));
    QImage picture(24, 24, QImage::Format_RGB32);

    // One feed document may still be on its way while the next round writes: kills fall into
    // overlapping writes of all three stores.
    std::optional<QCoro::Task<Status>> previousDocument;
    for (qint64 round = 1;; ++round) {
        analytics.track(QStringLiteral("Generate Pressed"), {{QStringLiteral("prompt"), QStringLiteral("prompt %1").arg(round)},
                                                             {QStringLiteral("sequence"), round}});

        picture.fill(QColor::fromHsv(int(round % 360), 200, 200));
        const auto stored = co_await feed.uploadImage(picture);
        if (stored && stored.value()) {
            FeedGeneration record{stored.value()->toString(), QStringLiteral("prompt %1").arg(round), QStringLiteral("Normal"),
                                  QDateTime::currentDateTimeUtc(), QStringLiteral("writer"), QStringLiteral("US"), true};
            QCoro::Task<Status> writing = feed.writeGeneration(record);
            if (previousDocument)
                co_await std::move(*previousDocument);
            previousDocument.emplace(std::move(writing));
        }

        // The date goes first, so that a counted open always has one, wherever the kill falls.
        preferences.setObject(PreferenceKeys::lastGeneratedDate, QDateTime::currentDateTimeUtc());
        preferences.increment(PreferenceKeys::appOpenCount);
        preferences.setInteger(PreferenceKeys::generatedTodayCount, preferences.integer(PreferenceKeys::appOpenCount));
        // Kills fall once every store holds something (the first document is awaited in the second
        // round), however slow the writes are under load.
        if (round == 2) {
            std::fputs("writing\n", stdout);
            std::fflush(stdout);
        }
    }
}

int main(int argc, char *argv[])
{
    const QString writerDirectory = qEnvironmentVariable("PIXOVERA_CRASH_WRITER");
    if (!writerDirectory.isEmpty()) {
        QCoreApplication app(argc, argv);
        Log::setSink([](const QString &) {});
        writeForever(writerDirectory);
        return app.exec();
    }
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
