/*
 * Paints a rainy neon street at night across 1024 × 1024 units, and supplies the scene's name,
 * palette and an emblem of a skyline in front of a sun in a 100-unit box. paint draws back to
 * front: sky, far skyline and lattice tower, wet street, both walls with their buildings and
 * signs, then rain. Alongside the main painter it fills a half-size glow layer, tracing the tower,
 * signs and reflections again with wider pens. At the end it blurs that layer and adds it on top,
 * which gives the neon its bloom.
 */
#include "CityScene.h"

#include "Filters.h"
#include "Rng.h"
#include "SceneKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

using namespace SceneKit;

namespace {

// The far end of the street and the bottom of the sky: facade's street line at depth 1 (930 − 330)
// lands exactly here, and the far skyline and tower legs stand on it.
constexpr double kStreet = 600; // where the street meets the far end
// Signs and building lamps index all six entries with rng.below(6); the far windows use
// rng.below(2), so they only ever take the first two.
const QRgb kNeon[] = {0xff2e97, 0x19e6ff, 0xffd23f, 0xb44bff, 0x3dff9e, 0xff6a3d};

// Maps a point on a street wall to picture coordinates in one-point perspective. As depth goes 0 →
// 1, x runs 0 → 440, the roof line drops from −20 to 420 and the street line rises from 930 to
// 600. Example: left wall, depth 0.5, height 0 gives (220, 765); the right wall mirrors x to (804,
// 765). Heights above 1, such as 1.2, reach past the roof line.
QPointF facade(bool left, double depth, double height)
{
    // depth 0 at the picture's edge, 1 at the far end; height 0 at the street, 1 at the roof line.
    const double x = 440 * depth;
    const double top = -20 + 440 * depth, bottom = 930 - 330 * depth;
    const QPointF point(x, bottom + (top - bottom) * height);
    return left ? point : QPointF(1024 - point.x(), point.y());
}

// Draws a vertical sign into both painters: a dark rounded box outlined in the neon colour, then a
// column of glyphs made of three random straight strokes each. The glow painter gets the same
// shapes with much wider pens, so the bloom spreads beyond them.
void sign(QPainter &p, QPainter &g, Rng &rng, QRectF box, QColor neon)
{
    // The outline grows with the sign's width but never drops below 2 px.
    p.setPen(QPen(neon, std::max(2.0, box.width() * 0.07)));
    p.setBrush(QColor(20, 8, 30, 230));
    p.drawRoundedRect(box, 4, 4);
    g.setPen(QPen(neon, box.width() * 0.3));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(box, 4, 4);
    const double unit = box.width() * 0.5;
    // Glyph cells are half the box width and step 1.3 cells apart, and the loop stops when a cell
    // would pass the bottom. Example: a box 46 × 250 gives a unit of 23, with the first glyph 13.8
    // below the top and then one every 29.9, eight glyphs in all.
    for (double y = box.top() + unit * 0.6; y + unit < box.bottom(); y += unit * 1.3) {
        const QRectF glyph(box.center().x() - unit / 2, y, unit, unit);
        QPen pen(lighter(neon, 0.5), std::max(1.5, unit * 0.14), Qt::SolidLine, Qt::SquareCap);
        p.setPen(pen);
        g.setPen(QPen(neon, unit * 0.5));
        for (int stroke = 0; stroke < 3; ++stroke) {
            // Each stroke crosses the whole cell, horizontally or vertically, at a random fraction
            // f of its size.
            const bool across = rng.chance(0.55);
            const double f = rng.range(0.1, 0.9);
            const QLineF line = across ? QLineF(glyph.left(), glyph.top() + f * unit, glyph.right(), glyph.top() + f * unit)
                                       : QLineF(glyph.left() + f * unit, glyph.top(), glyph.left() + f * unit, glyph.bottom());
            p.drawLine(line);
            g.drawLine(line);
        }
    }
}

} // namespace

QString CityScene::prefix() const { return QStringLiteral("tokyo"); }
QString CityScene::title() const { return QStringLiteral("NEO TOKYO"); }

Scene::Palette CityScene::palette() const
{
    return {QColor(0xff2e97), QColor(0x19e6ff), QColor(0x120726), QColor(0xffd6f0)};
}

