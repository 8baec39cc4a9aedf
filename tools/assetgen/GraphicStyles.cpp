/*
 * Turns a subject's painted scene into three flat graphic looks, each drawn on a new 1024 × 1024
 * image. Poster and comic share one pipeline. They boost the colour of a copy of the picture, blur
 * and posterize it into flat areas, and lay dark ink from boldMask over edgeMask. They then cut
 * panels out of the result and letter over them. Bricks shrinks the picture to a 40 × 40 grid,
 * snaps each cell to a fixed colour table and draws the cells as studded bricks. The page text
 * comes from the scene's title or, through soundWords, from its prefix.
 */
#include "GraphicStyles.h"

#include "Filters.h"
#include "Lettering.h"
#include "Noise.h"
#include "Rng.h"
#include "Subject.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <vector>

using namespace Filters;

namespace {

// Thickens a mask of ink lines a little and cuts its soft tail.
QImage boldMask(const QImage &mask, int grow, int cut)
{
    // The mask is converted to a colour format and blurred, which spreads each line sideways by an
    // amount set by grow; the red channel of the blurred copy is then read back as the mask value.
    QImage wide = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    wide = blurred(wide, grow);
    QImage out(mask.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < out.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(wide.constScanLine(y));
        uchar *o = out.scanLine(y);
        // Each value is remapped so that cut goes to 0 and 90 to 255, with clamp255 bounding the
        // result: with cut 20, a blurred value of 55 gives (55 − 20) × 255 / 70 ≈ 127, and max(1,
        // …) keeps the divisor positive if cut reaches 90.
        for (int x = 0; x < out.width(); ++x)
            o[x] = uchar(clamp255((qRed(in[x]) - cut) * 255.0 / std::max(1, 90 - cut)));
    }
    return out;
}

// Maps a scene prefix to the word in the comic burst; a prefix not listed gives a
// default-constructed QString.
const QHash<QString, QString> &soundWords()
{
    static const QHash<QString, QString> words{{QStringLiteral("oilpainting"), QStringLiteral("SPLASH!")},
                                               {QStringLiteral("vangogh"), QStringLiteral("WHOOSH!")},
                                               {QStringLiteral("tokyo"), QStringLiteral("ZZZAP!")},
                                               {QStringLiteral("ancientrome"), QStringLiteral("AVE!")},
                                               {QStringLiteral("shipsea"), QStringLiteral("KRAKOOM!")},
                                               {QStringLiteral("birdgarden"), QStringLiteral("TWEET!")}};
    return words;
}

} // namespace

