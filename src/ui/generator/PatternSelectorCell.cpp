#include "ui/generator/PatternSelectorCell.h"

#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kLargestThumbnailPoints = 96;

constexpr qreal kInset = 2;
constexpr qreal kLabelGap = 5;
constexpr qreal kLabelPoints = 10.5;
constexpr qreal kSmallestLabelScale = 0.8;
constexpr qreal kLabelScaleStep = 0.05;
// Thumbnails are rescaled in steps of this many device pixels, so a growing centre item does not
// rescale its picture on every scroll step.
constexpr int kThumbnailStep = 16;

} // namespace

PatternSelectorCell::PatternSelectorCell(QWidget *parent)
    : QWidget(parent)
    , m_font(Fonts::system(kLabelPoints, QFont::Bold))
{
    // Taps and drags belong to the carousel, which finds the item under the pointer itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PatternSelectorCell::setPattern(const std::optional<Pattern> &pattern)
{
    m_pattern = pattern;
    configure();
}

QSize PatternSelectorCell::imagePixels(qreal devicePixelRatio)
{
    // Thumbnails show at most about 80 points wide: no need to decode them at their full size.
    const int pixels = int(std::ceil(kLargestThumbnailPoints * devicePixelRatio));
    return {pixels, pixels};
}

void PatternSelectorCell::configure()
{
    if (!m_pattern)
        return;
    m_image = ImageAssets::pixmap(m_pattern->resourceName(), imagePixels(devicePixelRatioF()));
    m_thumbnail = QImage();
    m_roundImage = QImage();
    m_subtitle = m_pattern->name;
    setAccessibleName(m_subtitle);
    update();
}

void PatternSelectorCell::prepareForReuse()
{
    m_image = QPixmap();
    m_thumbnail = QImage();
    m_roundImage = QImage();
    m_subtitle.clear();
    setAccessibleName(QString());
    update();
}

void PatternSelectorCell::setFrame(const QRectF &frame)
{
    const QRect whole = frame.toAlignedRect();
    const QPointF origin = frame.topLeft() - QPointF(whole.topLeft());
    if (whole != geometry() || origin != m_origin || !m_frameSize || *m_frameSize != frame.size()) {
        m_origin = origin;
        m_frameSize = frame.size();
        setGeometry(whole);
        update();
    }
}

QRectF PatternSelectorCell::frame() const
{
    return QRectF(QPointF(pos()) + m_origin, frameSize());
}

QSizeF PatternSelectorCell::frameSize() const
{
    return m_frameSize ? *m_frameSize : QSizeF(size());
}

QRectF PatternSelectorCell::containerRect() const
{
    return QRectF(QPointF(0, 0), frameSize()).adjusted(kInset, kInset, -kInset, -kInset);
}

QRectF PatternSelectorCell::imageRect() const
{
    const QRectF container = containerRect();
    return {container.topLeft(), QSizeF(container.width(), container.width())};
}

QRectF PatternSelectorCell::labelRect() const
{
    const QRectF container = containerRect();
    const qreal top = imageRect().bottom() + kLabelGap;
    return {container.left(), top, container.width(), container.bottom() - top};
}

qreal PatternSelectorCell::imageCornerRadius() const
{
    return (frameSize().width() - 2 * kInset) / 2;
}

const QImage &PatternSelectorCell::thumbnail(qreal diameter)
{
    const int needed = std::max(1, int(std::ceil(diameter)));
    const int cached = m_thumbnail.width();
    if (cached >= needed && cached - needed < kThumbnailStep * 2)
        return m_thumbnail;
    const int target = (needed + kThumbnailStep - 1) / kThumbnailStep * kThumbnailStep;
    // Aspect fill: the centred square of the picture.
    const QImage source = m_image.toImage();
    const int square = std::min(source.width(), source.height());
    const QImage cropped = source.copy((source.width() - square) / 2, (source.height() - square) / 2, square, square);
    m_thumbnail = cropped.scaled(target, target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return m_thumbnail;
}

const QImage &PatternSelectorCell::roundImage(qreal diameter, qreal devicePixelRatio)
{
    // The picture cut to a circle at the painted size in device pixels. Cells away from the centre
    // keep their size while the strip scrolls, so theirs is drawn once and then only copied.
    if (!m_roundImage.isNull() && m_roundDiameter == diameter && m_roundImage.devicePixelRatio() == devicePixelRatio)
        return m_roundImage;
    const int side = std::max(1, int(std::ceil(diameter)));
    m_roundImage = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    m_roundImage.fill(Qt::transparent);
    m_roundDiameter = diameter;
    QPainter painter(&m_roundImage);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    if (m_image.isNull()) {
        painter.setBrush(Palette::current().placeholderArt);
    } else {
        // A texture brush under an antialiased ellipse gives a smooth round edge; a clip path would not.
        const QImage &picture = thumbnail(diameter);
        QBrush brush(picture);
        brush.setTransform(QTransform::fromScale(diameter / picture.width(), diameter / picture.height()));
        painter.setBrush(brush);
    }
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    painter.end();
    m_roundImage.setDevicePixelRatio(devicePixelRatio);
    return m_roundImage;
}

void PatternSelectorCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QRectF circle = imageRect().translated(m_origin);
    // On whole device pixels the round image is a plain copy.
    const QPointF corner(std::round(circle.x() * ratio) / ratio, std::round(circle.y() * ratio) / ratio);
    painter.drawImage(corner, roundImage(circle.width() * ratio, ratio));

    if (m_subtitle.isEmpty())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF label = labelRect().translated(m_origin);
    const QFont font = labelFont(label.width());
    painter.setFont(font);
    painter.setPen(Palette::current().caption);
    const QString text = QFontMetricsF(font).elidedText(m_subtitle, Qt::ElideRight, label.width());
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, text);
}

QFont PatternSelectorCell::labelFont(qreal width) const
{
    // The stand-in system face is wider than the phone's, so a long name ("Watercolor") would lose
    // its end under a small thumbnail. It shrinks a little first, in steps that keep the glyph cache
    // small, and is elided only below that.
    const qreal natural = QFontMetricsF(m_font).horizontalAdvance(m_subtitle);
    if (natural <= width)
        return m_font;
    const qreal scale = std::max(kSmallestLabelScale, std::floor(width / natural / kLabelScaleStep + 1e-6) * kLabelScaleStep);
    QFont font = m_font;
    Fonts::setPoints(font, kLabelPoints * scale);
    return font;
}
