/*
 * Tests DeploymentSettings and the modules next to it. These include the order in which defaults,
 * the settings file and the environment settle each value, values read literally from the file,
 * access keys that are trimmed or refused, and environment names derived from setting names. They
 * also cover secrets that never show, the SecretStore file next to the settings file, an absolute
 * data folder, the device identifier, the region code and Error::describe. Most tests build a
 * settings object from a file path and an explicit QProcessEnvironment, so the real environment of
 * the test process plays no part. Tests using DeploymentSettings::instance() share its settings
 * and secrets files.
 */
#include "TestSupport.h"

#include "platform/DeploymentSettings.h"
#include "platform/DeviceInfo.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Redaction.h"
#include "platform/SecretStore.h"

#include <QSettings>

#include <sys/stat.h>

using Key = DeploymentSettings::Key;

class TestDeploymentSettings : public QObject
{
    Q_OBJECT

    QString writeSettingsFile(const QString &name, const QList<QPair<QString, QString>> &values)
    {
        // QSettings escapes values on writing itself, and each key is written as group/key.
        const QString path = m_directory.filePath(name);
        QSettings file(path, QSettings::IniFormat);
        for (const auto &[key, value] : values)
            file.setValue(key, value);
        file.sync();
        return path;
    }

    QTemporaryDir m_directory;

private slots:
    void defaultsFileAndEnvironment()
    {
        const QString file = writeSettingsFile(QStringLiteral("a.conf"),
                                               {{QStringLiteral("together/baseUrl"), QStringLiteral("http://file")},
                                                {QStringLiteral("together/apiKey"), QStringLiteral("file-key")},
                                                {QStringLiteral("openai/baseUrl"), QStringLiteral("http://openai-file")}});
        // An empty environment rather than the system one, so only these two variables count.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PIXOVERA_OPENAI_BASE_URL"), QStringLiteral("http://openai-env"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_STORAGE_BUCKET"), QStringLiteral("bucket"));
        const DeploymentSettings settings(file, environment);

        // Only the file names this URL, so the file's value is used.
        QCOMPARE(settings.value(Key::TogetherBaseUrl), QStringLiteral("http://file"));
        QCOMPARE(settings.secret(Key::TogetherApiKey).reveal(), QStringLiteral("file-key"));
        // Both the file and the environment name this URL, and the environment wins.
        QCOMPARE(settings.value(Key::OpenAIBaseUrl), QStringLiteral("http://openai-env"));
        // Neither source names it, so the built-in default applies.
        QCOMPARE(settings.value(Key::FalQueueUrl), QStringLiteral("https://queue.fal.run"));
        QCOMPARE(settings.value(Key::MixpanelUrl), QStringLiteral("https://api.mixpanel.com"));
        QCOMPARE(settings.value(Key::FirebaseStorageBucket), QStringLiteral("bucket"));
        // A bucket alone does not make Firebase available.
        QVERIFY(!settings.hasFirebase());
    }

