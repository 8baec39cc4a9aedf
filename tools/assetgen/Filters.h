#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>

// Pixel operations over 32-bit images (RGB32 or premultiplied ARGB32).
namespace Filters {

inline int clamp255(double value)
{
    return std::clamp(int(value + 0.5), 0, 255);
}

inline double luma(QRgb pixel)
{
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

inline QRgb mix(QRgb a, QRgb b, double t)
{
    return qRgba(clamp255(qRed(a) + (qRed(b) - qRed(a)) * t), clamp255(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                 clamp255(qBlue(a) + (qBlue(b) - qBlue(a)) * t), clamp255(qAlpha(a) + (qAlpha(b) - qAlpha(a)) * t));
}

// Calls f(x, y, pixel) for every pixel and stores what it returns.
template <typename F>
void mapPixels(QImage &image, F f)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = f(x, y, line[x]);
    }
}

QImage blurred(const QImage &image, int radius);
// Smooth noise (0..255) made on a coarse grid and scaled up; stretch > 1 draws it out vertically.
QImage noiseField(QSize size, double period, int octaves, std::uint64_t seed, double stretch = 1);
void grain(QImage &image, double amount, std::uint64_t seed);
void posterize(QImage &image, int levels);
void saturate(QImage &image, double factor);
void vignette(QImage &image, double strength);
// 0..255 strength of the luminance edges, after a light blur.
QImage edgeMask(const QImage &image, double low, double high);
// Darkens the image towards the ink colour where the mask is strong.
void applyInk(QImage &image, const QImage &mask, QColor ink, double opacity = 1.0);
// Paper with fibres and grain in the given tone.
QImage paper(QSize size, QColor tone, std::uint64_t seed);
// Soft cut of the image's picture into a rounded crop on a transparent canvas.
QImage circleCrop(const QImage &image, int diameter);

} // namespace Filters
