/*
 * Paints the application's artwork with QPainter: the icon, a watermark, a dark premium backdrop
 * and a swirling spiral picture. paintIcon draws the icon in a fixed 1024-unit space, and icon
 * scales a painter over a raster of the asked size before calling it, so every size uses one
 * drawing. Two local helpers build a four-pointed sparkle path and draw a wand with a sparkle at
 * its tip; the watermark and the backdrop reuse the sparkle. Scattered marks come from Rng with
 * fixed seeds, and the backdrop and spiral end with a pass of grain.
 */
#include "BrandArt.h"

#include "Filters.h"
#include "Lettering.h"
#include "Noise.h"
#include "Rng.h"
#include "SceneKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace Filters;

namespace {

// A four-pointed sparkle (✦).
QPainterPath sparkle(QPointF centre, double radius)
{
    // Four quadratic curves run between the points at the radius, each bending through a control
    // point on the diagonal at 0.22 × radius, which pulls the sides in; for radius 100 the
    // controls lie at (±22, ±22) from the centre.
    QPainterPath path;
    const double waist = radius * 0.22;
    path.moveTo(centre + QPointF(0, -radius));
    path.quadTo(centre + QPointF(waist, -waist), centre + QPointF(radius, 0));
    path.quadTo(centre + QPointF(waist, waist), centre + QPointF(0, radius));
    path.quadTo(centre + QPointF(-waist, waist), centre + QPointF(-radius, 0));
    path.quadTo(centre + QPointF(-waist, -waist), centre + QPointF(0, -radius));
    path.closeSubpath();
    return path;
}

// A magic wand from one point to its tip, with a sparkle at the tip.
void wand(QPainter &p, QPointF from, QPointF tip, double thickness, QColor body, QColor tipColour, QColor star)
{
    const QLineF line(from, tip);
    p.save();
    // The painter is moved to the start and turned by the line's angle so the wand can be drawn
    // along the x axis; QLineF::angle counts counter-clockwise, hence the negative rotate.
    p.translate(from);
    p.rotate(-line.angle());
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(0, -thickness / 2, line.length(), thickness), thickness / 2, thickness / 2);
    p.setBrush(tipColour);
    // The tip band covers the last 28% of the length and is drawn over the body.
    p.drawRoundedRect(QRectF(line.length() * 0.72, -thickness / 2, line.length() * 0.28, thickness), thickness / 2,
                      thickness / 2);
    p.restore();
    p.setBrush(star);
    // The sparkle sits past the tip along the wand's direction by 1.2 × thickness, with radius 2.6
    // × thickness; for thickness 56 that is 67.2 units beyond the tip and a radius of 145.6.
    p.drawPath(sparkle(tip + (tip - from) / line.length() * thickness * 1.2, thickness * 2.6));
}

} // namespace

QImage BrandArt::icon(int size, bool opaque)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent first so the corners outside the rounded tile stay clear when the icon is
    // not opaque.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 1024-unit space onto the image, e.g. a factor of 0.25 for a 256-pixel icon.
    p.scale(size / 1024.0, size / 1024.0);
    paintIcon(p, opaque);
    return image;
}

void BrandArt::paintIcon(QPainter &p, bool opaque)
{
    QPainterPath tile;
    // Opaque fills the whole square; otherwise a tile inset 24 units with corners of radius 220.
    if (opaque)
        tile.addRect(QRectF(0, 0, 1024, 1024));
    else
        tile.addRoundedRect(QRectF(24, 24, 976, 976), 220, 220);
    QLinearGradient fill(QPointF(0, 0), QPointF(1024, 1024));
    fill.setColorAt(0, QColor(0x4b3cf0));
    fill.setColorAt(0.55, QColor(0xa23fe0));
    fill.setColorAt(1, QColor(0xff6f9f));
    // Shapes are cut to their frame as paths, not with a clip, so that the scalable icon (SVG has no clip
    // from Qt's generator) draws the same as the pictures.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(tile);
    // A white glow from 70 alpha down to 0, painted over the same tile path so it stays inside it.
    QRadialGradient sheen(QPointF(300, 200), 700);
    sheen.setColorAt(0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawPath(tile);
    // A picture: a frame with hills and a sun.
    p.save();
    // The picture is drawn about (470, 560) tilted 8 degrees; its inner window is the frame inset
    // by 34, spanning x −236 to 236 and y −196 to 176.
    p.translate(470, 560);
    p.rotate(-8);
    const QRectF frame(-270, -230, 540, 440);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(frame, 48, 48);
    QPainterPath inner;
    inner.addRoundedRect(frame.adjusted(34, 34, -34, -34), 24, 24);
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0, QColor(0x7fc8ff));
    sky.setColorAt(1, QColor(0xffd6e8));
    p.setBrush(sky);
    p.drawPath(inner);
    QPainterPath sun;
    sun.addEllipse(QPointF(110, -90), 56, 56);
    p.setBrush(QColor(0xffc94a));
    p.drawPath(sun.intersected(inner));
    p.setBrush(QColor(0x5b4ae8));
    // The hill outlines reach x ±300 and y 240, past the inner window, and are trimmed to it; the
    // taller, darker hill goes first so the lower one overlaps it.
    p.drawPath(SceneKit::smoothPath({{-300, 240}, {-300, 60}, {-160, -40}, {-30, 70}, {60, 10}, {300, 130}, {300, 240}}, true)
                   .intersected(inner));
    p.setBrush(QColor(0x8a5cf0));
    p.drawPath(SceneKit::smoothPath({{-300, 240}, {-300, 150}, {-100, 80}, {120, 140}, {300, 100}, {300, 240}}, true)
                   .intersected(inner));
    p.restore();
    // The wand and the sparkles lie inside the tile.
    wand(p, QPointF(560, 900), QPointF(820, 360), 56, QColor(0x1d1640), Qt::white, QColor(0xfff3b0));
    p.setBrush(Qt::white);
    p.drawPath(sparkle(QPointF(250, 230), 54));
    p.drawPath(sparkle(QPointF(880, 640), 34));
    p.drawPath(sparkle(QPointF(690, 220), 26));
}

