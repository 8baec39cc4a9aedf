/*
 * Builds the benchmarks' 1024 × 1024 pictures from one gradient generator, with or without
 * per-channel noise, and hands out copies of images that are computed once and cached.
 */
#include "BenchPictures.h"

#include <QRandomGenerator>

namespace BenchPictures {

namespace {

constexpr int kSide = 1024;

QImage gradient(int noise)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QRandomGenerator random(20240501);
    for (int y = 0; y < kSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            auto channel = [&](int base) {
                // With noise 24, bounded(49) gives 0..48, so the jitter spans −24..+24 before
                // clamping; the fixed seed makes the noise the same on every run.
                const int jitter = noise ? int(random.bounded(2 * noise + 1)) - noise : 0;
                return std::clamp(base + jitter, 0, 255);
            };
            // Red follows x, green follows y and blue the diagonal, so at x = y = 1023 all three
            // reach 255.
            line[x] = qRgb(channel(x * 255 / (kSide - 1)), channel(y * 255 / (kSide - 1)), channel((x + y) * 255 / (2 * kSide - 2)));
        }
    }
    return image;
}

} // namespace

QImage smooth()
{
    static const QImage image = gradient(0);
    return image;
}

QImage noisy()
{
    static const QImage image = gradient(24);
    return image;
}

} // namespace BenchPictures
