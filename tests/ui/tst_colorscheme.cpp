#include "GeneratorFixture.h"

#include "platform/widgets/Palette.h"

#include <QApplication>
#include <QPushButton>

#include <cmath>

using namespace GeneratorTest;

namespace {

QColor pixel(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

// WCAG contrast ratio of two opaque colours.
qreal contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The generator screen follows the desktop's theme while it runs: a new application palette repaints
// it in the other variant, and back.
class ColorSchemeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_services = std::make_unique<Services>(); }
    void cleanupTestCase() { m_services.reset(); }

    void desktopThemeRepaintsTheScreen()
    {
        Screen screen(*m_services);
        QVERIFY(screen.exposed);
        QVERIFY(!Palette::isDark());
        TagView *tag = screen.tags().value(1);
        QVERIFY(tag);
        const QPoint tagInside(tag->width() / 2, 2);
        const QPoint barEdge(1, screen.inputBar()->height() / 2);
        // A standard control (the library's buttons, the About sheet's fields) in the same window.
        auto *standard = new QPushButton(QStringLiteral("Delete"), screen.window.get());
        const QColor lightButton = standard->palette().color(QPalette::Button);

        QCOMPARE(pixel(screen.window.get(), QPoint(1, 1)), QColor(Qt::white));
        QCOMPARE(pixel(screen.inputBar(), barEdge), QColor(Qt::white));
        QCOMPARE(pixel(tag, tagInside), QColor(Qt::black));

        const QPalette desktop = QApplication::palette();
        QPalette dark = desktop;
        dark.setColor(QPalette::Window, QColor(0x2A, 0x2E, 0x32));
        dark.setColor(QPalette::WindowText, QColor(0xFC, 0xFC, 0xFC));
        QApplication::setPalette(dark);
        QTRY_VERIFY(Palette::isDark());

        QCOMPARE(pixel(screen.window.get(), QPoint(1, 1)), QColor(Qt::black));
        QCOMPARE(pixel(screen.inputBar(), barEdge), QColor(Qt::black));
        QCOMPARE(pixel(tag, tagInside), QColor(Qt::white));
        // Text drawn on the screen takes the dark variant's colour too.
        QCOMPARE(screen.inputBar()->textView()->palette().color(QPalette::Text), QColor(Qt::white));
        // Standard controls turn dark too, their titles readable on them.
        QVERIFY(standard->palette().color(QPalette::Button).lightnessF() < 0.5);
        QVERIFY(contrast(standard->palette().color(QPalette::ButtonText), standard->palette().color(QPalette::Button)) >= 4.5);
        QVERIFY(contrast(standard->palette().color(QPalette::PlaceholderText), standard->palette().color(QPalette::Base)) >= 3);

        QApplication::setPalette(desktop);
        QTRY_VERIFY(!Palette::isDark());
        QCOMPARE(pixel(screen.window.get(), QPoint(1, 1)), QColor(Qt::white));
        QCOMPARE(pixel(tag, tagInside), QColor(Qt::black));
        QCOMPARE(standard->palette().color(QPalette::Button), lightButton);
    }

private:
    std::unique_ptr<Services> m_services;
};

PIXOVERA_WIDGET_TEST_MAIN(ColorSchemeTest)
#include "tst_colorscheme.moc"
