#pragma once

#include "Scene.h"

// A tall ship in a storm.
class ShipScene final : public Scene
{
public:
    QString prefix() const override;
    QString title() const override;
    Palette palette() const override;
    QPainterPath emblem() const override;
    void paint(QPainter &painter, bool pastel) const override;
};
