#include "DesignStyles.h"

#include "Filters.h"
#include "Lettering.h"
#include "Rng.h"
#include "SceneKit.h"
#include "Subject.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

using namespace Filters;

namespace {

const QString kSerif = QStringLiteral("Liberation Serif");
const QString kSans = QStringLiteral("Inter");
const QString kScript = QStringLiteral("Dancing Script");

// The scene's emblem (drawn in a 100 × 100 box) scaled into a box.
QPainterPath fitted(const QPainterPath &emblem, const QRectF &box)
{
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / 100.0, box.height() / 100.0);
    return t.map(emblem);
}

QImage canvas(QColor fill)
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

void dropShadow(QPainter &p, const QPainterPath &shape, QPointF offset, int blur, int alpha)
{
    QImage layer(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter s(&layer);
    s.setRenderHint(QPainter::Antialiasing);
    s.setPen(Qt::NoPen);
    s.setBrush(QColor(0, 0, 0, alpha));
    s.drawPath(shape.translated(offset));
    s.end();
    p.drawImage(0, 0, blurred(layer, blur));
}

QString pick(const Subject &subject, const QHash<QString, QString> &table)
{
    return table.value(subject.scene().prefix());
}

} // namespace

QImage DesignStyles::logo(Subject &subject)
{
    const Scene::Palette colours = subject.scene().palette();
    QImage out = paper(QSize(1024, 1024), QColor(0xf6f1e7), subject.seed(10));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(512, 430);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.deep);
    p.drawEllipse(centre, 280, 280);
    p.setPen(QPen(colours.light, 6));
    p.setBrush(colours.accent);
    p.drawEllipse(centre, 246, 246);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.light);
    for (const double side : {-1.0, 1.0})
        p.drawEllipse(centre + QPointF(side * 263, 0), 7, 7);
    p.drawPath(fitted(subject.scene().emblem(), QRectF(centre.x() - 160, centre.y() - 165, 320, 320)));
    Lettering::centred(p, QPointF(512, 812), subject.scene().title(), Lettering::font(kSans, 84, QFont::Black, false, 10),
                       colours.deep);
    const QFont small = Lettering::font(kSans, 28, QFont::DemiBold, false, 12);
    Lettering::centred(p, QPointF(512, 888), QStringLiteral("EST. 2025"), small, colours.accent);
    p.setPen(QPen(colours.accent, 3));
    p.drawLine(QPointF(300, 888), QPointF(400, 888));
    p.drawLine(QPointF(624, 888), QPointF(724, 888));
    return out;
}

QImage DesignStyles::tarot(Subject &subject)
{
    static const QHash<QString, QString> cards{{QStringLiteral("oilpainting"), QStringLiteral("XIX|THE SUN")},
                                               {QStringLiteral("vangogh"), QStringLiteral("XVII|THE STAR")},
                                               {QStringLiteral("tokyo"), QStringLiteral("XVI|THE TOWER")},
                                               {QStringLiteral("ancientrome"), QStringLiteral("IV|THE EMPEROR")},
                                               {QStringLiteral("shipsea"), QStringLiteral("VII|THE CHARIOT")},
                                               {QStringLiteral("birdgarden"), QStringLiteral("III|THE EMPRESS")}};
    const QStringList card = pick(subject, cards).split(QLatin1Char('|'));
    const QColor navy(0x1f2a44), gold(0xc9a227), cream(0xf3e6c8);
    QImage out = paper(QSize(1024, 1024), QColor(0xefe9dc), subject.seed(11));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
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
    arch.arcTo(QRectF(window.left(), window.top(), window.width(), window.width()), 180, -180);
    arch.lineTo(window.right(), window.bottom());
    arch.closeSubpath();
    QImage art = blurred(subject.painted(), 2);
    posterize(art, 5);
    mapPixels(art, [&](int, int, QRgb px) { return mix(px, qRgb(0xe8, 0xd2, 0xa0), 0.28); });
    applyInk(art, edgeMask(subject.painted(), 30, 90), navy, 0.85);
    p.save();
    p.setClipPath(arch);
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
            const double a = i * M_PI / 4, r = i % 2 ? 5 : 14;
            star << corner + QPointF(std::cos(a) * r, std::sin(a) * r);
        }
        p.drawPolygon(star);
    }
    return out;
}

