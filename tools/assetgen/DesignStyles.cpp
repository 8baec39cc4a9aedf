/*
 * Draws three styles that put a scene on a designed object: a round badge logo on paper, a glossy
 * yellow face wearing the emblem as a hat, and a tattoo on a forearm with a motto banner. Each
 * style reads the scene's palette, emblem and, for the logo, its title from the subject, and
 * paints a new image. Where a style needs randomness, it draws seeds from subject.seed with its
 * own number: 10 for the paper, 15 and 16 for the tattoo.
 */
#include "DesignStyles.h"

#include "Filters.h"
#include "Lettering.h"
#include "Rng.h"
#include "SceneKit.h"
#include "Shapes.h"
#include "Subject.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

using namespace Filters;
using namespace Shapes;

namespace {

const QString kSans = QStringLiteral("Inter");
const QString kScript = QStringLiteral("Dancing Script");

// Looks up the scene's prefix in a per-style table; a prefix missing from the table yields an
// empty QString.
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
    // The badge centre sits above the middle to leave room for the title and the line beneath it.
    const QPointF centre(512, 430);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.deep);
    p.drawEllipse(centre, 280, 280);
    p.setPen(QPen(colours.light, 6));
    p.setBrush(colours.accent);
    // The accent disc inside the deep one leaves a 34 px ring, and the two light dots at ±263 sit
    // in the middle of that ring.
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
    // Rules on both sides of the small line, each ending 112 px from the centre.
    p.drawLine(QPointF(300, 888), QPointF(400, 888));
    p.drawLine(QPointF(624, 888), QPointF(724, 888));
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
    // The two curves share their ends but have controls at +190 and +140, so together they enclose
    // a crescent-shaped mouth.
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
    // A radius of 300 is half the arm's height, so both ends round into full semicircles.
    p.drawRoundedRect(arm, 300, 300);
    // Ink: a red halo of fresh work, the linework, dotwork shading, a banner with the motto.
    const QPainterPath emblem = fitted(subject.scene().emblem(), QRectF(-190, -250, 380, 380));
    QPainterPathStroker stroker;
    stroker.setWidth(9);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath lines = stroker.createStroke(emblem);
    p.setBrush(QColor(200, 60, 50, 40));
    // A 40-wide stroke of the emblem at low alpha forms a soft red halo under the 9-wide linework
    // drawn next.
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
        // Dots land only inside the emblem, with a probability that rises down the shape. 0.5 + y
        // / 600 goes from about 0.08 at y −250 to about 0.72 at y 130, so the shading darkens
        // toward the bottom.
        if (emblem.contains(at) && rng.chance(0.5 + at.y() / 600.0))
            p.drawEllipse(at, 2.2, 2.2);
    }
    for (int i = 0; i < 48; ++i) {
        // 48 dots, 7.5 degrees apart, on a circle of radius 255 around the same centre as the 235
        // ring.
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
        // Each tail runs out from the banner's end and has a notch at x ±290.
        QPolygonF tail{QPointF(side * 250, 165), QPointF(side * 320, 150), QPointF(side * 290, 200), QPointF(side * 320, 250),
                       QPointF(side * 250, 230)};
        p.drawPolygon(tail);
    }
    // An empty motto comes back for a scene whose prefix is not in the table.
    Lettering::centred(p, QPointF(0, 208), pick(subject, mottos), Lettering::font(kScript, 58, QFont::Bold), QColor(0xf5e9d8),
                       ink, 6);
    // The transform is cleared and the painter ended before grain and blur work on the finished
    // image.
    p.resetTransform();
    p.end();
    grain(out, 7, subject.seed(16));
    return blurred(out, 1);
}
