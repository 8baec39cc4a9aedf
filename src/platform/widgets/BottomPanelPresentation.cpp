/*
 * Places a bottom panel in its layer, slides it in and out, and lets a drag on its surface move
 * it. frameInContainer gives the resting frame; every move then goes through draggedFrame, which
 * turns an offset below that frame into a geometry, and moveTo, which sets that geometry together
 * with the backdrop's alpha. The Drag filter, made with the surface in makeSurface, turns presses
 * into offsets and, on release, either asks the layer to close or calls springBack. Transitions,
 * spring-backs and relayouts each stop a running spring first, and drags start only while
 * m_resting is true, which animate sets only once a presentation has finished.
 */
#include "platform/widgets/BottomPanelPresentation.h"

#include "platform/widgets/PanelSurface.h"
#include "platform/widgets/PresentationLayer.h"

#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>
#include <deque>

namespace {

constexpr int kTopStrip = 48; // window left visible above a panel that fits a tall screen
// Movement in points before a press becomes a drag or a sideways gesture; below it the press moves
// nothing.
constexpr qreal kDragSlop = 6.0;
constexpr qreal kFlickSpeed = 800.0; // points per second downward that remove a panel
constexpr qreal kRemovalFraction = 0.5; // or a drag past half the panel's height
// Span in milliseconds of the samples that the release speed is measured over.
constexpr int kVelocityWindowMs = 100;

// A lightly damped spring over the unit interval: it settles with an overshoot of about 1.5 %.
qreal springOut(qreal t)
{
    constexpr qreal omega = 12.0;
    constexpr qreal zeta = 0.8;
    const qreal damped = omega * std::sqrt(1.0 - zeta * zeta);
    const qreal decay = std::exp(-zeta * omega * t);
    // At t = 0 this gives 0, so a spring-back begins exactly where the panel was left.
    return 1.0 - decay * (std::cos(damped * t) + (zeta * omega / damped) * std::sin(damped * t));
}

QEasingCurve springCurve()
{
    QEasingCurve curve;
    // The curve evaluates springOut for each progress; values above 1 in the overshoot carry the
    // panel past its target, which draggedFrame takes as a small negative offset.
    curve.setCustomType(&springOut);
    return curve;
}

// How far a panel pulled `distance` points past its resting state moves: less and less, never more
// than `dimension`.
qreal rubberBand(qreal distance, qreal dimension)
{
    if (dimension <= 0)
        return 0;
    // Example: pulled 100 points past a 400-point-high panel, 100 × 0.55 / 400 = 0.1375, so it
    // moves (1 − 1 / 1.1375) × 400 ≈ 48 points.
    return (1.0 - 1.0 / (distance * 0.55 / dimension + 1.0)) * dimension;
}

} // namespace

// Follows presses that reach the panel's surface: those that no control of the screen took.
class BottomPanelPresentation::Drag final : public QObject
{
public:
    // Parented to the surface, so it is destroyed with it, which clears the presentation's
    // QPointer m_drag.
    Drag(BottomPanelPresentation *presentation, PresentationLayer *layer, QWidget *surface)
        : QObject(surface), m_presentation(presentation), m_layer(layer), m_surface(surface)
    {
        surface->installEventFilter(this);
    }

    void cancel() { m_tracking = m_dragging = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_surface)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A press on the panel never reaches the backdrop behind it.
            auto *mouse = static_cast<QMouseEvent *>(event);
            mouse->accept();
            // Only a left press on a presented panel that is not closing starts tracking; any
            // other press is still swallowed.
            if (mouse->button() == Qt::LeftButton && m_presentation->m_resting && !m_layer->isClosing())
                begin(mouse);
            return true;
        }
        case QEvent::MouseMove:
            // Moves and releases pass on untouched unless a press on the surface started tracking.
            if (!m_tracking)
                return false;
            move(static_cast<QMouseEvent *>(event));
            event->accept();
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_tracking)
                return false;
            release(static_cast<QMouseEvent *>(event));
            event->accept();
            return true;
        default:
            return false;
        }
    }

