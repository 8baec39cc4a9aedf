#pragma once

#include <QImage>

class Subject;

// Styles that turn the scene into a toy or a model: packaged figures, vinyl, a doll, a mannequin, a
// cartoon character in front of the scene.
class ToyStyles final
{
public:
    static QImage actionFigure(Subject &subject);
    static QImage vinylFigure(Subject &subject);
    static QImage doll(Subject &subject);
    static QImage fashion(Subject &subject);
    static QImage cartoon(Subject &subject);
};
