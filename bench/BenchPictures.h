#pragma once

#include "fakes/FakePictures.h"

#include <QImage>

// The pictures the benchmarks work on: 1024 × 1024 like the services' answers (FakePictures::encoded
// gives their bytes).
namespace BenchPictures {

// A smooth two-way gradient (compresses very well).
QImage smooth();
// The gradient with strong per-pixel noise (close to a photograph's worst case); the same every run.
QImage noisy();

} // namespace BenchPictures
