#include "PaintedStyles.h"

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

// Luminance on a coarse grid, for the direction of brush strokes.
class LumaGrid final
{
public:
    explicit LumaGrid(const QImage &image, int size) : m_size(size), m_scale(double(size) / image.width())
    {
        const QImage small = blurred(image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 2);
        m_values.resize(size_t(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                m_values[size_t(y) * size + x] = luma(small.pixel(x, y));
    }
    QPointF gradient(double x, double y) const
    {
        const int gx = std::clamp(int(x * m_scale), 1, m_size - 2), gy = std::clamp(int(y * m_scale), 1, m_size - 2);
        return {at(gx + 1, gy) - at(gx - 1, gy), at(gx, gy + 1) - at(gx, gy - 1)};
    }

private:
    double at(int x, int y) const { return m_values[size_t(y) * m_size + x]; }
    int m_size;
    double m_scale;
    std::vector<double> m_values;
};

QRgb scaled(QRgb p, double k)
{
    return qRgb(clamp255(qRed(p) * k), clamp255(qGreen(p) * k), clamp255(qBlue(p) * k));
}

// Thickens a mask of ink lines a little and cuts its soft tail.
QImage boldMask(const QImage &mask, int grow, int cut)
{
    QImage wide = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    wide = blurred(wide, grow);
    QImage out(mask.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < out.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(wide.constScanLine(y));
        uchar *o = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            o[x] = uchar(clamp255((qRed(in[x]) - cut) * 255.0 / std::max(1, 90 - cut)));
    }
    return out;
}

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

QImage PaintedStyles::oilPainting(Subject &subject)
{
    const QImage &base = subject.painted();
    const LumaGrid grid(base, 256);
    const Noise noise(subject.seed(1));
    Rng rng(subject.seed(2));
    QImage out = blurred(base, 4);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    struct Pass
    {
        double width, length;
        int count;
        double maxDetail;
    };
    for (const Pass &pass : {Pass{20, 46, 1800, 6}, Pass{11, 26, 4000, 30}, Pass{5, 13, 4000, 1e9}, Pass{3, 7, 5000, -12}}) {
        for (int i = 0; i < pass.count; ++i) {
            const double x = rng.range(0, 1024), y = rng.range(0, 1024);
            const QPointF g = grid.gradient(x, y);
            const double detail = std::hypot(g.x(), g.y());
            // A negative limit asks for detail: fine strokes only where the picture has edges.
            if (pass.maxDetail >= 0 ? detail > pass.maxDetail : detail < -pass.maxDetail)
                continue;
            double angle = std::atan2(g.y(), g.x()) + M_PI / 2;
            if (detail < 2.5)
                angle = (noise.fractal(x / 260, y / 260, 2) - 0.5) * 2.2;
            const QPointF dir(std::cos(angle), std::sin(angle));
            const QRgb c = scaled(base.pixel(int(x), int(y)), rng.range(0.9, 1.1));
            QColor colour(c);
            colour.setAlpha(215);
            p.setPen(QPen(colour, pass.width * rng.range(0.7, 1.25), Qt::SolidLine, Qt::RoundCap));
            const double len = pass.length * rng.range(0.6, 1.2) / 2;
            p.drawLine(QPointF(x, y) - dir * len, QPointF(x, y) + dir * len);
        }
    }
    p.end();
    // Canvas weave under the paint.
    mapPixels(out, [&](int x, int y, QRgb px) {
        const double weave = ((x % 6 < 3) != (y % 6 < 3) ? 1.02 : 0.98);
        return scaled(px, weave);
    });
    grain(out, 6, subject.seed(3));
    return out;
}

QImage PaintedStyles::watercolor(Subject &subject)
{
    const QImage &base = subject.painted();
    const QImage wash = blurred(base, 12);
    const QImage detail = blurred(base, 3);
    const QImage rims = edgeMask(wash, 3, 14);
    const QImage pencil = edgeMask(base, 50, 200);
    const QImage blooms = noiseField(base.size(), 120, 4, subject.seed(4));
    const QImage border = noiseField(base.size(), 40, 3, subject.seed(7));
    const QImage sheet = paper(base.size(), QColor(0xf8f3e6), subject.seed(5));
    QImage out(base.size(), QImage::Format_RGB32);
    mapPixels(out, [&](int x, int y, QRgb) {
        // Broad washes with a little of the drawing, lightened by water, darker where pigment pools.
        QRgb c = mix(wash.pixel(x, y), detail.pixel(x, y), 0.5);
        const double bloom = blooms.constScanLine(y)[x] / 255.0;
        const double lift = std::clamp(0.28 + (bloom - 0.5) * 0.6, 0.0, 1.0);
        c = mix(c, qRgb(255, 255, 255), lift);
        c = scaled(c, 1.0 - rims.constScanLine(y)[x] / 255.0 * 0.1);
        c = mix(c, qRgb(90, 85, 80), pencil.constScanLine(y)[x] / 255.0 * 0.3);
        // The untouched paper at the ragged border.
        const double edge = std::min({x, y, 1023 - x, 1023 - y}) / 1024.0;
        const double ragged = 0.03 + border.constScanLine(y)[x] / 255.0 * 0.05;
        c = mix(qRgb(255, 255, 255), c, std::clamp((edge - ragged) / 0.015, 0.0, 1.0));
        const QRgb s = sheet.pixel(x, y);
        return qRgb(qRed(c) * qRed(s) / 255, qGreen(c) * qGreen(s) / 255, qBlue(c) * qBlue(s) / 255);
    });
    saturate(out, 1.1);
    return out;
}

QImage PaintedStyles::cinema(Subject &subject)
{
    const QImage &base = subject.painted();
    QImage out(1024, 1024, QImage::Format_RGB32);
    out.fill(Qt::black);
    const int band = 560;
    QImage frame = blurred(base.copy(0, (1024 - band) / 2 - 20, 1024, band), 1);
    mapPixels(frame, [](int, int, QRgb p) {
        // Warm, slightly overexposed stock with lifted blacks.
        const double r = 22 + qRed(p) * 0.95 * 1.08, g = 16 + qGreen(p) * 0.92, b = 14 + qBlue(p) * 0.78;
        return qRgb(clamp255(r * 1.06), clamp255(g * 1.04), clamp255(b));
    });
    saturate(frame, 0.82);
    vignette(frame, 0.55);
    QPainter leak(&frame);
    QRadialGradient light(QPointF(980, 60), 520);
    light.setColorAt(0, QColor(255, 140, 60, 120));
    light.setColorAt(1, QColor(255, 120, 40, 0));
    leak.setCompositionMode(QPainter::CompositionMode_Screen);
    leak.fillRect(frame.rect(), light);
    leak.end();
    grain(frame, 26, subject.seed(6));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, (1024 - band) / 2, frame);
    static const QHash<QString, QString> lines{
        {QStringLiteral("oilpainting"), QStringLiteral("Summer came early to the coast that year.")},
        {QStringLiteral("vangogh"), QStringLiteral("The whole sky was moving, and nobody saw it but us.")},
        {QStringLiteral("tokyo"), QStringLiteral("In this city the rain never stops.")},
        {QStringLiteral("ancientrome"), QStringLiteral("All roads lead here, they say.")},
        {QStringLiteral("shipsea"), QStringLiteral("Hold her steady! Hold her steady!")},
        {QStringLiteral("birdgarden"), QStringLiteral("She came back every spring.")}};
    Lettering::centred(p, QPointF(512, (1024 + band) / 2 + 70), lines.value(subject.scene().prefix()),
                       Lettering::font(QStringLiteral("Inter"), 30, QFont::Medium, true), QColor(0xf4e7b8));
    return out;
}

QImage PaintedStyles::anime(Subject &subject)
{
    QImage cel = blurred(subject.pastel(), 3);
    posterize(cel, 9);
    cel = blurred(cel, 1);
    saturate(cel, 1.12);
    mapPixels(cel, [](int, int, QRgb p) { return mix(p, qRgb(255, 250, 240), 0.08); });
    const QImage lines = edgeMask(subject.pastel(), 40, 110);
    applyInk(cel, lines, QColor(0x3a3550), 0.45);
    QPainter p(&cel);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    QRadialGradient sun(QPointF(880, 90), 560);
    sun.setColorAt(0, QColor(255, 236, 200, 150));
    sun.setColorAt(1, QColor(255, 236, 200, 0));
    p.fillRect(cel.rect(), sun);
    return cel;
}

QImage PaintedStyles::poster(Subject &subject)
{
    QImage art = subject.painted().copy();
    saturate(art, 1.5);
    mapPixels(art, [](int, int, QRgb p) {
        auto curve = [](int v) { return clamp255((v - 128) * 1.25 + 128); };
        return qRgb(curve(qRed(p)), curve(qGreen(p)), curve(qBlue(p)));
    });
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
    panel(main, QRectF(180, 0, 670, 1024));
    panel(top, QRectF(560, 180, 300, 460));
    panel(bottom, QRectF(120, 480, 300, 460));
    p.translate(350, 880);
    p.rotate(-6);
    Lettering::centred(p, QPointF(0, 0), subject.scene().title(), Lettering::font(QStringLiteral("Inter"), 96, QFont::Black, true),
                       Qt::white, QColor(0x111111), 18);
    return out;
}

QImage PaintedStyles::comic(Subject &subject)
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
        QPainter d(&flat);
        d.setRenderHint(QPainter::Antialiasing);
        d.setPen(Qt::NoPen);
        const double step = 11;
        for (double y = 0; y < 1024 + step; y += step)
            for (double x = (int(y / step) % 2) * step / 2; x < 1024 + step; x += step) {
                const double dark = 1 - luma(art.pixel(std::clamp(int(x), 0, 1023), std::clamp(int(y), 0, 1023))) / 255.0;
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
    Lettering::centred(p, QPointF(0, 0), soundWords().value(subject.scene().prefix()),
                       Lettering::font(QStringLiteral("Inter"), 64, QFont::Black, true), QColor(0xe8262b), QColor(0x101018), 8);
    return out;
}

QImage PaintedStyles::bricks(Subject &subject)
{
    // The colours of a toy-brick box.
    static const QRgb kBricks[] = {0xf4f4f4, 0xa0a5a9, 0x6c6e68, 0x1b2a34, 0xc91a09, 0x720e0f, 0xfe8a18, 0xf2cd37,
                                   0xe4cd9e, 0x958a73, 0x582a12, 0xaa7d55, 0xbbe90b, 0x237841, 0x4b9f4a, 0x184632,
                                   0xa0bcac, 0x0055bf, 0x5a93db, 0x0a3463, 0x9fc3e9, 0x008f9b, 0x36aebf, 0xe4adc8,
                                   0xc870a0, 0x923978, 0xac78ba, 0x3f3691, 0xf6d7b3, 0xff698f, 0xfcfcfc, 0xd9e4a7};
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
    constexpr int studs = 40;
    constexpr double cell = 1024.0 / studs;
    QImage small = subject.painted().scaled(studs, studs, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    saturate(small, 1.25);
    mapPixels(small, [&](int, int, QRgb p) { return nearest(p); });
    QImage out(1024, 1024, QImage::Format_RGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    for (int y = 0; y < studs; ++y) {
        for (int x = 0; x < studs;) {
            // Runs of one colour become longer bricks (up to four studs).
            const QRgb colour = small.pixel(x, y);
            int run = 1;
            while (x + run < studs && run < 4 && small.pixel(x + run, y) == colour)
                ++run;
            const QColor c(colour);
            const QRectF brick(x * cell, y * cell, run * cell, cell);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(brick);
            p.setBrush(c.lighter(118));
            p.drawRect(QRectF(brick.left(), brick.top(), brick.width(), 1.5));
            p.setBrush(c.darker(160));
            p.drawRect(QRectF(brick.left(), brick.bottom() - 1.5, brick.width(), 1.5));
            p.drawRect(QRectF(brick.right() - 1.2, brick.top(), 1.2, brick.height()));
            for (int k = 0; k < run; ++k) {
                const QPointF centre((x + k + 0.5) * cell, (y + 0.5) * cell);
                p.setBrush(c.darker(170));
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
