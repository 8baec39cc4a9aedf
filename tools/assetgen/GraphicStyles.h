#pragma once

#include <QImage>

class Subject;

// Styles that turn the scene into flat graphics: a game poster, a comic page, a brick mosaic.
class GraphicStyles final
{
public:
    static QImage poster(Subject &subject);
    static QImage comic(Subject &subject);
    static QImage bricks(Subject &subject);
};
