/*
 * Holds one application-wide light or dark scheme, chosen from the deployment setting or else from
 * how dark the desktop's window colour is. The palette watches the application for palette changes
 * and re-chooses the scheme; a test override freezes it. Switching the scheme emits changed, which
 * reruns every bound callback, then repaints all top-level windows. Colour lookups return one of
 * two fixed tables.
 */
#include "platform/widgets/Palette.h"

#include "platform/DeploymentSettings.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

// Both tables fill each field of Colors in declaration order, as designated initializers require.
const Palette::Colors kLight{
    .accent = QColor(0x3B, 0x82, 0xF6),
    .systemBlue = QColor(0x00, 0x7A, 0xFF),
    .destructive = QColor(0xFF, 0x3B, 0x30),
    .label = QColor(0x00, 0x00, 0x00),
    .labelTint = QColor(0x3C, 0x3C, 0x43),
    .grey = QColor(0x8E, 0x8E, 0x93),
    .background = QColor(0xFF, 0xFF, 0xFF),
    .elevated = QColor(0xFF, 0xFF, 0xFF),
    .barBackground = QColor(0xF9, 0xF9, 0xF9),
    .groupedFill = QColor(0xF2, 0xF2, 0xF7),
    .fill = QColor(0xE5, 0xE5, 0xEA),
    .pressedFill = QColor(0xD1, 0xD1, 0xD6),
    .barSeparator = QColor(0, 0, 0, 40),
    .pressedOverlay = QColor(0, 0, 0, 0x1A),
    .primaryButton = QColor(0x00, 0x00, 0x00),
    .primaryButtonTitle = QColor(0xFF, 0xFF, 0xFF),
    .secondaryButton = QColor(0xFF, 0xFF, 0xFF),
    .secondaryButtonTitle = QColor(0x00, 0x00, 0x00),
    .improve = QColor(0x5D, 0x5F, 0xEF),
    .toggleOff = QColor(0xE9, 0xE9, 0xEB),
    .toggleKnob = QColor(0xFF, 0xFF, 0xFF),
    .toggleKnobPressed = QColor(0xF2, 0xF2, 0xF2),
    .placeholderArt = QColor(0xE5, 0xE7, 0xEB),
    .caption = QColor(0x55, 0x55, 0x55),
    .warningText = QColor(0x7A, 0x2E, 0x0E),
    .warningBackground = QColor(0xFE, 0xF0, 0xE7),
    .bannerText = QColor(0x11, 0x11, 0x11),
    .bannerButton = QColor(0x1F, 0x29, 0x37),
};

const Palette::Colors kDark{
    .accent = QColor(0x3B, 0x82, 0xF6),
    .systemBlue = QColor(0x0A, 0x84, 0xFF),
    .destructive = QColor(0xFF, 0x45, 0x3A),
    .label = QColor(0xFF, 0xFF, 0xFF),
    .labelTint = QColor(0xEB, 0xEB, 0xF5),
    .grey = QColor(0x98, 0x98, 0x9F),
    .background = QColor(0x00, 0x00, 0x00),
    .elevated = QColor(0x1C, 0x1C, 0x1E),
    .barBackground = QColor(0x16, 0x16, 0x18),
    .groupedFill = QColor(0x2C, 0x2C, 0x2E),
    .fill = QColor(0x3A, 0x3A, 0x3C),
    .pressedFill = QColor(0x48, 0x48, 0x4A),
    .barSeparator = QColor(255, 255, 255, 40),
    .pressedOverlay = QColor(255, 255, 255, 0x1A),
    .primaryButton = QColor(0xFF, 0xFF, 0xFF),
    .primaryButtonTitle = QColor(0x00, 0x00, 0x00),
    .secondaryButton = QColor(0x2C, 0x2C, 0x2E),
    .secondaryButtonTitle = QColor(0xFF, 0xFF, 0xFF),
    .improve = QColor(0x5D, 0x5F, 0xEF),
    .toggleOff = QColor(0x39, 0x39, 0x3D),
    .toggleKnob = QColor(0xFF, 0xFF, 0xFF),
    .toggleKnobPressed = QColor(0xE5, 0xE5, 0xEA),
    .placeholderArt = QColor(0x2C, 0x2C, 0x2E),
    .caption = QColor(0xC7, 0xC7, 0xCC),
    .warningText = QColor(0xFD, 0xBA, 0x8C),
    .warningBackground = QColor(0x43, 0x14, 0x07),
    .bannerText = QColor(0xF2, 0xF2, 0xF7),
    .bannerButton = QColor(0x37, 0x41, 0x51),
};

} // namespace

Palette::Palette()
{
    // The desktop announces a new theme to the application as a palette change.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    // Set directly rather than through apply, so construction emits no changed signal.
    m_scheme = schemeFor(DeploymentSettings::instance().value(DeploymentSettings::Key::UiColorScheme),
                         QGuiApplication::palette().color(QPalette::Window));
}

Palette &Palette::instance()
{
    // Created on first call and kept for the rest of the process.
    static Palette *palette = new Palette;
    return *palette;
}

const Palette::Colors &Palette::current()
{
    return colors(instance().scheme());
}

const Palette::Colors &Palette::colors(Scheme scheme)
{
    // Any scheme other than dark gets the light table.
    return scheme == Scheme::dark ? kDark : kLight;
}

void Palette::bind(QObject *context, const std::function<void()> &colour)
{
    // Runs once right away so the context starts with the current colours; the connection ends
    // when the context object is destroyed.
    colour();
    connect(&instance(), &Palette::changed, context, colour);
}

Palette::Scheme Palette::schemeFor(const QString &setting, const QColor &desktopWindow)
{
    // Trimmed and lowercased, so " Dark " picks dark; any other text falls back to the desktop's
    // window colour.
    const QString wanted = setting.trimmed().toLower();
    if (wanted == QStringLiteral("light"))
        return Scheme::light;
    if (wanted == QStringLiteral("dark"))
        return Scheme::dark;
    // Lightness runs from 0 to 255; a window colour of lightness 30 picks dark, one of 240 picks
    // light.
    return desktopWindow.lightness() < 128 ? Scheme::dark : Scheme::light;
}

void Palette::follow()
{
    // While a test override is set, setting and desktop changes are ignored.
    if (m_override)
        return;
    apply(schemeFor(DeploymentSettings::instance().value(DeploymentSettings::Key::UiColorScheme),
                    QGuiApplication::palette().color(QPalette::Window)));
}

void Palette::overrideForTesting(std::optional<Scheme> scheme)
{
    m_override = scheme;
    // Clearing the override with nullopt goes back to the setting and the desktop's colour.
    if (scheme)
        apply(*scheme);
    else
        follow();
}

bool Palette::eventFilter(QObject *watched, QEvent *event)
{
    // Only the application's own palette change counts, not those sent to single widgets; the
    // event is never swallowed.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        follow();
    return QObject::eventFilter(watched, event);
}

void Palette::apply(Scheme scheme)
{
    // An unchanged scheme emits nothing and repaints nothing, so repeated palette changes cost
    // little.
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    Q_EMIT changed();
    // Repainting comes after the signal, so windows draw with the colours the bound callbacks have
    // just set.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->update();
}