QPainterPath CityScene::emblem() const
{
    QPainterPath skyline;
    skyline.setFillRule(Qt::WindingFill);
    for (const QRectF &block : {QRectF(4, 58, 14, 34), QRectF(16, 44, 12, 48), QRectF(66, 50, 12, 42), QRectF(76, 36, 14, 56),
                                QRectF(88, 62, 10, 30), QRectF(26, 64, 16, 28), QRectF(58, 60, 10, 32)})
        skyline.addRect(block);
    skyline.addPolygon(QPolygonF{QPointF(50, 6), QPointF(58, 92), QPointF(42, 92), QPointF(50, 6)});
    skyline.addRect(QRectF(43, 40, 14, 4));
    skyline.addRect(QRectF(40, 66, 20, 4));
    skyline = skyline.simplified();
    QPainterPath sun;
    sun.addEllipse(QPointF(50, 48), 30, 30);
    QPainterPathStroker gap;
    gap.setWidth(8);
    QPainterPath path = sun.subtracted(skyline.united(gap.createStroke(skyline)));
    path.addPath(skyline);
    path.addRect(QRectF(0, 92, 100, 6));
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

void CityScene::paint(QPainter &p, bool pastel) const
{
    // A constant seed, so the street's layout does not depend on the subject; both the pastel and
    // the dark branch make the same rng calls.
    Rng rng(3303);
    // Half-size glow layer scaled by 0.5: it takes the same 1024-unit coordinates as p. It is
    // stretched back over the full 1024 square when it is added at the end.
    QImage glowLayer(512, 512, QImage::Format_ARGB32_Premultiplied);
    glowLayer.fill(Qt::transparent);
    QPainter g(&glowLayer);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(0.5, 0.5);

    if (pastel)
        pastelSky(p, kStreet, 33);
    else
        verticalGradient(p, QRectF(0, 0, 1024, kStreet),
                         {{0, QColor(0x07021a)}, {0.45, QColor(0x2a0a4a)}, {0.8, QColor(0x7a1f6e)}, {1, QColor(0xff6b8e)}});

    // The far skyline, its windows and the lattice tower.
    p.setPen(Qt::NoPen);
    const QColor far = pastel ? QColor(0x9a8cc8) : QColor(0x1c0f3a);
    // Far blocks are placed left to right from x 300 to 740 with random gaps. Each block has one
    // candidate window per 14 px of its height, and each candidate is lit with probability 0.35.
    for (double x = 300; x < 740; x += rng.range(18, 36)) {
        const double h = rng.range(80, 260), w = rng.range(22, 46);
        p.setBrush(far);
        p.drawRect(QRectF(x, kStreet - h, w, h));
        for (int i = 0; i < int(h / 14); ++i)
            if (rng.chance(0.35)) {
                p.setBrush(QColor(kNeon[rng.below(2)]).lighter(130));
                p.drawRect(QRectF(x + rng.range(3, w - 6), kStreet - h + 6 + i * 14, 3, 4));
            }
    }
    const QColor tower(0xff6a3d);
    p.setPen(QPen(tower, 3));
    g.setPen(QPen(tower, 10));
    for (const QLineF &line : {QLineF(600, kStreet, 640, 210), QLineF(680, kStreet, 640, 210), QLineF(640, 210, 640, 150),
                               QLineF(606, 500, 674, 500), QLineF(616, 420, 664, 420), QLineF(626, 330, 654, 330)}) {
        p.drawLine(line);
        g.drawLine(line);
    }
    // Tower bracing: the half-width shrinks linearly from 40 at the street to 0 at y 210, where
    // the legs meet. It gives 40 at y 600 and about 3.1 at y 240, the last rung.
    for (double y = kStreet; y > 230; y -= 30) {
        const double half = 40 * (y - 210) / (kStreet - 210);
        p.drawLine(QPointF(640 - half, y), QPointF(640 + half * 0.8, y - 30));
    }

    // Street: wet and dark, throwing back the lights.
    QPolygonF street{facade(true, 0, 0), facade(true, 1, 0), facade(false, 1, 0), facade(false, 0, 0), QPointF(1024, 1030),
                     QPointF(0, 1030)};
    p.setPen(Qt::NoPen);
    QLinearGradient wet(QPointF(0, kStreet), QPointF(0, 1024));
    wet.setColorAt(0, pastel ? QColor(0x8c7fb0) : QColor(0x3a1540));
    wet.setColorAt(1, pastel ? QColor(0x4a4270) : QColor(0x0b0614));
    p.setBrush(wet);
    p.drawPolygon(street);
    p.setPen(QPen(QColor(255, 255, 255, 120), 4));
    // Centre dashes: d grows geometrically (0.05, 0.08, 0.128, … 0.839), giving seven dashes that
    // crowd toward the far end. y reduces to 930 − 330 d, facade's street line at that depth.
    for (double d = 0.05; d < 1; d *= 1.6) {
        const double y = 930 - 330 * (1 - (1 - d)), x0 = 512 - 6 * (1 - d) * 8, len = 40 * (1 - d);
        p.drawLine(QPointF(x0 + 20, y), QPointF(x0 + 20, y + len));
    }

    // Both sides: towers leaning into the street, with lit windows and signs.
    for (const bool left : {true, false}) {
        // The wall reaches height 1.2 at the near edge but only 1 at the far end, so its near top
        // lies far above the picture.
        QPolygonF wall{facade(left, 0, 1.2), facade(left, 1, 1), facade(left, 1, 0), facade(left, 0, 0)};
        QLinearGradient shade(facade(left, 0, 0.5), facade(left, 1, 0.5));
        shade.setColorAt(0, pastel ? QColor(0x6f5f9a) : QColor(0x0e0820));
        shade.setColorAt(1, pastel ? QColor(0xb3a6d8) : QColor(0x2e1a52));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPolygon(wall);
        // Separate buildings along the street, each with its own rows of windows.
        for (double d = 0; d < 0.96;) {
            const double next = std::min(0.97, d + rng.range(0.12, 0.2) * (1.15 - d));
            const QColor tone = pastel ? QColor::fromHsv(255 + rng.below(25), 50 + rng.below(40), 150 + rng.below(60))
                                       : QColor::fromHsv(260 + rng.below(25), 120 + rng.below(60), 30 + rng.below(30));
            p.setBrush(tone);
            p.drawPolygon(QPolygonF{facade(left, d, 1.2), facade(left, next, 1.2), facade(left, next, 0), facade(left, d, 0)});
            p.setPen(QPen(pastel ? QColor(0x5a4a86) : QColor(0x05020c), 3));
            p.drawLine(facade(left, next, 0), facade(left, next, 1.2));
            p.setPen(Qt::NoPen);
            // At least two window columns, otherwise one per 0.03 of depth; a building from 0.1 to
            // 0.2 gets int(3.33) = 3.
            const int columns = std::max(2, int((next - d) / 0.03));
            // One lamp colour per building: warm white with probability 0.7, otherwise a lightened
            // neon.
            const QColor lamp = rng.chance(0.7) ? QColor(255, 210, 140) : QColor(kNeon[rng.below(6)]).lighter(130);
            for (double h = 0.08; h < 1.12; h += 0.055) {
                for (int c = 0; c < columns; ++c) {
                    if (!rng.chance(0.42))
                        continue;
                    // Each window starts a quarter of the way into its column and is half a column
                    // wide. normalized() is needed because on the right wall b lies left of a and
                    // above it.
                    const double dd = d + (next - d) * (c + 0.25) / columns;
                    const QPointF a = facade(left, dd, h), b = facade(left, dd + (next - d) * 0.5 / columns, h + 0.03);
                    p.setBrush(lamp);
                    p.drawRect(QRectF(a, b).normalized());
                }
            }
            d = next;
        }
        for (double d = 0.08; d < 0.9; d += rng.range(0.13, 0.2)) {
            const QPointF foot = facade(left, d, rng.range(0.25, 0.45));
            // Signs shrink with depth, from 1 at the near edge toward 0.2 at the far end; d 0.5
            // gives 0.6.
            const double scale = 1 - d * 0.8;
            QRectF box(0, 0, 46 * scale, rng.range(200, 300) * scale);
            // Anchored at a random height on the wall and set 6 scaled px out into the street. On
            // the right wall it shifts 52 px left, so the 46-wide box ends 6 px short of the wall.
            box.moveBottomLeft(foot + QPointF(left ? 6 * scale : -52 * scale, 0));
            const QColor neon(kNeon[rng.below(6)]);
            sign(p, g, rng, box, neon);
            // Its reflection on the wet street.
            const double floor = facade(left, d, 0).y() + 6;
            QLinearGradient smear(QPointF(0, floor), QPointF(0, floor + box.height() * 0.9));
            QColor c = neon;
            c.setAlpha(120);
            smear.setColorAt(0, c);
            c.setAlpha(0);
            smear.setColorAt(1, c);
            p.setPen(Qt::NoPen);
            p.setBrush(smear);
            const QRectF strip(box.left(), floor, box.width(), box.height() * 0.9);
            p.drawRect(strip);
            g.setPen(Qt::NoPen);
            g.setBrush(smear);
            g.drawRect(strip);
        }
    }

    // Rain.
    for (int i = 0; i < 380; ++i) {
        // Drops start up to x 1060 and from y −40, so the slanted streaks (−9, +34) also cover the
        // right and top edges.
        const QPointF at(rng.range(0, 1060), rng.range(-40, 1024));
        p.setPen(QPen(QColor(200, 220, 255, 40 + rng.below(50)), 1.5));
        p.drawLine(at, at + QPointF(-9, 34));
    }

    // The glow painter is ended before its image is read for blurring.
    g.end();
    const QImage bloom = Filters::blurred(glowLayer, 14);
    p.save();
    // Plus adds the blurred glow to the colours beneath it, so it can only brighten the picture.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.drawImage(QRectF(0, 0, 1024, 1024), bloom);
    p.restore();
}
