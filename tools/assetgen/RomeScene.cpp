/*
 * Paints a Roman street in one-point perspective. project maps world coordinates to the canvas,
 * column draws a fluted marble column at a given depth, and paint builds the scene back to front
 * so nearer shapes cover farther ones. The sky, stones and temple come first. Then come each
 * side's wall, roof, doors, porch and entablature, and last the two rows of columns from far to
 * near, with shadows and banners. The emblem is a separate temple outline in a 100-unit box.
 */
#include "RomeScene.h"

#include "Rng.h"
#include "SceneKit.h"

#include <QLinearGradient>
#include <QPainter>

using namespace SceneKit;

namespace {

// The horizon row and focal length are in pixels; the eye height is in world units.
constexpr double kHorizon = 540, kFocal = 620, kEye = 1.7;

// World (x across, y up, z away) to the canvas.
QPointF project(double x, double y, double z)
{
    // A ground point at depth 2 lands at y = 540 + 620 × 1.7 / 2 = 1067, just below the canvas,
    // while at depth 60 it lands near 557.6, so the street narrows towards the horizon.
    return {512 + kFocal * x / z, kHorizon + kFocal * (kEye - y) / z};
}

void column(QPainter &p, double x, double z, double height, bool pastel)
{
    const QPointF base = project(x, 0, z), top = project(x, height, z);
    // The column's world radius is 0.32, so its screen half-width shrinks with depth like every
    // projected size.
    const double r = kFocal * 0.32 / z;
    QLinearGradient marble(QPointF(base.x() - r, 0), QPointF(base.x() + r, 0));
    marble.setColorAt(0, pastel ? QColor(0xfffaf0) : QColor(0xfbf1dc));
    marble.setColorAt(0.45, pastel ? QColor(0xf1e6d2) : QColor(0xe2cfa9));
    marble.setColorAt(1, pastel ? QColor(0xc9b9a0) : QColor(0x9a8464));
    p.setPen(Qt::NoPen);
    p.setBrush(marble);
    p.drawRect(QRectF(QPointF(base.x() - r, top.y()), QPointF(base.x() + r, base.y())));
    p.setPen(QPen(QColor(120, 100, 70, 70), std::max(1.0, r * 0.08)));
    // Five flute lines, spaced 0.38 of the radius apart, stop short of the capital and base.
    for (int k = -2; k <= 2; ++k)
        p.drawLine(QPointF(base.x() + k * r * 0.38, top.y() + r), QPointF(base.x() + k * r * 0.38, base.y() - r * 0.6));
    p.setPen(Qt::NoPen);
    p.setBrush(marble);
    // The capital and base slabs are wider than the shaft and drawn after the flutes, so they
    // cover the line ends.
    p.drawRect(QRectF(base.x() - r * 1.35, top.y() - r * 0.5, r * 2.7, r * 0.6));
    p.drawRect(QRectF(base.x() - r * 1.25, base.y() - r * 0.5, r * 2.5, r * 0.5));
}

} // namespace

QString RomeScene::prefix() const { return QStringLiteral("ancientrome"); }
QString RomeScene::title() const { return QStringLiteral("ROMA"); }

Scene::Palette RomeScene::palette() const
{
    return {QColor(0xb23a2a), QColor(0xd9a441), QColor(0x4a2a1a), QColor(0xf6ead2)};
}

QPainterPath RomeScene::emblem() const
{
    QPainterPath path;
    // Winding fill lets simplified merge the overlapping pieces into one outline before the inner
    // triangle is subtracted, which leaves the pediment as a frame.
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF{QPointF(8, 30), QPointF(50, 8), QPointF(92, 30), QPointF(8, 30)});
    path.addRect(QRectF(10, 32, 80, 8));
    for (int i = 0; i < 5; ++i)
        path.addRect(QRectF(14 + i * 16, 43, 8, 36));
    path.addRect(QRectF(8, 80, 84, 5));
    path.addRect(QRectF(4, 87, 92, 6));
    QPainterPath cut;
    cut.addPolygon(QPolygonF{QPointF(26, 26), QPointF(50, 14), QPointF(74, 26), QPointF(26, 26)});
    return path.simplified().subtracted(cut);
}

