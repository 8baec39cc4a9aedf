#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// One sample prompt drawn as a picture: the scene itself (on a 1024 × 1024 canvas), a one-colour
// emblem of its subject (in a 100 × 100 box) for the flat styles, and its colours and title.
class Scene
{
public:
    struct Palette
    {
        QColor accent;    // the subject's main colour
        QColor secondary; // a colour that goes with it
        QColor deep;      // darkest tone
        QColor light;     // lightest tone
    };

    virtual ~Scene() = default;

    virtual QString prefix() const = 0;
    // A short display title ("POSITANO").
    virtual QString title() const = 0;
    virtual Palette palette() const = 0;
    virtual QPainterPath emblem() const = 0;
    // Paints the scene on a 1024 × 1024 canvas; pastel asks for the soft anime sky and colours.
    virtual void paint(QPainter &painter, bool pastel) const = 0;

    QImage render(int size, bool pastel) const;

    static std::vector<std::unique_ptr<Scene>> all();
};
