/*
 * Puts review prompting on screen for the key window. topMostScreen finds the screen to present
 * over, and showsBottomPanel walks its presenting chain so a review panel never stacks on another
 * panel. presentReviewPanel picks a centred sheet on desktops and a bottom panel elsewhere.
 * requestRatingPrompt shows the platform rating dialog, counting each display against
 * RatingPromptLimit, and opens the store review address when the dialog is submitted.
 */
#include "ui/engagement/ReviewPanelPresenter.h"

#include "engagement/ReviewManager.h"
#include "platform/DeploymentSettings.h"
#include "platform/RatingPromptLimit.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/BottomPanelPresentation.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/RatingDialog.h"
#include "platform/widgets/Window.h"
#include "ui/common/ImageAssets.h"
#include "ui/engagement/ReviewBannerViewController.h"

namespace {

constexpr int kDesktopSheetWidth = 460;

ViewController *topMostScreen()
{
    Window *window = Window::keyWindow();
    ViewController *root = window ? window->rootViewController() : nullptr;
    // Returns null when there is no key window or it has no root, and callers then do nothing.
    return root ? root->topMostViewController() : nullptr;
}

bool showsBottomPanel(ViewController *screen)
{
    // Checks the screen itself and every screen that presented it, so a panel anywhere lower in
    // the stack also counts.
    for (ViewController *current = screen; current; current = current->presentingViewController()) {
        if (dynamic_cast<BottomPanelPresentation *>(current->presentation()))
            return true;
        // The desktop's panels are centred sheets.
        if (DeviceClass::isDesktop() && dynamic_cast<FormSheetPresentation *>(current->presentation()))
            return true;
    }
    return false;
}

} // namespace

bool ReviewPanelPresenter::presentReviewPanel(bool firstTime, std::function<void()> presented)
{
    ViewController *top = topMostScreen();
    // No panel over a panel.
    if (!top || showsBottomPanel(top))
        return false;
    auto *panel = new ReviewBannerViewController(firstTime);
    // Looks up ReviewManager's dismiss action when the panel closes, not when the panel is
    // created, so a later change to that action still takes effect.
    panel->onDismiss = [] {
        if (const auto &action = ReviewManager::shared().onPanelDismiss())
            action();
    };
    std::unique_ptr<Presentation> presentation;
    if (DeviceClass::isDesktop()) {
        presentation = std::make_unique<FormSheetPresentation>(QSize(kDesktopSheetWidth, ReviewBannerViewController::kRestingHeight));
    } else {
        // Uses the same argument order as SettingsPanelLayout: resting height 410, backdrop alpha
        // 0.2, corner radius 12.
        auto panelPresentation = std::make_unique<BottomPanelPresentation>(ReviewBannerViewController::kRestingHeight, 0.2, 12);
        panelPresentation->setWidth(DeviceClass::isTablet() ? BottomPanelPresentation::Width::halfCentred
                                                            : BottomPanelPresentation::Width::full);
        panelPresentation->setRemovableBySwipe(true);
        presentation = std::move(panelPresentation);
    }
    // The panel is deleted when presenting fails, and the presented callback is not run.
    if (!top->present(panel, std::move(presentation), true, std::move(presented))) {
        delete panel;
        return false;
    }
    return true;
}

bool ReviewPanelPresenter::hasForegroundActiveWindow() const
{
    const Window *window = Window::keyWindow();
    return window && window->isForegroundActive();
}

void ReviewPanelPresenter::requestRatingPrompt()
{
    ViewController *top = topMostScreen();
    if (!top)
        return;
    // The display-limit closure is handed to the dialog, which can decline and return null.
    RatingDialog *dialog = RatingDialog::request(top, QString::fromLatin1(kAppName), [] { return RatingPromptLimit().recordDisplay(); },
                                                 ImageAssets::image(QStringLiteral("pixovera-icon")));
    if (!dialog)
        return;
    // Every submitted rating, whatever its value, opens the configured store review address.
    dialog->onSubmit = [](int) {
        UrlOpener::shared().open(QUrl(DeploymentSettings::instance().value(DeploymentSettings::Key::StoreReviewUrl)));
    };
}
