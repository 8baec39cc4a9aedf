/*
 * Draws a feed card's style badge: setPattern takes the name and picture from a pattern, and
 * paintEvent fills a circle at the right edge with the picture and draws the name, elided and
 * right-aligned, in a fixed-width label to its left. Both rects are worked out from the widget's
 * current size on each call, so the layout follows resizes. The scaled copy of the picture is kept
 * between paints and rebuilt only when its device-pixel width no longer fits.
 */
#include "ui/common/PatternView.h"

#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kImageSide = 16;
constexpr qreal kLabelWidth = 80;
constexpr qreal kLabelGap = 5;
constexpr qreal kLabelPoints = 9;

} // namespace

PatternView::PatternView(QWidget *parent)
    : QWidget(parent)
    , m_font(Fonts::system(kLabelPoints, QFont::Bold))
{
}

void PatternView::setPattern(const std::optional<Pattern> &pattern)
{
    m_pattern = pattern;
    // An absent pattern returns before the name, picture and accessible name change, so the last
    // badge stays drawn.
    if (!pattern)
        return;
    m_patternName = pattern->name;
    m_patternImage = ImageAssets::pixmap(pattern->resourceName());
    // An empty copy has width 0, which never matches, so the next paint rescales the new picture.
    m_thumbnail = QImage();
    setAccessibleName(m_patternName);
    update();
}

QRectF PatternView::patternImageRect() const
{
    return {width() - kImageSide, (height() - kImageSide) / 2, kImageSide, kImageSide};
}

QRectF PatternView::patternNameRect() const
{
    // Rounded up to whole pixels, as sizeHint does, so the label's height matches the hinted
    // height.
    const qreal lineHeight = std::ceil(QFontMetricsF(m_font).height());
    const QRectF image = patternImageRect();
    return {image.left() - kLabelGap - kLabelWidth, (height() - lineHeight) / 2, kLabelWidth, lineHeight};
}

QSize PatternView::sizeHint() const
{
    const qreal lineHeight = std::ceil(QFontMetricsF(m_font).height());
    // Width is 80 + 5 + 16 = 101; height is the taller of the 16-point picture and one text line.
    return {int(kLabelWidth + kLabelGap + kImageSide), int(std::max(kImageSide, lineHeight))};
}

void PatternView::paintEvent(QPaintEvent *)
{
    // With no name and no picture nothing is drawn, not even the placeholder circle.
    if (m_patternName.isEmpty() && m_patternImage.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

    const QRectF image = patternImageRect();
    painter.setPen(Qt::NoPen);
    if (m_patternImage.isNull()) {
        painter.setBrush(Palette::current().placeholderArt);
    } else {
        // Stretched to fill the circle, scaled once per device pixel ratio; a texture brush keeps the
        // round edge antialiased.
        const int pixels = int(std::ceil(kImageSide * devicePixelRatioF()));
        // At a ratio of 2 this is ceil(16 × 2) = 32 device pixels.
        if (m_thumbnail.width() != pixels)
            m_thumbnail = m_patternImage.toImage().scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage &picture = m_thumbnail;
        QBrush brush(picture);
        QTransform transform;
        transform.translate(image.x(), image.y());
        // The transform maps the 32-pixel texture onto the 16-point rect, so the brush covers the
        // ellipse exactly once.
        transform.scale(image.width() / picture.width(), image.height() / picture.height());
        brush.setTransform(transform);
        painter.setBrush(brush);
    }
    painter.drawEllipse(image);

    const QRectF label = patternNameRect();
    painter.setFont(m_font);
    painter.setPen(Palette::current().caption);
    // Names wider than the 80-point label are cut with an ellipsis at the end.
    const QString text = QFontMetricsF(m_font).elidedText(m_patternName, Qt::ElideRight, label.width());
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
