/*
 * A widget that creates, styles and positions its TagView children without a QLayout, flowing them
 * into rows. Style setters store each value for later tags and push it to the present ones; only
 * the setters that change sizes trigger a relayout. tagFrames computes the rows for a given width
 * and is the single source for heightForWidth, sizeHint and relayout. relayout gives each tag its
 * frame.
 */
#include "platform/widgets/TagListView.h"

#include "platform/widgets/TagView.h"

#include <QEvent>

TagListView::TagListView(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width set, parent layouts ask heightForWidth for the width they offer.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TagListView::styleTag(TagView *tag) const
{
    tag->setTextColor(m_textColor);
    tag->setCornerRadius(m_radius);
    tag->setPadding(m_paddingX, m_paddingY);
}

TagView *TagListView::addTag(const QString &text)
{
    auto *tag = new TagView(text, this);
    styleTag(tag);
    // The background is applied here rather than in styleTag, so that restyling on a padding
    // change keeps any per-tag background.
    tag->setTagBackgroundColor(m_background);
    const int index = int(m_tags.size());
    // Tab order follows the order the tags were added.
    if (!m_tags.isEmpty())
        setTabOrder(m_tags.last(), tag);
    m_tags.append(tag);
    // The index is the tag's position in m_tags when it was added.
    connect(tag, &QAbstractButton::clicked, this, [this, tag, index] { Q_EMIT tagPressed(tag->text(), index); });
    tag->show();
    relayout();
    return tag;
}

void TagListView::addTags(const QStringList &texts)
{
    for (const QString &text : texts)
        addTag(text);
}

void TagListView::removeAllTags()
{
    // m_tags is emptied before the deletes, so the list never holds deleted tags.
    qDeleteAll(std::exchange(m_tags, {}));
    relayout();
}

void TagListView::setTextColor(const QColor &color)
{
    m_textColor = color;
    // Colours and the radius do not change any size, so no relayout is needed; the padding setters
    // do relayout.
    for (TagView *tag : std::as_const(m_tags))
        tag->setTextColor(color);
}

void TagListView::setTagBackgroundColor(const QColor &color)
{
    m_background = color;
    for (TagView *tag : std::as_const(m_tags))
        tag->setTagBackgroundColor(color);
}

void TagListView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    for (TagView *tag : std::as_const(m_tags))
        tag->setCornerRadius(radius);
}

void TagListView::setPaddingX(int points)
{
    m_paddingX = qMax(0, points);
    for (TagView *tag : std::as_const(m_tags))
        styleTag(tag);
    relayout();
}

void TagListView::setPaddingY(int points)
{
    m_paddingY = qMax(0, points);
    for (TagView *tag : std::as_const(m_tags))
        styleTag(tag);
    relayout();
}

void TagListView::setMarginX(int points)
{
    m_marginX = qMax(0, points);
    relayout();
}

void TagListView::setMarginY(int points)
{
    m_marginY = qMax(0, points);
    relayout();
}

void TagListView::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    relayout();
}

QList<QRect> TagListView::tagFrames(int width) const
{
    QList<QRect> frames;
    frames.reserve(m_tags.size());
    // The width is clamped to at least 1.
    const int available = qMax(1, width);
    int y = 0;
    int rowStart = 0;
    int rowWidth = 0;
    int rowHeight = 0;
    // Closes the row of frames [rowStart, end): shifts it by the alignment's share of the free space.
    auto closeRow = [&](int end) {
        const int free = qMax(0, available - rowWidth);
        // With an available width of 300 and a row width of 220, 80 is free: centre shifts by 40,
        // trailing by 80.
        const int shift = m_alignment == Alignment::center ? free / 2 : m_alignment == Alignment::trailing ? free : 0;
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        for (int i = rowStart; i < end; ++i) {
            QRect &frame = frames[i];
            frame.translate(shift, 0);
            // In right-to-left layout the frame is mirrored: x 40, width 100 in 300 has right()
            // 139 and moves to 300 - 139 - 1 = 160.
            if (mirrored)
                frame.moveLeft(available - frame.right() - 1);
        }
    };
    for (int i = 0; i < m_tags.size(); ++i) {
        const QSize wanted = m_tags.at(i)->sizeHint();
        // A tag wider than the list gets a row of its own and an elided text.
        const int w = qMin(wanted.width(), available);
        // The condition i > rowStart gives every row at least one tag. For example, at width 100
        // with margin 4, tags of 40 and 40 fill 84; a 30-wide tag would need 118, so it wraps.
        if (i > rowStart && rowWidth + m_marginX + w > available) {
            closeRow(i);
            y += rowHeight + m_marginY;
            rowStart = i;
            rowWidth = 0;
            rowHeight = 0;
        }
        const int x = i > rowStart ? rowWidth + m_marginX : 0;
        frames.append(QRect(x, y, w, wanted.height()));
        rowWidth = x + w;
        rowHeight = qMax(rowHeight, wanted.height());
    }
    // With no tags there are no rows, and the height is 0.
    if (!m_tags.isEmpty())
        closeRow(int(m_tags.size()));
    return frames;
}

int TagListView::heightForWidth(int width) const
{
    int bottom = 0;
    for (const QRect &frame : tagFrames(width))
        bottom = qMax(bottom, frame.bottom() + 1);
    return bottom;
}

QSize TagListView::sizeHint() const
{
    // Preferably all on one row; layouts then ask the height for the width they give.
    int width = 0;
    for (TagView *tag : m_tags)
        width += tag->sizeHint().width() + (width > 0 ? m_marginX : 0);
    // The single-row width is capped at 600 points.
    width = qMin(width, 600);
    return {width, heightForWidth(width)};
}

QSize TagListView::minimumSizeHint() const
{
    int width = 0;
    // The minimum width is the widest tag's minimum, so at least one tag fits per row.
    for (TagView *tag : m_tags)
        width = qMax(width, tag->minimumSizeHint().width());
    return {width, 0};
}

void TagListView::relayout()
{
    const QList<QRect> frames = tagFrames(width());
    for (int i = 0; i < m_tags.size(); ++i)
        m_tags.at(i)->setGeometry(frames.at(i));
    // Layouts re-query the hints, because the height depends on the tags.
    updateGeometry();
}

void TagListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TagListView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Tags inherit the list's font, so their sizes change; a direction change flips the mirroring.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        relayout();
}
