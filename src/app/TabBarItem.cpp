/*
 * Paints one tab item as a symbol above a small title. Both are drawn in the tint colour when the
 * item is selected and in the palette's grey otherwise, with a rounded focus ring when
 * showsFocusRing() says so. bounce drives m_scale through a keyframe curve using a single reusable
 * animation, and paintEvent applies that scale only to the symbol, about its own centre.
 */
#include "app/TabBarItem.h"

#include "platform/widgets/KeyframeCurve.h"
#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kIconPoints = 25;

} // namespace

TabBarItem::TabBarItem(const QString &title, const QString &symbol, QWidget *parent)
    : FocusRingButton(parent)
    , m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void TabBarItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TabBarItem::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

bool TabBarItem::hasIcon() const
{
    // Renders the symbol once at scale 1 to check that it exists. An empty name or a null pixmap
    // means there is no icon.
    return !m_symbol.isEmpty() && !ImageAssets::symbol(m_symbol, m_tint, QSize(kIconPoints, kIconPoints), 1.0).isNull();
}

void TabBarItem::bounce(const QList<qreal> &scales, int durationMs)
{
    if (!m_bounce) {
        m_bounce = new QVariantAnimation(this);
        m_bounce->setStartValue(0.0);
        m_bounce->setEndValue(1.0);
        m_bounce->setEasingCurve(QEasingCurve::Linear);
    }
    // Stopping the animation and dropping its connections to this item lets a new bounce replace
    // one that is running; otherwise the old curve's handlers would keep writing m_scale.
    m_bounce->stop();
    m_bounce->disconnect(this);
    m_bounce->setDuration(durationMs);
    const KeyframeCurve curve(scales);
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this, curve](const QVariant &value) {
        m_scale = curve.valueAt(value.toReal());
        update();
    });
    // On finish the last keyframe is set directly, so the resting scale is exactly that value
    // whatever the final tick carried.
    connect(m_bounce, &QVariantAnimation::finished, this, [this, curve] {
        m_scale = curve.values().last();
        update();
    });
    m_bounce->start();
}

bool TabBarItem::isBouncing() const
{
    return m_bounce && m_bounce->state() == QAbstractAnimation::Running;
}

QSize TabBarItem::sizeHint() const
{
    return QSize(80, 49);
}

void TabBarItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor colour = m_selected ? m_tint : Palette::current().grey;
    const qreal ratio = devicePixelRatioF();
    // The pixmap is rendered at the device ratio times any scale above 1, so a symbol bounced to
    // 1.3 is drawn from enough pixels instead of being stretched. Below 1 it is rendered at full
    // resolution and then shrunk.
    const QPixmap icon = ImageAssets::symbol(m_symbol, colour, QSize(kIconPoints, kIconPoints), ratio * qMax(1.0, m_scale));
    // The symbol's centre stays at 7 + 12.5 = 19.5 px from the top whatever the scale, so a bounce
    // grows the symbol equally in both directions and the title never moves.
    const QPointF centre(width() / 2.0, 7 + kIconPoints / 2.0);
    if (!icon.isNull()) {
        const qreal side = kIconPoints * m_scale;
        painter.drawPixmap(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), icon, icon.rect());
    }
    painter.setPen(colour);
    painter.setFont(Fonts::system(10, QFont::Medium));
    // The title box starts at 7 + 25 + 2 = 34 px, just below the unscaled symbol, and is 14 px
    // tall.
    painter.drawText(QRectF(0, 7 + kIconPoints + 2, width(), 14), Qt::AlignHCenter | Qt::AlignTop, text());
    if (showsFocusRing()) {
        painter.setPen(QPen(Palette::current().accent, Palette::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 3, -4, -3), 8, 8);
    }
}
