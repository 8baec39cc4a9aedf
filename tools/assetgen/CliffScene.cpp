/*
 * Paints a coast town on a cliff above a sunlit sea, and supplies the scene's name, palette and an
 * emblem of sun, windowed cliff and waves in a 100-unit box. paint works back to front: sky and
 * clouds or a pastel sky, the sun's glow, a hazy far coast, the glittering sea, and the mountain.
 * Then come the houses and church clipped to the mountain, the beach, the boats and a dark
 * foreground rock with a pine. The pastel flag only changes colours and the sky, and paint's own
 * rng calls run in the same order either way, so both versions share one layout.
 */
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
    // Closes the open cliff curve back to its start along the base, so it can be filled and have
    // the windows cut out.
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
    // The sky's bottom, the sea's top and the depth of every glitter stroke and boat are measured
    // from this line.
    const double horizon = 470;
    if (pastel) {
        pastelSky(p, horizon, 11);
    } else {
        // The sky reaches two pixels below the horizon, under the sea drawn next.
        verticalGradient(p, QRectF(0, 0, 1024, horizon + 2),
                         {{0, QColor(0x4d8cc8)}, {0.55, QColor(0xa6cbe3)}, {1, QColor(0xf8d9b0)}});
        cloud(p, QPointF(230, 130), 340, 5, QColor(255, 250, 242, 210), QColor(240, 200, 190, 150));
        cloud(p, QPointF(560, 210), 220, 6, QColor(255, 248, 240, 180), QColor(235, 195, 185, 130));
    }
    glow(p, QPointF(300, 300), 300, QColor(255, 236, 190, pastel ? 100 : 190));

    // Distant coast in the haze.
    p.setPen(Qt::NoPen);
    p.setBrush(pastel ? QColor(0xa4c6d9) : QColor(0x8ea7bd));
    p.drawPath(smoothPath({{-10, 475}, {-10, 430}, {120, 418}, {260, 440}, {380, 472}, {400, 475}}, false));

    // The sea, glittering under the sun.
    verticalGradient(p, QRectF(0, horizon, 1024, 1024 - horizon),
                     {{0, pastel ? QColor(0x69b7d6) : QColor(0x4d98bd)}, {0.4, pastel ? QColor(0x3f92bd) : QColor(0x1b6890)},
                      {1, pastel ? QColor(0x2a73a3) : QColor(0x0b4868)}});
    for (int i = 0; i < 600; ++i) {
        // Raising a uniform draw to the power 1.6 crowds strokes toward the horizon: a draw of 0.5
        // lands about 0.33 of the way down, near y 653. Depth then runs from 0 at the horizon to 1
        // at the bottom and makes nearer strokes longer and thicker.
        const double y = horizon + std::pow(rng.unit(), 1.6) * (1024 - horizon);
        const double depth = (y - horizon) / (1024 - horizon);
        const double x = rng.range(-20, 700);
        const double len = 8 + depth * 50 * rng.unit();
        // The sun's path starts 50 px either side of x 300 at the horizon and widens to 170 px at
        // the bottom. At depth 0.5 a stroke counts when |x − 300| < 110, and then takes the bright
        // colour with probability 0.8.
        const bool sun = std::abs(x - 300) < 50 + depth * 120 && rng.chance(0.8);
        QColor c = sun ? QColor(255, 243, 214, 150 + rng.below(100))
                       : (rng.chance(0.5) ? QColor(150, 210, 235, 70) : QColor(8, 50, 80, 70));
        p.setPen(QPen(c, 1.5 + depth * 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }

    // The mountain behind the town, green above and rock below.
    const QPainterPath mountain = smoothPath({{290, 560}, {380, 400}, {520, 270}, {700, 170}, {860, 110}, {1040, 80},
                                              {1040, 960}, {760, 930}, {520, 866}, {370, 766}},
                                             true);
    QLinearGradient slope(QPointF(0, 80), QPointF(0, 700));
    slope.setColorAt(0, pastel ? QColor(0x7fae6a) : QColor(0x5d8a45));
    slope.setColorAt(1, pastel ? QColor(0xb59a72) : QColor(0x8f6a45));
    p.setBrush(slope);
    p.drawPath(mountain);
    p.save();
    // Blotches are drawn anywhere in the box x 300–1024, y 70–700; the clip keeps only the parts
    // inside the mountain.
    p.setClipPath(mountain);
    for (int i = 0; i < 500; ++i) {
        const QPointF at(rng.range(300, 1024), rng.range(70, 700));
        p.setBrush(rng.chance(0.5) ? QColor(70, 110, 50, 150) : QColor(150, 120, 80, 120));
        p.drawEllipse(at, rng.range(8, 26), rng.range(5, 12));
    }
    p.restore();

    // The town: pastel houses in terraces stepping down to the sea.
    static const QRgb walls[] = {0xf4d6a0, 0xf7b7a3, 0xfbe9cc, 0xf29e7a, 0xfff4e2, 0xe9c27c, 0xf6c6c9, 0xf9e08c, 0xffffff};
    // Houses are laid only where their centre falls inside this region, and they are also clipped
    // to the mountain.
    const QPainterPath town = smoothPath({{400, 640}, {540, 500}, {720, 400}, {900, 330}, {1040, 300}, {1040, 900},
                                          {760, 880}, {540, 820}, {420, 740}},
                                         true);
    p.save();
    p.setClipPath(mountain);
    // Rows step 22–28 px down, and houses 26–42 px across from a random start in each row. About
    // 8% of the places inside the town are left empty.
    for (double y = 290; y < 900; y += rng.range(22, 28)) {
        for (double x = 360 + rng.range(0, 20); x < 1024; x += rng.range(26, 42)) {
            const double w = rng.range(24, 40), h = rng.range(20, 30);
            const QRectF house(x, y, w, h);
            if (!town.contains(house.center()) || rng.chance(0.08))
                continue;
            const QColor wall(walls[rng.below(9)]);
            // Roof strip on top, then the wall, then its right 26% in a darker shade.
            p.setBrush(darker(wall, 0.35));
            p.drawRect(QRectF(x - 1, y - 3, w + 2, 4));
            p.setBrush(wall);
            p.drawRect(house);
            p.setBrush(darker(wall, 0.2));
            p.drawRect(QRectF(x + w * 0.74, y, w * 0.26, h));
            // A door below and a shuttered window beside it, never a pair of dots side by side.
            p.setBrush(QColor(0x4a3326));
            const double door = x + rng.range(3, w * 0.5);
            p.drawRect(QRectF(door, y + h * 0.5, 5, h * 0.5));
            p.setBrush(rng.chance(0.5) ? QColor(0x3f7a5a) : QColor(0x5a4030));
            // The window goes on the side the door leaves free. If the door starts past 0.3 of the
            // width, the window is at the left edge; otherwise it is at the middle. Example: w 30
            // with the door at x + 12, past x + 9, puts the window at x + 3.
            p.drawRect(QRectF(door > x + w * 0.3 ? x + 3 : x + w * 0.5, y + h * 0.2, 6, 5));
            if (rng.chance(0.3)) {
                p.setBrush(QColor(0x5f9a46));
                p.drawEllipse(QPointF(x + w * 0.5, y + h + 1), rng.range(6, 12), 4);
            }
        }
    }
    // The church dome with its tiles.
    p.setBrush(QColor(0xfaf1e0));
    // The church is drawn while the mountain clip is still set, over any houses beneath it; the
    // restore below drops that clip.
    p.drawRect(QRectF(664, 626, 56, 40));
    QLinearGradient tiles(QPointF(660, 0), QPointF(724, 0));
    tiles.setColorAt(0, QColor(0x5fb58a));
    tiles.setColorAt(1, QColor(0x2d7a57));
    p.setBrush(tiles);
    // Chord angles are in sixteenths of a degree, so 0 to 180 × 16 draws the upper half of the
    // ellipse.
    p.drawChord(QRectF(660, 592, 64, 68), 0, 180 * 16);
    p.setPen(QPen(QColor(0xf2c84b), 3));
    // Three gold ribs, each 16 px narrower than the last, mark the dome's segments.
    for (int k = 1; k < 4; ++k)
        p.drawArc(QRectF(660 + k * 8, 592, 64 - k * 16, 68), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2c84b));
    p.drawEllipse(QPointF(692, 590), 5, 5);
    p.restore();

    // The beach with its umbrellas, and foam along the shore.
    const QPainterPath beach = smoothPath({{372, 748}, {520, 846}, {760, 908}, {1040, 936}, {1040, 966}, {760, 936},
                                           {516, 872}, {362, 770}},
                                          true);
    p.setBrush(pastel ? QColor(0xd9cbb5) : QColor(0xb9aa94));
    p.drawPath(beach);
    for (int i = 0; i < 26; ++i) {
        // One parameter t places each umbrella along the beach: x 400 + 620 t, y 790 + 140 t, plus
        // up to 6 px of vertical jitter.
        const double t = rng.range(0.05, 0.95);
        const QPointF at(400 + t * 620, 790 + t * 140 + rng.range(-6, 6));
        p.setBrush(rng.chance(0.5) ? QColor(0xf28c28) : QColor(0x2f6fb8));
        p.drawChord(QRectF(at.x() - 12, at.y() - 10, 24, 14), 0, 180 * 16);
    }
    for (int i = 0; i < 70; ++i) {
        const double t = rng.unit();
        // Foam streaks follow a similar slanted line and point left and slightly down.
        const QPointF at(370 + t * 670, 790 + t * 170 + rng.range(0, 16));
        p.setPen(QPen(QColor(255, 255, 255, 120 + rng.below(100)), rng.range(2, 4), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at, at + QPointF(rng.range(-30, -10), rng.range(2, 8)));
    }
    p.setPen(Qt::NoPen);

    // Boats with their wakes.
    for (const QPointF &boat : {QPointF(250, 650), QPointF(300, 880), QPointF(200, 540), QPointF(640, 1000)}) {
        // Boats grow with their distance below the horizon: s = (y − 470) / 300 + 0.3. The boat at
        // y 540 gets about 0.53 and the one at y 1000 about 2.07.
        const double s = (boat.y() - horizon) / 300.0 + 0.3;
        p.setPen(QPen(QColor(255, 255, 255, 150), 2 * s));
        // Two wake lines fan out to the left from behind the hull.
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

    // A dark rock at the left edge, with an umbrella pine.
    QPainterPath front = smoothPath({{-10, 560}, {60, 580}, {120, 700}, {150, 860}, {190, 1030}}, false);
    // Closes the rock down the left edge, below the bottom of the picture.
    front.lineTo(-10, 1030);
    front.closeSubpath();
    QLinearGradient rock(QPointF(0, 0), QPointF(190, 0));
    rock.setColorAt(0, QColor(0x3a2618));
    rock.setColorAt(1, pastel ? QColor(0x7a5a3c) : QColor(0x6b4a32));
    p.setBrush(rock);
    p.drawPath(front);
    p.setBrush(QColor(0x2f5326));
    p.drawPath(smoothPath({{-10, 550}, {70, 566}, {110, 640}, {40, 620}, {-10, 630}}, true));
    const QPointF pine(50, 500);
    p.setPen(QPen(QColor(0x3b2a1e), 8));
    // The trunk leans from the base up to the right, under two flattened canopy ellipses.
    p.drawLine(pine + QPointF(0, 80), pine + QPointF(14, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x27481f));
    p.drawEllipse(pine + QPointF(16, -6), 80, 28);
    p.setBrush(QColor(0x3d6a2e));
    p.drawEllipse(pine + QPointF(8, -16), 56, 15);
}
