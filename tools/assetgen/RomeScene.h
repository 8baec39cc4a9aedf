#pragma once

#include "Scene.h"

// A sunlit street between colonnades, a temple at its end.
class RomeScene final : public Scene
{
public:
    QString prefix() const override;
    QString title() const override;
    Palette palette() const override;
    QPainterPath emblem() const override;
    void paint(QPainter &painter, bool pastel) const override;
};
