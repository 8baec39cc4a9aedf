/*
 * Paints a tall ship heeling in a storm, in a dark or a pastel version, and supplies the scene's
 * prefix, title, palette and 100 × 100 emblem. Rng and Noise are seeded with constants, and one
 * Rng is passed by reference through sky, waves and spray, so adding or removing any random draw
 * shifts the numbers every later draw receives. Layers go back to front: sky, two far waves, the
 * ship, spray, then two near waves that overlap the hull.
 */
#include "ShipScene.h"

#include "Noise.h"
#include "Rng.h"
#include "SceneKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

using namespace SceneKit;

namespace {

// |sin| raised to 0.75 climbs fast away from zero, so `crest` is near 1 only in a narrow band and
// near −1 over most of the period; the result spans −height to height, e.g. height 60 gives up to
// 45 from the main term plus 15 from the ripple.
double swell(double x, double phase, double height)
{
    // Sharp crests and broad troughs, as in a gale.
    const double crest = 1.0 - 2.0 * std::pow(std::abs(std::sin(x / 170.0 + phase)), 0.75);
    return height * (0.75 * crest + 0.25 * std::sin(x / 61.0 + phase * 2.3));
}

void wave(QPainter &p, Rng &rng, double base, double height, double phase, QColor body, QColor crest, bool front)
{
    QPainterPath water;
    // The surface is sampled every 4 px from −20 to 1044 and closed down at y 1040, past every
    // canvas edge, so no sliver of the layer behind shows through.
    water.moveTo(-20, 1040);
    for (double x = -20; x <= 1044; x += 4)
        water.lineTo(x, base - swell(x, phase, height));
    water.lineTo(1044, 1040);
    water.closeSubpath();
    QLinearGradient shade(QPointF(0, base - height), QPointF(0, base + 300));
    shade.setColorAt(0, lighter(body, 0.25));
    shade.setColorAt(0.25, body);
    shade.setColorAt(1, darker(body, 0.55));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(water);
    // Streaks of foam along the face, following the water's slope.
    for (int i = 0; i < (front ? 260 : 140); ++i) {
        const double x = rng.range(-20, 1044);
        const double y = base - swell(x, phase, height) + rng.range(8, 160);
        // Surface y is base minus swell, so this is the change in y over the 30 px the streak
        // spans, tilting each streak with the local slope.
        const double dy = (swell(x + 30, phase, height) - swell(x, phase, height)) * -1;
        QColor c = crest;
        c.setAlpha(35 + rng.below(70));
        p.setPen(QPen(c, rng.range(1.5, 3.5), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + 30, y + dy));
    }
    // White water breaking on the crests.
    p.setPen(Qt::NoPen);
    for (double x = -20; x <= 1044; x += 3) {
        const double y = base - swell(x, phase, height);
        // Uses only the main sine, so it is 1 exactly where `crest` peaks; the cut at 0.55 keeps
        // points with |sin| ≤ 0.45, and blob radius and downward scatter shrink toward that edge.
        const double peak = 1.0 - std::abs(std::sin(x / 170.0 + phase));
        if (peak < 0.55)
            continue;
        for (int k = 0; k < (front ? 3 : 2); ++k) {
            QColor c = crest;
            c.setAlpha(110 + rng.below(140));
            p.setBrush(c);
            const double r = rng.range(2, front ? 9 : 6) * peak;
            p.drawEllipse(QPointF(x + rng.range(-4, 4), y + rng.range(-6, 14) * peak), r, r * 0.8);
        }
    }
}

} // namespace

QString ShipScene::prefix() const { return QStringLiteral("shipsea"); }
QString ShipScene::title() const { return QStringLiteral("THE TEMPEST"); }

Scene::Palette ShipScene::palette() const
{
    return {QColor(0x1f6f78), QColor(0xe9dcc0), QColor(0x0b1f28), QColor(0xdfeef0)};
}

QPainterPath ShipScene::emblem() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF{QPointF(14, 62), QPointF(88, 62), QPointF(76, 76), QPointF(24, 76), QPointF(14, 62)});
    path.addRect(QRectF(48, 10, 3, 54));
    path.addPath(smoothPath({{30, 20}, {46, 18}, {46, 56}, {26, 56}, {34, 38}}, true));
    path.addPath(smoothPath({{54, 14}, {74, 18}, {70, 36}, {78, 56}, {54, 56}}, true));
    path.addPolygon(QPolygonF{QPointF(51, 8), QPointF(64, 11), QPointF(51, 14)});
    // WindingFill plus simplified() merges the overlapping hull, mast, sails and pennant into one
    // outline; the sea is added afterwards and stays a separate subpath.
    path = path.simplified();
    QPainterPath sea;
    sea.moveTo(0, 84);
    for (int i = 0; i < 5; ++i)
        sea.cubicTo(i * 20 + 6, 74, i * 20 + 14, 92, i * 20 + 20, 82);
    sea.lineTo(100, 98);
    sea.lineTo(0, 98);
    sea.closeSubpath();
    path.addPath(sea);
    return path;
}

