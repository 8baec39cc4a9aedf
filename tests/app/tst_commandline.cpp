/*
 * Runs the command-line tool as a separate process against fakes of each remote service and checks
 * what it prints, its exit codes and what it leaves on disk. Each test asks installation() for a
 * fresh environment with its own data folder and settings file, then runs runPixovera on it once
 * or several times. Several tests seed the installation's library or feed store before running it.
 * The helpers read tab-separated key/value lines, collect analytics event names and make sure no
 * secret marked "canary" ever shows on standard output or standard error.
 */
#include "TestSupport.h"

#include "CommandRunner.h"
#include "fakes/FakeAirtable.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeMixpanel.h"
#include "fakes/FakeRemoteConfig.h"
#include "fakes/FakeTogether.h"
#include "feed/EmbeddedFeedStore.h"
#include "feed/PictureLibrary.h"
#include "platform/firebase/FirestoreValue.h"
#include "TaskWait.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Numbers the installation folders; the prefix increment makes the first one install1, and
    // each call gets a folder no earlier call used.
    int m_installations = 0;

    // A fresh installation: its own data folder and settings file, Firebase pointed at the fake.
    QProcessEnvironment installation(const QUrl &firebase = {})
    {
        // Every call yields a new folder under m_root, so tests that run the tool several times
        // must keep and reuse the same environment.
        const QString folder = m_root.filePath(QStringLiteral("install%1").arg(++m_installations));
        QProcessEnvironment environment = freshInstallation(folder);
        // The Together key is always set and carries the marker that verifyNoCanary looks for, so
        // any test can detect it being printed.
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), QStringLiteral("canary-together-key"));
        // The default argument is an invalid QUrl, so Firebase stays unconfigured unless a fake's
        // address is passed in; Installations and Remote Config then share that one fake.
        if (firebase.isValid()) {
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_PROJECT_ID"), QStringLiteral("demo-project"));
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_APP_ID"), QStringLiteral("1:1:ios:1"));
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_API_KEY"), QStringLiteral("canary-firebase-key"));
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_INSTALLATIONS_URL"), firebase.toString());
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_REMOTE_CONFIG_URL"), firebase.toString());
        }
        return environment;
    }

    static QStringList eventNames(const FakeMixpanel &mixpanel)
    {
        // Keeps the order of the events the fake accepted, duplicates included.
        QStringList names;
        for (const QJsonObject &event : mixpanel.acceptedEvents())
            names.append(event.value(QStringLiteral("event")).toString());
        return names;
    }

    static QString valueOf(const CommandResult &result, const QString &key)
    {
        // Only lines with exactly two tab-separated fields count; the first line whose key matches
        // wins.
        for (const QString &line : result.outLines()) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() == 2 && fields[0] == key)
                return fields[1];
        }
        // A marker rather than an empty string, so a missing key never passes as an empty value.
        return QStringLiteral("<missing>");
    }

    static void verifyNoCanary(const CommandResult &result)
    {
        // Both streams are checked; a failed QVERIFY here leaves only this helper, but the test is
        // still marked as failed.
        for (const QString &text : {result.out, result.err}) {
            QVERIFY(!text.contains(QStringLiteral("canary")));
        }
    }

