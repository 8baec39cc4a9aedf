/*
 * Paints three designed cards from a Subject's painted picture: a tarot card, an invitation and an
 * album cover. Each method looks up its words in a static table keyed by the scene's prefix
 * through pick, derives seeds from subject.seed with its own number, reshapes the painted picture
 * with the Filters functions, then draws frames, shapes and Lettering text over it with QPainter.
 * Placement uses 1024-unit coordinates with x 512 as the centre line.
 */
#include "CardStyles.h"

#include "Filters.h"
#include "Lettering.h"
#include "Rng.h"
#include "SceneKit.h"
#include "Shapes.h"
#include "Subject.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

using namespace Filters;
using namespace Shapes;

namespace {

const QString kSerif = QStringLiteral("Liberation Serif");
const QString kSans = QStringLiteral("Inter");
const QString kScript = QStringLiteral("Dancing Script");

QString pick(const Subject &subject, const QHash<QString, QString> &table)
{
    // QHash::value gives an empty QString for a prefix missing from the table, so an unknown scene
    // gets empty text.
    return table.value(subject.scene().prefix());
}

} // namespace

QImage CardStyles::tarot(Subject &subject)
{
    static const QHash<QString, QString> cards{{QStringLiteral("oilpainting"), QStringLiteral("XIX|THE SUN")},
                                               {QStringLiteral("vangogh"), QStringLiteral("XVII|THE STAR")},
                                               {QStringLiteral("tokyo"), QStringLiteral("XVI|THE TOWER")},
                                               {QStringLiteral("ancientrome"), QStringLiteral("IV|THE EMPEROR")},
                                               {QStringLiteral("shipsea"), QStringLiteral("VII|THE CHARIOT")},
                                               {QStringLiteral("birdgarden"), QStringLiteral("III|THE EMPRESS")}};
    // Each value holds a numeral and a name split at |; for an unknown prefix the empty text
    // splits into one empty part, and value(1) below then also gives an empty string.
    const QStringList card = pick(subject, cards).split(QLatin1Char('|'));
    const QColor navy(0x1f2a44), gold(0xc9a227), cream(0xf3e6c8);
    QImage out = paper(QSize(1024, 1024), QColor(0xefe9dc), subject.seed(11));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The card face is centred at x 512 (222 + 580 / 2) and stands 944 tall.
    const QRectF face(222, 40, 580, 944);
    QPainterPath outline;
    outline.addRoundedRect(face, 26, 26);
    dropShadow(p, outline, QPointF(10, 14), 14, 110);
    p.setPen(Qt::NoPen);
    p.setBrush(cream);
    p.drawPath(outline);
    p.setPen(QPen(navy, 16));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(22, 22, -22, -22), 12, 12);
    p.setPen(QPen(gold, 3));
    p.drawRoundedRect(face.adjusted(40, 40, -40, -40), 8, 8);

    // The picture in an arched window, engraved in a few inks.
    const QRectF window(face.left() + 62, 158, face.width() - 124, 640);
    QPainterPath arch;
    arch.moveTo(window.left(), window.bottom());
    arch.lineTo(window.left(), window.top() + window.width() / 2);
    // The arc starts at the left and sweeps clockwise over the top to the right, so the window's
    // top is a half circle as wide as the window.
    arch.arcTo(QRectF(window.left(), window.top(), window.width(), window.width()), 180, -180);
    arch.lineTo(window.right(), window.bottom());
    arch.closeSubpath();
    QImage art = blurred(subject.painted(), 2);
    posterize(art, 5);
    // Each pixel is blended 28% towards a parchment colour before the edge lines are inked over it
    // in navy.
    mapPixels(art, [&](int, int, QRgb px) { return mix(px, qRgb(0xe8, 0xd2, 0xa0), 0.28); });
    applyInk(art, edgeMask(subject.painted(), 30, 90), navy, 0.85);
    p.save();
    p.setClipPath(arch);
    // A centre strip of the 1024 × 1024 source is taken with the window's proportions so nothing
    // stretches: 1024 × 456 / 640 ≈ 729.6 wide, starting at x ≈ 147.2.
    const double sourceWidth = 1024 * window.width() / window.height();
    p.drawImage(window, art, QRectF((1024 - sourceWidth) / 2, 0, sourceWidth, 1024));
    p.restore();
    p.setPen(QPen(gold, 6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arch);

    Lettering::centred(p, QPointF(512, 112), card.value(0), Lettering::font(kSerif, 50, QFont::Bold, false, 4), navy);
    const QRectF banner(face.left() + 70, 830, face.width() - 140, 92);
    p.setPen(QPen(gold, 3));
    p.setBrush(navy);
    p.drawRect(banner);
    Lettering::centred(p, banner.center(), card.value(1), Lettering::font(kSerif, 44, QFont::Bold, false, 5), gold);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (const QPointF &corner : {face.topLeft() + QPointF(40, 40), face.topRight() + QPointF(-40, 40),
                                  face.bottomLeft() + QPointF(40, -40), face.bottomRight() + QPointF(-40, -40)}) {
        QPolygonF star;
        for (int i = 0; i < 8; ++i) {
            // Even points lie at radius 14 and odd ones at 5, so the eight points make a
            // four-pointed star at each corner.
            const double a = i * M_PI / 4, r = i % 2 ? 5 : 14;
            star << corner + QPointF(std::cos(a) * r, std::sin(a) * r);
        }
        p.drawPolygon(star);
    }
    return out;
}

