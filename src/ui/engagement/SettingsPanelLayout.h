#pragma once

#include <memory>

class BottomPanelPresentation;

// The settings panel's place: at the window's bottom edge, one resting state whose top edge sits 390
// points above it, over a backdrop dimmed at 0.25 that dismisses it when tapped, on a white surface
// with 9-point corners, as wide as the window on every device. It is not removed by a swipe: its owner
// dismisses it when a drag ends.
struct SettingsPanelLayout final
{
    static constexpr int kTipHeight = 390;
    static constexpr double kBackdropAlpha = 0.25;
    static constexpr double kCornerRadius = 9;

    static std::unique_ptr<BottomPanelPresentation> makePresentation();
};