private:
    struct Sample
    {
        quint64 time;
        qreal y;
    };

    QRect resting() const { return m_presentation->frameInContainer(m_layer->rect(), m_layer->presented()); }

    void begin(const QMouseEvent *mouse)
    {
        m_tracking = true;
        m_dragging = false;
        m_press = mouse->globalPosition();
        // Measured from the current position rather than zero, so a press during a spring-back
        // picks the panel up where it is.
        m_startOffset = m_surface->y() - resting().y();
        m_samples.clear();
        record(mouse);
    }

    void move(const QMouseEvent *mouse)
    {
        const QPointF delta = mouse->globalPosition() - m_press;
        if (!m_dragging) {
            // The first axis to pass the slop decides: with a delta of (3, 7) the panel follows
            // the finger; with (7, 3) tracking ends and later moves are no longer filtered.
            if (std::abs(delta.y()) >= kDragSlop && std::abs(delta.y()) >= std::abs(delta.x())) {
                m_dragging = true;
                // A running spring-back would otherwise keep overwriting the geometry set below.
                m_presentation->stopSpring();
            } else if (std::abs(delta.x()) >= kDragSlop) {
                m_tracking = false; // a sideways gesture is not ours
                return;
            } else {
                return;
            }
        }
        const QRect frame = resting();
        const qreal raw = m_startOffset + delta.y();
        // Downward offsets follow the finger one to one; upward ones resist: a raw −100 on a
        // 400-point panel gives about −48.
        m_offset = raw >= 0 ? raw : -rubberBand(-raw, frame.height());
        m_presentation->moveTo(m_layer->context(), m_presentation->draggedFrame(frame, m_offset),
                               alphaAt(m_offset, frame.height()));
        record(mouse);
    }

    void release(const QMouseEvent *mouse)
    {
        const bool dragged = m_dragging;
        m_tracking = m_dragging = false;
        // A press that never became a drag leaves the panel where it is.
        if (!dragged)
            return;
        record(mouse);
        const qreal speed = velocity();
        const qreal height = resting().height();
        // Only a downward offset can remove it: on a 300-point panel an offset of 160 removes it
        // at any speed, while 120 needs more than 800 points per second.
        const bool remove = m_presentation->m_removableBySwipe && m_offset > 0
                            && (m_offset > height * kRemovalFraction || speed > kFlickSpeed);
        const State target = remove ? State::hidden : State::resting;

        // The callback may close or destroy the layer; the QPointer shows whether it still exists,
        // and the callback is copied so that it may replace onDragEnded while it runs.
        QPointer<PresentationLayer> layer(m_layer);
        const auto told = m_presentation->onDragEnded;
        if (told)
            told(target);
        // If the callback dismissed the panel, that dismissal's own transition moves it, starting
        // from the dragged position.
        if (!layer || layer->isClosing())
            return;
        if (remove)
            layer->close(true, true, {});
        else
            m_presentation->springBack(layer->context());
    }

    void record(const QMouseEvent *mouse)
    {
        m_samples.push_back(Sample{mouse->timestamp(), mouse->globalPosition().y()});
        // Old samples are dropped once they span more than the window, but two always remain for
        // the speed.
        while (m_samples.size() > 2 && m_samples.back().time - m_samples.front().time > kVelocityWindowMs)
            m_samples.pop_front();
    }

    // Downward speed in points per second over the last moments of the drag; a finger that rested
    // before letting go has none.
    qreal velocity() const
    {
        if (m_samples.size() < 2)
            return 0;
        const Sample &last = m_samples.back();
        const Sample *first = nullptr;
        for (const Sample &sample : m_samples) {
            // Samples run oldest first, so the first one inside the window gives the longest span.
            // Example: y 200 at 1000 ms and y 260 at 1080 ms give 60 × 1000 / 80 = 750 points per
            // second.
            if (last.time - sample.time <= kVelocityWindowMs) {
                first = &sample;
                break;
            }
        }
        // When only the last sample lies inside the window the finger paused, so the speed is 0.
        if (!first || first == &last || last.time == first->time)
            return 0;
        return (last.y - first->y) * 1000.0 / qreal(last.time - first->time);
    }

    qreal alphaAt(qreal offset, qreal height) const
    {
        // Full backdrop alpha at the resting frame, none once the panel has moved its own height
        // down, and no more than full when pulled up.
        const qreal shown = height > 0 ? qBound(0.0, 1.0 - offset / height, 1.0) : 1.0;
        return m_presentation->m_backdropAlpha * shown;
    }

    BottomPanelPresentation *m_presentation;
    PresentationLayer *m_layer;
    QWidget *m_surface;
    bool m_tracking = false;
    bool m_dragging = false;
    QPointF m_press;
    qreal m_startOffset = 0;
    qreal m_offset = 0;
    std::deque<Sample> m_samples;
};

