#pragma once

#include "engine/Pattern.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

// One style of the carousel: a round thumbnail with the style's name under it. The carousel places
// cells at fractional frames while it scrolls, so the cell paints its content itself at the exact
// position instead of holding child widgets snapped to whole pixels.
class PatternSelectorCell final : public QWidget
{
    Q_OBJECT

public:
    explicit PatternSelectorCell(QWidget *parent = nullptr);

    const std::optional<Pattern> &pattern() const { return m_pattern; }
    // Shows the style: the image asset named by its resource name and its display name.
    void setPattern(const std::optional<Pattern> &pattern);
    // Before the cell shows another item: no image, empty label.
    void prepareForReuse();

    // Places the cell at a frame in its parent's coordinates, keeping the fraction of a point.
    void setFrame(const QRectF &frame);
    QRectF frame() const;

    // What the thumbnail and the label show.
    QPixmap image() const { return m_image; }
    // The size a style's picture is decoded at for a thumbnail, at a device pixel ratio.
    static QSize imagePixels(qreal devicePixelRatio);
    QString subtitle() const { return m_subtitle; }

    // The cell's parts in the frame's own coordinates (origin at the frame's top left).
    QRectF containerRect() const;
    QRectF imageRect() const;
    QRectF labelRect() const;
    qreal imageCornerRadius() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF frameSize() const;
    QFont labelFont(qreal width) const;
    void configure();
    const QImage &thumbnail(qreal diameter);
    const QImage &roundImage(qreal diameter, qreal devicePixelRatio);

    std::optional<Pattern> m_pattern;
    QPixmap m_image;
    QString m_subtitle;
    QFont m_font;
    QPointF m_origin; // the frame's top left inside the widget's whole-pixel geometry
    std::optional<QSizeF> m_frameSize;
    QImage m_thumbnail; // m_image cropped square and scaled near the painted size
    QImage m_roundImage; // the thumbnail cut to a circle of m_roundDiameter device pixels
    qreal m_roundDiameter = 0;
};
