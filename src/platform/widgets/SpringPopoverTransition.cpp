#include "platform/widgets/SpringPopoverTransition.h"

#include "platform/widgets/SpringAnimation.h"

#include <QWidget>

#include <memory>

namespace {

// Calls the completion exactly once; if nobody did by the time the last holder lets go (the animation
// was destroyed), the transition did not finish.
class CompletionOnce final
{
public:
    explicit CompletionOnce(SpringPopoverTransition::Completion completion)
        : m_completion(std::move(completion))
    {
    }
    ~CompletionOnce() { complete(false); }
    CompletionOnce(const CompletionOnce &) = delete;
    CompletionOnce &operator=(const CompletionOnce &) = delete;

    void complete(bool finished)
    {
        if (auto completion = std::exchange(m_completion, nullptr))
            completion(finished);
    }

private:
    SpringPopoverTransition::Completion m_completion;
};

} // namespace

QAbstractAnimation *SpringPopoverTransition::animateTransition(QWidget *destination, const QRect &finalFrame,
                                                               QWidget *container, Completion completion) const
{
    if (!destination) {
        if (completion)
            completion(false);
        return nullptr;
    }

    if (container && destination->parentWidget() != container)
        destination->setParent(container);
    const int shift = container ? container->height() / 2 : 0;
    destination->setGeometry(finalFrame.translated(0, shift));
    destination->show();
    destination->raise();

    const int durationMs = int(transitionDuration * 1000);
    auto *spring = new SpringAnimation(springDamping, initialSpringVelocity, destination);
    spring->setDuration(durationMs);
    spring->setStartValue(destination->pos());
    spring->setEndValue(finalFrame.topLeft());
    QObject::connect(spring, &QVariantAnimation::valueChanged, destination,
                     [destination](const QVariant &value) { destination->move(value.toPoint()); });

    // The animation also stops when it is destroyed with the destination; it is half torn down then,
    // so only its plain current time is read, never a virtual.
    auto once = std::make_shared<CompletionOnce>(std::move(completion));
    QObject::connect(spring, &QAbstractAnimation::stateChanged, spring,
                     [spring, once, durationMs](QAbstractAnimation::State state) {
                         if (state == QAbstractAnimation::Stopped)
                             once->complete(spring->currentTime() >= durationMs);
                     });
    spring->start(QAbstractAnimation::DeleteWhenStopped);
    return spring;
}
