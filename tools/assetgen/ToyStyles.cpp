/*
 * Draws toy-packaging pictures of a scene: a carded action figure in a clear bubble, a big-headed
 * vinyl figure on a stand, and a boxed fashion doll. Each starts from a studio backdrop, takes its
 * colours from the scene's palette and puts the scene's emblem on as an accessory or print; the
 * card and the doll box also show the subject's cached painted or pastel picture. Parts are
 * painted strictly back to front, so later shapes cover the joins of earlier ones, and many shapes
 * rely on the pen having been set to none beforehand.
 */
#include "ToyStyles.h"

#include "Filters.h"
#include "Lettering.h"
#include "Rng.h"
#include "SceneKit.h"
#include "Shapes.h"
#include "Subject.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace Filters;
using namespace Shapes;
using SceneKit::darker;
using SceneKit::lighter;

namespace {

const QString kSans = QStringLiteral("Inter");
const QColor kSkin(0xf1c6a0);

// Builds the figure upward from `feet` in back-to-front order: legs, boots, arms and hands, then
// the torso over the arm roots, belt, buckle, head, hair and face. Boots, hands and torso use
// whatever pen is current, so callers set Qt::NoPen first; the pen is left at NoPen. The hair's
// top sits at feet.y − 604.
void hero(QPainter &p, QPointF feet, const Scene::Palette &colours)
{
    const double x = feet.x(), y = feet.y();
    const QColor suit = colours.accent, trim = colours.deep, boots = darker(colours.deep, 0.2);
    limb(p, {x - 40, y - 250}, {x - 60, y - 30}, 58, trim);
    limb(p, {x + 40, y - 250}, {x + 62, y - 30}, 58, trim);
    p.setBrush(boots);
    p.drawRoundedRect(QRectF(x - 104, y - 50, 86, 54), 16, 16);
    p.drawRoundedRect(QRectF(x + 22, y - 50, 86, 54), 16, 16);
    limb(p, {x - 96, y - 440}, {x - 150, y - 290}, 48, suit);
    // The right arm is raised: shoulder (x+96, y−440) to (x+160, y−470), with the hand just beyond
    // at (x+176, y−480).
    limb(p, {x + 96, y - 440}, {x + 160, y - 470}, 48, suit);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(x - 152, y - 280), 28, 28);
    p.drawEllipse(QPointF(x + 176, y - 480), 28, 28);
    QPainterPath torso;
    torso.moveTo(x - 110, y - 470);
    torso.lineTo(x + 110, y - 470);
    torso.lineTo(x + 70, y - 240);
    torso.lineTo(x - 70, y - 240);
    torso.closeSubpath();
    p.setBrush(rounded(torso.boundingRect(), suit));
    p.drawPath(torso);
    p.setBrush(trim);
    p.drawRect(QRectF(x - 76, y - 270, 152, 30));
    p.setBrush(QColor(0xf2c84b));
    p.drawRoundedRect(QRectF(x - 22, y - 272, 44, 34), 6, 6);
    // Head with a helmet of hair.
    p.setBrush(rounded(QRectF(x - 50, y - 590, 100, 120), kSkin));
    p.drawRoundedRect(QRectF(x - 48, y - 590, 96, 116), 40, 40);
    p.setBrush(darker(trim, 0.3));
    // A chord from 0° through 180° is the upper half of the ellipse, a cap of hair over the head's
    // top.
    p.drawChord(QRectF(x - 54, y - 604, 108, 90), 0, 180 * 16);
    p.setBrush(QColor(0x222222));
    p.drawEllipse(QPointF(x - 18, y - 530), 6, 7);
    p.drawEllipse(QPointF(x + 18, y - 530), 6, 7);
    p.setPen(QPen(QColor(0x8a4a3a), 4, Qt::SolidLine, Qt::RoundCap));
    // An arc starting at 200° and spanning 140° runs along the lower part of the ellipse, making a
    // smile.
    p.drawArc(QRectF(x - 16, y - 514, 32, 18), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
}

} // namespace

