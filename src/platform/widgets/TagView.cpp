/*
 * A button that paints itself as a tag: a rounded fill, a veil while pressed, a focus ring, and
 * centred text. The setters store a value and repaint; setPadding also calls updateGeometry,
 * because padding changes the size hint. sizeHint caches the text measurement and is reused by
 * paintEvent to decide whether to elide.
 */
#include "platform/widgets/TagView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

TagView::TagView(const QString &text, QWidget *parent)
    : FocusRingButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TagView::setTagBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TagView::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void TagView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void TagView::setPadding(int horizontal, int vertical)
{
    m_paddingX = qMax(0, horizontal);
    m_paddingY = qMax(0, vertical);
    updateGeometry();
    update();
}

QSize TagView::sizeHint() const
{
    // The text is measured again only when the text or font changed. For text 40.3 wide and 17
    // high with padding 6/8, the hint is 41 + 1 + 12 = 54 by 17 + 16 = 33.
    if (m_measuredSize.isEmpty() || m_measuredText != text() || m_measuredFont != font()) {
        const QFontMetricsF metrics(font());
        m_measuredText = text();
        m_measuredFont = font();
        m_measuredSize = QSizeF(metrics.horizontalAdvance(m_measuredText), metrics.height());
    }
    // Rounded up, and a pixel to spare: text drawn at another pixel density can come out a little wider.
    return {int(std::ceil(m_measuredSize.width())) + 1 + 2 * m_paddingX, int(std::ceil(m_measuredSize.height())) + 2 * m_paddingY};
}

QSize TagView::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The minimum has room for an ellipsis plus padding.
    return {metrics.horizontalAdvance(QStringLiteral("…")) + 2 * m_paddingX, metrics.height() + 2 * m_paddingY};
}

void TagView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath shape;
    shape.addRoundedRect(area, m_radius, m_radius);
    painter.fillPath(shape, m_background);
    if (isDown()) {
        // Pressed: a veil that shows on dark and light tags alike.
        const bool dark = m_background.lightnessF() < 0.5f;
        painter.fillPath(shape, dark ? QColor(255, 255, 255, 56) : QColor(0, 0, 0, 36));
    }
    if (showsFocusRing()) {
        QColor ring = m_textColor;
        ring.setAlphaF(0.8f);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = 2.0;
        // The ring's radius shrinks by the 2-point inset to stay concentric with the fill, clamped
        // at 0.
        painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), qMax(0.0, m_radius - inset),
                                qMax(0.0, m_radius - inset));
    }
    painter.setPen(m_textColor);
    painter.setFont(font());
    // Elided only when the list could not give the tag its width.
    const QRect textArea = rect().adjusted(m_paddingX, 0, -m_paddingX, 0);
    // The text is elided to the padded width but drawn centred across the full rect.
    const QString shown = width() >= sizeHint().width() ? text() : fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width());
    painter.drawText(rect(), Qt::AlignCenter, shown);
}
