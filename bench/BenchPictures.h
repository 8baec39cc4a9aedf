#pragma once

#include <QByteArray>
#include <QImage>

// The pictures the benchmarks work on: 1024 × 1024 like the services' answers.
namespace BenchPictures {

// A smooth two-way gradient (compresses very well).
QImage smooth();
// The gradient with strong per-pixel noise (close to a photograph's worst case); the same every run.
QImage noisy();

// Qt's default encoding of a picture in a format ("PNG", "JPEG").
QByteArray encoded(const QImage &image, const char *format);

} // namespace BenchPictures
