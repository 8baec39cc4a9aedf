/*
 * Image filters shared by the styles: blur, procedural noise and paper, grain, tone changes, edge
 * detection and inking, and a round crop. The in-place filters funnel through mapPixels, which
 * calls its function row by row and left to right. Because of that order, filters drawing random
 * numbers from an Rng give the same result for the same seed and image size. blurred is the base
 * for edgeMask, and noiseField is the base for paper. The raw byte and QRgb access assumes 32-bit
 * images.
 */
#include "Filters.h"

#include "Noise.h"
#include "Rng.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace Filters {

namespace {

// One box pass of a window of 2 × radius + 1 over four interleaved 8-bit channels, along the rows
// (horizontal) or down the columns; both walk memory line by line.
void boxPass(const QImage &source, QImage &target, int radius, bool horizontal)
{
    // A running sum per channel: after writing pixel x it adds the sample entering the window and
    // drops the one leaving. Every output costs the same whatever the radius. Edge samples repeat
    // through the clamp.
    const int width = source.width(), height = source.height();
    const int window = 2 * radius + 1;
    if (horizontal) {
        for (int y = 0; y < height; ++y) {
            const uchar *in = source.constScanLine(y);
            uchar *out = target.scanLine(y);
            auto at = [&](int x) { return in + 4 * std::clamp(x, 0, width - 1); };
            int sum[4] = {0, 0, 0, 0};
            for (int i = -radius; i <= radius; ++i)
                for (int c = 0; c < 4; ++c)
                    sum[c] += at(i)[c];
            for (int x = 0; x < width; ++x) {
                const uchar *add = at(x + radius + 1), *drop = at(x - radius);
                for (int c = 0; c < 4; ++c) {
                    out[4 * x + c] = uchar(sum[c] / window);
                    sum[c] += add[c] - drop[c];
                }
            }
        }
        return;
    }
    // One running sum for each byte of a row, so the vertical pass also reads whole scanlines in
    // order.
    std::vector<int> sum(size_t(width) * 4, 0);
    auto row = [&](int y) { return source.constScanLine(std::clamp(y, 0, height - 1)); };
    for (int i = -radius; i <= radius; ++i) {
        const uchar *in = row(i);
        for (int k = 0; k < width * 4; ++k)
            sum[k] += in[k];
    }
    for (int y = 0; y < height; ++y) {
        uchar *out = target.scanLine(y);
        const uchar *add = row(y + radius + 1), *drop = row(y - radius);
        for (int k = 0; k < width * 4; ++k) {
            out[k] = uchar(sum[k] / window);
            sum[k] += add[k] - drop[k];
        }
    }
}

} // namespace

QImage blurred(const QImage &image, int radius)
{
    if (radius < 1)
        return image;
    // Four-byte pixels are what boxPass indexes. Other formats become premultiplied ARGB32, so
    // colour is not averaged into transparent pixels.
    QImage a = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Wide blurs run on a smaller copy: the result is just as soft and far cheaper.
    const int factor = radius >= 8 ? 4 : (radius >= 4 ? 2 : 1);
    const QSize full = a.size();
    if (factor > 1)
        a = a.scaled(full / factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage b(a.size(), a.format());
    // The radius is divided down to the reduced image with integer division first. Radius 9 gives
    // factor 4, 9/4 = 2, then 2/1.7 + 0.5 truncates to a step of 1. Radius 3 gives factor 1 and a
    // step of 2.
    const int step = std::max(1, int(radius / factor / 1.7 + 0.5));
    // Each round blurs a into b across the rows, then b back into a down the columns, so a holds
    // the result. Three rounds of box blur approach a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, step, true);
        boxPass(b, a, step, false);
    }
    return factor > 1 ? a.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : a;
}