QImage DesignStyles::invitation(Subject &subject)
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
    p.fillRect(out.rect(), light);
    // Petals scattered on the table.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        const QPointF at(rng.range(0, 1024), rng.range(0, 1024));
        if (QRectF(200, 60, 624, 904).contains(at))
            continue;
        p.save();
        p.translate(at);
        p.rotate(rng.range(0, 360));
        p.setBrush(rng.chance(0.5) ? QColor(0xf4b6c2) : QColor(0xfff3ee));
        p.drawEllipse(QPointF(0, 0), rng.range(10, 22), rng.range(6, 12));
        p.restore();
    }
    p.translate(512, 512);
    p.rotate(-2.5);
    p.translate(-512, -512);
    const QRectF card(232, 84, 560, 856);
    QPainterPath cardPath;
    cardPath.addRect(card);
    dropShadow(p, cardPath, QPointF(8, 12), 12, 90);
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

QImage DesignStyles::albumCover(Subject &subject)
{
    static const QHash<QString, QString> artists{{QStringLiteral("oilpainting"), QStringLiteral("AMALFI DRIVE")},
                                                 {QStringLiteral("vangogh"), QStringLiteral("NIGHT SWIRLS")},
                                                 {QStringLiteral("tokyo"), QStringLiteral("NEON GHOSTS")},
                                                 {QStringLiteral("ancientrome"), QStringLiteral("THE SENATORS")},
                                                 {QStringLiteral("shipsea"), QStringLiteral("STORM CHORUS")},
                                                 {QStringLiteral("birdgarden"), QStringLiteral("WILD BLOOM")}};
    const Scene::Palette colours = subject.scene().palette();
    QImage out = blurred(subject.painted(), 1);
    const QColor stops[] = {SceneKit::darker(colours.deep, 0.3), colours.accent, colours.light};
    mapPixels(out, [&](int, int, QRgb px) {
        // A duotone with a hard curve: the picture becomes a graphic.
        double t = luma(px) / 255.0;
        t = std::clamp((t - 0.5) * 1.5 + 0.5, 0.0, 1.0);
        const QColor &a = t < 0.5 ? stops[0] : stops[1];
        const QColor &b = t < 0.5 ? stops[1] : stops[2];
        return mix(a.rgb(), b.rgb(), t < 0.5 ? t * 2 : t * 2 - 1);
    });
    grain(out, 14, subject.seed(14));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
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
    QString title = subject.scene().title().toLower();
    title[0] = title[0].toUpper();
    for (int i = 1; i < title.size(); ++i)
        if (title[i - 1] == QLatin1Char(' '))
            title[i] = title[i].toUpper();
    Lettering::centred(p, QPointF(512, 900), title, Lettering::font(kSerif, 120, QFont::Normal, true), Qt::white);
    return out;
}