private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Help exits 0 with usage on standard output; every wrong invocation exits 2 with usage on
        // standard error, which usage() picks by exit code.
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("paint")} << 2;
        QTest::newRow("styles takes no arguments") << QStringList{QStringLiteral("styles"), QStringLiteral("x")} << 2;
        QTest::newRow("config unknown option") << QStringList{QStringLiteral("config"), QStringLiteral("--force")} << 2;
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const CommandResult result = runPixovera(arguments, installation());
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY((exitCode == 0 ? result.out : result.err).contains(QStringLiteral("Usage: pixovera")));
    }

    void versionIsOneLine_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("--version") << QStringLiteral("--version");
        QTest::newRow("-v") << QStringLiteral("-v");
    }

    void versionIsOneLine()
    {
        QFETCH(QString, argument);
        const CommandResult result = runPixovera({argument}, installation());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.outLines().size(), 1);
        // The one line is the tool name, a space and a three-part dotted number, with nothing else
        // on the line.
        QVERIFY2(QRegularExpression(QStringLiteral("^pixovera \\d+\\.\\d+\\.\\d+$")).match(result.outLines().first()).hasMatch(),
                 qPrintable(result.out));
        QVERIFY(result.err.isEmpty());
    }

    void libraryListsWhatWasMadeHere_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("prompts");
        // The café entry is 60 s newer than the dragon, so newest-first lists it before the
        // dragon.
        QTest::newRow("everything, newest first") << QStringList{} << QStringList{QStringLiteral("Café at dusk"), QStringLiteral("a red dragon")};
        // "cafe" finds "Café": matching ignores accents and case.
        QTest::newRow("search without accents") << QStringList{QStringLiteral("--search"), QStringLiteral("cafe")}
                                                << QStringList{QStringLiteral("Café at dusk")};
        // The words are matched as literal text, and no entry contains "dragon OR cafe", so
        // nothing is listed.
        QTest::newRow("search is text, not syntax") << QStringList{QStringLiteral("--search"), QStringLiteral("dragon OR cafe")}
                                                    << QStringList{};
        // The limit keeps the newest entry, so sorting happens before the cut.
        QTest::newRow("limit") << QStringList{QStringLiteral("--limit"), QStringLiteral("1")} << QStringList{QStringLiteral("Café at dusk")};
        QTest::newRow("style") << QStringList{QStringLiteral("--style"), QStringLiteral("Watercolor")}
                               << QStringList{QStringLiteral("a red dragon")};
    }

    void libraryListsWhatWasMadeHere()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, prompts);
        const QProcessEnvironment environment = installation();
        {
            PictureLibrary library(environment.value(QStringLiteral("PIXOVERA_DATA_DIR")) + QStringLiteral("/library"));
            LibraryEntry dragon;
            dragon.prompt = QStringLiteral("a red dragon");
            dragon.style = QStringLiteral("Watercolor");
            dragon.createdAt = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
            QVERIFY(library.add(dragon, QByteArray("png")));
            LibraryEntry cafe = dragon;
            cafe.prompt = QStringLiteral("Café at dusk");
            cafe.style = QStringLiteral("Anime");
            cafe.createdAt = dragon.createdAt.addSecs(60);
            QVERIFY(library.add(cafe, QByteArray("png")));
        }
        const CommandResult result = runPixovera(QStringList{QStringLiteral("library")} + arguments, environment);
        QCOMPARE(result.exitCode, 0);
        QStringList printed;
        for (const QString &line : result.outLines()) {
            // Each output line is one JSON object.
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            printed.append(object.value(QStringLiteral("prompt")).toString());
            // Every entry must report a square shape, though the test sets none.
            QCOMPARE(object.value(QStringLiteral("shape")).toString(), QStringLiteral("square"));
            // The prefix matches both entries, created at 10:00 and 10:01 UTC.
            QVERIFY(object.value(QStringLiteral("createdAt")).toString().startsWith(QStringLiteral("2026-05-01T10:0")));
        }
        QCOMPARE(printed, prompts);
    }

    void libraryUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each row exits 2 and prints the library synopsis on standard error.
        QTest::newRow("limit not a number") << QStringList{QStringLiteral("library"), QStringLiteral("--limit"), QStringLiteral("ten")};
        QTest::newRow("negative limit") << QStringList{QStringLiteral("library"), QStringLiteral("--limit"), QStringLiteral("-1")};
        QTest::newRow("search without text") << QStringList{QStringLiteral("library"), QStringLiteral("--search")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("library"), QStringLiteral("--all")};
    }

    void libraryUsage()
    {
        QFETCH(QStringList, arguments);
        const CommandResult result = runPixovera(arguments, installation());
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.contains(QStringLiteral("library [--search TEXT]")));
    }

    void styles()
    {
        const CommandResult result = runPixovera({QStringLiteral("styles")}, installation());
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.outLines();
        // One line per style, indexed 0 to 17; columns are index, displayed name, untranslated
        // name, model and image format.
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines.first(), QStringLiteral("0\tNormal\tNormal\tfal-ai/z-image/turbo\tjpeg"));
        QCOMPARE(lines.at(16), QStringLiteral("16\tAlbum Art\tAlbum Art\tfal-ai/z-image/turbo\tjpeg"));
        QCOMPARE(lines.last(), QStringLiteral("17\tLego\tLego\tfal-ai/flux-1/schnell\tjpeg"));
    }

    void styleNamesFollowTheLocaleButKindNamesDoNot()
    {
        QProcessEnvironment environment = installation();
        // Under a German locale the displayed name is translated while the untranslated name in
        // the third column stays.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        const CommandResult result = runPixovera({QStringLiteral("styles")}, environment);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.outLines().at(2), QStringLiteral("2\tAquarell\tWatercolor\tfal-ai/flux-1/schnell\tjpeg"));
        // A name left untranslated shows the same text in both columns.
        QCOMPARE(result.outLines().at(5), QStringLiteral("5\tGTA\tGTA\tfal-ai/flux-1/schnell\tjpeg"));
    }

    void configShowsDefaultsAndHidesKeys()
    {
        const CommandResult result = runPixovera({QStringLiteral("config")}, installation());
        QCOMPARE(result.exitCode, 0);
        // Twelve settings, with defaults where nothing is configured: 800 for the resolution, set
        // or unset in place of any key.
        QCOMPARE(result.outLines().size(), 12);
        QCOMPARE(result.outLines().first(), QStringLiteral("shouldUseOpenAI\ttrue"));
        QCOMPARE(valueOf(result, QStringLiteral("imageResolution")), QStringLiteral("800"));
        QCOMPARE(valueOf(result, QStringLiteral("togetherAIAPIKey")), QStringLiteral("set"));
        // No fal key is configured, so it reads unset, while the Together key from installation()
        // reads set.
        QCOMPARE(valueOf(result, QStringLiteral("falAIAPIKey")), QStringLiteral("unset"));
        verifyNoCanary(result);
    }

    void fetchedValuesHoldInLaterProcesses()
    {
        FakeRemoteConfig fake;
        // The fake serves two plain values and one secret marked with canary.
        fake.serve({{QStringLiteral("imageResolution"), QStringLiteral("512")},
                    {QStringLiteral("shouldUseFalAI"), QStringLiteral("true")},
                    {QStringLiteral("falAIAPIKey"), QStringLiteral("canary-fal-key")}});
        const QProcessEnvironment environment = installation(fake.baseUrl());

        // The fetch prints the settings in force after activation, with the served resolution and
        // the key only as set.
        const CommandResult fetched = runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment);
        QCOMPARE(fetched.exitCode, 0);
        QVERIFY(fetched.err.contains(QStringLiteral("Config fetched and activated: ")));
        QCOMPARE(valueOf(fetched, QStringLiteral("imageResolution")), QStringLiteral("512"));
        QCOMPARE(valueOf(fetched, QStringLiteral("falAIAPIKey")), QStringLiteral("set"));
        verifyNoCanary(fetched);

        // A later process without --fetch still sees the fetched values, so they are stored on
        // disk and not only in memory.
        const CommandResult later = runPixovera({QStringLiteral("config")}, environment);
        QCOMPARE(later.exitCode, 0);
        QCOMPARE(valueOf(later, QStringLiteral("imageResolution")), QStringLiteral("512"));
        QCOMPARE(valueOf(later, QStringLiteral("shouldUseFalAI")), QStringLiteral("true"));
        QCOMPARE(valueOf(later, QStringLiteral("falAIAPIKey")), QStringLiteral("set"));

        // A failing fetch logs and leaves the earlier values in force.
        for (FakeResponse fault : {FakeResponse::json(QJsonObject{{QStringLiteral("error"), 1}}, 500),
                                   FakeResponse::raw("garbage", 200, "text/plain")}) {
            fake.answerFetchWith(fault);
            const CommandResult failed = runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment);
            // A failed fetch exits 1 and reports the error, and the settings shown are still those
            // of the previous fetch.
            QCOMPARE(failed.exitCode, 1);
            QVERIFY(failed.err.contains(QStringLiteral("Error fetching remote config: ")));
            QCOMPARE(valueOf(failed, QStringLiteral("imageResolution")), QStringLiteral("512"));
            verifyNoCanary(failed);
        }
    }

    // The user's settings file is only read: what the app obtains at run time goes to
    // pixovera.secrets beside it, readable by its owner only.
    void fetchedKeysGoToTheSecretsFile()
    {
        FakeRemoteConfig fake;
        fake.serve({{QStringLiteral("falAIAPIKey"), QStringLiteral("canary-fal-key")}});
        const QProcessEnvironment environment = installation(fake.baseUrl());
        const QString settingsPath = environment.value(QStringLiteral("PIXOVERA_CONFIG"));
        const QString secretsPath = QFileInfo(settingsPath).dir().filePath(QStringLiteral("pixovera.secrets"));
        // Comments and a section the tool must keep as they are; any rewrite of the file would
        // change these bytes.
        const QByteArray userFile = "; my own keys\n[together]\n# production\nbaseUrl=https://api.together.xyz\n";
        // Owner read and write plus group and other read, so a change of mode can be detected.
        const QFileDevice::Permissions userMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath).absolutePath()));
        {
            QFile file(settingsPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userFile);
            QVERIFY(file.setPermissions(userMode));
        }

        const CommandResult fetched = runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment);
        QVERIFY2(fetched.exitCode == 0, qPrintable(fetched.err));
        QCOMPARE(valueOf(fetched, QStringLiteral("falAIAPIKey")), QStringLiteral("set"));
        verifyNoCanary(fetched);

        QFile settings(settingsPath);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // Contents and mode of the user's file are unchanged byte for byte after the fetch.
        QCOMPARE(settings.readAll(), userFile);
        QCOMPARE(settings.permissions(), userMode);
        QFile secrets(secretsPath);
        QVERIFY(secrets.open(QIODevice::ReadOnly));
        // The fetched key is stored in the secrets file, never in the settings file.
        QVERIFY(secrets.readAll().contains("canary-fal-key"));
        // All group and other bits, read, write and execute; the secrets file must have none of
        // them.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(secrets.permissions() & others, QFileDevice::Permissions());

        const CommandResult later = runPixovera({QStringLiteral("config")}, environment);
        QCOMPARE(later.exitCode, 0);
        // A later process finds the key again, read back from the secrets file.
        QCOMPARE(valueOf(later, QStringLiteral("falAIAPIKey")), QStringLiteral("set"));
    }

    // Fetched keys that cannot be kept make a failed fetch, not a silent one.
    void unwritableSecretsFileFailsTheFetch()
    {
        FakeRemoteConfig fake;
        fake.serve({{QStringLiteral("falAIAPIKey"), QStringLiteral("canary-fal-key")},
                    {QStringLiteral("imageResolution"), QStringLiteral("512")}});
        const QProcessEnvironment environment = installation(fake.baseUrl());
        const QString settingsPath = environment.value(QStringLiteral("PIXOVERA_CONFIG"));
        // A folder where the file belongs: no write can replace it, whoever runs the test.
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath).dir().filePath(QStringLiteral("pixovera.secrets"))));

        const CommandResult fetched = runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment);
        // The fetch fails with exit 1, and its message names the secrets file.
        QCOMPARE(fetched.exitCode, 1);
        QVERIFY2(fetched.err.contains(QStringLiteral("Error fetching remote config: ")), qPrintable(fetched.err));
        QVERIFY2(fetched.err.contains(QStringLiteral("pixovera.secrets")), qPrintable(fetched.err));
        verifyNoCanary(fetched);

        const CommandResult later = runPixovera({QStringLiteral("config")}, environment);
        QCOMPARE(later.exitCode, 0);
        // Nothing from the failed fetch was activated, not even the plain resolution, which is
        // back to 800.
        QCOMPARE(valueOf(later, QStringLiteral("falAIAPIKey")), QStringLiteral("unset"));
        QCOMPARE(valueOf(later, QStringLiteral("imageResolution")), QStringLiteral("800"));
        // The settings file is not created either.
        QVERIFY(!QFileInfo::exists(settingsPath));
    }

    // What the Firebase services receive, as from the official SDKs: Installations and Remote
    // Config get the API key and, when one is set, the bundle identifier; Firestore gets the app
    // identifier and never the API key; the language is a BCP 47 tag, also under the C locale.
    void firebaseRequestsIdentifyTheApp_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QString>("language");
        // The C locale falls back to en-US; de_CH becomes the tag de-CH; the second row sets no
        // bundle identifier.
        QTest::newRow("C locale, bundle identifier") << QStringLiteral("C") << QStringLiteral("com.example.pixovera") << QStringLiteral("en-US");
        QTest::newRow("Swiss German, none") << QStringLiteral("de_CH.UTF-8") << QString() << QStringLiteral("de-CH");
    }
    void firebaseRequestsIdentifyTheApp()
    {
        QFETCH(QString, locale);
        QFETCH(QString, bundle);
        QFETCH(QString, language);
        FakeRemoteConfig remote;
        remote.serve({});
        FakeFirestore firestore;
        QProcessEnvironment environment = installation(remote.baseUrl());
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_FIRESTORE_URL"), firestore.baseUrl().toString());
        environment.insert(QStringLiteral("LC_ALL"), locale);
        if (!bundle.isEmpty())
            environment.insert(QStringLiteral("PIXOVERA_FIREBASE_IOS_BUNDLE_ID"), bundle);

        QCOMPARE(runPixovera({QStringLiteral("config"), QStringLiteral("--fetch")}, environment).exitCode, 0);
        // Running feed makes the tool query the Firestore fake.
        QCOMPARE(runPixovera({QStringLiteral("feed")}, environment).exitCode, 0);

        // value(0) yields an empty request when none was recorded, so a missing request fails the
        // comparisons instead of crashing.
        const RecordedRequest creation = remote.installationCreations().value(0);
        const RecordedRequest fetch = remote.fetches().value(0);
        // Installations gets the API key as a header, while the Remote Config fetch carries it as
        // a query parameter.
        QCOMPARE(creation.header("x-goog-api-key"), QByteArray("canary-firebase-key"));
        QCOMPARE(fetch.query.queryItemValue(QStringLiteral("key")), QStringLiteral("canary-firebase-key"));
        for (const RecordedRequest &request : {creation, fetch}) {
            // With no bundle identifier set, the header must be absent or empty, matching the
            // empty byte array from a null QString.
            QCOMPARE(request.header("X-Ios-Bundle-Identifier"), bundle.toUtf8());
            QVERIFY(request.header("X-Firebase-GMPID").isEmpty());
        }
        QCOMPARE(fetch.json().value(QStringLiteral("language_code")).toString(), language);

        const RecordedRequest query = firestore.queries().value(0);
        // Firestore paths are under the configured project, without the API key and without the
        // bundle header, but with the app identifier.
        QVERIFY(query.path.startsWith(QStringLiteral("/v1/projects/demo-project/")));
        QVERIFY(!query.query.hasQueryItem(QStringLiteral("key")));
        QCOMPARE(query.header("X-Firebase-GMPID"), QByteArray("1:1:ios:1"));
        QVERIFY(query.header("X-Ios-Bundle-Identifier").isEmpty());
    }

    // Output that cannot be written is a failure, as for any command-line tool.
    void unwritableOutputFails_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("styles") << QStringList{QStringLiteral("styles")};
        QTest::newRow("feed") << QStringList{QStringLiteral("feed")};
        QTest::newRow("config") << QStringList{QStringLiteral("config")};
        QTest::newRow("usage") << QStringList{QStringLiteral("--help")};
    }
    void unwritableOutputFails()
    {
        QFETCH(QStringList, arguments);
        // Writes to /dev/full fail for lack of space; where that device is missing or not
        // writable, the test is skipped.
        if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
            QSKIP("needs /dev/full");
        const QProcessEnvironment environment = installation();
        {
            // One stored generation gives feed something to print, so its failure comes from the
            // write and not from an empty feed.
            EmbeddedFeedStore store(environment.value(QStringLiteral("PIXOVERA_DATA_DIR")) + QStringLiteral("/feed"));
            const QJsonObject fields{
                {QStringLiteral("imageUrl"), FirestoreValue::string(QStringLiteral("https://example.com/p.png"))},
                {QStringLiteral("prompt"), FirestoreValue::string(QStringLiteral("a lighthouse"))},
                {QStringLiteral("pattern"), FirestoreValue::string(QStringLiteral("Comic"))},
                {QStringLiteral("createdAt"), *FirestoreValue::timestamp(QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc()))},
                {QStringLiteral("userId"), FirestoreValue::string(QStringLiteral("U"))},
                {QStringLiteral("nsfw"), FirestoreValue::boolean(false)},
            };
            QVERIFY(waitForTask(store.addDocument(QStringLiteral("generations"), fields)).ok());
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        // Started directly with QProcess, as standard output has to go to the device.
        process.start(QStringLiteral(PIXOVERA_BINARY), arguments);
        QVERIFY(process.waitForFinished(60000));
        // A normal exit with code 1 and a message, not a crash or a signal.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == 1, qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("Standard output could not be written: ")), qPrintable(errors));

        // Written where it can be, the same command succeeds.
        const CommandResult written = runPixovera(arguments, environment);
        QCOMPARE(written.exitCode, 0);
        QVERIFY(!written.out.isEmpty());
    }

    // A relative data folder is taken from the working directory at start-up, so stored pictures
    // get addresses that hold from anywhere.
    void relativeDataFolderGivesAbsoluteAddresses()
    {
        FakeTogether together;
        QProcessEnvironment environment = installation();
        // The settings folder is created and used as the working directory of both runs, so the
        // relative data folder resolves under it.
        const QString folder = QFileInfo(environment.value(QStringLiteral("PIXOVERA_CONFIG"))).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        environment.insert(QStringLiteral("PIXOVERA_DATA_DIR"), QStringLiteral("relative/data"));
        // Generation goes to the Together fake.
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_BASE_URL"), together.baseUrl().toString());

        const CommandResult generated = runPixovera({QStringLiteral("generate"), QStringLiteral("a lighthouse")}, environment, 60000, folder);
        QVERIFY2(generated.exitCode == 0, qPrintable(generated.err));
        const CommandResult feed = runPixovera({QStringLiteral("feed")}, environment, 60000, folder);
        QVERIFY2(feed.exitCode == 0, qPrintable(feed.err));
        QCOMPARE(feed.jsonLines().size(), 1);
        // The address stored with the picture is read back by a second, separate process.
        const QUrl stored(feed.jsonLines().first().value(QStringLiteral("imageUrl")).toString());
        QCOMPARE(stored.scheme(), QStringLiteral("file"));
        QVERIFY2(QDir::isAbsolutePath(stored.path()), qPrintable(stored.toString()));
        // The absolute path is the working directory joined with the relative data folder, then
        // the feed's pictures folder for generations.
        QVERIFY2(stored.toLocalFile().startsWith(folder + QStringLiteral("/relative/data/feed/pictures/generations/")),
                 qPrintable(stored.toString()));
        // The stored picture has content, not just a path.
        QVERIFY(QFileInfo(stored.toLocalFile()).size() > 0);
    }

    void feedbackPostsOneRecordAndTracksIt_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");
        // The fake accepts only its own token, so the second row is refused.
        QTest::newRow("taken") << QStringLiteral("canary-airtable-token") << 0 << QStringLiteral("sent");
        QTest::newRow("refused token") << QStringLiteral("canary-wrong-token") << 1 << QStringLiteral("failed");
    }

    void feedbackPostsOneRecordAndTracksIt()
    {
        QFETCH(QString, token);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);
        // The fake holds only this token; any other gets the request refused.
        FakeAirtable airtable(QStringLiteral("appBASE"), QStringLiteral("canary-airtable-token"));
        FakeMixpanel mixpanel;
        QProcessEnvironment environment = installation();
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_URL"), airtable.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_BASE_ID"), QStringLiteral("appBASE"));
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_TOKEN"), token);
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_URL"), mixpanel.baseUrl().toString());
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_TOKEN"), QStringLiteral("canary-mixpanel-token"));

        const CommandResult result =
            runPixovera({QStringLiteral("feedback"), QStringLiteral("Line one\n\"quoted\"")}, environment);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.outLines().last(), lastLine);
        // One request is made in both rows, so a refused token is not retried; only the accepted
        // token yields a record.
        QCOMPARE(airtable.requests().size(), 1);
        QCOMPARE(airtable.acceptedRecords(QStringLiteral("feedback")).size(), exitCode == 0 ? 1 : 0);
        if (exitCode != 0)
            QVERIFY(result.err.contains(QStringLiteral("Error submitting suggestion ")));
        verifyNoCanary(result);

        // The suggestion is tracked in analytics whether or not the submission succeeded.
        QVERIFY(eventNames(mixpanel).contains(QStringLiteral("Submitted suggestion")));
        for (const QJsonObject &event : mixpanel.acceptedEvents()) {
            // Every such event must carry the exact text, including the newline and quotes.
            if (event.value(QStringLiteral("event")).toString() == QStringLiteral("Submitted suggestion")) {
                QCOMPARE(event.value(QStringLiteral("properties")).toObject().value(QStringLiteral("suggestion")).toString(),
                         QStringLiteral("Line one\n\"quoted\""));
            }
        }
    }
};

PIXOVERA_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
