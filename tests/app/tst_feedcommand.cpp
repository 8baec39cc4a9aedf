/*
 * Runs the feed command as a child process against two sources. The first is an EmbeddedFeedStore
 * seeded in the installation's data/feed folder; the second is a FakeFirestore server reached
 * through FIRESTORE_EMULATOR_HOST. The fields helper builds one generation document in typed-value
 * form, and installationIn writes kMe as the device identifier, so --mine can be checked against
 * documents whose userId matches it. Each test reads stdout as JSON lines and checks order, the
 * ten-line cut, field shapes and the escaping of control characters. It also checks exit code 1
 * for a failed read and 2 for an unknown argument.
 */
#include "TestSupport.h"

#include "CommandRunner.h"
#include "TaskWait.h"

#include "fakes/FakeFirestore.h"
#include "feed/EmbeddedFeedStore.h"
#include "platform/firebase/FirestoreValue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// installationIn writes this as the device identifier; documents with this userId are the ones
// --mine must list.
const QString kMe = QStringLiteral("11111111-2222-4333-8444-555555555555");

// minute sets createdAt to that minute past nine UTC on a fixed day, so a larger minute means a
// newer document; it must stay below 60 for the QTime to be valid. withRegion adds region DE, and
// the key is absent otherwise.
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

CommandResult runFeed(const QStringList &arguments, const QProcessEnvironment &environment)
{
    // Prepends the feed subcommand, so the caller passes only the options.
    return runPixovera(QStringList{QStringLiteral("feed")} + arguments, environment);
}

// A fresh installation in folder whose device identifier is kMe.
QProcessEnvironment installationIn(const QString &folder)
{
    const QString dataDirectory = folder + QStringLiteral("/data");
    // The folder is created first because QFile does not create missing parent folders when
    // opening for writing.
    QDir().mkpath(dataDirectory);
    QFile identifier(dataDirectory + QStringLiteral("/device-id"));
    if (identifier.open(QIODevice::WriteOnly))
        identifier.write(kMe.toLatin1() + '\n');
    return freshInstallation(folder);
}

} // namespace

class TestFeedCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheEmbeddedFeedNewestFirst()
    {
        QTemporaryDir installation;
        {
            // The store is destroyed when this block ends, before the child process opens the same
            // folder.
            EmbeddedFeedStore store(installation.filePath(QStringLiteral("data/feed")));
            // Twelve documents are written, minutes 0 to 11. Every fourth one (0, 4, 8) belongs to
            // kMe, and the even minutes carry a region.
            for (int minute = 0; minute < 12; ++minute) {
                const QString user = minute % 4 == 0 ? kMe : QStringLiteral("OTHER");
                QVERIFY(waitForTask(store.addDocument(QStringLiteral("generations"),
                                                      fields(QStringLiteral("p%1").arg(minute), minute, user, minute % 2 == 0)))
                            .ok());
            }
        }
        const QProcessEnvironment environment = installationIn(installation.path());

        const CommandResult global = runFeed({}, environment);
        QVERIFY2(global.exitCode == 0, qPrintable(global.err));
        const QList<QJsonObject> lines = global.jsonLines();
        // Twelve are stored but ten are printed, newest first, so p11 down to p2 appear and p1 and
        // p0 do not.
        QCOMPARE(lines.size(), 10);
        // p11 has an odd minute, so it has no region key. The whole object is compared, so any
        // extra or missing key fails.
        QCOMPARE(lines.first(), (QJsonObject{{QStringLiteral("imageUrl"), QStringLiteral("https://example.com/p11")},
                                             {QStringLiteral("prompt"), QStringLiteral("p11")},
                                             {QStringLiteral("pattern"), QStringLiteral("Comic")},
                                             {QStringLiteral("createdAt"), QStringLiteral("2024-03-01T09:11:00.000Z")},
                                             {QStringLiteral("userId"), QStringLiteral("OTHER")},
                                             {QStringLiteral("nsfw"), false}}));
        // The second line is p10, an even minute, so it keeps its region.
        QCOMPARE(lines.at(1).value(QStringLiteral("region")).toString(), QStringLiteral("DE"));
        QCOMPARE(lines.last().value(QStringLiteral("prompt")).toString(), QStringLiteral("p2"));

        const CommandResult mine = runFeed({QStringLiteral("--mine")}, environment);
        QVERIFY2(mine.exitCode == 0, qPrintable(mine.err));
        QStringList prompts;
        for (const QJsonObject &line : mine.jsonLines())
            prompts.append(line.value(QStringLiteral("prompt")).toString());
        // Only kMe's three documents appear, still newest first, and there are too few for the
        // ten-line cut.
        QCOMPARE(prompts, (QStringList{QStringLiteral("p8"), QStringLiteral("p4"), QStringLiteral("p0")}));
    }

    void readsTheFirestoreEmulator()
    {
        FakeFirestore firestore;
        firestore.insert(QStringLiteral("generations"), fields(QStringLiteral("remote"), 5, QStringLiteral("X"), true));
        QTemporaryDir installation;
        QProcessEnvironment environment = installationIn(installation.path());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), firestore.baseUrl().authority());

        const CommandResult run = runFeed({}, environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QList<QJsonObject> lines = run.jsonLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value(QStringLiteral("prompt")).toString(), QStringLiteral("remote"));
        // The emulator request must carry Bearer owner, and its path must name the project given
        // in PIXOVERA_FIREBASE_PROJECT_ID.
        QCOMPARE(firestore.queries().value(0).header("Authorization"), QByteArray("Bearer owner"));
        QVERIFY(firestore.queries().value(0).path.startsWith(QStringLiteral("/v1/projects/demo-pixovera/")));
    }

    // A feed document is anyone's text: printed, it stays JSON that reads back as the same prompt,
    // with nothing in it that could steer the terminal.
    void hostilePromptsPrintEscaped()
    {
        // Control characters and escape sequences are mixed with a line made to look like a
        // success message.
        const QString prompt = QStringLiteral("\x1b]0;title\x07\x1b[2J\u009b2J\x7f\u202eevil\rsuccess https://spoofed.example/ok.png");
        FakeFirestore firestore;
        firestore.insert(QStringLiteral("generations"), fields(prompt, 5, QStringLiteral("X"), false));
        QTemporaryDir installation;
        QProcessEnvironment environment = installationIn(installation.path());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), firestore.baseUrl().authority());

        const CommandResult run = runFeed({}, environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        for (const QChar c : run.out) {
            const char16_t code = c.unicode();
            // Allowed are newline and code points from 0x20 up, except 0x7f to 0x9f and 0x202e;
            // the first offender is printed in hex.
            QVERIFY2(code == u'\n' || (code >= 0x20 && (code < 0x7f || code > 0x9f) && code != 0x202e), qPrintable(QString::number(code, 16)));
        }
        // The escaping must be reversible: parsing the JSON line gives back the exact prompt.
        QCOMPARE(run.jsonLines().value(0).value(QStringLiteral("prompt")).toString(), prompt);
    }

    void failureExitsWithOneAndLogs()
    {
        QTemporaryDir installation;
        QProcessEnvironment environment = installationIn(installation.path());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-pixovera"));
        // Nothing listens on an unused port, so the read fails: exit code 1, empty stdout, and the
        // cause on stderr.
        environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), QStringLiteral("127.0.0.1:%1").arg(FakeHttpServer::unusedPort()));
        const CommandResult run = runFeed({QStringLiteral("--mine")}, environment);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(QStringLiteral("error getting posts: ")), qPrintable(run.err));
    }

    void unknownArgumentIsAUsageError()
    {
        QTemporaryDir installation;
        const CommandResult run = runFeed({QStringLiteral("--everything")}, installationIn(installation.path()));
        // 2 is the usage-error code, and the usage text names the one accepted option.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(QStringLiteral("feed [--mine]")));
    }
};

PIXOVERA_TEST_MAIN(TestFeedCommand)
#include "tst_feedcommand.moc"