    // Values are taken as written: an INI reader turned "a,b" into a list (sending an empty key),
    // cut a value at ';' and unescaped '\\'.
    void valuesAreTakenLiterally_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << QByteArray("apiKey=tk-abc,def") << QStringLiteral("tk-abc,def");
        QTest::newRow("commas and spaces") << QByteArray("apiKey=a, b ,c") << QStringLiteral("a, b ,c");
        QTest::newRow("semicolon") << QByteArray("apiKey=tk-abc;def") << QStringLiteral("tk-abc;def");
        QTest::newRow("backslash") << QByteArray("apiKey=tk\\abc\\n") << QStringLiteral("tk\\abc\\n");
        QTest::newRow("equals") << QByteArray("apiKey=tk=abc==") << QStringLiteral("tk=abc==");
        QTest::newRow("hash") << QByteArray("apiKey=tk#abc") << QStringLiteral("tk#abc");
        QTest::newRow("quotes inside") << QByteArray("apiKey=tk\"abc\"") << QStringLiteral("tk\"abc\"");
        QTest::newRow("surrounding quotes") << QByteArray("apiKey=\"tk-abc,def;g\"") << QStringLiteral("tk-abc,def;g");
        // Once the quotes are removed, the access key is trimmed like any other, so the inner
        // spaces go too.
        QTest::newRow("quoted spaces") << QByteArray("apiKey=\" tk abc \"") << QStringLiteral("tk abc");
        QTest::newRow("spaces around") << QByteArray("  apiKey  =   tk abc   ") << QStringLiteral("tk abc");
        QTest::newRow("tab and carriage return") << QByteArray("apiKey=\ttk-abc\r") << QStringLiteral("tk-abc");
        QTest::newRow("not UTF-16 escapes") << QByteArray("apiKey=%U0041\\x41") << QStringLiteral("%U0041\\x41");
        QTest::newRow("non-ASCII") << QByteArray("apiKey=tk-\xc3\xa9t\xc3\xa9") << QStringLiteral("tk-\u00e9t\u00e9");
    }

    void valuesAreTakenLiterally()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        // Each row gets its own file, named after the data tag.
        const QString path = m_directory.filePath(QStringLiteral("literal-%1.conf").arg(QString::fromLatin1(QTest::currentDataTag())));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file opens with a UTF-8 BOM and comment lines in both styles. The [fal] group holds
        // another apiKey, so keys must be read per group, and the commented-out [openai] baseUrl
        // must leave the default in place.
        file.write("\xef\xbb\xbf; a comment\n# another = comment\n[fal]\napiKey=other\n\n[together]\n" + line
                   + "\nbaseUrl=http://host/a,b;c\n[openai]\n;baseUrl=http://commented-out\n");
        file.close();
        // An empty environment, so every value comes from the file or the defaults.
        const DeploymentSettings settings(path, {});
        QCOMPARE(settings.secret(Key::TogetherApiKey).reveal(), expected);
        QCOMPARE(settings.value(Key::TogetherBaseUrl), QStringLiteral("http://host/a,b;c"));
        QCOMPARE(settings.secret(Key::FalApiKey).reveal(), QStringLiteral("other"));
        QCOMPARE(settings.value(Key::OpenAIBaseUrl), QStringLiteral("https://api.openai.com"));
    }

    // Access keys are sent as they are meant: trimmed from every source, and refused (unset, the key
    // named in the log, never the value) when they hold a control character.
    void accessKeysAreTrimmedOrRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("tk-abc") << QStringLiteral("tk-abc");
        QTest::newRow("surrounding white space") << QStringLiteral(" \ttk-abc \n") << QStringLiteral("tk-abc");
        QTest::newRow("newline inside") << QStringLiteral("tk-abc\r\nX-Injected: 1") << QString();
        QTest::newRow("escape inside") << QStringLiteral("tk-\x1b[2Jabc") << QString();
        // Zero-width space is not an ASCII control character, yet this row expects it refused in
        // the same way.
        QTest::newRow("zero-width space inside") << QStringLiteral("tk-\u200babc") << QString();
        QTest::newRow("DEL inside") << QStringLiteral("tk-\x7f") << QString();
    }

    void accessKeysAreTrimmedOrRefused()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QStringList logged;
        // setSink returns the sink in place. Putting it back before the comparisons means a
        // failing comparison never leaves the global log writing into this local list.
        const Log::Sink previous = Log::setSink([&logged](const QString &line) { logged.append(line); });
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PIXOVERA_TOGETHER_API_KEY"), value);
        // none.conf is never created, so only the environment and the defaults count.
        const DeploymentSettings settings(m_directory.filePath(QStringLiteral("none.conf")), environment);
        Log::setSink(previous);
        QCOMPARE(settings.secret(Key::TogetherApiKey).reveal(), expected);
        if (expected.isEmpty()) {
            QCOMPARE(logged, QStringList{QStringLiteral("access key PIXOVERA_TOGETHER_API_KEY holds a control character; it is treated as unset")});
            QCOMPARE(settings.display(Key::TogetherApiKey), QStringLiteral("unset"));
        } else {
            QVERIFY(logged.isEmpty());
        }
        // What is sent, and what was given, are both blanked out of what the process writes.
        QCOMPARE(Redaction::redacted(QStringLiteral("[%1] [%2]").arg(value.trimmed(), value)), QStringLiteral("[<redacted>] [<redacted>]"));
    }

    void environmentNamesFollowTheSettingNames()
    {
        // The rule maps a dot to '_' and an upper-case letter to '_' plus that letter, and
        // upper-cases everything else. For example, together.apiKey becomes
        // PIXOVERA_TOGETHER_API_KEY.
        for (const auto &definition : DeploymentSettings::definitions()) {
            // The device class has the short name the window's documentation has always given it.
            if (QLatin1String(definition.name) == QLatin1String("ui.deviceClass")) {
                // Under the general rule this name would become PIXOVERA_UI_DEVICE_CLASS.
                QCOMPARE(QString::fromLatin1(definition.environment), QStringLiteral("PIXOVERA_DEVICE_CLASS"));
                continue;
            }
            QString expected = QStringLiteral("PIXOVERA_");
            for (const QChar c : QString::fromLatin1(definition.name)) {
                if (c == QLatin1Char('.'))
                    expected += QLatin1Char('_');
                else if (c.isUpper())
                    expected += QLatin1Char('_') + c;
                else
                    expected += c.toUpper();
            }
            QCOMPARE(QString::fromLatin1(definition.environment), expected);
        }
    }

    void secretsAreNeverShown_data()
    {
        // Each row carries the key as an int, which Key(key) turns back into the enumeration.
        QTest::addColumn<int>("key");
        for (const auto &definition : DeploymentSettings::definitions()) {
            if (definition.secret)
                QTest::newRow(definition.name) << int(definition.key);
        }
    }

    void secretsAreNeverShown()
    {
        QFETCH(int, key);
        const auto &definition = DeploymentSettings::definition(Key(key));
        QProcessEnvironment environment;
        // A distinctive canary value that must never turn up in any output.
        environment.insert(QString::fromLatin1(definition.environment), QStringLiteral("canary-5ecret"));
        const DeploymentSettings settings(m_directory.filePath(QStringLiteral("none.conf")), environment);
        QCOMPARE(settings.display(Key(key)), QStringLiteral("set"));
        QString printed;
        // Streaming the Secret into QDebug must not print its value.
        QDebug(&printed) << settings.secret(Key(key));
        QVERIFY(!printed.contains(QStringLiteral("canary")));
        QCOMPARE(DeploymentSettings(m_directory.filePath(QStringLiteral("none.conf")), {}).display(Key(key)),
                 QStringLiteral("unset"));
    }

    // Secrets obtained at run time live in pixovera.secrets beside the settings file, readable by
    // its owner only from its creation on, whatever the umask. The user's settings file is never
    // written; what older versions kept in its [cache] group is read until the new file has it.
    void secretStoreKeepsAFileOfItsOwn()
    {
        const QString settingsPath = DeploymentSettings::instance().settingsFile();
        const QString secretsPath = QFileInfo(settingsPath).dir().filePath(QStringLiteral("pixovera.secrets"));
        QCOMPARE(DeploymentSettings::instance().secretsFile(), secretsPath);
        // The user's file holds a value with " ; here" and older secrets in [cache]. It has to
        // come back byte for byte because it is never written.
        const QByteArray userFile = "# mine\n[together]\nbaseUrl=http://file ; here\n\n[cache]\nlegacy=canary-legacy\nstale=canary-stale\n";
        const QFileDevice::Permissions userMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath).absolutePath()));
        {
            QFile file(settingsPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userFile);
            QVERIFY(file.setPermissions(userMode));
        }
        // Before the new file has any entry, the value comes from the settings file's [cache]
        // group.
        QCOMPARE(SecretStore::read(QStringLiteral("legacy")).reveal(), QStringLiteral("canary-legacy"));

        // With the umask cleared, the group and other bits checked below would show unless the
        // secrets file is created owner-only from the start. The old mask is restored right after.
        const mode_t mask = umask(0);
        const Status first = SecretStore::write(QStringLiteral("token"), Secret(QStringLiteral("canary-token")));
        // One call writes several entries; an empty Secret removes an entry.
        const Status second = SecretStore::write({{QStringLiteral("legacy"), Secret(QStringLiteral("canary-new"))},
                                                  {QStringLiteral("stale"), Secret()}});
        umask(mask);
        QVERIFY(first.ok() && second.ok());
        QCOMPARE(SecretStore::read(QStringLiteral("token")).reveal(), QStringLiteral("canary-token"));
        QCOMPARE(SecretStore::read(QStringLiteral("legacy")).reveal(), QStringLiteral("canary-new"));
        // A removed entry does not come back from the settings file.
        QVERIFY(SecretStore::read(QStringLiteral("stale")).isEmpty());

        QFile settings(settingsPath);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), userFile);
        // Both the contents and the mode of the user's file are unchanged.
        QCOMPARE(settings.permissions(), userMode);
        QFile secrets(secretsPath);
        QVERIFY(secrets.open(QIODevice::ReadOnly));
        QVERIFY(secrets.readAll().contains("canary-token"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Group and other have no access bits on the secrets file.
        QCOMPARE(secrets.permissions() & others, QFileDevice::Permissions());

        // Writing an empty Secret clears the entry.
        QVERIFY(SecretStore::write(QStringLiteral("token"), Secret()).ok());
        QVERIFY(SecretStore::read(QStringLiteral("token")).isEmpty());
    }

    void secretsFileIsNamedAfterTheSettingsFile_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("secrets");
        QTest::newRow("default") << QStringLiteral("/home/u/.config/pixovera.conf") << QStringLiteral("/home/u/.config/pixovera.secrets");
        QTest::newRow("other name") << QStringLiteral("/etc/pixovera/staging.ini") << QStringLiteral("/etc/pixovera/staging.secrets");
        // The suffix is replaced by .secrets, or .secrets is added when the name has none.
        QTest::newRow("no suffix") << QStringLiteral("/srv/settings") << QStringLiteral("/srv/settings.secrets");
    }
    void secretsFileIsNamedAfterTheSettingsFile()
    {
        QFETCH(QString, settings);
        QFETCH(QString, secrets);
        QCOMPARE(DeploymentSettings(settings, {}).secretsFile(), secrets);
    }

    // A secrets file that cannot be written is an error that names the file, not the secret.
    void unwritableSecretsFileIsAnError()
    {
        const QString secretsPath = DeploymentSettings::instance().secretsFile();
        QFile::remove(secretsPath);
        // A folder where the file belongs: no write can replace it, whoever runs the test.
        QVERIFY(QDir().mkpath(secretsPath));
        const Status written = SecretStore::write(QStringLiteral("lost"), Secret(QStringLiteral("canary-lost")));
        // The folder is removed before the checks, so a failing check does not leave it behind for
        // later tests.
        QVERIFY(QDir(secretsPath).removeRecursively());
        QVERIFY(!written.ok());
        QCOMPARE(written.error().domain(), QStringLiteral("SecretStore"));
        // The error names the file but never the secret's value.
        QVERIFY(written.error().describe().contains(secretsPath));
        QVERIFY(!written.error().describe().contains(QStringLiteral("canary")));
        // A failed write stores nothing.
        QVERIFY(SecretStore::read(QStringLiteral("lost")).isEmpty());
    }

    void dataDirectoryIsAbsolute_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("expected");
        // A relative value is resolved against the current folder.
        QTest::newRow("relative") << QStringLiteral("e1/data") << QDir::current().absoluteFilePath(QStringLiteral("e1/data"));
        // Dot segments are resolved: ./e1/../e2 ends up as e2 under the current folder.
        QTest::newRow("dot segments") << QStringLiteral("./e1/../e2") << QDir::current().absoluteFilePath(QStringLiteral("e2"));
        QTest::newRow("absolute") << QStringLiteral("/srv/pixovera") << QStringLiteral("/srv/pixovera");
    }
    void dataDirectoryIsAbsolute()
    {
        QFETCH(QString, variable);
        QFETCH(QString, expected);
        const QByteArray previous = qgetenv("PIXOVERA_DATA_DIR");
        qputenv("PIXOVERA_DATA_DIR", variable.toUtf8());
        const QString path = DeploymentSettings::dataDirectoryPath();
        // The old value is put back before the comparison, so a failure cannot leak into other
        // tests.
        qputenv("PIXOVERA_DATA_DIR", previous);
        QCOMPARE(path, expected);
    }

    void deviceIdentifierIsStableUpperCaseUuid()
    {
        const auto first = DeviceInfo::deviceIdentifier();
        QVERIFY(first.has_value());
        // 36 characters is a UUID in its hyphenated form without braces.
        QCOMPARE(first->size(), 36);
        QCOMPARE(*first, first->toUpper());
        QVERIFY(!QUuid::fromString(*first).isNull());
        // A second call gives the same identifier.
        QCOMPARE(DeviceInfo::deviceIdentifier(), first);
    }

    void regionCode_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("region");
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("US");
        QTest::newRow("de_CH") << QStringLiteral("de_CH") << QStringLiteral("CH");
        // The C locale has no country, so the result is empty and value_or turns it into an empty
        // string.
        QTest::newRow("C has none") << QStringLiteral("C") << QString();
    }

    void regionCode()
    {
        QFETCH(QString, locale);
        QFETCH(QString, region);
        // The default locale is saved and put back after the check.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(DeviceInfo::regionCode().value_or(QString()), region);
        QLocale::setDefault(previous);
    }

    void errorDescribesItself()
    {
        // With a domain, a code and a text, describe() gives only the text.
        QCOMPARE(Error(QStringLiteral("NetworkHandler"), -1003, QStringLiteral("Invalid URL")).describe(),
                 QStringLiteral("Invalid URL"));
        // With just a text and a code, the description holds both.
        const QString text = Error(QStringLiteral("Invalid server response"), -1001).describe();
        QVERIFY(text.contains(QStringLiteral("Invalid server response")));
        QVERIFY(text.contains(QStringLiteral("-1001")));
    }
};

PIXOVERA_TEST_MAIN(TestDeploymentSettings)
#include "tst_deploymentsettings.moc"
