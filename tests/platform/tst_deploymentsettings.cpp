#include "TestSupport.h"

#include "platform/DeploymentSettings.h"
#include "platform/DeviceInfo.h"
#include "platform/Error.h"
#include "platform/SecretStore.h"

#include <QSettings>

#include <sys/stat.h>

using Key = DeploymentSettings::Key;

class TestDeploymentSettings : public QObject
{
    Q_OBJECT

    QString writeSettingsFile(const QString &name, const QList<QPair<QString, QString>> &values)
    {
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
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PIXOVERA_OPENAI_BASE_URL"), QStringLiteral("http://openai-env"));
        environment.insert(QStringLiteral("PIXOVERA_FIREBASE_STORAGE_BUCKET"), QStringLiteral("bucket"));
        const DeploymentSettings settings(file, environment);

        QCOMPARE(settings.value(Key::TogetherBaseUrl), QStringLiteral("http://file"));
        QCOMPARE(settings.secret(Key::TogetherApiKey).reveal(), QStringLiteral("file-key"));
        QCOMPARE(settings.value(Key::OpenAIBaseUrl), QStringLiteral("http://openai-env"));
        QCOMPARE(settings.value(Key::FalQueueUrl), QStringLiteral("https://queue.fal.run"));
        QCOMPARE(settings.value(Key::MixpanelUrl), QStringLiteral("https://api.mixpanel.com"));
        QCOMPARE(settings.value(Key::FirebaseStorageBucket), QStringLiteral("bucket"));
        QVERIFY(!settings.hasFirebase());
    }

    void environmentNamesFollowTheSettingNames()
    {
        for (const auto &definition : DeploymentSettings::definitions()) {
            // The device class has the short name the window's documentation has always given it.
            if (QLatin1String(definition.name) == QLatin1String("ui.deviceClass")) {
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
        environment.insert(QString::fromLatin1(definition.environment), QStringLiteral("canary-5ecret"));
        const DeploymentSettings settings(m_directory.filePath(QStringLiteral("none.conf")), environment);
        QCOMPARE(settings.display(Key(key)), QStringLiteral("set"));
        QString printed;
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
        QCOMPARE(SecretStore::read(QStringLiteral("legacy")).reveal(), QStringLiteral("canary-legacy"));

        const mode_t mask = umask(0);
        const Status first = SecretStore::write(QStringLiteral("token"), Secret(QStringLiteral("canary-token")));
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
        QCOMPARE(settings.permissions(), userMode);
        QFile secrets(secretsPath);
        QVERIFY(secrets.open(QIODevice::ReadOnly));
        QVERIFY(secrets.readAll().contains("canary-token"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(secrets.permissions() & others, QFileDevice::Permissions());

        QVERIFY(SecretStore::write(QStringLiteral("token"), Secret()).ok());
        QVERIFY(SecretStore::read(QStringLiteral("token")).isEmpty());
    }

    void secretsFileIsNamedAfterTheSettingsFile_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("secrets");
        QTest::newRow("default") << QStringLiteral("/home/u/.config/pixovera.conf") << QStringLiteral("/home/u/.config/pixovera.secrets");
        QTest::newRow("other name") << QStringLiteral("/etc/pixovera/staging.ini") << QStringLiteral("/etc/pixovera/staging.secrets");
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
        QVERIFY(QDir(secretsPath).removeRecursively());
        QVERIFY(!written.ok());
        QCOMPARE(written.error().domain(), QStringLiteral("SecretStore"));
        QVERIFY(written.error().describe().contains(secretsPath));
        QVERIFY(!written.error().describe().contains(QStringLiteral("canary")));
        QVERIFY(SecretStore::read(QStringLiteral("lost")).isEmpty());
    }

    void dataDirectoryIsAbsolute_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << QStringLiteral("e1/data") << QDir::current().absoluteFilePath(QStringLiteral("e1/data"));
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
        qputenv("PIXOVERA_DATA_DIR", previous);
        QCOMPARE(path, expected);
    }

    void deviceIdentifierIsStableUpperCaseUuid()
    {
        const auto first = DeviceInfo::deviceIdentifier();
        QVERIFY(first.has_value());
        QCOMPARE(first->size(), 36);
        QCOMPARE(*first, first->toUpper());
        QVERIFY(!QUuid::fromString(*first).isNull());
        QCOMPARE(DeviceInfo::deviceIdentifier(), first);
    }

    void regionCode_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("region");
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("US");
        QTest::newRow("de_CH") << QStringLiteral("de_CH") << QStringLiteral("CH");
        QTest::newRow("C has none") << QStringLiteral("C") << QString();
    }

    void regionCode()
    {
        QFETCH(QString, locale);
        QFETCH(QString, region);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(DeviceInfo::regionCode().value_or(QString()), region);
        QLocale::setDefault(previous);
    }

    void errorDescribesItself()
    {
        QCOMPARE(Error(QStringLiteral("NetworkHandler"), -1003, QStringLiteral("Invalid URL")).describe(),
                 QStringLiteral("Invalid URL"));
        const QString text = Error(QStringLiteral("Invalid server response"), -1001).describe();
        QVERIFY(text.contains(QStringLiteral("Invalid server response")));
        QVERIFY(text.contains(QStringLiteral("-1001")));
    }
};

PIXOVERA_TEST_MAIN(TestDeploymentSettings)
#include "tst_deploymentsettings.moc"
