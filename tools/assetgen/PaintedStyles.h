#pragma once

#include <QImage>

class Subject;

// Styles that repaint the scene itself: brushwork, washes, film and anime cels.
class PaintedStyles final
{
public:
    static QImage oilPainting(Subject &subject);
    static QImage watercolor(Subject &subject);
    static QImage cinema(Subject &subject);
    static QImage anime(Subject &subject);
};
