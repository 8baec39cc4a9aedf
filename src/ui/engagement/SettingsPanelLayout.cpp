/*
 * Builds the settings panel's bottom presentation from the layout constants: full width at every
 * size, with swipe removal turned off.
 */
#include "ui/engagement/SettingsPanelLayout.h"

#include "platform/widgets/BottomPanelPresentation.h"

std::unique_ptr<BottomPanelPresentation> SettingsPanelLayout::makePresentation()
{
    auto presentation = std::make_unique<BottomPanelPresentation>(kTipHeight, kBackdropAlpha, kCornerRadius);
    presentation->setWidth(BottomPanelPresentation::Width::full);
    presentation->setRemovableBySwipe(false);
    return presentation;
}
