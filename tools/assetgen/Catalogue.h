#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class Subject;

// The styles as the application names their pictures, with the treatment that draws each and the
// scene and crop that make its round thumbnail.
struct StyleArt
{
    QString fileName;      // base name of the thumbnail and suffix of the samples
    QString extension;     // the thumbnail's extension in the catalogue
    std::function<QImage(Subject &)> draw;
    QString thumbnailScene; // prefix of the scene shown in the thumbnail
    QRectF thumbnailCrop;   // in the 1024 × 1024 sample
};

const std::vector<StyleArt> &catalogue();
