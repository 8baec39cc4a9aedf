/*
 * Places an alert card centred in its container and animates it in and out together with the
 * backdrop dimming. frameInContainer sizes the card from its own hints. animate drives one
 * progress value from 0 to 1, or back, and the apply closure turns it into the card's scale and
 * opacity and the backdrop's alpha. m_running keeps the current animation so a new call stops it
 * first.
 */
#include "platform/widgets/AlertPresentation.h"

#include "platform/widgets/PresentationLayer.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

QRect AlertPresentation::frameInContainer(const QRect &container, const QWidget *presented) const
{
    QSize size = presented->sizeHint();
    if (presented->hasHeightForWidth())
        size.setHeight(presented->heightForWidth(size.width()));
    // Leaves at least 16 px clear on each side: a 270 × 180 card in an 800 × 600 container keeps
    // its size and is centred with its top-left at (265, 210).
    size = size.boundedTo(container.size() - QSize(32, 32));
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(container.center());
    return frame;
}

void AlertPresentation::animate(const Context &context, bool presenting, bool animated, std::function<void(bool)> done)
{
    if (m_running)
        m_running->stop();
    auto *effect = new QGraphicsOpacityEffect(context.view);
    context.view->setGraphicsEffect(effect);
    const QRect frame = context.finalFrame;
    auto apply = [context, effect, frame, this, presenting](qreal progress) {
        // The card shrinks from 110 % to its size as it fades in, and only fades on the way out.
        const qreal scale = presenting ? 1.0 + 0.1 * (1.0 - progress) : 1.0;
        // Example while presenting: at progress 0.5 the scale is 1.05, so a 270 × 180 frame
        // becomes 284 × 189 around the same centre, with the backdrop alpha at 0.15.
        QRect scaled(QPoint(0, 0), QSize(qRound(frame.width() * scale), qRound(frame.height() * scale)));
        scaled.moveCenter(frame.center());
        context.view->setGeometry(scaled);
        effect->setOpacity(progress);
        context.layer->setBackdropAlpha(backdropAlpha() * progress);
    };
    const qreal from = presenting ? 0.0 : 1.0;
    const qreal to = presenting ? 1.0 : 0.0;
    auto finish = [context, done](bool finished) {
        // Opacity effects cost a repaint of the card per frame; none once it rests.
        context.view->setGraphicsEffect(nullptr);
        done(finished);
    };
    if (!animated) {
        apply(to);
        finish(true);
        return;
    }
    apply(from);
    auto *animation = new QVariantAnimation(context.layer);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(presenting ? 250 : 200);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, context.layer,
                     [apply](const QVariant &value) { apply(value.toReal()); });
    QObject::connect(animation, &QVariantAnimation::finished, context.layer, [finish] { finish(true); });
    m_running = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
