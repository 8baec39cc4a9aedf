#include "ui/common/RoundedButton.h"

#include <QPainter>
#include <QPainterPath>

RoundedButton::RoundedButton(const QString &title, const QColor &titleColor, const QColor &background, QWidget *parent)
    : FocusRingButton(parent)
    , m_titleColor(titleColor)
    , m_background(background)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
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
    // Room for the shadow is taken from the button's own area, so neighbours never clip it.
    const QRectF face = QRectF(rect()).adjusted(1, 0, -1, -3);

    // A soft shadow two points below: a few widening rounded rectangles of falling opacity.
    painter.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(64, 64, 64, isEnabled() ? 30 : 12));
        painter.drawRoundedRect(face.translated(0, 2).adjusted(-i * 0.5, -i * 0.5 + 1, i * 0.5, i * 0.5), m_radius + i * 0.5,
                                m_radius + i * 0.5);
    }

    QColor fill = m_background;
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
        painter.drawRoundedRect(face.adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2),
                                m_radius, m_radius);
    }

    QFont titleFont = font();
    if (m_fit) {
        // Shrink to fit, down to half the size, as a title label that adjusts its font does.
        const qreal available = face.width() - 8;
        qreal size = titleFont.pointSizeF();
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
    painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, face.width() - 4));

    if (showsFocusRing()) {
        painter.setPen(QPen(QColor(0x3B, 0x82, 0xF6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face.adjusted(-1, -1, 1, 1), m_radius + 1, m_radius + 1);
    }
}
