/*
 * Tests RegionNames::displayName, which gives a region's name in the given locale's language for a
 * two-letter region code or a three-digit area code, or no name. The rows cover upper- and
 * lower-case codes, an area code, a German locale, and the C locale, which yields the English
 * name. Other rows must yield nothing: an unassigned code, empty text, three letters, a full name,
 * locale syntax, a separator, non-ASCII letters and very long text.
 */
#include "TestSupport.h"

#include "platform/RegionNames.h"

class TestRegionNames : public QObject
{
    Q_OBJECT

private slots:
    void namesInTheLocalesLanguage_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected"); // empty: no name

        const QString en = QStringLiteral("en_US");
        QTest::newRow("GB") << QStringLiteral("GB") << en << QStringLiteral("United Kingdom");
        QTest::newRow("US") << QStringLiteral("US") << en << QStringLiteral("United States");
        QTest::newRow("JP") << QStringLiteral("JP") << en << QStringLiteral("Japan");
        QTest::newRow("lower case") << QStringLiteral("fr") << en << QStringLiteral("France");
        QTest::newRow("area code") << QStringLiteral("419") << en << QStringLiteral("Latin America");
        QTest::newRow("German") << QStringLiteral("DE") << QStringLiteral("de_DE") << QStringLiteral("Deutschland");
        QTest::newRow("C locale") << QStringLiteral("IT") << QStringLiteral("C") << QStringLiteral("Italy");
        QTest::newRow("unassigned code") << QStringLiteral("QQ") << en << QString();
        QTest::newRow("empty") << QString() << en << QString();
        QTest::newRow("three letters") << QStringLiteral("USA") << en << QString();
        QTest::newRow("a name") << QStringLiteral("United States") << en << QString();
        QTest::newRow("locale syntax") << QStringLiteral("US@calendar=japanese") << en << QString();
        QTest::newRow("separator") << QStringLiteral("U_") << en << QString();
        QTest::newRow("non-ASCII letters") << QStringLiteral("ÜS") << en << QString();
        // A string of 10000 'A' characters must give no name.
        QTest::newRow("long") << QString(10000, QLatin1Char('A')) << en << QString();
    }

    void namesInTheLocalesLanguage()
    {
        QFETCH(QString, region);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The locale column is turned into a QLocale by name, so "C" selects the C locale.
        const std::optional<QString> name = RegionNames::displayName(region, QLocale(locale));
        if (expected.isEmpty())
            QVERIFY2(!name, qPrintable(name.value_or(QString())));
        else
            QCOMPARE(name.value_or(QString()), expected);
    }
};

PIXOVERA_TEST_MAIN(TestRegionNames)
#include "tst_regionnames.moc"