QImage ToyStyles::actionFigure(Subject &subject)
{
    const Scene::Palette colours = subject.scene().palette();
    QImage out = studio(QColor(0xf0f0f2), QColor(0xbfc0c6));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card(150, 40, 724, 944);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(card.translated(10, 14), 28, 28);
    QLinearGradient board(card.topLeft(), card.bottomRight());
    board.setColorAt(0, lighter(colours.deep, 0.15));
    board.setColorAt(1, darker(colours.deep, 0.3));
    p.setBrush(board);
    p.drawRoundedRect(card, 28, 28);
    // The hanging slot.
    p.setBrush(QColor(0xe6e6ea));
    p.drawRoundedRect(QRectF(452, 58, 120, 26), 13, 13);
    // Scene art printed on the card behind the bubble.
    const QRectF art(190, 250, 644, 600);
    p.setOpacity(0.55);
    // The source strip, rows 60 to 1014, has aspect 1024/954 ≈ 1.073, the same as the 644 × 600
    // target, so the art scales without distortion.
    p.drawImage(art, subject.painted(), QRectF(0, 60, 1024, 954));
    p.setOpacity(1);
    // The header: a bold, tilted banner.
    p.save();
    p.translate(512, 170);
    // The banner and its lettering are laid out around (0, 0) in a frame turned 4°
    // counterclockwise about (512, 170).
    p.rotate(-4);
    p.setBrush(QColor(0xffd21f));
    p.setPen(QPen(QColor(0x1b1b1b), 6));
    p.drawPolygon(QPolygonF{QPointF(-330, -60), QPointF(330, -72), QPointF(310, 60), QPointF(-320, 66)});
    Lettering::centred(p, QPointF(0, -4), QStringLiteral("ACTION HEROES"), Lettering::font(kSans, 80, QFont::Black, true),
                       QColor(0xe0261f), QColor(0x1b1b1b), 10);
    p.restore();
    // The figure and its accessories.
    groundShadow(p, QPointF(470, 840), 160, 20);
    hero(p, QPointF(470, 840), colours);
    p.setPen(QPen(darker(colours.secondary, 0.5), 4));
    p.setBrush(colours.secondary);
    p.drawPath(fitted(subject.scene().emblem(), QRectF(660, 560, 130, 130)));
    p.setBrush(QColor(0xb0b6c0));
    // A grey bar with a brown crossbar across its upper end, beside the emblem.
    p.drawRoundedRect(QRectF(700, 720, 20, 120), 8, 8);
    p.setBrush(QColor(0x7a5230));
    p.drawRoundedRect(QRectF(676, 710, 68, 18), 6, 6);
    // The clear bubble over it all.
    const QRectF bubble(230, 270, 564, 600);
    p.setPen(QPen(QColor(255, 255, 255, 170), 5));
    p.setBrush(QColor(255, 255, 255, 38));
    // The bubble is painted after the figure so its faint white fill and rim lie over everything
    // inside.
    p.drawRoundedRect(bubble, 60, 60);
    QLinearGradient gloss(bubble.topLeft(), bubble.topRight());
    // These stops give two narrow highlight bands across the bubble's width, at 4–14% and 84–93%,
    // clear elsewhere.
    gloss.setColorAt(0.04, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.08, QColor(255, 255, 255, 130));
    gloss.setColorAt(0.14, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.84, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.9, QColor(255, 255, 255, 90));
    gloss.setColorAt(0.93, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(bubble.adjusted(6, 6, -6, -6), 56, 56);
    Lettering::centred(p, QPointF(512, 920), subject.scene().title(), Lettering::font(kSans, 54, QFont::Black, false, 4),
                       Qt::white, QColor(0x1b1b1b), 8);
    // The starburst badge.
    QPolygonF star;
    for (int i = 0; i < 28; ++i) {
        // 28 vertices π/14 apart make one full turn, alternating radius 86 on even and 62 on odd
        // indices, so the badge has 14 points.
        const double a = i * M_PI / 14, r = i % 2 ? 62 : 86;
        star << QPointF(776 + std::cos(a) * r, 300 + std::sin(a) * r);
    }
    p.setBrush(QColor(0xe0261f));
    p.setPen(QPen(Qt::white, 4));
    p.drawPolygon(star);
    const QFont badge = Lettering::font(kSans, 22, QFont::Black);
    Lettering::centred(p, QPointF(776, 286), QStringLiteral("WITH"), badge, Qt::white);
    Lettering::centred(p, QPointF(776, 314), QStringLiteral("GEAR!"), badge, Qt::white);
    return out;
}

QImage ToyStyles::vinylFigure(Subject &subject)
{
    const Scene::Palette colours = subject.scene().palette();
    QImage out = studio(QColor(0xf4f1ec), QColor(0xcfc8bf));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    groundShadow(p, QPointF(512, 930), 230, 34);
    // Stand, legs, body and arms.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1c1c1c));
    p.drawEllipse(QPointF(512, 922), 170, 30);
    const QColor outfit = colours.accent, shoes = darker(colours.deep, 0.1);
    // One gradient box spans both legs (420 to 610), so they shade as a single rounded mass rather
    // than each leg on its own.
    p.setBrush(rounded(QRectF(420, 760, 190, 150), darker(outfit, 0.35)));
    p.drawRoundedRect(QRectF(424, 760, 78, 150), 30, 30);
    p.drawRoundedRect(QRectF(522, 760, 78, 150), 30, 30);
    p.setBrush(shoes);
    p.drawRoundedRect(QRectF(414, 880, 96, 44), 20, 20);
    p.drawRoundedRect(QRectF(514, 880, 96, 44), 20, 20);
    const QRectF body(392, 560, 240, 230);
    p.setBrush(rounded(body, outfit));
    p.drawRoundedRect(body, 70, 70);
    p.setBrush(colours.light);
    p.drawPath(fitted(subject.scene().emblem(), QRectF(452, 610, 120, 120)));
    // Arms start at the body's side edges (x 392 and 632) and are drawn over it; the hands then
    // cover their far ends.
    limb(p, {392, 610}, {346, 740}, 64, outfit);
    limb(p, {632, 610}, {678, 740}, 64, outfit);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(340, 758), 34, 34);
    p.drawEllipse(QPointF(684, 758), 34, 34);
    // The big square head with black button eyes.
    const QRectF head(282, 130, 460, 420);
    // The light centre sits 90 px left of and 100 px above the head's centre, so the face is lit
    // from the upper left.
    QRadialGradient skin(head.center() - QPointF(90, 100), 420);
    skin.setColorAt(0, lighter(kSkin, 0.4));
    skin.setColorAt(0.6, kSkin);
    skin.setColorAt(1, darker(kSkin, 0.25));
    p.setBrush(skin);
    // A 170 px corner radius on a 460 × 420 box leaves only short straight edges, a rounded
    // square.
    p.drawRoundedRect(head, 170, 170);
    QPainterPath hair;
    hair.moveTo(head.left() - 8, head.top() + 230);
    // Three cubics: an arch from the left side over the head and down the right, then back along a
    // fringe that dips to head.top + 110 at the middle.
    hair.cubicTo(head.left() - 30, head.top() - 60, head.right() + 30, head.top() - 60, head.right() + 8, head.top() + 230);
    hair.cubicTo(head.right() - 30, head.top() + 110, head.center().x() + 60, head.top() + 150, head.center().x(), head.top() + 110);
    hair.cubicTo(head.center().x() - 60, head.top() + 160, head.left() + 40, head.top() + 110, head.left() - 8, head.top() + 230);
    QLinearGradient hairShade(head.topLeft(), head.bottomRight());
    hairShade.setColorAt(0, lighter(colours.deep, 0.25));
    hairShade.setColorAt(1, darker(colours.deep, 0.3));
    p.setBrush(hairShade);
    p.drawPath(hair);
    for (const double side : {-1.0, 1.0}) {
        // Side −1 and 1 place the eyes at x 412 and 612; each gets a highlight offset up and to
        // the left.
        const QPointF eye(512 + side * 100, 380);
        p.setBrush(QColor(0x111111));
        p.drawEllipse(eye, 40, 44);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(eye + QPointF(-12, -14), 10, 11);
    }
    p.setBrush(darker(kSkin, 0.15));
    p.drawEllipse(QPointF(512, 440), 12, 8);
    QLinearGradient shine(head.topLeft(), head.center());
    shine.setColorAt(0, QColor(255, 255, 255, 120));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    // A gloss spot on the head's upper left, its gradient fading out toward the head's centre.
    p.drawEllipse(QRectF(head.left() + 50, head.top() + 60, 150, 90));
    return out;
}

