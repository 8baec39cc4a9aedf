/*
 * Holds a row's picture as an asset name, a symbol name or a bitmap and draws it as a tinted
 * template on demand. Symbols resolve to SVG resources in two folders, are rendered centred at the
 * requested pixel size, and can be stamped into a bitmap's text metadata so their name can be read
 * back. Assets and bitmaps are scaled with smooth filtering and centred the same way before the
 * tint replaces their colour.
 */
#include "ui/onboarding/welcome/WelcomeSheetImage.h"

#include "ui/common/ImageAssets.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

constexpr auto kSymbolKey = "welcomeSheetSymbol";

// Symbol names come from outside (JSON); only plain names reach the resource lookup.
bool isPlainName(const QString &name)
{
    // Anchored and without slashes, so a name stays inside the resource folders; 1 to 128
    // characters, starting with a letter or digit.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
    return plain.match(name).hasMatch();
}

// The application's symbols first, then the few the sheet brings for its example.
QString symbolPath(const QString &name)
{
    if (!isPlainName(name))
        return {};
    // The first folder that has the file wins, so an application icon overrides a sheet symbol of
    // the same name.
    for (const QString &folder : {QStringLiteral(":/icons/"), QStringLiteral(":/welcomesheet/symbols/")}) {
        const QString path = folder + name + QStringLiteral(".svg");
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QImage renderSymbol(const QString &name, const QSize &pixels)
{
    const QString path = symbolPath(name);
    if (path.isEmpty() || pixels.isEmpty())
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // An SVG with no default size stretches to the whole area; otherwise it keeps its proportions:
    // a 24×12 symbol in 64×64 becomes 64×32 at origin (0, 16).
    QSizeF fitted = renderer.defaultSize().isEmpty() ? QSizeF(pixels) : QSizeF(renderer.defaultSize());
    fitted.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    const QPointF origin((pixels.width() - fitted.width()) / 2.0, (pixels.height() - fitted.height()) / 2.0);
    renderer.render(&painter, QRectF(origin, fitted));
    return image;
}

QImage fitted(const QImage &source, const QSize &pixels)
{
    if (source.isNull() || pixels.isEmpty())
        return {};
    const QImage scaled = source.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Integer halves centre the scaled bitmap, leaving at most one pixel of extra margin on the
    // right or bottom.
    painter.drawImage(QPoint((pixels.width() - scaled.width()) / 2, (pixels.height() - scaled.height()) / 2), scaled);
    return image;
}

} // namespace

WelcomeSheetImage::WelcomeSheetImage(Kind kind, QString name, QImage image)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_image(std::move(image))
{
}

WelcomeSheetImage WelcomeSheetImage::asset(const QString &name)
{
    return {Kind::asset, name, {}};
}

WelcomeSheetImage WelcomeSheetImage::symbol(const QString &name)
{
    return {Kind::symbol, name, {}};
}

WelcomeSheetImage WelcomeSheetImage::bitmap(const QImage &image)
{
    return {Kind::bitmap, {}, image};
}

WelcomeSheetImage WelcomeSheetImage::named(const QString &name)
{
    return ImageAssets::exists(name) ? asset(name) : symbol(name);
}

bool WelcomeSheetImage::symbolExists(const QString &name)
{
    return !symbolPath(name).isEmpty();
}

QImage WelcomeSheetImage::systemSymbolImage(const QString &name, const QSize &pixels)
{
    QImage image = renderSymbol(name, pixels);
    if (!image.isNull())
        image.setText(QString::fromLatin1(kSymbolKey), name);
    return image;
}

std::optional<QString> WelcomeSheetImage::systemSymbolName(const QImage &image)
{
    const QString name = image.text(QString::fromLatin1(kSymbolKey));
    // A stored name whose symbol can no longer be found reads as no symbol at all.
    if (name.isEmpty() || !symbolExists(name))
        return std::nullopt;
    return name;
}

QImage WelcomeSheetImage::rendered(const QColor &tint, const QSize &pixels) const
{
    QImage shape;
    switch (m_kind) {
    case Kind::none:
        return {};
    case Kind::asset:
        shape = fitted(ImageAssets::image(m_name), pixels);
        break;
    case Kind::symbol:
        shape = renderSymbol(m_name, pixels);
        break;
    case Kind::bitmap:
        shape = fitted(m_image, pixels);
        break;
    }
    if (shape.isNull())
        return {};
    QPainter painter(&shape);
    // SourceIn keeps each pixel's alpha and replaces its colour with the tint, so only the shape
    // survives, in one colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), tint);
    return shape;
}
