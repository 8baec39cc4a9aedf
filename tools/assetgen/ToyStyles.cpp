#include "ToyStyles.h"

#include "Filters.h"
#include "Lettering.h"
#include "Rng.h"
#include "SceneKit.h"
#include "Subject.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

using namespace Filters;
using SceneKit::darker;
using SceneKit::lighter;

namespace {

const QString kSans = QStringLiteral("Inter");
const QColor kSkin(0xf1c6a0);

QPainterPath fitted(const QPainterPath &emblem, const QRectF &box)
{
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / 100.0, box.height() / 100.0);
    return t.map(emblem);
}

// A horizontal gradient that makes a flat part look round (lit from the left).
QLinearGradient rounded(const QRectF &box, QColor colour)
{
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, lighter(colour, 0.25));
    g.setColorAt(0.45, colour);
    g.setColorAt(1, darker(colour, 0.35));
    return g;
}

void limb(QPainter &p, QPointF from, QPointF to, double width, QColor colour)
{
    const QLineF line(from, to);
    p.save();
    p.translate(from);
    p.rotate(-line.angle());
    const QRectF box(-width / 2, -width / 2, line.length() + width, width);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, lighter(colour, 0.2));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, darker(colour, 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, width / 2, width / 2);
    p.restore();
}

QImage studio(QColor top, QColor bottom)
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    QPainter p(&image);
    QRadialGradient light(QPointF(512, 380), 900);
    light.setColorAt(0, top);
    light.setColorAt(1, bottom);
    p.fillRect(image.rect(), light);
    return image;
}

void groundShadow(QPainter &p, QPointF centre, double width, double height)
{
    QRadialGradient shadow(centre, width);
    shadow.setColorAt(0, QColor(0, 0, 0, 90));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.save();
    p.translate(centre);
    p.scale(1, height / width);
    p.drawEllipse(QPointF(0, 0), width, width);
    p.restore();
}

