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
QPixmap pixmap(const QString &name);
bool exists(const QString &name);

// A symbol (an SVG icon standing in for a system symbol, e.g. "gear") drawn in one colour at the given
// size in points, for the given device pixel ratio.
QPixmap symbol(const QString &name, const QColor &tint, const QSize &points, qreal devicePixelRatio);

} // namespace ImageAssets
