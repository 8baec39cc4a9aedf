#include "ui/onboarding/OnboardingFlow.h"

#include "platform/widgets/NavigationController.h"
#include "platform/widgets/OverFullScreenPresentation.h"
#include "platform/widgets/SpringPopoverTransition.h"
#include "ui/onboarding/IntroViewController.h"

#include <memory>

namespace OnboardingFlow {

NavigationController *present(ViewController *over, std::function<void()> finished)
{
    if (!over || over->presentedViewController())
        return nullptr;
    auto *intro = new IntroViewController;
    intro->setOnboardingFinished(std::move(finished));
    auto *navigation = new NavigationController(intro);
    // At the size it is presented at from the start: its pages are laid out, and their pictures
    // decoded, once for that size rather than first for a default one.
    navigation->resize(over->window()->size());
    auto presentation = std::make_unique<OverFullScreenPresentation>(
        [](QWidget *view, const QRect &finalFrame, QWidget *container, std::function<void(bool)> done) {
            SpringPopoverTransition().animateTransition(view, finalFrame, container, std::move(done));
        },
        OverFullScreenPresentation::Content::opaque);
    if (!over->present(navigation, std::move(presentation), true)) {
        delete navigation;
        return nullptr;
    }
    return navigation;
}

} // namespace OnboardingFlow
