#pragma once

#include <QImage>

class Subject;

// Styles that print the scene on a designed object: a tarot card, an invitation, an album cover.
class CardStyles final
{
public:
    static QImage tarot(Subject &subject);
    static QImage invitation(Subject &subject);
    static QImage albumCover(Subject &subject);
};