QImage CardStyles::invitation(Subject &subject)
{
    static const QHash<QString, QString> occasions{
        {QStringLiteral("oilpainting"), QStringLiteral("to a summer evening in Positano")},
        {QStringLiteral("vangogh"), QStringLiteral("to a night beneath the stars")},
        {QStringLiteral("tokyo"), QStringLiteral("to a neon night in Tokyo")},
        {QStringLiteral("ancientrome"), QStringLiteral("to a Roman feast")},
        {QStringLiteral("shipsea"), QStringLiteral("to a farewell voyage")},
        {QStringLiteral("birdgarden"), QStringLiteral("to a garden party")}};
    Rng rng(subject.seed(12));
    QImage out = canvas(QColor(0xf1dcd4));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRadialGradient light(QPointF(420, 360), 900);
    light.setColorAt(0, QColor(0xf8e9e2));
    light.setColorAt(1, QColor(0xdcbfb4));
    // The radial light is painted over all of the canvas.
    p.fillRect(out.rect(), light);
    // Petals scattered on the table.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        const QPointF at(rng.range(0, 1024), rng.range(0, 1024));
        // Points inside a box about 30 units wider than the card on every side are dropped, so the
        // petals lie around the card and fewer than 40 may be drawn.
        if (QRectF(200, 60, 624, 904).contains(at))
            continue;
        p.save();
        p.translate(at);
        p.rotate(rng.range(0, 360));
        p.setBrush(rng.chance(0.5) ? QColor(0xf4b6c2) : QColor(0xfff3ee));
        p.drawEllipse(QPointF(0, 0), rng.range(10, 22), rng.range(6, 12));
        p.restore();
    }
    // From here on everything turns 2.5 degrees about the centre, tilting the card and all that is
    // drawn on it.
    p.translate(512, 512);
    p.rotate(-2.5);
    p.translate(-512, -512);
    const QRectF card(232, 84, 560, 856);
    QPainterPath cardPath;
    cardPath.addRect(card);
    dropShadow(p, cardPath, QPointF(8, 12), 12, 90);
    // The card's paper is made at the card's own size with its own seed.
    p.drawImage(card, paper(card.size().toSize(), QColor(0xfffaf2), subject.seed(13)));
    const QColor gold(0xc2a05a), rose(0x8a3b4a), ink(0x5e4e48);
    p.setPen(QPen(gold, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(card.adjusted(24, 24, -24, -24));
    p.setPen(QPen(gold, 1.2));
    p.drawRect(card.adjusted(32, 32, -32, -32));

    // A small painted vignette of the scene.
    const QRectF oval(512 - 170, 150, 340, 240);
    QPainterPath ovalPath;
    ovalPath.addEllipse(oval);
    QImage art = blurred(subject.painted(), 2);
    mapPixels(art, [](int, int, QRgb px) { return mix(px, qRgb(255, 250, 242), 0.22); });
    p.save();
    p.setClipPath(ovalPath);
    // The source rect 800 × 565 has nearly the oval's 340 × 240 proportions, so the vignette is
    // barely stretched.
    p.drawImage(oval, art, QRectF(112, 250, 800, 565));
    p.restore();
    p.setPen(QPen(gold, 4));
    p.drawPath(ovalPath);

    Lettering::centred(p, QPointF(512, 500), QStringLiteral("You're Invited"), Lettering::font(kScript, 104, QFont::Bold), rose);
    Lettering::centred(p, QPointF(512, 590), pick(subject, occasions), Lettering::font(kSerif, 32, QFont::Normal, true), ink);
    p.setPen(QPen(gold, 2));
    p.drawLine(QPointF(380, 640), QPointF(496, 640));
    p.drawLine(QPointF(528, 640), QPointF(644, 640));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // A small diamond fills the gap between the two rules, which stop at 496 and 528.
    p.drawPolygon(QPolygonF{QPointF(512, 630), QPointF(522, 640), QPointF(512, 650), QPointF(502, 640)});
    const QFont details = Lettering::font(kSans, 20, QFont::Medium, false, 4);
    Lettering::centred(p, QPointF(512, 700), QStringLiteral("SATURDAY, THE FOURTEENTH OF JUNE"), details, ink);
    Lettering::centred(p, QPointF(512, 738), QStringLiteral("AT SEVEN O'CLOCK IN THE EVENING"), details, ink);
    Lettering::centred(p, QPointF(512, 830), QStringLiteral("Kindly reply by the first of May"),
                       Lettering::font(kScript, 34, QFont::Normal), rose);
    // Sprigs of leaves in two corners.
    for (const auto &[root, turn] : {std::pair{QPointF(270, 900), -40.0}, std::pair{QPointF(754, 120), 140.0}}) {
        p.save();
        p.translate(root);
        p.rotate(turn);
        p.setPen(QPen(QColor(0x7f9a82), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath stem(QPointF(0, 0));
        stem.quadTo(QPointF(40, -60), QPointF(20, -150));
        p.drawPath(stem);
        p.setPen(Qt::NoPen);
        // Six pairs of leaves sit at sevenths along the stem, one on each side, alternating
        // between two greens.
        for (int k = 1; k < 7; ++k) {
            const QPointF at = stem.pointAtPercent(k / 7.0);
            for (const double side : {-1.0, 1.0}) {
                p.save();
                p.translate(at);
                p.rotate(side * 50 - 10);
                p.setBrush(k % 2 ? QColor(0x9db59f) : QColor(0x86a28a));
                p.drawEllipse(QPointF(side * 14, 0), 16, 8);
                p.restore();
            }
        }
        p.restore();
    }
    return out;
}

QImage CardStyles::albumCover(Subject &subject)
{
    static const QHash<QString, QString> artists{{QStringLiteral("oilpainting"), QStringLiteral("AMALFI DRIVE")},
                                                 {QStringLiteral("vangogh"), QStringLiteral("NIGHT SWIRLS")},
                                                 {QStringLiteral("tokyo"), QStringLiteral("NEON GHOSTS")},
                                                 {QStringLiteral("ancientrome"), QStringLiteral("THE SENATORS")},
                                                 {QStringLiteral("shipsea"), QStringLiteral("STORM CHORUS")},
                                                 {QStringLiteral("birdgarden"), QStringLiteral("WILD BLOOM")}};
    // The palette gives the three duotone stops: a darkened deep colour, the accent and the light
    // colour.
    const Scene::Palette colours = subject.scene().palette();
    QImage out = blurred(subject.painted(), 1);
    const QColor stops[] = {SceneKit::darker(colours.deep, 0.3), colours.accent, colours.light};
    mapPixels(out, [&](int, int, QRgb px) {
        // A duotone with a hard curve: the picture becomes a graphic.
        double t = luma(px) / 255.0;
        // Steepens contrast about the middle; a luma of 0.3 becomes 0.2 and one of 0.8 becomes
        // 0.95.
        t = std::clamp((t - 0.5) * 1.5 + 0.5, 0.0, 1.0);
        const QColor &a = t < 0.5 ? stops[0] : stops[1];
        const QColor &b = t < 0.5 ? stops[1] : stops[2];
        // Below 0.5 the pixel blends from the dark stop to the accent, above it from the accent to
        // the light; t = 0.75 lands halfway between accent and light.
        return mix(a.rgb(), b.rgb(), t < 0.5 ? t * 2 : t * 2 - 1);
    });
    grain(out, 14, subject.seed(14));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // Darkens the top and bottom for the text, leaving the band from 22% to 60% of the height
    // untouched.
    QLinearGradient shade(QPointF(0, 0), QPointF(0, 1024));
    shade.setColorAt(0, QColor(0, 0, 0, 150));
    shade.setColorAt(0.22, QColor(0, 0, 0, 0));
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(out.rect(), shade);
    p.setPen(QPen(QColor(255, 255, 255, 150), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(36, 36, 952, 952));
    const QFont artist = Lettering::font(kSans, 46, QFont::Black, false, 16);
    Lettering::centred(p, QPointF(512, 100), pick(subject, artists), artist, colours.light);
    // Puts the title in title case: lowercased, then the first letter and each letter after a
    // space raised, so "THE STARRY NIGHT" becomes "The Starry Night".
    QString title = subject.scene().title().toLower();
    title[0] = title[0].toUpper();
    for (int i = 1; i < title.size(); ++i)
        if (title[i - 1] == QLatin1Char(' '))
            title[i] = title[i].toUpper();
    Lettering::centred(p, QPointF(512, 900), title, Lettering::font(kSerif, 120, QFont::Normal, true), Qt::white);
    return out;
}
