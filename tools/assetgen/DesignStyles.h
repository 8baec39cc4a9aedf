#pragma once

#include <QImage>

class Subject;

// Styles that make a designed object of the scene: an emblem, a card, a cover, a sticker, ink on skin.
class DesignStyles final
{
public:
    static QImage logo(Subject &subject);
    static QImage tarot(Subject &subject);
    static QImage invitation(Subject &subject);
    static QImage albumCover(Subject &subject);
    static QImage emoji(Subject &subject);
    static QImage tattoo(Subject &subject);
};
