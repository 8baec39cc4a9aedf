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

// Starts decoding the picture at that size on the thread pool, for a screen that knows which pictures
// it is about to show: image(name, pixels) and pixmap(name, pixels) then take that result, waiting for
// it if it is not ready yet. Nothing when pixmap(name, pixels) has it already. From the GUI thread.
void prefetch(const QString &name, const QSize &pixels);

// A symbol (an SVG icon standing in for a system symbol, e.g. "gear") drawn in one colour at the given
// size in points, for the given device pixel ratio.
QPixmap symbol(const QString &name, const QColor &tint, const QSize &points, qreal devicePixelRatio);

} // namespace ImageAssets
