#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// How a shared link is previewed before it is opened: a title, the address, and a picture (null: a
// generic picture stands in).
struct LinkPreview
{
    QString title;
    QUrl url;
    QImage image;
};
