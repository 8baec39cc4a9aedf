/*
 * Defines the garden scene: a bluebird flying over flower beds. It supplies name strings, a
 * four-colour palette, a small emblem path, and paint, which draws the 1024 × 1024 picture far to
 * near. paint seeds its Rng with a constant, so the picture is the same on every call. The pastel
 * branch skips the random bokeh and foliage, which leaves the stream at a different point when the
 * beds start. As a result, flower placement differs between the pastel and normal pictures.
 */
#include "GardenScene.h"

#include "Rng.h"
#include "SceneKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

using namespace SceneKit;

namespace {

void flower(QPainter &p, Rng &rng, QPointF at, double size, QColor petal, QColor heart)
{
    // The stem goes down from the flower's centre, 6 × size long and leaning by up to 0.3 × size,
    // and is drawn first so the petals cover its top.
    p.setPen(QPen(QColor(0x3f7a34), std::max(2.0, size * 0.08), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at, at + QPointF(rng.range(-size, size) * 0.3, size * 6));
    p.setPen(Qt::NoPen);
    const int petals = 5 + rng.below(4);
    const double turn = rng.range(0, 360);
    for (int i = 0; i < petals; ++i) {
        p.save();
        p.translate(at);
        // Petals are spaced evenly around a random starting angle. save/restore keeps each
        // rotation from piling onto the next.
        p.rotate(turn + i * 360.0 / petals);
        QRadialGradient shade(QPointF(size * 0.55, 0), size * 0.7);
        shade.setColorAt(0, lighter(petal, 0.35));
        shade.setColorAt(1, petal);
        p.setBrush(shade);
        // Centred 0.55 × size out with a 0.55 × size half-width, so each petal's inner tip touches
        // the centre. The heart disc then covers the petal bases.
        p.drawEllipse(QPointF(size * 0.55, 0), size * 0.55, size * 0.28);
        p.restore();
    }
    p.setBrush(heart);
    p.drawEllipse(at, size * 0.26, size * 0.26);
}

void tulip(QPainter &p, QPointF at, double size, QColor colour)
{
    p.setPen(QPen(QColor(0x3f7a34), size * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at, at + QPointF(0, size * 5));
    p.setPen(Qt::NoPen);
    QLinearGradient shade(at + QPointF(-size, 0), at + QPointF(size, 0));
    shade.setColorAt(0, lighter(colour, 0.3));
    shade.setColorAt(1, darker(colour, 0.25));
    p.setBrush(shade);
    QPainterPath cup;
    // Three points along the top form the cup's zigzag rim. The two cubics then round the sides
    // down to the base at `at`.
    cup.moveTo(at + QPointF(-size * 0.6, -size * 0.9));
    cup.lineTo(at + QPointF(-size * 0.2, -size * 0.5));
    cup.lineTo(at + QPointF(0, -size * 1.0));
    cup.lineTo(at + QPointF(size * 0.2, -size * 0.5));
    cup.lineTo(at + QPointF(size * 0.6, -size * 0.9));
    cup.cubicTo(at + QPointF(size * 0.7, 0), at + QPointF(size * 0.3, size * 0.3), at);
    cup.cubicTo(at + QPointF(-size * 0.3, size * 0.3), at + QPointF(-size * 0.7, 0), at + QPointF(-size * 0.6, -size * 0.9));
    p.drawPath(cup);
}

} // namespace

QString GardenScene::prefix() const { return QStringLiteral("birdgarden"); }
QString GardenScene::title() const { return QStringLiteral("BLOOM"); }

Scene::Palette GardenScene::palette() const
{
    return {QColor(0x2f7fd8), QColor(0xf06a8a), QColor(0x1f4a2a), QColor(0xf3f7e6)};
}

QPainterPath GardenScene::emblem() const
{
    QPainterPath bird;
    // Winding fill makes overlapping parts merge. simplified then turns them into one outline, so
    // the subtracted eye becomes a hole instead of a region toggled by even-odd overlaps.
    bird.setFillRule(Qt::WindingFill);
    bird.addEllipse(QRectF(34, 36, 36, 20));
    bird.addEllipse(QRectF(62, 30, 16, 16));
    bird.addPolygon(QPolygonF{QPointF(76, 35), QPointF(88, 39), QPointF(76, 42)});
    bird.addPath(smoothPath({{40, 40}, {30, 18}, {18, 6}, {44, 14}, {58, 38}}, true));
    bird.addPolygon(QPolygonF{QPointF(38, 46), QPointF(12, 40), QPointF(16, 52), QPointF(38, 52)});
    bird = bird.simplified();
    QPainterPath eye;
    eye.addEllipse(QPointF(71, 36), 2, 2);
    QPainterPath path = bird.subtracted(eye);
    QPainterPath bloom;
    bloom.setFillRule(Qt::WindingFill);
    // Six circles of radius 6, 60° apart and 8 from (50, 80), fused into a rosette with a 4-radius
    // centre hole. It spans y 66 to 94, below the bird's lowest point at 56.
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        bloom.addEllipse(QPointF(50 + 8 * std::cos(a), 80 + 8 * std::sin(a)), 6, 6);
    }
    bloom = bloom.simplified();
    QPainterPath heart;
    heart.addEllipse(QPointF(50, 80), 4, 4);
    path.addPath(bloom.subtracted(heart));
    return path;
}

void GardenScene::paint(QPainter &p, bool pastel) const
{
    Rng rng(6606);
    // In pastel mode the Rng is not advanced here, so everything drawn later gets different random
    // values.
    if (pastel) {
        pastelSky(p, 620, 66);
    } else {
        verticalGradient(p, QRectF(0, 0, 1024, 1024),
                         {{0, QColor(0xbfe3f2)}, {0.45, QColor(0xe3f1d4)}, {0.7, QColor(0x9fcb7c)}, {1, QColor(0x4d8a3e)}});
        // Out-of-focus light through the leaves.
        for (int i = 0; i < 60; ++i) {
            const QPointF at(rng.range(0, 1024), rng.range(0, 620));
            const QColor c = rng.chance(0.5) ? QColor(255, 255, 230, 70) : QColor(170, 220, 140, 70);
            glow(p, at, rng.range(30, 90), c);
        }
        p.setPen(Qt::NoPen);
        // Soft foliage framing the sky.
        for (const QPointF &at : {QPointF(60, 160), QPointF(960, 120), QPointF(-30, 420), QPointF(1060, 420)}) {
            for (int i = 0; i < 160; ++i) {
                // Taking the square root of the radius draw spreads leaves over the clump's area
                // instead of crowding its centre. The 0.85 factor flattens each clump.
                const double a = rng.range(0, 2 * M_PI), r = 200 * std::sqrt(rng.unit());
                const QPointF leaf = at + QPointF(std::cos(a) * r, std::sin(a) * r * 0.85);
                p.setBrush(QColor::fromHsv(80 + rng.below(40), 90 + rng.below(80), 120 + rng.below(90), 90));
                p.drawEllipse(leaf, rng.range(14, 30), rng.range(8, 16));
            }
        }
    }
    // Hedges and the beds of flowers, far to near.
    p.setPen(Qt::NoPen);
    p.setBrush(pastel ? QColor(0x8cc79a) : QColor(0x6fa85a));
    // The hedge runs 20 past each side and below the bottom, so its curved top leaves no gaps at
    // the edges.
    p.drawPath(smoothPath({{-20, 1040}, {-20, 610}, {250, 580}, {520, 620}, {800, 570}, {1044, 600}, {1044, 1040}}, true));
    static const QRgb petals[] = {0xf06a8a, 0xffd23f, 0xffffff, 0xb66be0, 0xff8a3d, 0xe84855, 0xf7a8c8};
    for (int layer = 0; layer < 4; ++layer) {
        // Each layer is lower and larger: tops at 600, 690, 780 and 870, and sizes 14 to 50. The
        // flower count drops from 40 to 22.
        const double top = 600 + layer * 90, size = 14 + layer * 12;
        for (int i = 0; i < 40 - layer * 6; ++i) {
            const QPointF at(rng.range(-20, 1044), top + rng.range(0, 120));
            if (rng.chance(0.3)) {
                tulip(p, at, size * 0.9, QColor(petals[rng.below(7)]));
            } else {
                const QColor petal(petals[rng.below(7)]);
                // A yellow petal gets a brown heart; every other colour gets a golden one, keeping
                // the heart visible.
                flower(p, rng, at, size, petal, petal == QColor(0xffd23f) ? QColor(0x8a4b14) : QColor(0xf7c531));
            }
        }
        p.setBrush(pastel ? QColor(0x7dbb7f) : QColor(0x4f8d3f));
        // Bushes sit below each layer's flowers and hide the bottoms of their stems. The next
        // layer then paints over these bushes.
        for (int i = 0; i < 16; ++i) {
            const QPointF at(rng.range(-20, 1044), top + 120 + rng.range(0, 40));
            p.drawEllipse(at, size * 2.2, size * 0.8);
        }
    }

    // The bird in flight: a bluebird with an orange breast.
    p.save();
    p.translate(520, 360);
    // A negative angle turns the bird counterclockwise on screen, tilting its head, at positive x,
    // upwards.
    p.rotate(-12);
    const QColor back(0x2f7fd8), wingTip(0x17408a), breast(0xf28c38);
    // Far wing.
    p.setBrush(darker(back, 0.25));
    p.drawPath(smoothPath({{-20, -20}, {-90, -150}, {-160, -230}, {-40, -170}, {40, -40}}, true));
    // Tail.
    p.setBrush(wingTip);
    p.drawPolygon(QPolygonF{QPointF(-120, 10), QPointF(-250, -20), QPointF(-240, 30), QPointF(-250, 70), QPointF(-110, 40)});
    // Body.
    QLinearGradient body(QPointF(0, -60), QPointF(0, 70));
    body.setColorAt(0, lighter(back, 0.15));
    body.setColorAt(0.5, back);
    // Two stops 0.01 apart make a hard line between the blue back and the orange breast, not a
    // blend.
    body.setColorAt(0.51, breast);
    body.setColorAt(1, lighter(breast, 0.4));
    p.setBrush(body);
    p.drawEllipse(QRectF(-150, -60, 260, 120));
    p.setBrush(back);
    p.drawEllipse(QPointF(110, -20), 62, 58);
    p.setBrush(QColor(0xf6b26b));
    // Qt angles are in sixteenths of a degree: a chord from 180° sweeping 180° fills the lower
    // half of its box, as a pale throat patch under the head.
    p.drawChord(QRectF(60, -20, 110, 80), 180 * 16, 180 * 16);
    p.setBrush(QColor(0x2a2a2a));
    p.drawPolygon(QPolygonF{QPointF(162, -30), QPointF(215, -10), QPointF(160, 4)});
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(130, -34), 13, 13);
    p.setBrush(QColor(0x111111));
    // The pupil and catchlight sit forward of the eye's centre, so the bird looks along its
    // flight.
    p.drawEllipse(QPointF(133, -34), 8, 8);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(136, -38), 3, 3);
    // Near wing, raised, with feathers.
    const QPainterPath wing = smoothPath({{-30, -10}, {-60, -170}, {-40, -300}, {60, -200}, {70, -30}}, true);
    QLinearGradient plume(QPointF(0, -300), QPointF(0, 0));
    plume.setColorAt(0, wingTip);
    plume.setColorAt(1, lighter(back, 0.2));
    p.setBrush(plume);
    p.drawPath(wing);
    p.setPen(QPen(QColor(255, 255, 255, 90), 3, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 5; ++k)
        p.drawLine(QPointF(-40 + k * 20, -260 + k * 20), QPointF(0 + k * 14, -40));
    p.restore();
}
