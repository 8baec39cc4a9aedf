#pragma once

#include "engine/Pattern.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

// The style badge of a feed card: the style's name, right-aligned, beside its round 16-point picture
// at the right edge.
class PatternView final : public QWidget
{
    Q_OBJECT

public:
    explicit PatternView(QWidget *parent = nullptr);

    const std::optional<Pattern> &pattern() const { return m_pattern; }
    // Shows the style's name and picture; absent leaves what is shown.
    void setPattern(const std::optional<Pattern> &pattern);
    // Kept for the feed card; the badge itself does not use it.
    bool nsfw() const { return m_nsfw; }
    void setNsfw(bool nsfw) { m_nsfw = nsfw; }

    QString patternName() const { return m_patternName; }
    QPixmap patternImage() const { return m_patternImage; }
    // Where the label and the picture are placed in the badge.
    QRectF patternNameRect() const;
    QRectF patternImageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Pattern> m_pattern;
    bool m_nsfw = false;
    QString m_patternName;
    QPixmap m_patternImage;
    QImage m_thumbnail; // m_patternImage at the painted size in device pixels
    QFont m_font;
};
