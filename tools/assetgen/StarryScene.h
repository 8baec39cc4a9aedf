#pragma once

#include "Scene.h"

// A swirling night sky over a village, a cypress in front.
class StarryScene final : public Scene
{
public:
    QString prefix() const override;
    QString title() const override;
    Palette palette() const override;
    QPainterPath emblem() const override;
    void paint(QPainter &painter, bool pastel) const override;
};
