/*
 * Default transition for presentations: a sheet slides up from the layer's bottom edge while the
 * backdrop dims in step. animate() drives applyProgress from 0 to 1, or back, through a
 * QVariantAnimation owned by the layer, timed by duration() and curve(), which subclasses can
 * override one at a time.
 */
#include "platform/widgets/Presentation.h"

#include "platform/widgets/PresentationLayer.h"

#include <QVariantAnimation>
#include <QWidget>

Presentation::~Presentation() = default;

void Presentation::relayout(const Context &context)
{
    if (context.view)
        context.view->setGeometry(context.finalFrame);
}

void Presentation::applyProgress(const Context &context, qreal progress) const
{
    // The default slides the view up from below the layer, as a sheet covering the screen does.
    const QRect container = context.layer->rect();
    // hidden is the distance from the resting top to just past the layer's bottom. With a layer
    // height of 800 (bottom 799) and a frame top of 100, hidden is 700: progress 0 puts the top at
    // 800 and progress 0.5 puts it at 450.
    const int hidden = container.bottom() + 1 - context.finalFrame.top();
    context.view->setGeometry(context.finalFrame.translated(0, qRound(hidden * (1.0 - progress))));
    context.layer->setBackdropAlpha(backdropAlpha() * progress);
}

std::chrono::milliseconds Presentation::duration(bool presenting) const
{
    return std::chrono::milliseconds(presenting ? 350 : 300);
}

QEasingCurve Presentation::curve(bool presenting) const
{
    return presenting ? QEasingCurve::OutCubic : QEasingCurve::InOutCubic;
}

void Presentation::animate(const Context &context, bool presenting, bool animated, std::function<void(bool)> done)
{
    const qreal from = presenting ? 0.0 : 1.0;
    const qreal to = presenting ? 1.0 : 0.0;
    if (!animated) {
        applyProgress(context, to);
        done(true);
        return;
    }
    applyProgress(context, from);
    // Parented to the layer and started with DeleteWhenStopped, so it is freed when it ends or
    // dies with the layer; both connections use the layer as context and drop with it.
    auto *animation = new QVariantAnimation(context.layer);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(int(duration(presenting).count()));
    animation->setEasingCurve(curve(presenting));
    QObject::connect(animation, &QVariantAnimation::valueChanged, context.layer,
                     [this, context](const QVariant &value) { applyProgress(context, value.toReal()); });
    // QAbstractAnimation emits finished only after reaching its end, not on stop(), so done always
    // gets true here.
    QObject::connect(animation, &QVariantAnimation::finished, context.layer, [done] { done(true); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
