/*
 * Paints a filled, rounded button and, for the view that hosts it, the blurred drop shadow that
 * falls outside the button's own area. paintEvent draws the face, optional border, title and focus
 * ring from the stored colours and radius. paintShadows, called from a host's paintEvent, builds
 * each shadow with shadowImage, which blurs a grey rounded rectangle with repeated boxBlur passes,
 * and keeps the result in a cache keyed by size, radius and pixel ratio. event() and
 * setCastsShadow repaint the window around the button so the host redraws the shadow whenever the
 * button moves, resizes, shows, hides or changes enabled state.
 */
#include "ui/common/RoundedButton.h"

#include "platform/widgets/Palette.h"

#include <QCache>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// A layer shadow: dark grey, opacity 0.6, offset (0, 2), blur radius 3.
const QColor kShadowColor(0x55, 0x55, 0x55);
constexpr qreal kShadowOpacity = 0.6;
constexpr QPointF kShadowOffset(0, 2);
constexpr qreal kShadowBlur = 3;

// One pass of a box blur of the given radius along the rows (or, transposed, the columns) of a
// premultiplied image; three passes come close to a Gaussian blur.
void boxBlur(QImage &image, int radius, bool vertical)
{
    // Treats columns as lines when vertical, so one routine serves both directions; "length" is
    // the pixels per line and "lines" is how many lines there are.
    const int length = vertical ? image.height() : image.width();
    const int lines = vertical ? image.width() : image.height();
    const int window = 2 * radius + 1;
    QList<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        // Returns a reference into the image, so assigning to pixel(i) writes the blurred value
        // back in place.
        auto pixel = [&](int i) -> QRgb & {
            return reinterpret_cast<QRgb *>(image.scanLine(vertical ? i : l))[vertical ? l : i];
        };
        // Copies the line before writing, because each written pixel would otherwise feed into the
        // sums of the pixels after it.
        for (int i = 0; i < length; ++i)
            line[i] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb c = line[i];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Primes the running sums with the window left of pixel 0; positions below zero are
        // skipped, so they count as transparent.
        for (int i = -radius; i < radius; ++i)
            add(i, 1);
        // Slides the window: it adds the pixel entering on the right, writes the average and drops
        // the pixel leaving on the left. With radius 2 the window is 5, so pixel 0 averages pixels
        // 0 to 2 divided by 5.
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
        }
    }
}

// The shadow of a rounded rectangle of the given size, with kShadowReach of room on every side.
QImage shadowImage(QSizeF size, qreal radius, qreal ratio)
{
    const int reach = RoundedButton::kShadowReach;
    // Adds kShadowReach on every side, then scales to device pixels; a 100 × 36 button at ratio 2
    // gives a 224 × 96 image.
    QImage image((size + QSizeF(2 * reach, 2 * reach)).toSize() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor colour = kShadowColor;
        colour.setAlphaF(float(kShadowOpacity));
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(QPointF(reach, reach), size), radius, radius);
    }
    // Scales the blur to device pixels: ratio 1 gives round(1.5) = 2, ratio 2 gives 3, and the
    // floor of 1 keeps a blur at tiny ratios.
    const int blur = qMax(1, qRound(kShadowBlur * ratio / 2));
    // Three horizontal and vertical pass pairs bring the box blur close to a Gaussian falloff.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, blur, false);
        boxBlur(image, blur, true);
    }
    return image;
}

} // namespace

RoundedButton::RoundedButton(const QString &title, const QColor &titleColor, const QColor &background, QWidget *parent)
    : FocusRingButton(parent)
    , m_titleColor(titleColor)
    , m_background(background)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Hover events are needed so that underMouse() changes trigger a repaint of the hover tint.
    setAttribute(Qt::WA_Hover);
}

void RoundedButton::setCastsShadow(bool casts)
{
    m_castsShadow = casts;
    // Repaints the whole window, because the shadow is drawn by whichever ancestor calls
    // paintShadows, not by the button.
    if (QWidget *top = window())
        top->update();
}

