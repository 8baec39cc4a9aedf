#include "TestSupport.h"

#include "platform/DeploymentSettings.h"
#include "platform/DeviceInfo.h"
#include "platform/Error.h"
#include "platform/SecretStore.h"

#include <QSettings>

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

    void secretStoreKeepsSecretsInTheSettingsFileOnly()
    {
        QVERIFY(SecretStore::write(QStringLiteral("token"), Secret(QStringLiteral("canary-token"))));
        QCOMPARE(SecretStore::read(QStringLiteral("token")).reveal(), QStringLiteral("canary-token"));
        QFile file(DeploymentSettings::instance().settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("canary-token"));
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QVERIFY(SecretStore::write(QStringLiteral("token"), Secret()));
        QVERIFY(SecretStore::read(QStringLiteral("token")).isEmpty());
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
