/*
 * Draws one checkable interest bubble. A child label shows the title, and the cell paints a
 * rounded capsule whose fill and border follow the checked state, a press and the hover. configure
 * sets the title and the checked state. preferredLayoutAttributesFitting widens the layout's frame
 * to the measured title plus side insets, and to at least the bubble height. resizeEvent keeps the
 * label inside those same insets, and paintEvent draws the fill and then the border on one shared
 * outline. Each size is one of two values chosen by DeviceClass::pick.
 */
#include "ui/onboarding/BubbleCell.h"

#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {


// Replaces the alpha rather than scaling it: a colour at 0.5 alpha given 0.8 ends at 0.8. The
// colour is taken by value, so the caller's colour is left as it was.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

qreal inset()
{
    // The same side padding is used for the preferred width and for the label's geometry, so the
    // measured title and the label's room agree.
    return DeviceClass::pick<qreal>(12, 16);
}

qreal bubbleHeight()
{
    return DeviceClass::pick<qreal>(44, 52);
}

qreal cornerRadius()
{
    // Each radius is half of the matching bubble height, so at that height the capsule's ends are
    // full semicircles.
    return DeviceClass::pick<qreal>(22, 26);
}

} // namespace

BubbleCell::BubbleCell(QWidget *parent)
    : CollectionViewCell(parent)
    , m_titleLabel(new QLabel(this))
{
    // The choice is stored as the button's checked state; configure sets it, and both colour
    // getters and the painter read it.
    setCheckable(true);
    m_titleLabel->setFont(Fonts::system(DeviceClass::pick(16, 18), QFont::Medium));
    QPalette colors = m_titleLabel->palette();
    colors.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(colors);
    // Inside a button a label would take the button's text colour.
    m_titleLabel->setForegroundRole(QPalette::WindowText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(false);
    // The cell speaks for its title.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(int(bubbleHeight()));
}

void BubbleCell::configure(const QString &text, bool selected)
{
    m_titleLabel->setText(text);
    // Besides the label, the title also becomes the button's own text and its accessible name.
    setText(text);
    setAccessibleName(text);
    setChecked(selected);
    update();
}

QColor BubbleCell::backgroundColor() const
{
    // Checked is system blue at 80% opacity and unchecked is white at 10%. paintEvent raises this
    // alpha for a press or the hover.
    return isChecked() ? withOpacity(Palette::colors(Palette::Scheme::light).systemBlue, 0.8) : withOpacity(Qt::white, 0.1);
}

QColor BubbleCell::borderColor() const
{
    return isChecked() ? Palette::colors(Palette::Scheme::light).systemBlue : withOpacity(Qt::white, 0.3);
}

CollectionViewLayoutAttributes BubbleCell::preferredLayoutAttributesFitting(const CollectionViewLayoutAttributes &attributes) const
{
    const QFontMetricsF metrics(m_titleLabel->font());
    // The width needed for the title, e.g. an advance of 57.3 rounds up to 58, plus 2 × 12 of
    // insets, gives 82.
    const qreal content = std::ceil(metrics.horizontalAdvance(m_titleLabel->text())) + 2 * inset();
    CollectionViewLayoutAttributes preferred = attributes;
    // The title is centred in the bubble's height rather than pushing it past the capsule's.
    preferred.frame.setSize(QSizeF(std::max(attributes.frame.width(), content), std::max(attributes.frame.height(), bubbleHeight())));
    return preferred;
}

void BubbleCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    // The label spans the full height and is inset only horizontally.
    const int side = int(inset());
    m_titleLabel->setGeometry(rect().adjusted(side, 0, -side, 0));
}

void BubbleCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies inside the bounds: its centre line is half its width in from the edge.
    const qreal half = borderWidth / 2;
    const QRectF outline = QRectF(rect()).adjusted(half, half, -half, -half);
    // The radius is capped at half the height, then reduced by half the border width so the
    // stroke's centre follows the edge: at 44 tall with radius 22 it is 21.
    const qreal radius = std::min(cornerRadius(), height() / 2.0) - half;

    QColor fill = backgroundColor();
    // A press adds 0.15 alpha and the hover adds 0.06, capped at 1; unchecked white goes from 0.1
    // to 0.25 while pressed.
    if (isDown())
        fill = withOpacity(fill, std::min<qreal>(1.0, fill.alphaF() + 0.15));
    else if (underMouse())
        fill = withOpacity(fill, std::min<qreal>(1.0, fill.alphaF() + 0.06));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Fill and border use the same outline and radius, so the border sits exactly on the fill's
    // edge.
    painter.drawRoundedRect(outline, radius, radius);

    // Keyboard focus brightens the border to full white.
    const QColor border = hasFocus() ? QColor(Qt::white) : borderColor();
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, radius, radius);
}
