#pragma once

#include "Scene.h"

// A bird flying over a garden in bloom.
class GardenScene final : public Scene
{
public:
    QString prefix() const override;
    QString title() const override;
    Palette palette() const override;
    QPainterPath emblem() const override;
    void paint(QPainter &painter, bool pastel) const override;
};
