/*
 * Places the presented screen over the whole container, and hands an animated presentation to the
 * custom transition when one was given; dismissal and unanimated cases go to the base
 * Presentation::animate.
 */
#include "platform/widgets/OverFullScreenPresentation.h"

#include "platform/widgets/PresentationLayer.h"

OverFullScreenPresentation::OverFullScreenPresentation(Transition presentingTransition, Content content)
    : m_transition(std::move(presentingTransition))
    , m_content(content)
{
}

QRect OverFullScreenPresentation::frameInContainer(const QRect &container, const QWidget *) const
{
    // The presented view plays no part: the frame is always the container.
    return container;
}

void OverFullScreenPresentation::animate(const Context &context, bool presenting, bool animated,
                                         std::function<void(bool)> done)
{
    if (presenting && animated && m_transition) {
        m_transition(context.view, context.finalFrame, context.layer, std::move(done));
        return;
    }
    Presentation::animate(context, presenting, animated, std::move(done));
}