BottomPanelPresentation::BottomPanelPresentation(int restingHeight, qreal backdropAlpha, qreal cornerRadius)
    : m_restingHeight(restingHeight)
    , m_backdropAlpha(backdropAlpha)
    , m_cornerRadius(cornerRadius)
{
}

BottomPanelPresentation::~BottomPanelPresentation() = default;

QRect BottomPanelPresentation::frameInContainer(const QRect &container, const QWidget *presented) const
{
    const int width = m_width == Width::halfCentred ? container.width() / 2 : container.width();
    int height = m_restingHeight;
    if (height <= 0 && presented) {
        height = presented->hasHeightForWidth() ? presented->heightForWidth(width) : -1;
        if (height < 0)
            height = presented->sizeHint().height();
        // Only a fitted height is capped, leaving kTopStrip points of window above; an explicit
        // resting height is limited only by the container. Example: a 600-point container and a
        // screen wanting 700 give 552, so the panel's top sits at 48.
        height = qMin(height, container.height() - kTopStrip);
    }
    // With no resting height and no presented widget the height stays at least 1 point.
    height = qBound(1, height, qMax(1, container.height()));
    // Centred horizontally, with its bottom on the container's last row: bottom() + 1 is the first
    // row below it.
    return {container.left() + (container.width() - width) / 2, container.bottom() + 1 - height, width, height};
}

QWidget *BottomPanelPresentation::makeSurface(QWidget *layer)
{
    auto *surface = new PanelSurface(layer);
    surface->setCorners(PanelSurface::Corners::top);
    surface->setCornerRadius(m_cornerRadius);
    surface->setShowsGrabber(m_showsGrabber);
    // The layer passed here is used as a PresentationLayer by the drag.
    m_drag = new Drag(this, static_cast<PresentationLayer *>(layer), surface);
    return surface;
}

QRect BottomPanelPresentation::draggedFrame(const QRect &resting, qreal offset) const
{
    const int shift = qRound(offset);
    // Offsets are rounded to whole points; pulled up by 20, a resting frame (0, 300, 800, 300)
    // becomes (0, 280, 800, 320).
    if (shift >= 0)
        return resting.translated(0, shift);
    // Pulled above its resting state the panel grows upward; its bottom stays on the window's edge.
    return {resting.left(), resting.top() + shift, resting.width(), resting.height() - shift};
}

void BottomPanelPresentation::moveTo(const Context &context, const QRect &frame, qreal alpha) const
{
    context.view->setGeometry(frame);
    context.layer->setBackdropAlpha(alpha);
}

void BottomPanelPresentation::stopSpring()
{
    if (m_spring)
        m_spring->stop();
}