QImage GraphicStyles::poster(Subject &subject)
{
    QImage art = subject.painted().copy();
    saturate(art, 1.5);
    // Contrast curve around mid-grey that spreads tones by a quarter: 200 becomes 218 and 50
    // becomes 30.5 before clamping.
    mapPixels(art, [](int, int, QRgb p) {
        auto curve = [](int v) { return clamp255((v - 128) * 1.25 + 128); };
        return qRgb(curve(qRed(p)), curve(qGreen(p)), curve(qBlue(p)));
    });
    // The flat colour areas come from the blurred, posterized copy, while the edge mask is
    // computed from art before any blur.
    QImage flat = blurred(art, 2);
    posterize(flat, 5);
    applyInk(flat, boldMask(edgeMask(art, 30, 90), 2, 20), QColor(0x111111));

    QImage out(1024, 1024, QImage::Format_RGB32);
    out.fill(QColor(0x111111));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A grid of panels: the big picture and two close-ups, with white frames.
    const QRectF main(24, 24, 640, 976), top(688, 24, 312, 476), bottom(688, 524, 312, 476);
    auto panel = [&](const QRectF &box, const QRectF &source) {
        p.drawImage(box, flat, source);
        p.setPen(QPen(Qt::white, 8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    };
    // Each source rectangle is stretched into its panel: the main 670 × 1024 source fits the 640 ×
    // 976 box at nearly the same aspect, and the close-ups enlarge 300 × 460 areas slightly.
    panel(main, QRectF(180, 0, 670, 1024));
    panel(top, QRectF(560, 180, 300, 460));
    panel(bottom, QRectF(120, 480, 300, 460));
    // The title is drawn in coordinates moved to (350, 880) and turned 6 degrees anticlockwise, so
    // Lettering::centred centres it on that point.
    p.translate(350, 880);
    p.rotate(-6);
    Lettering::centred(p, QPointF(0, 0), subject.scene().title(), Lettering::font(QStringLiteral("Inter"), 96, QFont::Black, true),
                       Qt::white, QColor(0x111111), 18);
    return out;
}

QImage GraphicStyles::comic(Subject &subject)
{
    QImage art = subject.painted().copy();
    saturate(art, 1.35);
    QImage flat = blurred(art, 2);
    posterize(flat, 4);
    QImage out(1024, 1024, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // Halftone dots over the shadows.
    {
        // This painter draws on flat, not on out, and lives only inside this block, so it has
        // finished before applyInk reads flat.
        QPainter d(&flat);
        d.setRenderHint(QPainter::Antialiasing);
        d.setPen(Qt::NoPen);
        const double step = 11;
        // Dots sit on an 11-pixel grid with every other row shifted by half a step. The loops run
        // one step past 1024 so partial dots cover the edges, and the sample position is clamped
        // to stay inside art.
        for (double y = 0; y < 1024 + step; y += step)
            for (double x = (int(y / step) % 2) * step / 2; x < 1024 + step; x += step) {
                const double dark = 1 - luma(art.pixel(std::clamp(int(x), 0, 1023), std::clamp(int(y), 0, 1023))) / 255.0;
                // Only pixels darker than 35% get a dot, and its radius grows with darkness: black
                // (dark 1) gives 11 × 0.55 × 0.7 ≈ 4.2 pixels, while dark 0.35 gives about 0.3.
                if (dark < 0.35)
                    continue;
                d.setBrush(QColor(20, 20, 40, 200));
                const double r = step * 0.55 * (dark - 0.3);
                d.drawEllipse(QPointF(x, y), r, r);
            }
    }
    applyInk(flat, boldMask(edgeMask(art, 28, 80), 2, 18), QColor(0x101018));
    // Two panels on a white page with heavy borders.
    const QRectF big(28, 28, 968, 640), low1(28, 692, 470, 304), low2(526, 692, 470, 304);
    // The big panel shows a 1024 × 680 band starting 150 pixels down, squeezed slightly into 968 ×
    // 640; the lower panels copy 470 × 304 areas at their own size.
    p.drawImage(big, flat, QRectF(0, 150, 1024, 680));
    p.drawImage(low1, flat, QRectF(60, 520, 470, 304));
    p.drawImage(low2, flat, QRectF(460, 300, 470, 304));
    p.setPen(QPen(QColor(0x101018), 8));
    p.setBrush(Qt::NoBrush);
    for (const QRectF &box : {big, low1, low2})
        p.drawRect(box);
    // The sound word in its burst.
    QPainterPath burst;
    const QPointF c(770, 200);
    // The burst has 24 points 15 degrees apart, alternating between radius 190 and 120, then
    // stretched 1.35 across and 0.8 down, so the outer spikes reach about 256 pixels sideways and
    // 152 up and down.
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12, r = (i % 2 ? 120 : 190);
        const QPointF point = c + QPointF(std::cos(a) * r * 1.35, std::sin(a) * r * 0.8);
        i == 0 ? burst.moveTo(point) : burst.lineTo(point);
    }
    burst.closeSubpath();
    p.setPen(QPen(QColor(0x101018), 7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(0xffd400));
    p.drawPath(burst);
    p.translate(c);
    p.rotate(-8);
    // The word is looked up by the scene's prefix, so a scene without an entry in soundWords gets
    // an empty burst.
    Lettering::centred(p, QPointF(0, 0), soundWords().value(subject.scene().prefix()),
                       Lettering::font(QStringLiteral("Inter"), 64, QFont::Black, true), QColor(0xe8262b), QColor(0x101018), 8);
    return out;
}

QImage GraphicStyles::bricks(Subject &subject)
{
    // The colours of a toy-brick box.
    static const QRgb kBricks[] = {0xf4f4f4, 0xa0a5a9, 0x6c6e68, 0x1b2a34, 0xc91a09, 0x720e0f, 0xfe8a18, 0xf2cd37,
                                   0xe4cd9e, 0x958a73, 0x582a12, 0xaa7d55, 0xbbe90b, 0x237841, 0x4b9f4a, 0x184632,
                                   0xa0bcac, 0x0055bf, 0x5a93db, 0x0a3463, 0x9fc3e9, 0x008f9b, 0x36aebf, 0xe4adc8,
                                   0xc870a0, 0x923978, 0xac78ba, 0x3f3691, 0xf6d7b3, 0xff698f, 0xfcfcfc, 0xd9e4a7};
    // Picks the table colour with the smallest weighted squared distance, weighting green 4, blue
    // 3 and red 2; the strict comparison keeps the earlier entry on a tie.
    auto nearest = [](QRgb p) {
        QRgb best = kBricks[0];
        double bestDistance = 1e18;
        for (const QRgb b : kBricks) {
            const double dr = qRed(p) - qRed(b), dg = qGreen(p) - qGreen(b), db = qBlue(p) - qBlue(b);
            const double d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = b;
            }
        }
        return best;
    };
    // Forty studs over 1024 pixels make cells of 25.6 pixels that together cover the whole image,
    // so out needs no fill.
    constexpr int studs = 40;
    constexpr double cell = 1024.0 / studs;
    QImage small = subject.painted().scaled(studs, studs, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    saturate(small, 1.25);
    // Every pixel of the 40 × 40 picture is replaced by its nearest table colour, so equal
    // neighbours can merge into one brick below.
    mapPixels(small, [&](int, int, QRgb p) { return nearest(p); });
    QImage out(1024, 1024, QImage::Format_RGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    for (int y = 0; y < studs; ++y) {
        for (int x = 0; x < studs;) {
            // Runs of one colour become longer bricks (up to four studs).
            const QRgb colour = small.pixel(x, y);
            int run = 1;
            // A run stops at the row's end, at four studs, or at the first different colour. A row
            // starting with five equal cells gives a four-stud brick, then a one-stud brick,
            // because x advances by run.
            while (x + run < studs && run < 4 && small.pixel(x + run, y) == colour)
                ++run;
            const QColor c(colour);
            const QRectF brick(x * cell, y * cell, run * cell, cell);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(brick);
            // A lighter 1.5-pixel strip along the top and darker strips along the bottom and right
            // give each brick its bevel.
            p.setBrush(c.lighter(118));
            p.drawRect(QRectF(brick.left(), brick.top(), brick.width(), 1.5));
            p.setBrush(c.darker(160));
            p.drawRect(QRectF(brick.left(), brick.bottom() - 1.5, brick.width(), 1.5));
            p.drawRect(QRectF(brick.right() - 1.2, brick.top(), 1.2, brick.height()));
            for (int k = 0; k < run; ++k) {
                const QPointF centre((x + k + 0.5) * cell, (y + 0.5) * cell);
                p.setBrush(c.darker(170));
                // Each stud is a darker ellipse offset down and right as its shadow, then a radial
                // gradient lit from the upper left.
                p.drawEllipse(centre + QPointF(1.4, 1.9), cell * 0.33, cell * 0.33);
                QRadialGradient stud(centre - QPointF(2.5, 2.5), cell * 0.45);
                stud.setColorAt(0, c.lighter(145));
                stud.setColorAt(1, c);
                p.setBrush(stud);
                p.drawEllipse(centre, cell * 0.31, cell * 0.31);
            }
            x += run;
        }
    }
    return out;
}
