/*
 * Each run of this executable plays one of two roles. With PIXOVERA_SHOW_TRANSLATION set, it
 * installs the localization, prints the translation of "Generate" and exits. Without it, it runs
 * the data-driven test. For each row, the test starts this same executable again with a controlled
 * locale environment and compares the printed line with the expected text.
 */
#include "platform/Localization.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTextStream>

// Which language the program shows, from the desktop's settings. Each case runs this executable again
// under the environment a session would give it: the system locale is read once per process.
class TestLocalization final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageFollowsTheDesktop_data()
    {
        // The language column is a LANGUAGE priority list, and an empty value leaves the variable
        // unset. The lang column is LANG, and the shown column is the exact line the child should
        // print.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("shown");
        QTest::newRow("German desktop") << QString() << QStringLiteral("de_DE.UTF-8") << QStringLiteral("Erstellen");
        QTest::newRow("Austrian German") << QString() << QStringLiteral("de_AT.UTF-8") << QStringLiteral("Erstellen");
        QTest::newRow("French desktop") << QString() << QStringLiteral("fr_FR.UTF-8") << QStringLiteral("Générer");
        QTest::newRow("Canadian French") << QString() << QStringLiteral("fr_CA.UTF-8") << QStringLiteral("Générer");
        // With no translation table for the language, the source text "Generate" is shown
        // unchanged.
        QTest::newRow("a language without a table") << QString() << QStringLiteral("es_ES.UTF-8") << QStringLiteral("Generate");
        QTest::newRow("C locale") << QString() << QStringLiteral("C.UTF-8") << QStringLiteral("Generate");
        // LANGUAGE outranks LANG. Because English is listed first, the source text wins even
        // though LANG names German.
        QTest::newRow("English ranked before German") << QStringLiteral("en_GB:de") << QStringLiteral("de_DE.UTF-8")
                                                      << QStringLiteral("Generate");
        // Spanish has no table, so the next entry, French, is used and German is never reached.
        QTest::newRow("first language with a table") << QStringLiteral("es:fr:de") << QStringLiteral("es_ES.UTF-8")
                                                     << QStringLiteral("Générer");
    }

    void languageFollowsTheDesktop()
    {
        QFETCH(QString, language);
        QFETCH(QString, lang);
        QFETCH(QString, shown);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These variables come from the test runner's own session and outrank LANG. If they were
        // left in, a row's result would depend on the machine running it.
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.remove(QStringLiteral("LANGUAGE"));
        if (!language.isEmpty())
            environment.insert(QStringLiteral("LANGUAGE"), language);
        environment.insert(QStringLiteral("LANG"), lang);
        // Any value switches the child into the print-and-exit branch of main instead of running
        // the tests again.
        environment.insert(QStringLiteral("PIXOVERA_SHOW_TRANSLATION"), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        // trimmed() drops the line ending written by Qt::endl, so only the translated word is
        // compared.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), shown);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet("PIXOVERA_SHOW_TRANSLATION")) {
        Localization::install(application);
        QTextStream(stdout) << Localization::text("Generate") << Qt::endl;
        return 0;
    }
    TestLocalization test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_localization.moc"