QImage DesignStyles::emoji(Subject &subject)
{
    const Scene::Palette colours = subject.scene().palette();
    QImage out = canvas(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(512, 580);
    const double r = 300;
    // Soft shadow on the ground.
    QRadialGradient ground(centre + QPointF(0, r + 40), r);
    ground.setColorAt(0, QColor(0, 0, 0, 60));
    ground.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawEllipse(centre + QPointF(0, r + 40), r * 0.9, 50);
    // The round glossy face.
    QRadialGradient face(centre - QPointF(90, 120), r * 1.5);
    face.setColorAt(0, QColor(0xfff1a8));
    face.setColorAt(0.45, QColor(0xffcc33));
    face.setColorAt(1, QColor(0xf08f1c));
    p.setPen(QPen(QColor(0xd97e10), 6));
    p.setBrush(face);
    p.drawEllipse(centre, r, r);
    p.setPen(Qt::NoPen);
    for (const double side : {-1.0, 1.0}) {
        const QPointF eye = centre + QPointF(side * 105, -10);
        p.setBrush(QColor(0x3b2314));
        p.drawEllipse(eye, 46, 62);
        p.setBrush(Qt::white);
        p.drawEllipse(eye + QPointF(-14, -22), 17, 20);
        p.drawEllipse(eye + QPointF(14, 18), 8, 8);
        p.setBrush(QColor(255, 120, 130, 120));
        p.drawEllipse(centre + QPointF(side * 180, 90), 52, 30);
    }
    QPainterPath smile;
    smile.moveTo(centre + QPointF(-70, 100));
    smile.quadTo(centre + QPointF(0, 190), centre + QPointF(70, 100));
    smile.quadTo(centre + QPointF(0, 140), centre + QPointF(-70, 100));
    p.setBrush(QColor(0x7a3a1a));
    p.drawPath(smile);
    // Gloss.
    QLinearGradient gloss(centre - QPointF(0, r), centre);
    gloss.setColorAt(0, QColor(255, 255, 255, 200));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawEllipse(QRectF(centre.x() - r * 0.62, centre.y() - r * 0.95, r * 1.24, r * 0.7));
    // The scene's emblem worn on top, glossy too.
    const QPainterPath hat = fitted(subject.scene().emblem(), QRectF(centre.x() - 170, centre.y() - r - 190, 340, 340));
    // A colour that stands apart from the yellow face (an orange or brown hat would muddle the two).
    const int hueFromFace = std::abs(colours.accent.hslHue() - 45);
    const QColor hatColour = std::min(hueFromFace, 360 - hueFromFace) < 30 ? colours.secondary : colours.accent;
    QLinearGradient fill(hat.boundingRect().topLeft(), hat.boundingRect().bottomLeft());
    fill.setColorAt(0, SceneKit::lighter(hatColour, 0.35));
    fill.setColorAt(1, SceneKit::darker(hatColour, 0.15));
    p.setPen(QPen(SceneKit::darker(hatColour, 0.4), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(hat);
    return out;
}

QImage DesignStyles::tattoo(Subject &subject)
{
    static const QHash<QString, QString> mottos{{QStringLiteral("oilpainting"), QStringLiteral("Dolce Vita")},
                                                {QStringLiteral("vangogh"), QStringLiteral("Dream Big")},
                                                {QStringLiteral("tokyo"), QStringLiteral("Neon Soul")},
                                                {QStringLiteral("ancientrome"), QStringLiteral("Veni Vidi")},
                                                {QStringLiteral("shipsea"), QStringLiteral("Hold Fast")},
                                                {QStringLiteral("birdgarden"), QStringLiteral("Fly Free")}};
    Rng rng(subject.seed(15));
    QImage out = canvas(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient room(QPointF(0, 0), QPointF(1024, 1024));
    room.setColorAt(0, QColor(0x3a302b));
    room.setColorAt(1, QColor(0x120d0b));
    p.fillRect(out.rect(), room);
    // The forearm, lying across the picture.
    p.translate(512, 540);
    p.rotate(-28);
    const QRectF arm(-900, -300, 1800, 600);
    QLinearGradient skin(QPointF(0, arm.top()), QPointF(0, arm.bottom()));
    skin.setColorAt(0, QColor(0x8a5a40));
    skin.setColorAt(0.22, QColor(0xe3ad88));
    skin.setColorAt(0.45, QColor(0xf2c6a4));
    skin.setColorAt(0.8, QColor(0xc98e6a));
    skin.setColorAt(1, QColor(0x6e4430));
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawRoundedRect(arm, 300, 300);
    // Ink: a red halo of fresh work, the linework, dotwork shading, a banner with the motto.
    const QPainterPath emblem = fitted(subject.scene().emblem(), QRectF(-190, -250, 380, 380));
    QPainterPathStroker stroker;
    stroker.setWidth(9);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath lines = stroker.createStroke(emblem);
    p.setBrush(QColor(200, 60, 50, 40));
    p.drawPath(QPainterPathStroker(QPen(Qt::black, 40)).createStroke(emblem));
    const QColor ink(0x1d1d26);
    p.setBrush(ink);
    p.drawPath(lines);
    p.setPen(QPen(ink, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, -60), 235, 235);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < 2600; ++i) {
        const QPointF at(rng.range(-190, 190), rng.range(-250, 130));
        if (emblem.contains(at) && rng.chance(0.5 + at.y() / 600.0))
            p.drawEllipse(at, 2.2, 2.2);
    }
    for (int i = 0; i < 48; ++i) {
        const double a = i * M_PI / 24;
        p.drawEllipse(QPointF(std::cos(a) * 255, -60 + std::sin(a) * 255), 4, 4);
    }
    QPainterPath ribbon;
    ribbon.moveTo(-250, 150);
    ribbon.quadTo(0, 215, 250, 150);
    ribbon.lineTo(250, 230);
    ribbon.quadTo(0, 295, -250, 230);
    ribbon.closeSubpath();
    p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xa8322b));
    p.drawPath(ribbon);
    for (const double side : {-1.0, 1.0}) {
        QPolygonF tail{QPointF(side * 250, 165), QPointF(side * 320, 150), QPointF(side * 290, 200), QPointF(side * 320, 250),
                       QPointF(side * 250, 230)};
        p.drawPolygon(tail);
    }
    Lettering::centred(p, QPointF(0, 208), pick(subject, mottos), Lettering::font(kScript, 58, QFont::Bold), QColor(0xf5e9d8),
                       ink, 6);
    p.resetTransform();
    p.end();
    grain(out, 7, subject.seed(16));
    return blurred(out, 1);
}
