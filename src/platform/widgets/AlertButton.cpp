/*
 * Draws one alert button by hand: an optional highlight while pressed or showing the focus ring,
 * hairlines along the edges chosen by setEdges, and the title centred in the tint colour. The
 * setters only store state and schedule a repaint. setBold also asks for new geometry, because the
 * weight changes titleWidth. titleFont feeds both sizeHint (through titleWidth) and paintEvent, so
 * measuring and drawing use the same font.
 */
#include "platform/widgets/AlertButton.h"

#include "platform/widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Horizontal padding on each side of the title: titleWidth adds it twice, and paintEvent shrinks
// the text rectangle by it.
constexpr int kTitleInset = 10;

} // namespace

AlertButton::AlertButton(const QString &title, QWidget *parent)
    : FocusRingButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void AlertButton::setTint(Tint tint)
{
    m_tint = tint;
    update();
}

void AlertButton::setBold(bool bold)
{
    m_bold = bold;
    updateGeometry();
    update();
}

void AlertButton::setEdges(bool topLine, bool leadingLine, bool roundBottomLeft, bool roundBottomRight)
{
    m_topLine = topLine;
    m_leadingLine = leadingLine;
    m_roundBottomLeft = roundBottomLeft;
    m_roundBottomRight = roundBottomRight;
    update();
}

QFont AlertButton::titleFont() const
{
    QFont title = font();
    title.setPixelSize(17);
    title.setWeight(m_bold ? QFont::DemiBold : QFont::Normal);
    return title;
}

int AlertButton::titleWidth() const
{
    // Example: a title advancing 83.4 px rounds up to 84, then one spare pixel and 2 × 10 of inset
    // give 105.
    return int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(text()))) + 1 + 2 * kTitleInset;
}

QSize AlertButton::sizeHint() const
{
    return {titleWidth(), kHeight};
}

void AlertButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

    const bool highlighted = isDown() || showsFocusRing();
    if (highlighted) {
        // The highlight keeps to the card: its bottom corners are rounded where the card's are.
        const qreal r = kCardRadius;
        QPainterPath path;
        path.moveTo(area.topLeft());
        path.lineTo(area.topRight());
        if (m_roundBottomRight) {
            path.lineTo(area.right(), area.bottom() - r);
            // Sweeps clockwise from the right edge down to the bottom edge, ending at (right − r,
            // bottom), where the path then runs left.
            path.arcTo(QRectF(area.right() - 2 * r, area.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        } else {
            path.lineTo(area.bottomRight());
        }
        if (m_roundBottomLeft) {
            path.lineTo(area.left() + r, area.bottom());
            path.arcTo(QRectF(area.left(), area.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
        } else {
            path.lineTo(area.bottomLeft());
        }
        path.closeSubpath();
        painter.fillPath(path, isDown() ? Palette::current().pressedOverlay : Palette::withAlpha(Palette::current().systemBlue, 0x1F));
    }

    // Hairlines are one device pixel thick whatever the scale.
    QPen hairline(Palette::withAlpha(Palette::current().labelTint, 0x4A), 0);
    // Antialiasing is off for the hairlines so they land on whole pixels, and it is turned back on
    // before the title is drawn.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(hairline);
    if (m_topLine)
        painter.drawLine(QPointF(area.left(), 0), QPointF(area.right(), 0));
    if (m_leadingLine)
        painter.drawLine(QPointF(0, area.top()), QPointF(0, area.bottom()));
    painter.setRenderHint(QPainter::Antialiasing);

    QColor colour = m_tint == Tint::destructive ? Palette::current().destructive : Palette::current().systemBlue;
    if (!isEnabled())
        colour.setAlphaF(0.35f);
    painter.setPen(colour);
    const QFont title = titleFont();
    painter.setFont(title);
    const QRect textArea = rect().adjusted(kTitleInset, 0, -kTitleInset, 0);
    // Elides only when the button is narrower than titleWidth, and then to the inset text
    // rectangle, so a button as wide as its hint always shows the full title.
    const QString shown = width() >= titleWidth() ? text() : QFontMetrics(title).elidedText(text(), Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignCenter, shown);
}
