/*
 * Draws two figure portraits from a Subject onto 1024-pixel canvases, both returned as new images.
 * fashion puts a glossy mannequin on a studio backdrop and dresses it in a coat clipped from
 * subject.painted(). cartoon blurs and warms the painted scene into a backdrop, then paints a
 * round character coloured from the scene's palette. Each routine keeps one QPainter open on its
 * output and draws far to near, so later shapes cover the edges of earlier ones.
 */
#include "FigureStyles.h"

#include "Filters.h"
#include "Lettering.h"
#include "Rng.h"
#include "SceneKit.h"
#include "Shapes.h"
#include "Subject.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

using namespace Filters;
using namespace Shapes;
using SceneKit::darker;
using SceneKit::lighter;

namespace {

const QString kSans = QStringLiteral("Inter");

} // namespace

QImage FigureStyles::fashion(Subject &subject)
{
    QImage out = studio(QColor(0xeeebe7), QColor(0xbdb7b0));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Darkens the bottom 124 rows from clear to alpha 40, grounding the figure on the backdrop.
    QLinearGradient floor(QPointF(0, 900), QPointF(0, 1024));
    floor.setColorAt(0, QColor(0, 0, 0, 0));
    floor.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(QRectF(0, 900, 1024, 124), floor);
    // Centred under the shoe ellipses drawn at y 962.
    groundShadow(p, QPointF(512, 968), 170, 22);
    const QColor black(0x1a1a1c);
    const double cx = 512;
    // The glossy mannequin: legs, forearms and hands, neck and head.
    limb(p, {cx - 46, 790}, {cx - 50, 950}, 52, black);
    // The legs start at 790, under the coat's hem at 830, so only the shins and feet show.
    limb(p, {cx + 46, 790}, {cx + 50, 950}, 52, black);
    p.setPen(Qt::NoPen);
    p.setBrush(black);
    p.drawEllipse(QPointF(cx - 58, 962), 34, 14);
    p.drawEllipse(QPointF(cx + 58, 962), 34, 14);
    for (const double side : {-1.0, 1.0}) {
        // Forearms run from 500, where each sleeve stroke ends, down to the hands at 700. The
        // sleeves stand in for the upper arms.
        limb(p, {cx + side * 190, 500}, {cx + side * 184, 680}, 42, black);
        p.setBrush(black);
        p.drawEllipse(QPointF(cx + side * 184, 700), 22, 30);
    }
    p.setBrush(rounded(QRectF(cx - 24, 140, 48, 90), black));
    p.drawRoundedRect(QRectF(cx - 24, 140, 48, 90), 18, 18);
    // The gradient's centre sits up and to the left of the head's centre, giving a specular sheen.
    // The highlight ellipse at (cx − 20, 76) reinforces it.
    QRadialGradient head(QPointF(cx - 18, 84), 80);
    head.setColorAt(0, QColor(0x66666c));
    head.setColorAt(0.5, black);
    head.setColorAt(1, QColor(0x050505));
    p.setBrush(head);
    p.drawEllipse(QPointF(cx, 104), 48, 62);
    // The outfit: a long belted coat cut from the scene, sleeves and all.
    QPainterPath coat = SceneKit::smoothPath({{cx - 50, 212}, {cx - 150, 236}, {cx - 165, 290}, {cx - 128, 340}, {cx - 96, 470},
                                              {cx - 122, 560}, {cx - 172, 700}, {cx - 206, 830}, {cx + 206, 830},
                                              {cx + 172, 700}, {cx + 122, 560}, {cx + 96, 470}, {cx + 128, 340},
                                              {cx + 165, 290}, {cx + 150, 236}, {cx + 50, 212}},
                                             true);
    // The coat outline alone has no arms. Each sleeve is a 72-wide round-capped stroke from
    // shoulder to elbow, united into the coat so one path serves as clip and outline.
    QPainterPathStroker sleeve;
    sleeve.setWidth(72);
    sleeve.setCapStyle(Qt::RoundCap);
    for (const double side : {-1.0, 1.0}) {
        QPainterPath arm(QPointF(cx + side * 150, 270));
        arm.lineTo(cx + side * 190, 500);
        coat = coat.united(sleeve.createStroke(arm));
    }
    const QRectF cloth(cx - 240, 200, 480, 640);
    // The clip lives inside save/restore, so the outline and belt drawn later are not cut to the
    // coat.
    p.save();
    p.setClipPath(coat);
    // Takes an 844 × 1024 band of the painted scene and fits it into the 480 × 640 cloth
    // rectangle. 844/1024 is about 0.82 against 0.75, so the print is narrowed slightly.
    p.drawImage(cloth, subject.painted(), QRectF(90, 0, 844, 1024));
    // Runs across the cloth: heavy shade at both sides and alternating light and dark bands
    // between, suggesting folds.
    QLinearGradient folds(cloth.topLeft(), cloth.topRight());
    folds.setColorAt(0, QColor(0, 0, 0, 130));
    folds.setColorAt(0.25, QColor(255, 255, 255, 30));
    folds.setColorAt(0.4, QColor(0, 0, 0, 25));
    folds.setColorAt(0.55, QColor(255, 255, 255, 25));
    folds.setColorAt(0.7, QColor(0, 0, 0, 35));
    folds.setColorAt(1, QColor(0, 0, 0, 140));
    p.fillRect(cloth, folds);
    p.setPen(QPen(QColor(0, 0, 0, 45), 5, Qt::SolidLine, Qt::RoundCap));
    for (const double x : {-120.0, -60.0, 0.0, 60.0, 120.0})
        p.drawLine(QPointF(cx + x * 0.5, 500), QPointF(cx + x, 830));
    p.restore();
    p.setPen(QPen(QColor(0, 0, 0, 70), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(coat);
    // Lapels and belt.
    p.setPen(QPen(QColor(0, 0, 0, 110), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The lapels meet at (cx, 330), and the placket drops from there to the belt's top edge at
    // 462.
    p.drawPolyline(QPolygonF{QPointF(cx - 50, 214), QPointF(cx, 330), QPointF(cx + 50, 214)});
    p.drawLine(QPointF(cx, 330), QPointF(cx, 462));
    p.setPen(Qt::NoPen);
    p.setBrush(black);
    p.drawRect(QRectF(cx - 104, 462, 208, 22));
    p.setBrush(QColor(0xd8b25a));
    p.drawRoundedRect(QRectF(cx - 18, 458, 36, 30), 5, 5);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(cx - 20, 76), 12, 24);
    Lettering::centred(p, QPointF(512, 1004), QStringLiteral("PIXOVERA ATELIER"),
                       Lettering::font(kSans, 18, QFont::DemiBold, false, 10), QColor(0x6a645e));
    return out;
}

QImage FigureStyles::cartoon(Subject &subject)
{
    // Only accent, for the body and limbs, and secondary, for the irises, are read from the
    // palette.
    const Scene::Palette colours = subject.scene().palette();
    // The scene becomes an out-of-focus backdrop: blurred, 20% more saturated, then pulled 12%
    // towards a warm cream.
    QImage out = blurred(subject.painted(), 9);
    saturate(out, 1.2);
    mapPixels(out, [](int, int, QRgb px) { return mix(px, qRgb(255, 244, 226), 0.12); });
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(512, 640);
    // Placed at y 910, just above the body's lowest point (640 + 280 = 920), so the body sits on
    // it.
    groundShadow(p, centre + QPointF(0, 270), 260, 40);
    const QColor body = colours.accent;
    // Feet and arms behind the round body.
    p.setPen(Qt::NoPen);
    // Feet and arms come first so the body ellipse hides their inner ends. A foot gradient's
    // centre is shifted 20 to the left, lighting each foot from the same side as the body.
    for (const double side : {-1.0, 1.0}) {
        QRadialGradient foot(centre + QPointF(side * 110 - 20, 250), 90);
        foot.setColorAt(0, lighter(body, 0.3));
        foot.setColorAt(1, darker(body, 0.35));
        p.setBrush(foot);
        p.drawEllipse(centre + QPointF(side * 110, 268), 84, 44);
        limb(p, centre + QPointF(side * 240, 40), centre + QPointF(side * 300, -40), 64, darker(body, 0.1));
    }
    QRadialGradient shade(centre - QPointF(100, 140), 420);
    shade.setColorAt(0, lighter(body, 0.45));
    shade.setColorAt(0.55, body);
    shade.setColorAt(1, darker(body, 0.45));
    p.setBrush(shade);
    p.drawEllipse(centre, 270, 280);
    QRadialGradient belly(centre + QPointF(0, 110), 170);
    belly.setColorAt(0, lighter(body, 0.7));
    belly.setColorAt(1, lighter(body, 0.35));
    p.setBrush(belly);
    p.drawEllipse(centre + QPointF(0, 110), 160, 140);
    // Big eyes with bright irises.
    for (const double side : {-1.0, 1.0}) {
        const QPointF eye = centre + QPointF(side * 92, -90);
        QRadialGradient white(eye - QPointF(12, 16), 90);
        white.setColorAt(0, Qt::white);
        white.setColorAt(1, QColor(0xd8dde6));
        p.setBrush(white);
        p.drawEllipse(eye, 78, 92);
        // side × −8 pulls each iris towards the face's middle. For the left eye, side −1 gives +8,
        // so both eyes look slightly inward. The pupil and the two catchlights use the same
        // offset.
        QRadialGradient iris(eye + QPointF(side * -6, 16), 52);
        iris.setColorAt(0, lighter(colours.secondary, 0.4));
        iris.setColorAt(1, darker(colours.secondary, 0.4));
        p.setBrush(iris);
        p.drawEllipse(eye + QPointF(side * -8, 16), 48, 54);
        p.setBrush(QColor(0x101014));
        p.drawEllipse(eye + QPointF(side * -8, 18), 26, 30);
        p.setBrush(Qt::white);
        p.drawEllipse(eye + QPointF(side * -8 - 14, 0), 12, 13);
        p.drawEllipse(eye + QPointF(side * -8 + 12, 34), 6, 6);
        p.setPen(QPen(darker(body, 0.55), 14, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree: a 100° sweep from 40°, drawn in a box above
        // the eye, gives an arched brow.
        p.drawArc(QRectF(eye.x() - 60, eye.y() - 150, 120, 80), (side < 0 ? 40 : 40) * 16, 100 * 16);
        p.setPen(Qt::NoPen);
    }
    QPainterPath mouth;
    mouth.moveTo(centre + QPointF(-70, 40));
    // Out along a deep lower curve, then back along a shallower one, so the filled mouth is an
    // open crescent. The tongue ellipse at y + 72 sits inside it.
    mouth.quadTo(centre + QPointF(0, 130), centre + QPointF(70, 40));
    mouth.quadTo(centre + QPointF(0, 70), centre + QPointF(-70, 40));
    p.setBrush(QColor(0x5a1a1a));
    p.drawPath(mouth);
    p.setBrush(QColor(0xf26d7d));
    p.drawEllipse(centre + QPointF(0, 72), 26, 12);
    // Rim light from the scene's sky.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 90), 10));
    // The arc's box is the body ellipse inset by 8 on each side, so the 10-wide highlight falls
    // just inside the upper-left outline.
    p.drawArc(QRectF(centre.x() - 262, centre.y() - 272, 524, 544), 60 * 16, 70 * 16);
    return out;
}
