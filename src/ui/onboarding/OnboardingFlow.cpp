#include "ui/onboarding/OnboardingFlow.h"

#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/OverFullScreenPresentation.h"
#include "platform/widgets/SpringPopoverTransition.h"
#include "ui/onboarding/IntroViewController.h"

#include <memory>

namespace OnboardingFlow {

namespace {

constexpr int kDesktopSheetWidth = 480;
constexpr int kDesktopSheetHeight = 760;
// The form sheet's margins on both sides: with less room it would cover the window.
constexpr int kSheetRoom = 48;

} // namespace

NavigationController *present(ViewController *over, std::function<void()> finished)
{
    if (!over || over->presentedViewController())
        return nullptr;
    auto *intro = new IntroViewController;
    intro->setOnboardingFinished(std::move(finished));
    auto *navigation = new NavigationController(intro);
    // At the size it is presented at from the start: its pages are laid out, and their pictures
    // decoded, once for that size rather than first for a default one.
    std::unique_ptr<Presentation> presentation;
    if (DeviceClass::isDesktop()) {
        // On the desktop the pages keep a phone's proportions in a sheet over the window.
        // Floating with room around it, however small the window.
        const QSize sheet = QSize(kDesktopSheetWidth, kDesktopSheetHeight).boundedTo(over->window()->size() - QSize(kSheetRoom, kSheetRoom));
        navigation->resize(sheet);
        auto formSheet = std::make_unique<FormSheetPresentation>(sheet);
        formSheet->setModal(true);
        presentation = std::move(formSheet);
    } else {
        navigation->resize(over->window()->size());
        presentation = std::make_unique<OverFullScreenPresentation>(
            [](QWidget *view, const QRect &finalFrame, QWidget *container, std::function<void(bool)> done) {
                SpringPopoverTransition().animateTransition(view, finalFrame, container, std::move(done));
            },
            OverFullScreenPresentation::Content::opaque);
    }
    if (!over->present(navigation, std::move(presentation), true)) {
        delete navigation;
        return nullptr;
    }
    return navigation;
}

} // namespace OnboardingFlow
