#pragma once

#include <QImage>
#include <QList>
#include <QString>

// One picture that shows every asset small, to look the art over at a glance.
class ContactSheet final
{
public:
    void addThumbnail(const QImage &image) { m_thumbnails.append(image); }
    // Samples come a row per scene, a column per style.
    void addSample(int row, int column, const QImage &image);
    void addExtra(const QString &label, const QImage &image);
    QImage render() const;

private:
    struct Cell
    {
        int row, column;
        QImage image;
    };
    QList<QImage> m_thumbnails;
    QList<Cell> m_samples;
    QList<std::pair<QString, QImage>> m_extras;
};
