#include "CliffScene.h"

#include "Rng.h"
#include "SceneKit.h"

#include <QLinearGradient>
#include <QPainter>

using namespace SceneKit;

QString CliffScene::prefix() const { return QStringLiteral("oilpainting"); }
QString CliffScene::title() const { return QStringLiteral("POSITANO"); }

Scene::Palette CliffScene::palette() const
{
    return {QColor(0xe07a3f), QColor(0x2f7fa8), QColor(0x0d3b57), QColor(0xf7e3c4)};
}

QPainterPath CliffScene::emblem() const
{
    QPainterPath path;
    path.addEllipse(QPointF(72, 26), 13, 13);
    QPainterPath cliff = smoothPath({{8, 80}, {18, 52}, {30, 36}, {44, 30}, {56, 40}, {66, 58}, {76, 80}}, false);
    cliff.lineTo(8, 80);
    QPainterPath windows;
    for (const QRectF &w : {QRectF(30, 44, 7, 7), QRectF(42, 40, 7, 7), QRectF(24, 58, 7, 7), QRectF(38, 56, 7, 7),
                            QRectF(52, 54, 7, 7), QRectF(46, 67, 7, 7)})
        windows.addRect(w);
    path.addPath(cliff.subtracted(windows));
    QPainterPath wave;
    wave.moveTo(0, 86);
    for (int i = 0; i < 4; ++i)
        wave.quadTo(i * 25 + 12.5, 80, i * 25 + 25, 86);
    wave.lineTo(100, 96);
    wave.lineTo(0, 96);
    wave.closeSubpath();
    path.addPath(wave);
    return path;
}