QImage noiseField(QSize size, double period, int octaves, std::uint64_t seed, double stretch)
{
    const Noise noise(seed);
    // A quarter-size grid, rounded up: 1023 and 1024 both give 256. Sampling at x × 4 keeps the
    // noise coordinates in full-size pixels.
    const QSize coarse((size.width() + 3) / 4, (size.height() + 3) / 4);
    QImage field(coarse, QImage::Format_Grayscale8);
    for (int y = 0; y < coarse.height(); ++y) {
        uchar *line = field.scanLine(y);
        for (int x = 0; x < coarse.width(); ++x)
            line[x] = uchar(clamp255(255 * noise.fractal(x * 4 / period, y * 4 / (period * stretch), octaves)));
    }
    return field.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void grain(QImage &image, double amount, std::uint64_t seed)
{
    Rng rng(seed);
    mapPixels(image, [&](int, int, QRgb p) {
        // The same offset goes to all three channels, so the grain shifts brightness, not hue.
        // Alpha is kept.
        const double n = (rng.unit() + rng.unit() - 1.0) * amount;
        return qRgba(clamp255(qRed(p) + n), clamp255(qGreen(p) + n), clamp255(qBlue(p) + n), qAlpha(p));
    });
}

void posterize(QImage &image, int levels)
{
    // Levels must be at least 2 for the step to be finite. With 4 levels the step is 85, and a
    // channel of 100 rounds 1.18 to 1, giving 85.
    const double step = 255.0 / (levels - 1);
    auto level = [step](int v) { return clamp255(std::round(v / step) * step); };
    mapPixels(image, [&](int, int, QRgb p) { return qRgba(level(qRed(p)), level(qGreen(p)), level(qBlue(p)), qAlpha(p)); });
}

void saturate(QImage &image, double factor)
{
    // Each channel is scaled away from the pixel's luma: factor 1 leaves it as is, and 0 gives
    // grey.
    mapPixels(image, [&](int, int, QRgb p) {
        const double l = luma(p);
        return qRgba(clamp255(l + (qRed(p) - l) * factor), clamp255(l + (qGreen(p) - l) * factor),
                     clamp255(l + (qBlue(p) - l) * factor), qAlpha(p));
    });
}

void vignette(QImage &image, double strength)
{
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    const double reach = std::hypot(cx, cy);
    mapPixels(image, [&](int x, int y, QRgb p) {
        // d runs from 0 at the centre to 1 at the corners. With strength 0.5, a pixel halfway out
        // has 0.5^2.2 ≈ 0.22, so k ≈ 0.89.
        const double d = std::hypot(x - cx, y - cy) / reach;
        const double k = 1.0 - strength * std::pow(d, 2.2);
        return qRgba(clamp255(qRed(p) * k), clamp255(qGreen(p) * k), clamp255(qBlue(p) * k), qAlpha(p));
    });
}

QImage edgeMask(const QImage &image, double low, double high)
{
    const QImage soft = blurred(image, 2);
    const int w = soft.width(), h = soft.height();
    std::vector<float> l(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        for (int x = 0; x < w; ++x)
            l[size_t(y) * w + x] = float(luma(line[x]));
    }
    QImage mask(soft.size(), QImage::Format_Grayscale8);
    // The Sobel loops skip the outermost rows and columns, which this fill leaves at 0.
    mask.fill(0);
    const float scale = float(255.0 / (high - low)), offset = float(low);
    for (int y = 1; y < h - 1; ++y) {
        uchar *out = mask.scanLine(y);
        const float *up = &l[size_t(y - 1) * w], *mid = &l[size_t(y) * w], *down = &l[size_t(y + 1) * w];
        for (int x = 1; x < w - 1; ++x) {
            const float gx = up[x + 1] + 2 * mid[x + 1] + down[x + 1] - up[x - 1] - 2 * mid[x - 1] - down[x - 1];
            const float gy = down[x - 1] + 2 * down[x] + down[x + 1] - up[x - 1] - 2 * up[x] - up[x + 1];
            const float g = std::sqrt(gx * gx + gy * gy);
            // Gradient magnitudes at low map to 0 and those at high to 255, clamped outside that
            // range.
            out[x] = uchar(std::clamp((g - offset) * scale, 0.0f, 255.0f));
        }
    }
    return mask;
}

void applyInk(QImage &image, const QImage &mask, QColor ink, double opacity)
{
    const QRgb inkRgb = ink.rgb();
    mapPixels(image, [&](int x, int y, QRgb p) {
        // mask must be at least the image's size. The ink's own alpha is ignored, and each pixel
        // keeps its alpha.
        const double t = mask.constScanLine(y)[x] / 255.0 * opacity;
        return t <= 0 ? p : mix(p, (inkRgb & 0xffffff) | (p & 0xff000000), t);
    });
}

QImage paper(QSize size, QColor tone, std::uint64_t seed)
{
    QImage image(size, QImage::Format_RGB32);
    // Fine fibres stretched 3.5 times taller than wide, over broad clouds with a period of 180.
    // The third seed, derived by XOR, keeps the per-pixel speckle apart from both.
    const QImage fibres = noiseField(size, 6, 2, seed, 3.5);
    const QImage clouds = noiseField(size, 180, 4, seed + 1, 1);
    Rng rng(seed ^ 0x5eed);
    const QRgb base = tone.rgb();
    mapPixels(image, [&](int x, int y, QRgb) {
        const double n = (fibres.constScanLine(y)[x] / 255.0 - 0.5) * 18 + (clouds.constScanLine(y)[x] / 255.0 - 0.5) * 20
                         + (rng.unit() - 0.5) * 8;
        // Blue gets 10% more of the same offset, so darker spots run slightly cooler.
        return qRgb(clamp255(qRed(base) + n), clamp255(qGreen(base) + n), clamp255(qBlue(base) + n * 1.1));
    });
    return image;
}

QImage circleCrop(const QImage &image, int diameter)
{
    QImage out(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, diameter, diameter));
    painter.setClipPath(circle);
    // The whole image is scaled to the square, so a non-square source is distorted before the
    // circular clip cuts it.
    painter.drawImage(QRectF(0, 0, diameter, diameter), image);
    return out;
}

} // namespace Filters
