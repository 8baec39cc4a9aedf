#pragma once

#include "Scene.h"

// Cliffs of a coast town stacked with houses, above the sea.
class CliffScene final : public Scene
{
public:
    QString prefix() const override;
    QString title() const override;
    Palette palette() const override;
    QPainterPath emblem() const override;
    void paint(QPainter &painter, bool pastel) const override;
};
