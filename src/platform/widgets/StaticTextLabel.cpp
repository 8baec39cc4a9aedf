/*
 * Draws a QLabel's plain text from a cached QStaticText that is rebuilt only when the label's text
 * or font differs from the copy it was last laid out with. laidOut() is the one entry point for
 * both size hints and paintEvent, so all three read the same layout. The size hints add the
 * contents margins and the label's margin on both sides, and painting places the text inside that
 * same inset area by the label's alignment.
 */
#include "platform/widgets/StaticTextLabel.h"

#include <QPainter>
#include <QStyle>

#include <cmath>

StaticTextLabel::StaticTextLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Plain text and no wrapping keep QLabel's own view of the text in line with the single
    // unwrapped line the static text measures.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    m_text.setTextFormat(Qt::PlainText);
    m_text.setPerformanceHint(QStaticText::AggressiveCaching);
}

const QStaticText &StaticTextLabel::laidOut() const
{
    // QLabel::setText is not virtual: a changed text (or font) is noticed here.
    if (m_laidOutText != text() || m_laidOutFont != font()) {
        m_laidOutText = text();
        m_laidOutFont = font();
        m_text.setText(m_laidOutText);
        // Preparing with an identity transform lays the text out for this font now, so size() is
        // measured before any paint.
        m_text.prepare(QTransform(), m_laidOutFont);
    }
    return m_text;
}

QSize StaticTextLabel::sizeHint() const
{
    const QSizeF text = laidOut().size();
    const QMargins margins = contentsMargins();
    const int extra = 2 * margin();
    // Fractional text sizes round up so the text is not clipped: width 80.2 with contents margins
    // 2 + 2 and margin 3 gives 81 + 4 + 6 = 91.
    return QSize(int(std::ceil(text.width())) + margins.left() + margins.right() + extra,
                 int(std::ceil(text.height())) + margins.top() + margins.bottom() + extra);
}

QSize StaticTextLabel::minimumSizeHint() const
{
    // The label never shrinks below its one line, so the minimum equals the preferred size.
    return sizeHint();
}

void StaticTextLabel::paintEvent(QPaintEvent *)
{
    const QStaticText &text = laidOut();
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QSizeF size = text.size();
    // As QLabel: a plain text's own direction decides which side "leading" is.
    const Qt::LayoutDirection direction = m_laidOutText.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment alignment = QStyle::visualAlignment(direction, this->alignment());
    qreal x = area.left();
    // QRect::right() is one less than left + width, hence the + 1: area left 0, width 100, text
    // width 40 gives x = 60.
    if (alignment & Qt::AlignRight)
        x = area.right() + 1 - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = area.left() + (area.width() - size.width()) / 2;
    qreal y = area.top();
    if (alignment & Qt::AlignBottom)
        y = area.bottom() + 1 - size.height();
    else if (alignment & Qt::AlignVCenter)
        y = area.top() + (area.height() - size.height()) / 2;

    QPainter painter(this);
    painter.setFont(m_laidOutFont);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // Text wider than the area is cut at the inset edges instead of running into the margins.
    painter.setClipRect(area);
    // Whole-pixel positions: centring text 41.5 wide in 100 gives 29.25, drawn at 29.
    painter.drawStaticText(QPointF(std::round(x), std::round(y)), text);
}
