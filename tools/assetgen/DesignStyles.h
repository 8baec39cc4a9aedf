#pragma once

#include <QImage>

class Subject;

// Styles that reduce the scene to its emblem: a logo, an emoji, a tattoo.
class DesignStyles final
{
public:
    static QImage logo(Subject &subject);
    static QImage emoji(Subject &subject);
    static QImage tattoo(Subject &subject);
};
