/*
 * Paints a swirling night sky over hills, a village and a cypress, in a dark or pastel version,
 * and supplies the scene's prefix, title, palette and emblem. Sky, hills and fields are filled
 * with short strokes that follow a flow field of rightward drift plus three eddies, the largest
 * centred where the pale spiral rings are drawn. One constant-seeded Rng feeds every random choice
 * in draw order; the pastel sky draws 2600 strokes instead of 3200, so every later element gets
 * different numbers than in the dark version.
 */
#include "StarryScene.h"

#include "Noise.h"
#include "Rng.h"
#include "SceneKit.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

using namespace SceneKit;

namespace {

// The wind of the sky: a drift to the right with two great eddies.
QPointF flow(QPointF at)
{
    QPointF v(1.0, 0.25 * std::sin(at.x() / 110.0 + at.y() / 90.0));
    const struct { QPointF centre; double strength, reach; } eddies[] = {
        {{480, 300}, 2.6, 170}, {{250, 190}, 1.6, 110}, {{760, 420}, 1.2, 120}};
    for (const auto &eddy : eddies) {
        const QPointF d = at - eddy.centre;
        const double r = std::hypot(d.x(), d.y()) + 1;
        const double k = eddy.strength * std::exp(-r / eddy.reach);
        // (−d.y, d.x)/r is a unit vector at right angles to the line from the centre, so each eddy
        // adds a turn of strength·e^(−r/reach); at (650, 300), 170 px right of the main eddy, k ≈
        // 0.95 and the push points down, so that eddy turns clockwise on screen; the +1 in r
        // avoids dividing by zero at a centre.
        v += QPointF(-d.y() / r, d.x() / r) * k;
    }
    const double len = std::hypot(v.x(), v.y());
    // Only the direction is kept, so strokes advance a fixed 7 px per step whatever the eddy
    // strength.
    return v / len;
}

void swirlStrokes(QPainter &p, Rng &rng, const QRectF &area, int count, const QList<QColor> &colours, double width)
{
    for (int i = 0; i < count; ++i) {
        QPointF at(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        QPainterPath stroke(at);
        // Each stroke is a five-step polyline about 35 px long; every stroke takes four numbers
        // from `rng` (two for the start, one for colour, one for width).
        for (int step = 0; step < 5; ++step) {
            at += flow(at) * 7.0;
            stroke.lineTo(at);
        }
        p.setPen(QPen(colours[rng.below(int(colours.size()))], width * rng.range(0.7, 1.3), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(stroke);
    }
}

void star(QPainter &p, QPointF at, double size, bool pastel)
{
    glow(p, at, size * 2.6, pastel ? QColor(255, 250, 220, 170) : QColor(250, 230, 140, 170));
    p.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        p.setPen(QPen(ring % 2 ? QColor(246, 226, 120, 190) : QColor(255, 255, 230, 160), size * 0.22));
        // Ring n has radius 0.6·n·size and covers 270° starting at 40·n degrees, so the three gaps
        // fall at different angles; QPainter takes angles in sixteenths of a degree.
        p.drawArc(QRectF(at.x() - size * ring * 0.6, at.y() - size * ring * 0.6, size * ring * 1.2, size * ring * 1.2),
                  ring * 40 * 16, 270 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 225));
    p.drawEllipse(at, size * 0.35, size * 0.35);
}

} // namespace

QString StarryScene::prefix() const { return QStringLiteral("vangogh"); }
QString StarryScene::title() const { return QStringLiteral("STARRY NIGHT"); }

Scene::Palette StarryScene::palette() const
{
    return {QColor(0xf2c443), QColor(0x2f5fb3), QColor(0x0c1a45), QColor(0xdce8f7)};
}

QPainterPath StarryScene::emblem() const
{
    QPainterPath moon;
    moon.addEllipse(QPointF(74, 24), 16, 16);
    QPainterPath bite;
    bite.addEllipse(QPointF(66, 18), 14, 14);
    // Removing the disc offset up and left leaves a crescent that opens toward the upper left.
    QPainterPath path = moon.subtracted(bite);
    QPainterPath spiral;
    for (int i = 0; i <= 60; ++i) {
        // 61 points 0.2 rad apart, about 1.9 turns, with the radius growing from 2 to 23.6.
        const double a = i * 0.2, r = 2 + i * 0.36;
        const QPointF point(34 + r * std::cos(a), 36 + r * std::sin(a));
        i == 0 ? spiral.moveTo(point) : spiral.lineTo(point);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(5);
    stroker.setCapStyle(Qt::RoundCap);
    // A bare spiral line has no area to fill, so it is turned into a 5-unit-wide outline first.
    path.addPath(stroker.createStroke(spiral));
    path.addPath(smoothPath({{8, 96}, {14, 60}, {20, 34}, {24, 52}, {30, 96}}, false));
    path.addPath(smoothPath({{0, 96}, {0, 80}, {40, 72}, {70, 78}, {100, 70}, {100, 96}}, true));
    path.setFillRule(Qt::WindingFill);
    // Winding fill and simplified() merge the crescent, spiral band, cypress and hill into one
    // outline.
    return path.simplified();
}

void StarryScene::paint(QPainter &p, bool pastel) const
{
    Rng rng(2202);
    if (pastel) {
        verticalGradient(p, QRectF(0, 0, 1024, 700),
                         {{0, QColor(0x4a64b8)}, {0.5, QColor(0x8fa6e0)}, {1, QColor(0xf2cfe0)}});
        swirlStrokes(p, rng, QRectF(-40, -20, 1100, 680), 2600,
                     {QColor(0x7f9be0), QColor(0xaabcf0), QColor(0xd9e2fb), QColor(0xf6e7f2), QColor(0x5d79c9)}, 9);
    } else {
        verticalGradient(p, QRectF(0, 0, 1024, 700), {{0, QColor(0x0a1a4f)}, {0.6, QColor(0x23479a)}, {1, QColor(0x4f79c0)}});
        swirlStrokes(p, rng, QRectF(-40, -20, 1100, 680), 3200,
                     {QColor(0x1d3a8a), QColor(0x3560b5), QColor(0x6e9ad8), QColor(0xb9d2ef), QColor(0x2b4d9f),
                      QColor(0x8ab0d6)},
                     8);
    }
    // The great eddy picked out in pale strokes.
    for (int ring = 0; ring < 14; ++ring) {
        QPainterPath swirl;
        const double r0 = 30 + ring * 11;
        // Each of the 14 arcs starts 11 px further out and 0.7 rad further round, grows 56 px in
        // radius over its 5.6 rad, and is squashed 1.25 wide and 0.8 tall around (480, 300), the
        // flow field's main eddy.
        for (int i = 0; i <= 40; ++i) {
            const double a = i * 0.14 + ring * 0.7;
            const QPointF point(480 + (r0 + i * 1.4) * std::cos(a) * 1.25, 300 + (r0 + i * 1.4) * std::sin(a) * 0.8);
            i == 0 ? swirl.moveTo(point) : swirl.lineTo(point);
        }
        // Every third ring (0, 3, 6, 9, 12) is pale.
        p.setPen(QPen(ring % 3 == 0 ? QColor(230, 236, 250, 200) : QColor(140, 176, 228, 190), 7, Qt::SolidLine,
                      Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(swirl);
    }
    for (const auto &[at, size] : {std::pair{QPointF(120, 110), 26.0}, {QPointF(330, 80), 22.0}, {QPointF(620, 140), 30.0},
                                   {QPointF(700, 330), 24.0}, {QPointF(170, 330), 20.0}, {QPointF(960, 360), 22.0},
                                   {QPointF(530, 470), 16.0}})
        star(p, at, size, pastel);
    // The moon.
    glow(p, QPointF(860, 150), 170, QColor(250, 220, 110, 190));
    p.setPen(Qt::NoPen);
    QPainterPath moon, bite;
    // The moon repeats the emblem's crescent: a disc with an offset disc removed.
    moon.addEllipse(QPointF(860, 150), 62, 62);
    bite.addEllipse(QPointF(828, 126), 54, 54);
    p.setBrush(QColor(0xf6cf45));
    p.drawPath(moon.subtracted(bite));

    // Hills and the sleeping village.
    const QColor hill = pastel ? QColor(0x6b8fc4) : QColor(0x1d3563);
    p.setBrush(hill);
    p.drawPath(smoothPath({{-20, 1030}, {-20, 640}, {200, 600}, {420, 640}, {650, 590}, {880, 630}, {1040, 610}, {1040, 1030}},
                          true));
    swirlStrokes(p, rng, QRectF(0, 630, 1024, 120), 500,
                 {darker(hill, 0.2), lighter(hill, 0.15), pastel ? QColor(0x86a7d6) : QColor(0x2c4a7a)}, 6);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 22; ++i) {
        // 22 houses at 32 px spacing from x 300, each jittered, with a roof 16 px high that
        // overhangs 3 px on each side.
        const double x = 300 + i * 32 + rng.range(-6, 6), y = 740 + rng.range(-10, 30), w = rng.range(26, 40);
        const double h = rng.range(20, 30);
        p.setBrush(pastel ? QColor(0x5c6fa8) : QColor(0x2a3354));
        p.drawRect(QRectF(x, y, w, h));
        p.setBrush(pastel ? QColor(0x40508a) : QColor(0x3a3141));
        QPolygonF roof{QPointF(x - 3, y), QPointF(x + w / 2, y - 16), QPointF(x + w + 3, y)};
        p.drawPolygon(roof);
        p.setBrush(QColor(0xf7d254));
        // About 70% of the houses get a lit window.
        if (rng.chance(0.7))
            p.drawRect(QRectF(x + w * 0.3, y + h * 0.35, 6, 6));
    }
    p.setBrush(pastel ? QColor(0x40508a) : QColor(0x22284a));
    p.drawPolygon(QPolygonF{QPointF(590, 760), QPointF(604, 610), QPointF(618, 760)});
    p.drawRect(QRectF(580, 720, 60, 50));
    // Fields in front.
    p.setBrush(pastel ? QColor(0x5f8f7a) : QColor(0x17303a));
    p.drawPath(smoothPath({{-20, 1030}, {-20, 820}, {300, 790}, {640, 830}, {1040, 800}, {1040, 1030}}, true));
    swirlStrokes(p, rng, QRectF(0, 820, 1024, 210), 700,
                 {pastel ? QColor(0x78a88a) : QColor(0x24485a), pastel ? QColor(0x9bc49a) : QColor(0x3e6050),
                  pastel ? QColor(0x4f7d6c) : QColor(0x13253a)},
                 7);

    // The cypress, a dark flame rising into the sky.
    QPainterPath cypress = smoothPath({{70, 1030}, {60, 900}, {100, 780}, {80, 640}, {130, 520}, {120, 400}, {165, 300},
                                       {160, 200}, {205, 90}, {215, 190}, {250, 280}, {236, 380}, {285, 500},
                                       {268, 620}, {320, 760}, {300, 880}, {330, 1030}},
                                      true);
    p.setBrush(pastel ? QColor(0x35604a) : QColor(0x14241a));
    p.drawPath(cypress);
    p.save();
    // The clip keeps the 700 foliage strokes, scattered over the cypress's bounding area, inside
    // its outline; restore() removes the clip.
    p.setClipPath(cypress);
    for (int i = 0; i < 700; ++i) {
        const QPointF at(rng.range(60, 320), rng.range(110, 1030));
        const double sway = std::sin(at.y() / 60.0) * 10;
        QPainterPath s(at);
        s.cubicTo(at + QPointF(sway, -12), at + QPointF(-sway, -26), at + QPointF(sway * 0.5, -40));
        const QColor c = pastel ? (rng.chance(0.5) ? QColor(0x4e8a5c) : QColor(0x2e5c45))
                                : (rng.chance(0.4) ? QColor(0x2c4a2a) : (rng.chance(0.5) ? QColor(0x3e5a2a) : QColor(0x0b150f)));
        p.setPen(QPen(c, rng.range(4, 8), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(s);
    }
    p.restore();
}
