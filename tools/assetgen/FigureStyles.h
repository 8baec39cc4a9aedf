#pragma once

#include <QImage>

class Subject;

// Styles that put a figure before the scene: a mannequin dressed in it, a cartoon character in it.
class FigureStyles final
{
public:
    static QImage fashion(Subject &subject);
    static QImage cartoon(Subject &subject);
};
