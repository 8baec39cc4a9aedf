/*
 * Builds a seeded value-noise field. The constructor shuffles 0..255 and draws 256 random values.
 * lattice hashes integer coordinates through the shuffled table to one of those values, at blends
 * the four surrounding values with a smoothstep, and fractal sums octaves of at with rising
 * frequency and falling weight.
 */
#include "Noise.h"

#include "Rng.h"

#include <cmath>
#include <numeric>
#include <utility>

Noise::Noise(std::uint64_t seed)
{
    Rng rng(seed);
    std::array<std::uint8_t, 256> order{};
    std::iota(order.begin(), order.end(), std::uint8_t(0));
    for (int i = 255; i > 0; --i)
        std::swap(order[i], order[rng.below(i + 1)]);
    // The table is stored twice so an index up to 511 needs no wrap; because both halves match, y
    // repeats every 256 cells as x does.
    for (int i = 0; i < 512; ++i)
        m_permutation[i] = order[i & 255];
    for (double &value : m_values)
        value = rng.unit();
}

double Noise::lattice(int x, int y) const
{
    return m_values[m_permutation[(m_permutation[x & 255] + y) & 511]];
}

double Noise::at(double x, double y) const
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy), b = lattice(ix + 1, iy);
    const double c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Noise::fractal(double x, double y, int octaves) const
{
    // The weights halve each octave and the sum is divided by their total, so two octaves give (a
    // + 0.5b) / 1.5; octaves must be positive, or the division is zero by zero.
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += at(x, y) * weight;
        total += weight;
        weight *= 0.5;
        // Each octave roughly doubles the frequency and shifts by an offset, so its lattice points
        // do not line up with those of the previous octave.
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.3;
    }
    return sum / total;
}