void RoundedButton::paintShadows(QPainter &painter, const QWidget *host)
{
    // The cache owns the inserted images and keeps at most 64 of them, one per distinct key.
    static QCache<QString, QImage> cache(64);
    const qreal ratio = painter.device()->devicePixelRatioF();
    for (const RoundedButton *button : host->findChildren<RoundedButton *>()) {
        if (!button->m_castsShadow || !button->isVisibleTo(host) || button->size().isEmpty())
            continue;
        // The key holds the width, height, radius and ratio, for example "120x36 8 2", so buttons
        // that share a shape share one image.
        const QString key = QStringLiteral("%1x%2 %3 %4").arg(button->width()).arg(button->height()).arg(button->m_radius).arg(ratio);
        QImage *shadow = cache.object(key);
        if (!shadow) {
            shadow = new QImage(shadowImage(button->size(), button->m_radius, ratio));
            cache.insert(key, shadow);
        }
        // Places the image so that its inner rectangle lines up with the button, shifted down by
        // kShadowOffset.
        const QPointF origin = QPointF(button->mapTo(host, QPoint(0, 0))) + kShadowOffset - QPointF(kShadowReach, kShadowReach);
        painter.save();
        // A disabled button casts a fainter shadow.
        if (!button->isEnabled())
            painter.setOpacity(0.4);
        painter.drawImage(origin, *shadow);
        painter.restore();
    }
}

bool RoundedButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // The shadow lies outside the button: whoever paints it repaints there too.
        if (m_castsShadow && parentWidget()) {
            QWidget *top = window();
            // Grows the button's window rectangle by the reach on all sides and 2 more at the
            // bottom to cover the offset shadow.
            const QRect around = QRect(mapTo(top, QPoint(0, 0)), size()).adjusted(-kShadowReach, -kShadowReach, kShadowReach,
                                                                                    kShadowReach + 2);
            top->update(around);
        }
        break;
    default:
        break;
    }
    return FocusRingButton::event(event);
}

void RoundedButton::setTitleFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
}

void RoundedButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void RoundedButton::setColors(const QColor &titleColor, const QColor &background)
{
    m_titleColor = titleColor;
    m_background = background;
    update();
}

void RoundedButton::setBorder(const QColor &color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void RoundedButton::setAdjustsFontSizeToFit(bool adjusts)
{
    m_fit = adjusts;
    update();
}

QSize RoundedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Pads the title by 16 points across and 12 down.
    return QSize(metrics.horizontalAdvance(text()) + 16, metrics.height() + 12);
}

QSize RoundedButton::minimumSizeHint() const
{
    return QSize(24, QFontMetrics(font()).height());
}

void RoundedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect());
    painter.setPen(Qt::NoPen);

    QColor fill = m_background;
    // Light fills (lightness above 200) darken and dark fills lighten, so the pressed and hover
    // states stay visible on either; pressing shifts the fill more than hovering does.
    if (isDown())
        fill = fill.lightness() > 200 ? fill.darker(112) : fill.lighter(125);
    else if (underMouse() && isEnabled())
        fill = fill.lightness() > 200 ? fill.darker(104) : fill.lighter(110);
    if (!isEnabled())
        fill.setAlphaF(0.5);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, m_radius, m_radius);
    if (m_borderWidth > 0) {
        painter.setPen(QPen(m_border, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // Insets the stroke by half its width so the whole border lies inside the face.
        painter.drawRoundedRect(face.adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2),
                                m_radius, m_radius);
    }

    QFont titleFont = font();
    if (m_fit) {
        // Shrink to fit, down to half the size, as a title label that adjusts its font does.
        const qreal available = face.width() - 8;
        qreal size = titleFont.pointSizeF();
        // Steps the font down by half a point until the title fits 8 points inside the face, but
        // never below half the font size. A 15-point title stops at 7.5 at the latest.
        while (size > font().pointSizeF() / 2 && QFontMetricsF(titleFont).horizontalAdvance(text()) > available) {
            size -= 0.5;
            titleFont.setPointSizeF(size);
        }
    }
    painter.setFont(titleFont);
    QColor title = m_titleColor;
    if (!isEnabled())
        title.setAlphaF(0.5);
    painter.setPen(title);
    // Elides whatever still overflows, so the title always stays on one line.
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, face.width() - 4));

    if (showsFocusRing()) {
        painter.setPen(QPen(Palette::current().accent, Palette::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // Insets the ring by one point and shrinks its radius to match, clamped at zero.
        painter.drawRoundedRect(face.adjusted(1, 1, -1, -1), qMax(0.0, m_radius - 1), qMax(0.0, m_radius - 1));
    }
}
