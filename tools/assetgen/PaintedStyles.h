#pragma once

#include <QImage>

class Subject;

// Styles that repaint the scene itself: brushwork, washes, film, cels, ink and bricks.
class PaintedStyles final
{
public:
    static QImage oilPainting(Subject &subject);
    static QImage watercolor(Subject &subject);
    static QImage cinema(Subject &subject);
    static QImage anime(Subject &subject);
    static QImage poster(Subject &subject);
    static QImage comic(Subject &subject);
    static QImage bricks(Subject &subject);
};
