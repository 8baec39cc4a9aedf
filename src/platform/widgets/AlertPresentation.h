#pragma once

#include "platform/widgets/Presentation.h"

#include <QPointer>
#include <QVariantAnimation>

// An alert: a small card in the middle of a dimmed window that fades in with a slight shrink and fades
// out. The alert itself decides what Return and Escape do.
class AlertPresentation final : public Presentation
{
public:
    QRect frameInContainer(const QRect &container, const QWidget *presented) const override;
    qreal backdropAlpha() const override { return 0.3; }
    void animate(const Context &context, bool presenting, bool animated, std::function<void(bool)> done) override;

private:
    // An alert answered while it still fades in: the fade-in stops before the fade-out takes the card.
    QPointer<QVariantAnimation> m_running;
};
