/*
 * Paints the onboarding button. The rounded fill is darkened when pressed and lightened on hover.
 * An inset white ring appears when FocusRingButton reports one, and the title is drawn centred on
 * a single line.
 */
#include "ui/onboarding/OnboardingButton.h"

#include <QPainter>

OnboardingButton::OnboardingButton(const QString &title, const QColor &background, QWidget *parent)
    : FocusRingButton(parent)
    , m_background(background)
{
    setText(title);
    // Focus comes only by Tab, so a click does not give the button focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void OnboardingButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

QSize OnboardingButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Adds 16 points on each side and 8 above and below the title: a title 100 wide gives 132.
    return QSize(metrics.horizontalAdvance(text()) + 32, metrics.height() + 16);
}

void OnboardingButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_background;
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse() && isEnabled())
        fill = fill.lighter(106);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);

    if (showsFocusRing()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        // The ring sits 3 points inside the edge with a radius 3 smaller, so it stays parallel to
        // the fill's edge; the radius never drops below zero.
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), std::max<qreal>(0, m_radius - 3), std::max<qreal>(0, m_radius - 3));
    }

    painter.setPen(titleColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