void CliffScene::paint(QPainter &p, bool pastel) const
{
    Rng rng(1101);
    const double horizon = 500;
    if (pastel) {
        pastelSky(p, horizon, 11);
    } else {
        verticalGradient(p, QRectF(0, 0, 1024, horizon + 2),
                         {{0, QColor(0x4d8cc8)}, {0.55, QColor(0xa6cbe3)}, {1, QColor(0xf8d9b0)}});
        cloud(p, QPointF(260, 160), 360, 5, QColor(255, 250, 242, 200), QColor(240, 200, 190, 150));
        cloud(p, QPointF(560, 250), 240, 6, QColor(255, 248, 240, 170), QColor(235, 195, 185, 120));
    }
    glow(p, QPointF(770, 330), 300, QColor(255, 236, 190, pastel ? 110 : 200));

    // Distant headland in the haze.
    p.setPen(Qt::NoPen);
    p.setBrush(pastel ? QColor(0xa4c6d9) : QColor(0x8ea7bd));
    p.drawPath(smoothPath({{-10, 505}, {-10, 455}, {120, 440}, {260, 462}, {420, 500}, {440, 505}}, false));

    // The sea, with glitter under the sun.
    verticalGradient(p, QRectF(0, horizon, 1024, 1024 - horizon),
                     {{0, pastel ? QColor(0x69b7d6) : QColor(0x4d98bd)}, {0.4, pastel ? QColor(0x3f92bd) : QColor(0x1b6890)},
                      {1, pastel ? QColor(0x2a73a3) : QColor(0x0b3f5f)}});
    for (int i = 0; i < 700; ++i) {
        const double y = horizon + std::pow(rng.unit(), 1.6) * (1024 - horizon);
        const double depth = (y - horizon) / (1024 - horizon);
        const double x = rng.range(-20, 1044);
        const double len = 8 + depth * 50 * rng.unit();
        const bool sun = std::abs(x - 770) < 60 + depth * 140 && rng.chance(0.8);
        QColor c = sun ? QColor(255, 243, 214, 150 + rng.below(100))
                       : (rng.chance(0.5) ? QColor(150, 210, 235, 70) : QColor(8, 50, 80, 70));
        p.setPen(QPen(c, 1.5 + depth * 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }

    // The town's cliff on the right.
    QPainterPath cliff = smoothPath({{1030, 175}, {900, 150}, {790, 215}, {700, 320}, {630, 445}, {600, 560},
                                     {565, 700}, {520, 860}, {470, 1030}},
                                    false);
    cliff.lineTo(1030, 1030);
    cliff.closeSubpath();
    QLinearGradient earth(QPointF(560, 0), QPointF(1024, 0));
    earth.setColorAt(0, QColor(0xc98d58));
    earth.setColorAt(1, QColor(0x7d5234));
    p.setBrush(earth);
    p.drawPath(cliff);
    p.save();
    p.setClipPath(cliff);
    for (int i = 0; i < 900; ++i) {
        const QPointF at(rng.range(520, 1024), rng.range(150, 1024));
        const QColor c = rng.chance(0.5) ? QColor(110, 70, 40, 90) : QColor(230, 180, 120, 80);
        p.setPen(QPen(c, rng.range(2, 5), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at, at + QPointF(rng.range(-12, 12), rng.range(6, 24)));
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const QPointF at(rng.range(560, 1024), rng.range(160, 1000));
        p.setBrush(rng.chance(0.5) ? QColor(0x4f7f36) : QColor(0x3a6a2d));
        p.drawEllipse(at, rng.range(14, 34), rng.range(8, 18));
    }
    // Houses, stacked up the slope.
    static const QRgb walls[] = {0xf4d6a0, 0xf7b7a3, 0xfbe9cc, 0xf29e7a, 0xfff4e2, 0xe9c27c, 0xf6c6c9, 0xf9e08c};
    for (double y = 240; y < 860; y += rng.range(30, 38)) {
        for (double x = 560; x < 1024; x += rng.range(44, 70)) {
            const double w = rng.range(32, 52), h = rng.range(26, 38);
            const QRectF house(x, y, w, h);
            const double town = std::hypot((x - 800) / 260.0, (y - 500) / 300.0);
            if (!cliff.contains(house.bottomLeft() + QPointF(-8, 0)) || !cliff.contains(house.topLeft())
                || rng.unit() < 0.15 + town * town * 0.7)
                continue;
            const QColor wall(walls[rng.below(8)]);
            p.setBrush(wall);
            p.drawRect(house);
            p.setBrush(darker(wall, 0.2));
            p.drawRect(QRectF(x + w * 0.72, y, w * 0.28, h));
            p.setBrush(darker(wall, 0.3));
            p.drawRect(QRectF(x - 1, y - 3, w + 2, 4));
            p.setBrush(QColor(0x4a3326));
            const int windows = 1 + rng.below(3);
            for (int k = 0; k < windows; ++k)
                p.drawRect(QRectF(x + 4 + k * (w * 0.7 - 8) / 3.0, y + (k == 1 ? h * 0.45 : h * 0.2), 4, 7));
            if (rng.chance(0.5)) {
                p.setBrush(QColor(0x6a9a4a));
                p.drawEllipse(QPointF(x + w * 0.5, y + h), rng.range(6, 12), 4);
            }
        }
    }
    // The church dome with its tiles.
    p.setBrush(QColor(0xfaf1e0));
    p.drawRect(QRectF(744, 404, 52, 34));
    QLinearGradient tiles(QPointF(740, 0), QPointF(800, 0));
    tiles.setColorAt(0, QColor(0x5fb58a));
    tiles.setColorAt(1, QColor(0x2d7a57));
    p.setBrush(tiles);
    p.drawChord(QRectF(740, 372, 60, 64), 0, 180 * 16);
    p.setPen(QPen(QColor(0xf2c84b), 2.5));
    for (int k = 1; k < 4; ++k)
        p.drawArc(QRectF(740 + k * 7.5, 372, 60 - k * 15, 64), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2c84b));
    p.drawEllipse(QPointF(770, 370), 4, 4);
    p.restore();

    // Foam where the sea meets the cliffs.
    for (int i = 0; i < 60; ++i) {
        const double y = rng.range(840, 1024);
        const double x = 470 + (1030 - y) * 0.27 + rng.range(-20, 10);
        p.setPen(QPen(QColor(255, 255, 255, 120 + rng.below(100)), rng.range(2, 5), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x - rng.range(10, 40), y + rng.range(-2, 2)));
    }

    // Boats with their wakes.
    for (const QPointF &boat : {QPointF(420, 640), QPointF(250, 900), QPointF(540, 560)}) {
        const double s = (boat.y() - horizon) / 300.0 + 0.3;
        p.setPen(QPen(QColor(255, 255, 255, 150), 2 * s));
        p.drawLine(boat + QPointF(-30 * s, 6 * s), boat + QPointF(-90 * s, 16 * s));
        p.drawLine(boat + QPointF(-30 * s, 6 * s), boat + QPointF(-80 * s, -2 * s));
        p.setPen(Qt::NoPen);
        QPainterPath hull;
        hull.moveTo(boat + QPointF(-34 * s, -6 * s));
        hull.lineTo(boat + QPointF(34 * s, -6 * s));
        hull.lineTo(boat + QPointF(22 * s, 6 * s));
        hull.lineTo(boat + QPointF(-28 * s, 6 * s));
        hull.closeSubpath();
        p.setBrush(QColor(0xfbfbf7));
        p.drawPath(hull);
        p.setBrush(QColor(0x2f5f8a));
        p.drawRect(QRectF(boat.x() - 10 * s, boat.y() - 14 * s, 18 * s, 8 * s));
    }

    // The dark headland in front, with umbrella pines.
    QPainterPath front = smoothPath({{-10, 360}, {110, 390}, {205, 500}, {255, 690}, {320, 880}, {380, 1030}}, false);
    front.lineTo(-10, 1030);
    front.closeSubpath();
    QLinearGradient rock(QPointF(0, 0), QPointF(380, 0));
    rock.setColorAt(0, QColor(0x3a2618));
    rock.setColorAt(1, pastel ? QColor(0x7a5a3c) : QColor(0x6b4a32));
    p.setBrush(rock);
    p.drawPath(front);
    p.setBrush(QColor(0x2f5326));
    p.drawPath(smoothPath({{-10, 350}, {110, 380}, {200, 470}, {150, 480}, {60, 440}, {-10, 450}}, true));
    for (const QPointF &pine : {QPointF(60, 330), QPointF(150, 370)}) {
        p.setPen(QPen(QColor(0x3b2a1e), 8));
        p.drawLine(pine + QPointF(0, 70), pine + QPointF(8, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x27481f));
        p.drawEllipse(pine + QPointF(8, -6), 70, 26);
        p.setBrush(QColor(0x3d6a2e));
        p.drawEllipse(pine + QPointF(0, -14), 50, 14);
    }
}