// Builds the word, wand and two sparkles into one path on a 417 × 135 canvas, draws a blurred
// shadow of that path, then the path in white, and finally copies the whole at 85% opacity.
QImage BrandArt::watermark()
{
    const QSize size(417, 135);
    QImage art(size, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath word;
    const QFont face = Lettering::font(QStringLiteral("Dancing Script"), 100, QFont::Bold);
    word.addText(0, 0, face, QStringLiteral("Pixovera"));
    const QRectF box = word.boundingRect();
    // The word is scaled to fit 300 × 100 keeping its shape, the tighter side deciding; a 600 ×
    // 150 box gives factors 0.5 and 0.667, so 0.5 is used.
    const double scale = std::min(300.0 / box.width(), 100.0 / box.height());
    QTransform place;
    place.translate(16, 118);
    place.scale(scale, scale);
    // The steps act on points in reverse order: the box's bottom-left moves to the origin, is
    // scaled, then lands at (16, 118).
    place.translate(-box.left(), -box.bottom());
    word = place.map(word);
    QPainterPath wandShape;
    wandShape.addRoundedRect(QRectF(0, -6, 70, 12), 6, 6);
    QTransform tilt;
    // Translate then rotate turns the 70 × 12 wand about its left end at (322, 104), pointing up
    // to the right.
    tilt.translate(322, 104);
    tilt.rotate(-55);
    wandShape = tilt.map(wandShape);
    const QPainterPath star = sparkle(QPointF(372, 34), 24);
    const QPainterPath small = sparkle(QPointF(398, 78), 10);
    QPainterPath all = word;
    all.addPath(wandShape);
    all.addPath(star);
    all.addPath(small);
    // The soft shadow first, so the white reads on light pictures too.
    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        // The pen of width 4 thickens the shadow beyond the fill, and it is shifted 3 down before
        // a blur of 5.
        s.setPen(QPen(QColor(0, 0, 0, 150), 4));
        s.setBrush(QColor(0, 0, 0, 150));
        s.drawPath(all.translated(0, 3));
    }
    p.drawImage(0, 0, blurred(shadow, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(all);
    p.end();
    // The finished art is copied into a fresh image at 85% opacity so the white and its shadow
    // fade together, rather than the shadow showing through a faded white.
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter o(&out);
    o.setOpacity(0.85);
    o.drawImage(0, 0, art);
    return out;
}

QImage BrandArt::premiumBackground(QSize size, const QList<QImage> &art)
{
    // RGB32 has no alpha, and the gradient fill below covers every pixel.
    QImage image(size, QImage::Format_RGB32);
    const double w = size.width(), h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient night(QPointF(0, 0), QPointF(0, h));
    night.setColorAt(0, QColor(0x1a1045));
    night.setColorAt(0.45, QColor(0x0d0a26));
    night.setColorAt(1, QColor(0x050409));
    p.fillRect(image.rect(), night);
    // A tilted wall of pictures, fading into the dark.
    if (!art.isEmpty()) {
        p.save();
        // The wall is clipped to the top half, centred at 16% of the height and tilted 14 degrees.
        p.setClipRect(QRectF(0, 0, w, h * 0.5));
        p.translate(w / 2, h * 0.16);
        p.rotate(-14);
        // Tiles are 30% of the width with gaps of 10% of a tile; the 5 rows by 7 columns give 35
        // tiles, and the art repeats in turn when there are fewer pictures.
        const double tile = w * 0.3, gap = tile * 0.1;
        int index = 0;
        for (int row = -2; row <= 2; ++row)
            for (int column = -3; column <= 3; ++column) {
                // Odd rows shift by half a tile to stagger; in C++ row % 2 is −1 for row −1, so
                // that row shifts left while row 1 shifts right.
                const QRectF box(column * (tile + gap) + (row % 2) * tile / 2 - tile / 2, row * (tile + gap) - tile / 2, tile, tile);
                QPainterPath rounded;
                rounded.addRoundedRect(box, tile * 0.12, tile * 0.12);
                p.save();
                // IntersectClip keeps the half-height clip while adding each tile's rounded
                // outline.
                p.setClipPath(rounded, Qt::IntersectClip);
                p.setOpacity(0.55);
                p.drawImage(box, art[index++ % art.size()]);
                p.restore();
            }
        p.restore();
        QLinearGradient fade(QPointF(0, 0), QPointF(0, h * 0.5));
        fade.setColorAt(0, QColor(13, 10, 38, 60));
        fade.setColorAt(0.55, QColor(13, 10, 38, 200));
        fade.setColorAt(1, QColor(13, 10, 38, 255));
        // The fade runs 2 pixels past the clipped half, ending fully opaque over the wall's lower
        // edge.
        p.fillRect(QRectF(0, 0, w, h * 0.5 + 2), fade);
    }
    // Aurora glows.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    SceneKit::glow(p, QPointF(w * 0.15, h * 0.42), w * 0.8, QColor(90, 60, 230, 110));
    SceneKit::glow(p, QPointF(w * 0.9, h * 0.55), w * 0.7, QColor(220, 60, 170, 80));
    SceneKit::glow(p, QPointF(w * 0.5, h * 0.95), w * 0.9, QColor(40, 110, 240, 90));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Rng rng(777);
    for (int i = 0; i < 140; ++i) {
        const QPointF at(rng.range(0, w), rng.range(0, h));
        // Star sizes scale with the width against 1170, so at a width of 1170 the dots measure 1
        // to 4 pixels.
        const double r = rng.range(1, 4) * w / 1170;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40 + rng.below(140)));
        if (rng.chance(0.12))
            p.drawPath(sparkle(at, r * 4));
        else
            p.drawEllipse(at, r, r);
    }
    p.end();
    // grain works on the image itself, so it runs after the painter has ended.
    grain(image, 5, 778);
    return image;
}

