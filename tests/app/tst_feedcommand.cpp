#include "TestSupport.h"
#include "TaskWait.h"

#include "fakes/FakeFirestore.h"
#include "feed/EmbeddedFeedStore.h"
#include "platform/firebase/FirestoreValue.h"

#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

const QString kMe = QStringLiteral("11111111-2222-4333-8444-555555555555");

QJsonObject fields(const QString &prompt, int minute, const QString &userId, bool withRegion)
{
    QJsonObject fields{
        {QStringLiteral("imageUrl"), FirestoreValue::string(QStringLiteral("https://example.com/") + prompt)},
        {QStringLiteral("prompt"), FirestoreValue::string(prompt)},
        {QStringLiteral("pattern"), FirestoreValue::string(QStringLiteral("Comic"))},
        {QStringLiteral("createdAt"), *FirestoreValue::timestamp(QDateTime(QDate(2024, 3, 1), QTime(9, minute), QTimeZone::utc()))},
        {QStringLiteral("userId"), FirestoreValue::string(userId)},
        {QStringLiteral("nsfw"), FirestoreValue::boolean(false)},
    };
    if (withRegion)
        fields.insert(QStringLiteral("region"), FirestoreValue::string(QStringLiteral("DE")));
    return fields;
}

struct Run
{
    int exitCode = -1;
    QList<QJsonObject> lines;
    QByteArray out;
    QByteArray err;
};

// Runs the real executable while this process's event loop keeps serving the fakes.
Run runFeed(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(PIXOVERA_BINARY), QStringList{QStringLiteral("feed")} + arguments);
    if (!finished.wait(20000))
        process.kill();
    Run run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    for (const QByteArray &line : run.out.split('\n')) {
        if (!line.isEmpty())
            run.lines.append(QJsonDocument::fromJson(line).object());
    }
    return run;
}

QProcessEnvironment environmentWithData(const QString &dataDirectory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PIXOVERA_DATA_DIR"), dataDirectory);
    environment.insert(QStringLiteral("PIXOVERA_CONFIG"), dataDirectory + QStringLiteral("/none.conf"));
    for (const char *name : {"PIXOVERA_FIREBASE_PROJECT_ID", "FIRESTORE_EMULATOR_HOST", "FIREBASE_STORAGE_EMULATOR_HOST"})
        environment.remove(QString::fromLatin1(name));
    QFile identifier(dataDirectory + QStringLiteral("/device-id"));
    if (identifier.open(QIODevice::WriteOnly))
        identifier.write(kMe.toLatin1() + '\n');
    return environment;
}

} // namespace

class TestFeedCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheEmbeddedFeedNewestFirst()
    {
        QTemporaryDir data;
        {
            EmbeddedFeedStore store(data.filePath(QStringLiteral("feed")));
            for (int minute = 0; minute < 12; ++minute) {
                const QString user = minute % 4 == 0 ? kMe : QStringLiteral("OTHER");
                QVERIFY(waitForTask(store.addDocument(QStringLiteral("generations"),
                                                      fields(QStringLiteral("p%1").arg(minute), minute, user, minute % 2 == 0)))
                            .ok());
            }
        }
        const QProcessEnvironment environment = environmentWithData(data.path());

        const Run global = runFeed({}, environment);
        QVERIFY2(global.exitCode == 0, global.err.constData());
        QCOMPARE(global.lines.size(), 10);
        QCOMPARE(global.lines.first(), (QJsonObject{{QStringLiteral("imageUrl"), QStringLiteral("https://example.com/p11")},
                                                    {QStringLiteral("prompt"), QStringLiteral("p11")},
                                                    {QStringLiteral("pattern"), QStringLiteral("Comic")},
                                                    {QStringLiteral("createdAt"), QStringLiteral("2024-03-01T09:11:00.000Z")},
                                                    {QStringLiteral("userId"), QStringLiteral("OTHER")},
                                                    {QStringLiteral("nsfw"), false}}));
        QCOMPARE(global.lines.at(1).value(QStringLiteral("region")).toString(), QStringLiteral("DE"));
        QCOMPARE(global.lines.last().value(QStringLiteral("prompt")).toString(), QStringLiteral("p2"));

        const Run mine = runFeed({QStringLiteral("--mine")}, environment);
        QVERIFY2(mine.exitCode == 0, mine.err.constData());
        QStringList prompts;
        for (const QJsonObject &line : mine.lines)
            prompts.append(line.value(QStringLiteral("prompt")).toString());
        QCOMPARE(prompts, (QStringList{QStringLiteral("p8"), QStringLiteral("p4"), QStringLiteral("p0")}));
    }

    void readsTheFirestoreEmulator()
    {
        FakeFirestore firestore;
        firestore.insert(QStringLiteral("generations"), fields(QStringLiteral("remote"), 5, QStringLiteral("X"), true));
        QTemporaryDir data;
        QProcessEnvironment environment = environmentWithData(data.path());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), firestore.baseUrl().authority());

        const Run run = runFeed({}, environment);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.lines.size(), 1);
        QCOMPARE(run.lines.first().value(QStringLiteral("prompt")).toString(), QStringLiteral("remote"));
        QCOMPARE(firestore.queries().value(0).header("Authorization"), QByteArray("Bearer owner"));
        QVERIFY(firestore.queries().value(0).path.startsWith(QStringLiteral("/v1/projects/demo-pixovera/")));
    }

    void failureExitsWithOneAndLogs()
    {
        QTemporaryDir data;
        QProcessEnvironment environment = environmentWithData(data.path());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
        const Run run = runFeed({QStringLiteral("--mine")}, environment);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains("error getting posts: "), run.err.constData());
    }

    void unknownArgumentIsAUsageError()
    {
        QTemporaryDir data;
        const Run run = runFeed({QStringLiteral("--everything")}, environmentWithData(data.path()));
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("feed [--mine]"));
    }
};

PIXOVERA_TEST_MAIN(TestFeedCommand)
#include "tst_feedcommand.moc"
