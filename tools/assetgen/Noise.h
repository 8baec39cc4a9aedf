#pragma once

#include <array>
#include <cstdint>

// Smooth value noise on a lattice, with fractal sums: clouds, paper fibres, washes and swirls.
class Noise final
{
public:
    explicit Noise(std::uint64_t seed);

    // About 0..1, smooth, period 256 lattice cells.
    double at(double x, double y) const;
    // Sum of octaves, normalised to about 0..1.
    double fractal(double x, double y, int octaves) const;

private:
    double lattice(int x, int y) const;

    std::array<std::uint8_t, 512> m_permutation{};
    std::array<double, 256> m_values{};
};