void RomeScene::paint(QPainter &p, bool pastel) const
{
    // The street stones make the only draws from this generator and come before any
    // pastel-dependent draw, so both versions get identical stones.
    Rng rng(4404);
    if (pastel) {
        pastelSky(p, kHorizon, 44);
    } else {
        verticalGradient(p, QRectF(0, 0, 1024, kHorizon + 2),
                         {{0, QColor(0x5f9be0)}, {0.6, QColor(0xa9cdf0)}, {1, QColor(0xf7e2bd)}});
        cloud(p, QPointF(780, 120), 300, 41, QColor(255, 252, 245, 210), QColor(235, 215, 200, 160));
    }
    glow(p, QPointF(900, 60), 320, QColor(255, 240, 200, 150));

    // The street of worn stones.
    p.setPen(Qt::NoPen);
    QLinearGradient stone(QPointF(0, kHorizon), QPointF(0, 1024));
    stone.setColorAt(0, pastel ? QColor(0xe8d9bf) : QColor(0xcbb792));
    stone.setColorAt(1, pastel ? QColor(0xc9b08c) : QColor(0x9c8463));
    p.setBrush(stone);
    p.drawPolygon(QPolygonF{project(-4.2, 0, 2), project(-4.2, 0, 60), project(4.2, 0, 60), project(4.2, 0, 2)});
    p.setPen(QPen(QColor(90, 70, 50, 90), 1.5));
    // Rows step in depth by a factor of 1.12, so each row looks thinner than the one before. Each
    // row's random shift staggers the joints, and x0 and x1 clip the stones to the street's ±4.2
    // edges.
    for (double z = 1.2; z < 60; z *= 1.12) {
        const double shift = rng.range(0, 0.7);
        for (double x = -4.9 + shift; x < 4.2; x += 0.7) {
            const double x0 = std::max(-4.2, x), x1 = std::min(4.2, x + 0.7);
            const int tint = rng.below(30) - 15;
            p.setBrush(QColor(0xc0 + tint, 0xab + tint, 0x88 + tint, 90));
            p.drawPolygon(QPolygonF{project(x0, 0, z), project(x1, 0, z), project(x1, 0, z * 1.12), project(x0, 0, z * 1.12)});
        }
    }

    // The temple at the end of the street.
    const double far = 40;
    p.setPen(Qt::NoPen);
    p.setBrush(pastel ? QColor(0xf3e8d6) : QColor(0xe9dcc0));
    p.drawRect(QRectF(project(-4.5, 6.2, far), project(4.5, 0, far)));
    p.drawPolygon(QPolygonF{project(-4.8, 6.2, far), project(0, 8.6, far), project(4.8, 6.2, far)});
    p.setBrush(pastel ? QColor(0xd8c6a8) : QColor(0xb49c74));
    p.drawPolygon(QPolygonF{project(-3.6, 6.5, far), project(0, 8.1, far), project(3.6, 6.5, far)});
    p.setBrush(pastel ? QColor(0x9a8468) : QColor(0x5c4632));
    p.drawRect(QRectF(project(-4.2, 5.2, far), project(4.2, 0.6, far)));
    // x runs −4, −2.4, …, 4, and the 4.01 bound keeps the last column despite rounding in the
    // repeated additions; the columns stand half a unit in front of the temple wall.
    for (double x = -4; x <= 4.01; x += 1.6)
        column(p, x, far - 0.5, 5.4, pastel);

    // Walls with doors and red roofs behind the colonnades, then the columns, near to far drawn last.
    for (const double side : {-1.0, 1.0}) {
        const QColor wall = side < 0 ? (pastel ? QColor(0xf0c99a) : QColor(0xd89b5e)) : (pastel ? QColor(0xe8b98c) : QColor(0xb8743f));
        p.setPen(Qt::NoPen);
        p.setBrush(wall);
        p.drawPolygon(QPolygonF{project(side * 7, 0, 1.2), project(side * 7, 0, far), project(side * 7, 7.5, far),
                                project(side * 7, 7.5, 1.2)});
        p.setBrush(pastel ? QColor(0xd9765a) : QColor(0xa4432b));
        p.drawPolygon(QPolygonF{project(side * 7, 7.5, 1.2), project(side * 7, 7.5, far), project(side * 5.2, 8.6, far),
                                project(side * 5.2, 8.6, 1.2)});
        // Doors 1.1 units wide and 2.8 high repeat every 3.2 units along the wall.
        for (double z = 2.4; z < far; z += 3.2) {
            p.setBrush(pastel ? QColor(0x8a6a58) : QColor(0x4a2f22));
            p.drawPolygon(QPolygonF{project(side * 7, 0, z), project(side * 7, 0, z + 1.1), project(side * 7, 2.8, z + 1.1),
                                    project(side * 7, 2.8, z)});
        }
        // Porch ceiling and floor between the wall and the columns.
        p.setBrush(darker(wall, 0.45));
        // This polygon is the porch floor at ground level and the next is the ceiling at the
        // columns' height of 5.4; both span x from 4.2 to 7.
        p.drawPolygon(QPolygonF{project(side * 4.2, 0, 1.2), project(side * 4.2, 0, far), project(side * 7, 0, far),
                                project(side * 7, 0, 1.2)});
        p.setBrush(darker(wall, 0.25));
        p.drawPolygon(QPolygonF{project(side * 4.2, 5.4, 1.2), project(side * 4.2, 5.4, far), project(side * 7, 5.4, far),
                                project(side * 7, 5.4, 1.2)});
        // Entablature.
        p.setBrush(pastel ? QColor(0xf6eddc) : QColor(0xeadbb8));
        p.drawPolygon(QPolygonF{project(side * 4.0, 5.4, 1.2), project(side * 4.0, 5.4, far), project(side * 4.0, 6.4, far),
                                project(side * 4.0, 6.4, 1.2)});
        p.setBrush(pastel ? QColor(0xd2c0a0) : QColor(0xb29c74));
        p.drawPolygon(QPolygonF{project(side * 4.0, 5.6, 1.2), project(side * 4.0, 5.6, far), project(side * 4.0, 5.75, far),
                                project(side * 4.0, 5.75, 1.2)});
    }
    // Columns go from the far end towards the viewer in steps of 1.6, so each nearer column is
    // painted over the farther ones.
    for (double z = far - 1.6; z >= 1.6; z -= 1.6) {
        for (const double side : {-1.0, 1.0}) {
            // Afternoon shadows fall across the street from the right.
            if (side > 0) {
                // Each right-hand shadow is drawn just before its column, so the column base
                // covers the start of the shadow.
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(60, 40, 20, 60));
                p.drawPolygon(QPolygonF{project(4.0, 0, z - 0.25), project(4.0, 0, z + 0.25), project(-1.5, 0, z + 1.4),
                                        project(-1.5, 0, z + 0.9)});
            }
            column(p, side * 4.2, z, 5.4, pastel);
            // Every third step on the left carries a banner, and its gold disc's radius of 120 / z
            // pixels shrinks with depth.
            if (side < 0 && int(z / 1.6) % 3 == 1) {
                // A red banner hanging between the columns.
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xa3261f));
                p.drawPolygon(QPolygonF{project(-4.0, 5.3, z + 0.35), project(-4.0, 5.3, z + 1.25), project(-4.0, 2.8, z + 1.25),
                                        project(-4.0, 3.2, z + 0.8), project(-4.0, 2.8, z + 0.35)});
                p.setBrush(QColor(0xe2b340));
                p.drawEllipse(project(-4.0, 4.4, z + 0.8), 120 / z, 120 / z);
            }
        }
    }
}
