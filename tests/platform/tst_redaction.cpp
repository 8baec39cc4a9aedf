/*
 * Tests Redaction, which replaces known secrets with "<redacted>" in text and in log lines. A
 * secret can be passed with a single call or registered for the whole process with addSecret. A
 * key pair joined by a colon is also matched by either half, while a half as short as "ab" is not.
 * A secret that contains another is replaced whole. Deployment settings register their secret
 * values when read, and remote configuration registers activated access keys.
 */
#include "TestSupport.h"

#include "platform/DeploymentSettings.h"
#include "platform/Redaction.h"
#include "platform/firebase/RemoteConfigClient.h"

// Every secret the process knows is blanked out of whatever it writes to the console.
class TestRedaction : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole key") << "tok-0123456789abcdef" << "refused tok-0123456789abcdef, sorry" << "refused <redacted>, sorry";
        QTest::newRow("every occurrence") << "tok-aaaabbbbcccc" << "tok-aaaabbbbcccc/tok-aaaabbbbcccc" << "<redacted>/<redacted>";
        QTest::newRow("key pair whole") << "7d1c2b3a-4e5f:00112233445566778899" << "Key 7d1c2b3a-4e5f:00112233445566778899"
                                        << "Key <redacted>";
        QTest::newRow("key pair, secret half") << "7d1c2b3a-4e5f:00112233445566778899" << "secret 00112233445566778899 is wrong"
                                               << "secret <redacted> is wrong";
        QTest::newRow("key pair, id half") << "7d1c2b3a-4e5f:00112233445566778899" << "unknown key 7d1c2b3a-4e5f"
                                           << "unknown key <redacted>";
        // The "ab" in the text is left alone because that half of the pair is too short.
        QTest::newRow("short half stays") << "ab:00112233445566778899" << "ab cd" << "ab cd";
        QTest::newRow("text without secrets") << "tok-0123456789abcdef" << "generating together image" << "generating together image";
    }

    void texts()
    {
        QFETCH(QString, secret);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Given with the text, and known to the process: the same outcome.
        QCOMPARE(Redaction::redacted(text, {Secret(secret)}), shown);
        // Nothing here removes a registered secret, so secrets from earlier rows and tests remain
        // known.
        Redaction::addSecret(Secret(secret));
        QCOMPARE(Redaction::redacted(text), shown);
    }

    // A secret that holds another known one is blanked whole, not around the shorter one.
    void longestFirst()
    {
        Redaction::addSecret(Secret(QStringLiteral("inner-secret-123")));
        Redaction::addSecret(Secret(QStringLiteral("outer-inner-secret-123-outer")));
        QCOMPARE(Redaction::redacted(QStringLiteral("x outer-inner-secret-123-outer y")), QStringLiteral("x <redacted> y"));
    }

    void logLinesAreRedacted()
    {
        Redaction::addSecret(Secret(QStringLiteral("log-secret-4711")));
        LogCapture log;
        Log::line(QStringLiteral("the service said: log-secret-4711 is not valid"));
        // The two parts are joined with a space, as the expected "error: <redacted>" shows.
        Log::line(QStringLiteral("error:"), QStringLiteral("log-secret-4711"));
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("the service said: <redacted> is not valid"), QStringLiteral("error: <redacted>")}));
    }

    // Secret deployment settings are known as soon as they are read; the others are not secrets.
    void deploymentSecretsAreKnown()
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_TOKEN"), QStringLiteral("pat-airtable-31415926"));
        environment.insert(QStringLiteral("PIXOVERA_MIXPANEL_TOKEN"), QStringLiteral("mixpanel-27182818"));
        environment.insert(QStringLiteral("PIXOVERA_AIRTABLE_BASE_ID"), QStringLiteral("appBase1234567"));
        // The configuration file does not exist, so all values come from the environment. Reading
        // the settings registers the secret ones.
        const DeploymentSettings settings(m_directory.filePath(QStringLiteral("none.conf")), environment);
        QCOMPARE(Redaction::redacted(QStringLiteral("pat-airtable-31415926 mixpanel-27182818 appBase1234567")),
                 QStringLiteral("<redacted> <redacted> appBase1234567"));
    }

    // Access keys activated from remote configuration are known; the other values are not.
    void activatedAccessKeysAreKnown()
    {
        const QString data = m_directory.filePath(QStringLiteral("data"));
        {
            // The third argument names the keys whose activated values become known secrets.
            RemoteConfigClient client({}, data, {QStringLiteral("openAIAPIKey")});
            client.activate({{QStringLiteral("openAIAPIKey"), QStringLiteral("sk-activated-16180339")},
                             {QStringLiteral("imageResolution"), QStringLiteral("16180339")}});
        }
        // Only the whole secret matches, so the same digits standing alone in the other value
        // remain.
        QCOMPARE(Redaction::redacted(QStringLiteral("sk-activated-16180339 16180339")), QStringLiteral("<redacted> 16180339"));
    }
};

PIXOVERA_TEST_MAIN(TestRedaction)
#include "tst_redaction.moc"
