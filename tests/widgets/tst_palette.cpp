/*
 * Checks how Palette picks its light or dark scheme from a deployment setting and the desktop's
 * window colour, and that each scheme's text and background pairs meet a minimum contrast ratio. A
 * settings file and a process environment are built for each row and passed to DeploymentSettings,
 * whose value for the colour-scheme key goes to Palette::schemeFor. The contrast checks compute
 * WCAG relative luminance from the colours that Palette::colors returns for each scheme.
 */
#include "TestSupport.h"

#include "platform/DeploymentSettings.h"
#include "platform/widgets/Palette.h"

#include <QFile>
#include <QProcessEnvironment>

#include <cmath>

Q_DECLARE_METATYPE(Palette::Scheme)

namespace {

// Relative luminance and contrast ratio as WCAG 2 defines them.
double luminance(const QColor &colour)
{
    // Turns a gamma-encoded channel in 0 to 1 into linear light, with a straight segment near
    // black and a 2.4 power above it.
    auto channel = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // The 0.05 offset keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21, and
    // identical colours give 1.
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace

class PaletteTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingChoosesTheScheme_data()
    {
        QTest::addColumn<QByteArray>("fileLine"); // under [ui] in the settings file
        QTest::addColumn<QString>("environment"); // PIXOVERA_UI_COLOR_SCHEME
        QTest::addColumn<QColor>("desktopWindow");
        QTest::addColumn<Palette::Scheme>("expected");

        // One light and one dark desktop window colour, so each row shows whether the desktop or
        // the setting decided.
        const QColor lightDesktop(0xEF, 0xEF, 0xEF);
        const QColor darkDesktop(0x2A, 0x2E, 0x32);
        QTest::newRow("unset follows a light desktop") << QByteArray() << QString() << lightDesktop << Palette::Scheme::light;
        QTest::newRow("unset follows a dark desktop") << QByteArray() << QString() << darkDesktop << Palette::Scheme::dark;
        QTest::newRow("auto follows a light desktop") << QByteArray("colorScheme=auto") << QString() << lightDesktop << Palette::Scheme::light;
        QTest::newRow("auto follows a dark desktop") << QByteArray("colorScheme=auto") << QString() << darkDesktop << Palette::Scheme::dark;
        QTest::newRow("light on a dark desktop") << QByteArray("colorScheme=light") << QString() << darkDesktop << Palette::Scheme::light;
        QTest::newRow("dark on a light desktop") << QByteArray("colorScheme=dark") << QString() << lightDesktop << Palette::Scheme::dark;
        // Spaces around the value and its letter case do not matter.
        QTest::newRow("written loosely") << QByteArray("colorScheme= Dark ") << QString() << lightDesktop << Palette::Scheme::dark;
        // An unrecognised value is treated as if nothing were set.
        QTest::newRow("unknown follows the desktop") << QByteArray("colorScheme=sepia") << QString() << darkDesktop << Palette::Scheme::dark;
        // When both are given, the environment variable wins over the file.
        QTest::newRow("environment over the file") << QByteArray("colorScheme=light") << QStringLiteral("dark") << lightDesktop
                                                   << Palette::Scheme::dark;
    }
    void settingChoosesTheScheme()
    {
        QFETCH(QByteArray, fileLine);
        QFETCH(QString, environment);
        QFETCH(QColor, desktopWindow);
        QFETCH(Palette::Scheme, expected);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pixovera.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes a one-section settings file; for an empty fileLine the section has no entries.
        file.write("[ui]\n" + fileLine + "\n");
        file.close();
        // Starts from an empty environment rather than the process's own, so only this row's
        // variable can affect the result.
        QProcessEnvironment variables;
        // Only a null string leaves the variable out; an empty but non-null string would still set
        // it.
        if (!environment.isNull())
            variables.insert(QStringLiteral("PIXOVERA_UI_COLOR_SCHEME"), environment);
        const DeploymentSettings settings(path, variables);

        QCOMPARE(Palette::schemeFor(settings.value(DeploymentSettings::Key::UiColorScheme), desktopWindow), expected);
    }

    // Body text stays readable on what it is drawn on, in both variants.
    void textContrast_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");

        // Each scheme adds the same pairs of text and background under its own row-name prefix.
        for (const Palette::Scheme scheme : {Palette::Scheme::light, Palette::Scheme::dark}) {
            const Palette::Colors &c = Palette::colors(scheme);
            const char *name = scheme == Palette::Scheme::light ? "light" : "dark";
            QTest::addRow("%s: text on a screen", name) << c.label << c.background;
            QTest::addRow("%s: text on a panel or alert", name) << c.label << c.elevated;
            QTest::addRow("%s: text on a grouped row", name) << c.label << c.groupedFill;
            QTest::addRow("%s: text on a highlighted row", name) << c.label << c.fill;
            QTest::addRow("%s: tab bar title", name) << c.label << c.barBackground;
            QTest::addRow("%s: style name", name) << c.caption << c.background;
            QTest::addRow("%s: primary button", name) << c.primaryButtonTitle << c.primaryButton;
            QTest::addRow("%s: secondary button", name) << c.secondaryButtonTitle << c.secondaryButton;
            QTest::addRow("%s: review message", name) << c.bannerText << c.elevated;
            QTest::addRow("%s: feed error", name) << c.warningText << c.warningBackground;
        }
    }
    void textContrast()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);

        const double ratio = contrast(text, background);
        // 4.5 : 1 is the WCAG minimum for normal body text; the failure message names both colours
        // and the measured ratio.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3 : 1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
    }
};

PIXOVERA_WIDGET_TEST_MAIN(PaletteTest)
#include "tst_palette.moc"