void BottomPanelPresentation::springBack(const Context &context)
{
    stopSpring();
    // The spring starts from the panel's present offset below its resting frame, so the position a
    // drag left is kept.
    const qreal from = context.view->y() - context.finalFrame.y();
    const qreal fromAlpha = context.layer->backdropAlpha();
    auto *animation = new QVariantAnimation(context.layer);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(450);
    animation->setEasingCurve(springCurve());
    PresentationLayer *layer = context.layer;
    // Each frame rereads the layer's context so that a resize during the spring follows the new
    // resting frame; alpha uses t capped at 1, so the spring's overshoot does not overshoot the
    // dimming.
    QObject::connect(animation, &QVariantAnimation::valueChanged, layer, [this, layer, from, fromAlpha](const QVariant &value) {
        const qreal t = value.toReal();
        const Context now = layer->context();
        moveTo(now, draggedFrame(now.finalFrame, from * (1.0 - t)), fromAlpha + (m_backdropAlpha - fromAlpha) * qMin(t, 1.0));
    });
    // Snaps to the exact resting frame and alpha once the curve ends.
    QObject::connect(animation, &QVariantAnimation::finished, layer, [this, layer] {
        const Context now = layer->context();
        moveTo(now, now.finalFrame, m_backdropAlpha);
    });
    m_spring = animation;
    // The animation is owned by the layer and deletes itself when stopped; m_spring then reads
    // null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BottomPanelPresentation::relayout(const Context &context)
{
    if (!m_resting || context.layer->isClosing())
        return; // a running transition places the panel for the new size itself
    stopSpring();
    // Cancelling the drag keeps its next move from placing the panel by offsets measured against
    // the old size.
    if (m_drag)
        static_cast<Drag *>(m_drag.data())->cancel();
    moveTo(context, context.finalFrame, m_backdropAlpha);
}

void BottomPanelPresentation::animate(const Context &context, bool presenting, bool animated,
                                      std::function<void(bool)> done)
{
    stopSpring();
    // Dismissed while it still slides in: it goes back down from where it got to.
    if (m_transition)
        m_transition->stop();
    // Drags are refused from here until a presentation finishes.
    m_resting = false;
    PresentationLayer *layer = context.layer;
    const QRect resting = context.finalFrame;
    // Offsets are measured down from the resting frame; the panel's own height takes it off screen.
    const qreal hidden = resting.height();
    // Dismissal starts from the current offset, so a panel being dragged or still rising goes down
    // from where it is.
    const qreal from = presenting ? hidden : qreal(context.view->y() - resting.y());
    const qreal to = presenting ? 0.0 : hidden;
    const qreal fromAlpha = presenting ? 0.0 : layer->backdropAlpha();
    const qreal toAlpha = presenting ? m_backdropAlpha : 0.0;

    // progress drives the alpha linearly while eased drives the position, so the spring's
    // overshoot moves the panel but not the dimming.
    auto apply = [this, layer, from, to, fromAlpha, toAlpha](qreal progress, qreal eased) {
        const Context now = layer->context();
        const qreal offset = from + (to - from) * eased;
        moveTo(now, draggedFrame(now.finalFrame, offset), fromAlpha + (toAlpha - fromAlpha) * qBound(0.0, progress, 1.0));
    };
    auto finish = [this, presenting, done, apply] {
        apply(1.0, 1.0);
        // m_resting becomes true only after presenting; after a dismissal it stays false.
        m_resting = presenting;
        done(true);
    };
    if (!animated) {
        finish();
        return;
    }
    const QEasingCurve curve = presenting ? springCurve() : QEasingCurve(QEasingCurve::InOutCubic);
    // Taking a panel down from part way takes part of the time.
    const int duration = presenting ? 520 : qMax(160, qRound(280 * std::abs(to - from) / qMax<qreal>(1, hidden)));
    // Places the panel at its starting offset and alpha before the first frame; when presenting
    // that is one panel height down with no dimming.
    apply(0.0, 0.0);
    auto *animation = new QVariantAnimation(layer);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    QObject::connect(animation, &QVariantAnimation::valueChanged, layer, [apply, curve](const QVariant &value) {
        const qreal t = value.toReal();
        apply(t, curve.valueForProgress(t));
    });
    QObject::connect(animation, &QVariantAnimation::finished, layer, finish);
    // Kept so that a later call to animate can stop this transition.
    m_transition = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
