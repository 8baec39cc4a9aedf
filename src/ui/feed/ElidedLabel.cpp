/*
 * Draws one line of text shortened to the widget's width with a trailing ellipsis. setText and
 * setTextColor store state and schedule a repaint. shownText computes the elided line lazily and
 * caches it together with the width it was made for. New text, a resize or a font change sets that
 * width to -1, so the next paint recomputes.
 */
#include "ui/feed/ElidedLabel.h"

#include "platform/widgets/Palette.h"

#include <QEvent>
#include <QPainter>

namespace {

// Only the start of a text can ever show on one line: measuring stops there.
constexpr int kMaxMeasured = 512;

} // namespace

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // An Ignored horizontal policy lets layouts shrink the label to any width, even zero.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    // Unchanged text keeps the cache and skips the repaint.
    if (text == m_text)
        return;
    m_text = text;
    m_shownWidth = -1;
    // The accessible name is capped at the same 512 characters that are measured.
    setAccessibleName(text.left(kMaxMeasured));
    update();
}

QString ElidedLabel::shownText() const
{
    if (m_shownWidth != width()) {
        // Only the first 512 characters are measured, with newlines turned into spaces. A
        // 600-character text keeps 512 plus an ellipsis, and that line is then elided to the
        // width.
        QString line = m_text.left(kMaxMeasured);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (m_text.size() > kMaxMeasured)
            line += QChar(0x2026);
        m_shown = fontMetrics().elidedText(line, Qt::ElideRight, width());
        m_shownWidth = width();
    }
    return m_shown;
}

void ElidedLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    // The label asks for zero width and one line of the current font in height.
    return {0, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    m_shownWidth = -1;
    QWidget::resizeEvent(event);
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_shownWidth = -1;
    QWidget::changeEvent(event);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    const QString line = shownText();
    if (line.isEmpty())
        return;
    QPainter painter(this);
    // Without an explicit colour, the palette's label colour is read at every paint.
    painter.setPen(m_color.value_or(Palette::current().label));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
}
