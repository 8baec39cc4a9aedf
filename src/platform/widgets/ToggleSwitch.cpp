/*
 * A checkable button whose paint blends the track from the palette's off colour to the on tint as
 * m_position moves from 0 to 1; the knob's place along its travel uses the same value. Every check
 * change reaches slideTo through checkStateSet. nextCheckState marks user flips so that only they
 * animate, and the animation writes m_position on each frame.
 */
#include "platform/widgets/ToggleSwitch.h"

#include "platform/widgets/Palette.h"

#include <QFocusEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kSlideMs = 200;
constexpr qreal kKnobInset = 2;

// This is a linear RGB blend and the result is opaque; t = 0.5 gives the midpoint of each channel.
QColor blend(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
    , m_slide(new QVariantAnimation(this))
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

void ToggleSwitch::setOnTintColor(const QColor &color)
{
    m_onTint = color;
    update();
}

QSize ToggleSwitch::sizeHint() const
{
    // Room around the track for the focus ring.
    return {kWidth + 6, kHeight + 6};
}

bool ToggleSwitch::hitButton(const QPoint &position) const
{
    // The whole widget counts as a hit, including the margin kept for the ring.
    return rect().contains(position);
}

void ToggleSwitch::checkStateSet()
{
    // Set from code, the knob jumps; flipped by the user, it slides.
    QAbstractButton::checkStateSet();
    // m_flipping is true only during nextCheckState, whose base call sets the check state and
    // reaches here.
    slideTo(isChecked(), m_flipping);
}

void ToggleSwitch::nextCheckState()
{
    m_flipping = true;
    QAbstractButton::nextCheckState();
    m_flipping = false;
}

void ToggleSwitch::slideTo(bool on, bool animated)
{
    // Stopping first lets a flip during a slide start from the knob's current position.
    m_slide->stop();
    const qreal target = on ? 1.0 : 0.0;
    // A hidden switch jumps, since no slide would be seen.
    if (!animated || !isVisible()) {
        m_position = target;
        update();
        return;
    }
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(target);
    m_slide->start();
}

void ToggleSwitch::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ToggleSwitch::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size(kWidth, kHeight);
    // The track is centred; at the 57×37 hint it sits at (3, 3).
    const QRectF track(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    const qreal radius = track.height() / 2.0;

    const Palette::Colors &colours = Palette::current();
    QColor fill = blend(colours.toggleOff, m_onTint, m_position);
    // A disabled switch is drawn at half opacity.
    if (!isEnabled())
        fill.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const qreal knob = track.height() - 2 * kKnobInset;
    const qreal travel = track.width() - 2 * kKnobInset - knob;
    // The knob is 31 - 4 = 27 across and travels 51 - 4 - 27 = 20, so at position 0.5 it sits 2 +
    // 10 past the track's left edge.
    const QRectF knobRect(track.left() + kKnobInset + travel * m_position, track.top() + kKnobInset, knob, knob);
    // A soft shadow under the knob, as on the phone.
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawEllipse(knobRect.translated(0, 1.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(isDown() ? colours.toggleKnobPressed : colours.toggleKnob);
    painter.drawEllipse(knobRect);

    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(colours.accent, Palette::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // The ring sits 2 points outside the track, inside the 3-point margin on each side that
        // the size hint leaves.
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
}
