#pragma once

#include "engagement/ReviewPresenting.h"

// Review prompting's way onto the screen: the review panel over the top-most screen of the key window,
// and the rating prompt, which keeps the platform's display limit.
class ReviewPanelPresenter final : public ReviewPresenting
{
public:
    bool presentReviewPanel(bool firstTime, std::function<void()> presented) override;
    bool hasForegroundActiveWindow() const override;
    void requestRatingPrompt() override;

    static constexpr auto kAppName = "Pixovera";
};