QImage ToyStyles::doll(Subject &subject)
{
    const Scene::Palette colours = subject.scene().palette();
    QImage out = studio(QColor(0xf2ede9), QColor(0xd6ccc6));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor pink(0xe5478f), deepPink(0xb82a6b);
    // The box: its side in perspective, then the front.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRect(QRectF(230, 60, 640, 950));
    p.setBrush(deepPink);
    // The box's right side, a parallelogram 60 px deep behind the front face, gives the box its
    // depth.
    p.drawPolygon(QPolygonF{QPointF(810, 30), QPointF(870, 64), QPointF(870, 1000), QPointF(810, 984)});
    QLinearGradient front(QPointF(200, 0), QPointF(810, 0));
    front.setColorAt(0, lighter(pink, 0.1));
    front.setColorAt(1, darker(pink, 0.1));
    p.setBrush(front);
    p.drawRect(QRectF(200, 30, 610, 954));
    const QRectF window(258, 206, 494, 700);
    QImage backdrop = blurred(subject.pastel(), 4);
    // The blurred pastel picture is mixed at 0.3 with a pale pink, a softened backdrop for the
    // window.
    mapPixels(backdrop, [](int, int, QRgb px) { return mix(px, qRgb(255, 240, 248), 0.3); });
    p.save();
    QPainterPath windowPath;
    windowPath.addRoundedRect(window, 36, 36);
    // Everything from here to restore() (backdrop, doll, accessories and glare) is clipped to the
    // rounded window.
    p.setClipPath(windowPath);
    // Source 704 × 1000 (aspect 0.704) into 494 × 700 (about 0.706) keeps the picture almost
    // undistorted, cropping 160 px off each side.
    p.drawImage(window, backdrop, QRectF(160, 0, 704, 1000));
    // The doll.
    const double cx = 505;
    p.setBrush(QColor(0xf3d27a));
    // The back of the hair is painted first so the dress, neck and face cover it.
    p.drawPath(SceneKit::smoothPath({{cx - 70, 330}, {cx - 80, 250}, {cx, 214}, {cx + 80, 250}, {cx + 74, 330}, {cx + 90, 520},
                                     {cx - 90, 520}},
                                    true));
    limb(p, {cx - 18, 710}, {cx - 26, 860}, 26, kSkin);
    limb(p, {cx + 18, 710}, {cx + 26, 860}, 26, kSkin);
    p.setBrush(deepPink);
    p.drawEllipse(QPointF(cx - 28, 870), 22, 10);
    p.drawEllipse(QPointF(cx + 28, 870), 22, 10);
    limb(p, {cx - 48, 410}, {cx - 74, 580}, 22, kSkin);
    limb(p, {cx + 48, 410}, {cx + 74, 580}, 22, kSkin);
    QPainterPath dress;
    dress.moveTo(cx - 46, 400);
    dress.lineTo(cx + 46, 400);
    dress.lineTo(cx + 30, 500);
    dress.cubicTo(cx + 90, 600, cx + 120, 680, cx + 130, 730);
    dress.lineTo(cx - 130, 730);
    dress.cubicTo(cx - 120, 680, cx - 90, 600, cx - 30, 500);
    dress.closeSubpath();
    p.setBrush(rounded(dress.boundingRect(), colours.accent));
    p.drawPath(dress);
    p.setBrush(colours.light);
    p.drawRect(QRectF(cx - 34, 492, 68, 12));
    p.setBrush(kSkin);
    p.drawRect(QRectF(cx - 12, 360, 24, 44));
    p.setBrush(rounded(QRectF(cx - 46, 256, 92, 114), kSkin));
    p.drawEllipse(QRectF(cx - 46, 256, 92, 114));
    for (const double side : {-1.0, 1.0}) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(cx + side * 18, 306), 11, 8);
        p.setBrush(QColor(0x3a7bd5));
        p.drawEllipse(QPointF(cx + side * 18, 306), 6, 7);
        p.setBrush(QColor(255, 140, 160, 110));
        p.drawEllipse(QPointF(cx + side * 28, 330), 11, 6);
    }
    p.setBrush(QColor(0xe0457a));
    p.drawEllipse(QPointF(cx, 344), 11, 5);
    p.setBrush(QColor(0xf3d27a));
    p.drawChord(QRectF(cx - 52, 244, 104, 70), 0, 180 * 16);
    // Accessories in their own places.
    p.setBrush(colours.secondary);
    p.setPen(QPen(darker(colours.secondary, 0.4), 3));
    p.drawPath(fitted(subject.scene().emblem(), QRectF(620, 700, 100, 100)));
    p.setPen(Qt::NoPen);
    p.setBrush(deepPink);
    p.drawRoundedRect(QRectF(300, 740, 70, 54), 10, 10);
    p.setPen(QPen(deepPink, 5));
    p.setBrush(Qt::NoBrush);
    // A bag: a rounded body with a thick arc handle, the upper half of an ellipse.
    p.drawArc(QRectF(312, 712, 46, 50), 0, 180 * 16);
    // Glare on the clear plastic.
    p.setPen(Qt::NoPen);
    QLinearGradient glare(window.topLeft(), window.bottomRight());
    glare.setColorAt(0.18, QColor(255, 255, 255, 0));
    glare.setColorAt(0.22, QColor(255, 255, 255, 110));
    glare.setColorAt(0.3, QColor(255, 255, 255, 0));
    glare.setColorAt(0.62, QColor(255, 255, 255, 0));
    glare.setColorAt(0.65, QColor(255, 255, 255, 80));
    glare.setColorAt(0.68, QColor(255, 255, 255, 0));
    p.setBrush(glare);
    p.drawRect(window);
    // restore() drops the clip before the frame, so the 6 px border, centred on the window's edge,
    // is not cut in half.
    p.restore();
    p.setPen(QPen(QColor(0xfbd2e4), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(window, 36, 36);
    Lettering::centred(p, QPointF(505, 116), QStringLiteral("Dream Doll"), Lettering::font(QStringLiteral("Dancing Script"), 116, QFont::Bold),
                       Qt::white, deepPink, 10);
    Lettering::centred(p, QPointF(505, 948), QStringLiteral("FASHION COLLECTION"), Lettering::font(kSans, 26, QFont::Bold, false, 8),
                       Qt::white);
    return out;
}
