#pragma once

#include <functional>

// What review prompting needs from the window, which implements it. Review prompting itself has no
// screen, so it asks through this.
class ReviewPresenting
{
public:
    virtual ~ReviewPresenting() = default;

    // Finds the top-most screen (root, selected tab, presented screens ...) and, unless there is none
    // or it already shows a bottom panel, presents the review panel in the given variant, animated,
    // calling presented() once the presentation has completed. False: nothing was shown.
    virtual bool presentReviewPanel(bool firstTime, std::function<void()> presented) = 0;
    // The window is active and visible in the foreground.
    virtual bool hasForegroundActiveWindow() const = 0;
    // Shows the platform's rating prompt (the rating dialog, which keeps its own display limit).
    virtual void requestRatingPrompt() = 0;
};