void ShipScene::paint(QPainter &p, bool pastel) const
{
    Rng rng(5505);
    const Noise noise(55);
    // The storm: heavy clouds with a tear of light.
    if (pastel) {
        pastelSky(p, 640, 56);
    } else {
        verticalGradient(p, QRectF(0, 0, 1024, 720), {{0, QColor(0x141c24)}, {0.5, QColor(0x34444f)}, {1, QColor(0x7d8a8a)}});
        for (int i = 0; i < 70; ++i) {
            const QPointF at(rng.range(-100, 1124), rng.range(-60, 420));
            const double n = noise.fractal(at.x() / 200, at.y() / 200, 3);
            // Noise above 0.5 picks the lighter cloud tone; either tone is drawn at alpha 150 over
            // a dark translucent underside.
            const QColor c = n > 0.5 ? QColor(0x56646e) : QColor(0x1b242c);
            cloud(p, at, rng.range(200, 420), rng.next(), QColor(c.red(), c.green(), c.blue(), 150),
                  QColor(12, 16, 22, 170));
        }
        glow(p, QPointF(760, 470), 260, QColor(230, 240, 230, 130));
        // Lightning.
        QPainterPath bolt(QPointF(300, -10));
        QPointF at(300, -10);
        for (int i = 0; i < 9; ++i) {
            // Each of the 9 steps drops 40–60 px and drifts −40 to 30 px sideways, so the bolt
            // ends 360–540 px below its start, leaning left on average.
            at += QPointF(rng.range(-40, 30), rng.range(40, 60));
            bolt.lineTo(at);
        }
        glow(p, at - QPointF(0, 200), 200, QColor(200, 220, 255, 80));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 225, 255, 120), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(bolt);
        p.setPen(QPen(QColor(250, 252, 255), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(bolt);
    }

    const QColor sea = pastel ? QColor(0x3f9fb0) : QColor(0x1a4f58);
    const QColor foam = pastel ? QColor(0xffffff) : QColor(0xe6f2f0);
    wave(p, rng, 610, 26, 0.3, darker(sea, 0.2), foam, false);
    wave(p, rng, 680, 60, 1.7, darker(sea, 0.08), foam, false);

    // The ship, heeling on the crest.
    p.save();
    p.translate(560, 640);
    // From here until restore(), coordinates are relative to (560, 640) and tilted 11°
    // counterclockwise on screen.
    p.rotate(-11);
    QPainterPath hull;
    hull.moveTo(-230, -40);
    hull.lineTo(220, -50);
    hull.cubicTo(250, -50, 240, -10, 200, 40);
    hull.lineTo(-180, 50);
    hull.cubicTo(-220, 30, -240, 0, -230, -40);
    QLinearGradient wood(QPointF(0, -50), QPointF(0, 50));
    wood.setColorAt(0, QColor(0x6b3d22));
    wood.setColorAt(1, QColor(0x2a160c));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawPath(hull);
    p.setPen(QPen(QColor(0xd4a24a), 4));
    p.drawLine(QPointF(-226, -26), QPointF(230, -34));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a0e08));
    for (int i = 0; i < 7; ++i)
        p.drawRect(QRectF(-170 + i * 52, -16, 14, 10));
    // Masts, rigging and full sails.
    const double masts[] = {-120, 10, 130};
    p.setPen(QPen(QColor(0x3b2416), 7));
    for (double x : masts)
        p.drawLine(QPointF(x, -40), QPointF(x, -420 + std::abs(x) * 0.4));
    p.setPen(QPen(QColor(30, 20, 14, 170), 1.5));
    p.drawLine(QPointF(-230, -40), QPointF(-120, -380));
    p.drawLine(QPointF(240, -48), QPointF(130, -360));
    p.drawLine(QPointF(260, -60), QPointF(330, -80));
    for (double x : masts) {
        const double top = -400 + std::abs(x) * 0.4;
        for (int k = 0; k < 3; ++k) {
            // Sails start 40 below the mast top, are 95 tall, 110 apart and widen downwards (half
            // widths 60, 74, 88); on the middle mast they run from −376 down to −61, just above
            // the deck.
            const double y0 = top + 20 + k * 110, y1 = y0 + 95, half = 60 + k * 14;
            QPainterPath sail;
            sail.moveTo(x - half, y0);
            sail.lineTo(x + half, y0);
            sail.cubicTo(x + half + 26, y0 + 40, x + half + 20, y1 - 20, x + half - 6, y1);
            sail.lineTo(x - half + 6, y1);
            sail.cubicTo(x - half + 30, y1 - 30, x - half + 26, y0 + 30, x - half, y0);
            QLinearGradient cloth(QPointF(x - half, 0), QPointF(x + half + 26, 0));
            cloth.setColorAt(0, pastel ? QColor(0xfffaf0) : QColor(0xefe4c8));
            cloth.setColorAt(1, pastel ? QColor(0xdcd0bc) : QColor(0x9f957e));
            p.setPen(QPen(QColor(90, 80, 60, 120), 1.5));
            p.setBrush(cloth);
            p.drawPath(sail);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb3261e));
    // The pennant's inner edge starts at (10, −416), the middle mast's top.
    p.drawPolygon(QPolygonF{QPointF(10, -416), QPointF(70, -406), QPointF(10, -396)});
    p.restore();

    // Spray against the bow and the front wave.
    for (int i = 0; i < 260; ++i) {
        const double a = rng.range(-2.8, -0.4), r = rng.range(10, 140);
        // Angles from −2.8 to −0.4 rad have negative sines, so the spray fans upward from (330,
        // 690), 1.4 times wider than tall.
        const QPointF at = QPointF(330, 690) + QPointF(std::cos(a) * r * 1.4, std::sin(a) * r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60 + rng.below(150)));
        p.drawEllipse(at, rng.range(1.5, 5), rng.range(1.5, 5));
    }
    wave(p, rng, 760, 60, 2.6, sea, foam, false);
    // Only the nearest wave is drawn with front set, for denser streaks and larger white water.
    wave(p, rng, 900, 110, 3.3, lighter(sea, 0.06), foam, true);
}
