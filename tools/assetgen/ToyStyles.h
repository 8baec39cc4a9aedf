#pragma once

#include <QImage>

class Subject;

// Styles that turn the scene into a packaged toy: a carded action figure, a vinyl figure, a boxed doll.
class ToyStyles final
{
public:
    static QImage actionFigure(Subject &subject);
    static QImage vinylFigure(Subject &subject);
    static QImage doll(Subject &subject);
};
