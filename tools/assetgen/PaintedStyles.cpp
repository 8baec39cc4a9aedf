/*
 * Repaints a subject's picture in four styles, each built from subject.painted() or
 * subject.pastel() with the Filters helpers. Oil painting lays four passes of random strokes whose
 * direction comes from a LumaGrid of the picture's brightness. Watercolour combines blurred, edge
 * and noise layers pixel by pixel. Cinema crops a widescreen band, grades it and adds a caption
 * chosen by the scene's prefix, and anime flattens the pastel picture into inked cels. Each random
 * use takes subject.seed with its own index, so results repeat for the same subject.
 */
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
    // The grid is a blurred, scaled copy of the image. m_scale maps canvas coordinates to grid
    // cells and uses the width for both axes, since the grid is square.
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
        // Cells are clamped to 1..size − 2 so both neighbours exist, and central differences give
        // the slope. For example, x = 512 on a 1024-wide image with size 256 reads cells 127 and
        // 129.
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
    // Each pass sets stroke width, length, count and a detail limit. The first two passes paint
    // only flatter areas (detail up to 6 and 30), the third has no practical limit, and the last
    // lays thin strokes only where detail is at least 12.
    for (const Pass &pass : {Pass{20, 46, 1800, 6}, Pass{11, 26, 4000, 30}, Pass{5, 13, 4000, 1e9}, Pass{3, 7, 5000, -12}}) {
        for (int i = 0; i < pass.count; ++i) {
            const double x = rng.range(0, 1024), y = rng.range(0, 1024);
            const QPointF g = grid.gradient(x, y);
            const double detail = std::hypot(g.x(), g.y());
            // A negative limit asks for detail: fine strokes only where the picture has edges.
            if (pass.maxDetail >= 0 ? detail > pass.maxDetail : detail < -pass.maxDetail)
                continue;
            // Strokes run at right angles to the brightness slope, along edges; below a slope of
            // 2.5 the direction is unreliable, so a slowly varying noise angle is used instead.
            double angle = std::atan2(g.y(), g.x()) + M_PI / 2;
            if (detail < 2.5)
                angle = (noise.fractal(x / 260, y / 260, 2) - 0.5) * 2.2;
            const QPointF dir(std::cos(angle), std::sin(angle));
            // Each stroke takes the base colour at its centre, scaled up or down by up to 10%, and
            // half of its random length extends each way.
            const QRgb c = scaled(base.pixel(int(x), int(y)), rng.range(0.9, 1.1));
            QColor colour(c);
            colour.setAlpha(215);
            p.setPen(QPen(colour, pass.width * rng.range(0.7, 1.25), Qt::SolidLine, Qt::RoundCap));
            const double len = pass.length * rng.range(0.6, 1.2) / 2;
            p.drawLine(QPointF(x, y) - dir * len, QPointF(x, y) + dir * len);
        }
    }
    // The painter must end before mapPixels rewrites out.
    p.end();
    // Canvas weave under the paint.
    mapPixels(out, [&](int x, int y, QRgb px) {
        // A 3-pixel checker brightens or darkens by 2%, like woven canvas.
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
        // A bloom of 0.5 lifts the colour 28% towards white, a bloom of 1 lifts it 58%, and low
        // bloom values clamp to no lift.
        const double lift = std::clamp(0.28 + (bloom - 0.5) * 0.6, 0.0, 1.0);
        c = mix(c, qRgb(255, 255, 255), lift);
        c = scaled(c, 1.0 - rims.constScanLine(y)[x] / 255.0 * 0.1);
        c = mix(c, qRgb(90, 85, 80), pencil.constScanLine(y)[x] / 255.0 * 0.3);
        // The untouched paper at the ragged border.
        const double edge = std::min({x, y, 1023 - x, 1023 - y}) / 1024.0;
        const double ragged = 0.03 + border.constScanLine(y)[x] / 255.0 * 0.05;
        c = mix(qRgb(255, 255, 255), c, std::clamp((edge - ragged) / 0.015, 0.0, 1.0));
        const QRgb s = sheet.pixel(x, y);
        // Multiplying by the paper sheet lets its texture show through every colour.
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
    // The copied band starts at row 212, 20 pixels above centre, and is drawn at row 232, so the
    // picture sits 20 pixels lower inside the letterbox.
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
    // Screen mode only lightens, adding an orange glow from the upper right; the painter ends
    // before grain touches frame.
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
    // The caption sits 70 pixels below the band, at y 862; a prefix missing from lines gives a
    // default-constructed QString.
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
    // The edges come from the unblurred pastel picture and are inked at 0.45 strength over the
    // flattened cels.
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
