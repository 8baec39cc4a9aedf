/*
 * Draws its text wrapped and horizontally centred, lines from the top of the area inside the
 * margins, laying it out again on every paint. When the text needs more lines than fit, the last
 * line is rebuilt from everything left and elided. Each setter schedules a repaint.
 */
#include "ui/common/CaptionView.h"

#include "platform/widgets/Palette.h"

#include <QPainter>
#include <QTextLayout>

CaptionView::CaptionView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void CaptionView::setText(const QString &text)
{
    // The same text repaints nothing and leaves the accessible name alone.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

void CaptionView::setTextMargins(const QMargins &margins)
{
    m_margins = margins;
    update();
}

void CaptionView::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void CaptionView::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    const QRectF area = QRectF(rect()).marginsRemoved(m_margins.toMarginsF());
    // Margins that leave no area draw nothing.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    QPainter painter(this);
    painter.setPen(m_color.value_or(Palette::current().label));
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.lineSpacing();
    // At least one line, even when the area is shorter than a line: a height of 50 with a spacing
    // of 18 gives 2.
    const int maxLines = qMax(1, int(area.height() / lineHeight));

    // Only the start of a very long text can ever show, so only that much is laid out.
    const QString text = m_text.left(4 * maxLines * qMax(1, int(area.width() / qMax(1.0, metrics.averageCharWidth()))));
    QTextLayout layout(text, font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    int lastStart = 0;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        lastStart = line.textStart();
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    // A further valid line means the text did not fit.
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (more && !lines.isEmpty()) {
        // The last line shows what is left, cut with an ellipsis.
        lines.last() = metrics.elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, area.width());
    }
    // Lines start at the top, as in a text view.
    const qreal top = area.top();
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF lineRect(area.left(), top + i * lineHeight, area.width(), lineHeight);
        painter.drawText(lineRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(i));
    }
}
