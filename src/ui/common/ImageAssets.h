#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

// The application's image assets and symbols, compiled in as resources. Assets are found by name with
// or without their extension ("sample.png", "pixoverawatermark", "chatgpt.jpg"), as an asset catalogue
// finds them; a missing asset is a null image.
namespace ImageAssets {

QImage image(const QString &name);
// The picture decoded no larger than needed to cover `pixels` (aspect kept), which is much quicker for
// a large picture shown small; the full picture when it is smaller already.
QImage image(const QString &name, const QSize &pixels);
QPixmap pixmap(const QString &name);
// The same through the pixmap cache, for pictures drawn again and again (style thumbnails).
QPixmap pixmap(const QString &name, const QSize &pixels);
bool exists(const QString &name);

// A symbol (an SVG icon standing in for a system symbol, e.g. "gear") drawn in one colour at the given
// size in points, for the given device pixel ratio.
QPixmap symbol(const QString &name, const QColor &tint, const QSize &points, qreal devicePixelRatio);

} // namespace ImageAssets
