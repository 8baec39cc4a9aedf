#pragma once

#include "Scene.h"

#include <QImage>

#include <cstdint>

// A scene with its pictures, painted once and shared by every style drawn from it.
class Subject final
{
public:
    explicit Subject(const Scene &scene) : m_scene(scene) {}

    const Scene &scene() const { return m_scene; }
    const QImage &painted();
    const QImage &pastel();
    // A seed that differs per scene, for the styles' own randomness.
    std::uint64_t seed(std::uint64_t salt) const;

private:
    const Scene &m_scene;
    QImage m_painted;
    QImage m_pastel;
};
