#include "ui/common/Fonts.h"

#include <QGuiApplication>
#include <QScreen>

namespace Fonts {

namespace {

constexpr auto kSansFamily = "Inter";
constexpr auto kScriptFamily = "Dancing Script";

QFont family(const char *name)
{
    QFont font{QString::fromLatin1(name)};
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

void setPoints(QFont &font, qreal points)
{
    // Qt turns point sizes into pixels at the screen's logical DPI; the screens speak in pixels.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(points * 72.0 / dpi);
}

QFont system(qreal points, QFont::Weight weight, bool italic)
{
    QFont font = family(kSansFamily);
    font.setWeight(weight);
    font.setItalic(italic);
    setPoints(font, points);
    return font;
}

QFont named(const QString &productName, qreal points)
{
    QFont font;
    if (productName == QStringLiteral("SignPainter")) {
        font = family(kScriptFamily);
        font.setStyleHint(QFont::Cursive);
    } else if (productName == QStringLiteral("Avenir-Black")) {
        font = family(kSansFamily);
        font.setWeight(QFont::Black);
    } else if (productName == QStringLiteral("Avenir-Medium")) {
        font = family(kSansFamily);
        font.setWeight(QFont::Medium);
    } else if (productName == QStringLiteral("Helvetica-Bold")) {
        font = family(kSansFamily);
        font.setWeight(QFont::Bold);
    } else {
        font = family(kSansFamily);
    }
    setPoints(font, points);
    return font;
}

} // namespace Fonts