// A plastic hero in a standing pose, about 560 px tall, feet at the given point.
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
    p.drawChord(QRectF(x - 54, y - 604, 108, 90), 0, 180 * 16);
    p.setBrush(QColor(0x222222));
    p.drawEllipse(QPointF(x - 18, y - 530), 6, 7);
    p.drawEllipse(QPointF(x + 18, y - 530), 6, 7);
    p.setPen(QPen(QColor(0x8a4a3a), 4, Qt::SolidLine, Qt::RoundCap));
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
    p.drawImage(art, subject.painted(), QRectF(0, 60, 1024, 954));
    p.setOpacity(1);
    // The header: a bold, tilted banner.
    p.save();
    p.translate(512, 170);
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
    p.drawRoundedRect(QRectF(700, 720, 20, 120), 8, 8);
    p.setBrush(QColor(0x7a5230));
    p.drawRoundedRect(QRectF(676, 710, 68, 18), 6, 6);
    // The clear bubble over it all.
    const QRectF bubble(230, 270, 564, 600);
    p.setPen(QPen(QColor(255, 255, 255, 170), 5));
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawRoundedRect(bubble, 60, 60);
    QLinearGradient gloss(bubble.topLeft(), bubble.topRight());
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
    limb(p, {392, 610}, {346, 740}, 64, outfit);
    limb(p, {632, 610}, {678, 740}, 64, outfit);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(340, 758), 34, 34);
    p.drawEllipse(QPointF(684, 758), 34, 34);
    // The big square head with black button eyes.
    const QRectF head(282, 130, 460, 420);
    QRadialGradient skin(head.center() - QPointF(90, 100), 420);
    skin.setColorAt(0, lighter(kSkin, 0.4));
    skin.setColorAt(0.6, kSkin);
    skin.setColorAt(1, darker(kSkin, 0.25));
    p.setBrush(skin);
    p.drawRoundedRect(head, 170, 170);
    QPainterPath hair;
    hair.moveTo(head.left() - 8, head.top() + 230);
    hair.cubicTo(head.left() - 30, head.top() - 60, head.right() + 30, head.top() - 60, head.right() + 8, head.top() + 230);
    hair.cubicTo(head.right() - 30, head.top() + 110, head.center().x() + 60, head.top() + 150, head.center().x(), head.top() + 110);
    hair.cubicTo(head.center().x() - 60, head.top() + 160, head.left() + 40, head.top() + 110, head.left() - 8, head.top() + 230);
    QLinearGradient hairShade(head.topLeft(), head.bottomRight());
    hairShade.setColorAt(0, lighter(colours.deep, 0.25));
    hairShade.setColorAt(1, darker(colours.deep, 0.3));
    p.setBrush(hairShade);
    p.drawPath(hair);
    for (const double side : {-1.0, 1.0}) {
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
    p.drawPolygon(QPolygonF{QPointF(810, 30), QPointF(870, 64), QPointF(870, 1000), QPointF(810, 984)});
    QLinearGradient front(QPointF(200, 0), QPointF(810, 0));
    front.setColorAt(0, lighter(pink, 0.1));
    front.setColorAt(1, darker(pink, 0.1));
    p.setBrush(front);
    p.drawRect(QRectF(200, 30, 610, 954));
    const QRectF window(258, 206, 494, 700);
    QImage backdrop = blurred(subject.pastel(), 4);
    mapPixels(backdrop, [](int, int, QRgb px) { return mix(px, qRgb(255, 240, 248), 0.3); });
    p.save();
    QPainterPath windowPath;
    windowPath.addRoundedRect(window, 36, 36);
    p.setClipPath(windowPath);
    p.drawImage(window, backdrop, QRectF(160, 0, 704, 1000));
    // The doll.
    const double cx = 505;
    p.setBrush(QColor(0xf3d27a));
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

QImage ToyStyles::fashion(Subject &subject)
{
    QImage out = studio(QColor(0xeeebe7), QColor(0xbdb7b0));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient floor(QPointF(0, 900), QPointF(0, 1024));
    floor.setColorAt(0, QColor(0, 0, 0, 0));
    floor.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(QRectF(0, 900, 1024, 124), floor);
    groundShadow(p, QPointF(512, 968), 170, 22);
    const QColor black(0x1a1a1c);
    const double cx = 512;
    // The glossy mannequin: legs, forearms and hands, neck and head.
    limb(p, {cx - 46, 790}, {cx - 50, 950}, 52, black);
    limb(p, {cx + 46, 790}, {cx + 50, 950}, 52, black);
    p.setPen(Qt::NoPen);
    p.setBrush(black);
    p.drawEllipse(QPointF(cx - 58, 962), 34, 14);
    p.drawEllipse(QPointF(cx + 58, 962), 34, 14);
    for (const double side : {-1.0, 1.0}) {
        limb(p, {cx + side * 190, 500}, {cx + side * 184, 680}, 42, black);
        p.setBrush(black);
        p.drawEllipse(QPointF(cx + side * 184, 700), 22, 30);
    }
    p.setBrush(rounded(QRectF(cx - 24, 140, 48, 90), black));
    p.drawRoundedRect(QRectF(cx - 24, 140, 48, 90), 18, 18);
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
    QPainterPathStroker sleeve;
    sleeve.setWidth(72);
    sleeve.setCapStyle(Qt::RoundCap);
    for (const double side : {-1.0, 1.0}) {
        QPainterPath arm(QPointF(cx + side * 150, 270));
        arm.lineTo(cx + side * 190, 500);
        coat = coat.united(sleeve.createStroke(arm));
    }
    const QRectF cloth(cx - 240, 200, 480, 640);
    p.save();
    p.setClipPath(coat);
    p.drawImage(cloth, subject.painted(), QRectF(90, 0, 844, 1024));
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

QImage ToyStyles::cartoon(Subject &subject)
{
    const Scene::Palette colours = subject.scene().palette();
    QImage out = blurred(subject.painted(), 9);
    saturate(out, 1.2);
    mapPixels(out, [](int, int, QRgb px) { return mix(px, qRgb(255, 244, 226), 0.12); });
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(512, 640);
    groundShadow(p, centre + QPointF(0, 270), 260, 40);
    const QColor body = colours.accent;
    // Feet and arms behind the round body.
    p.setPen(Qt::NoPen);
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
        p.drawArc(QRectF(eye.x() - 60, eye.y() - 150, 120, 80), (side < 0 ? 40 : 40) * 16, 100 * 16);
        p.setPen(Qt::NoPen);
    }
    QPainterPath mouth;
    mouth.moveTo(centre + QPointF(-70, 40));
    mouth.quadTo(centre + QPointF(0, 130), centre + QPointF(70, 40));
    mouth.quadTo(centre + QPointF(0, 70), centre + QPointF(-70, 40));
    p.setBrush(QColor(0x5a1a1a));
    p.drawPath(mouth);
    p.setBrush(QColor(0xf26d7d));
    p.drawEllipse(centre + QPointF(0, 72), 26, 12);
    // Rim light from the scene's sky.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 90), 10));
    p.drawArc(QRectF(centre.x() - 262, centre.y() - 272, 524, 544), 60 * 16, 70 * 16);
    return out;
}