QImage BrandArt::spiral()
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient ground(QPointF(512, 512), 720);
    ground.setColorAt(0, QColor(0x3a1d5c));
    ground.setColorAt(1, QColor(0x0c0a1e));
    p.fillRect(image.rect(), ground);
    Rng rng(909);
    const QPointF centre(512, 512);
    const QColor ring[] = {QColor(0xffe08a), QColor(0xffa94d), QColor(0xf0568c), QColor(0x8f5cf0), QColor(0x3f7ff0),
                           QColor(0x1f3a8a)};
    // Each of 9000 strokes starts at a random point and takes 5 steps of 8 units along the
    // spiral's direction.
    for (int i = 0; i < 9000; ++i) {
        QPointF at(rng.range(0, 1024), rng.range(0, 1024));
        const double r0 = QLineF(centre, at).length();
        QPainterPath stroke(at);
        for (int step = 0; step < 5; ++step) {
            const QPointF d = at - centre;
            // The +1 keeps the division defined at the centre.
            const double r = std::hypot(d.x(), d.y()) + 1;
            // Tangent of a logarithmic spiral: mostly around, a little inwards.
            const QPointF tangent(-d.y() / r - 0.28 * d.x() / r, d.x() / r - 0.28 * d.y() / r);
            at += tangent * 8.0;
            stroke.lineTo(at);
        }
        // The colour band grows by one every 120 units from the centre and is waved by a
        // three-lobed ripple of ±0.6, clamped to 0–5; a stroke starting 240 units out gets a band
        // between 1.4 and 2.6.
        const double band = std::clamp(r0 / 120.0 + std::sin(std::atan2(at.y() - 512, at.x() - 512) * 3 + r0 / 40.0) * 0.6, 0.0, 5.0);
        // After jitter of ±0.3, int truncates towards zero, so −0.3 still picks the first colour,
        // and min keeps the index within the six colours.
        QColor c = ring[std::min(5, int(band + rng.range(-0.3, 0.3)))];
        c = rng.chance(0.5) ? c.lighter(100 + rng.below(30)) : c.darker(100 + rng.below(20));
        c.setAlpha(220);
        p.setPen(QPen(c, rng.range(4, 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stroke);
    }
    SceneKit::glow(p, centre, 160, QColor(255, 240, 200, 200));
    p.end();
    grain(image, 6, 910);
    return image;
}
