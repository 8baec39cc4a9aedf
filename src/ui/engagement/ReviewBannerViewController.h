#pragma once

#include "platform/widgets/ViewController.h"

#include <functional>

class QLabel;
class RoundedButton;

// The content of the review panel: one question with two answers. The happy answer leads to the store
// rating; the other closes the panel (first-time variant) or opens the suggestion form.
class ReviewBannerViewController final : public ViewController
{
    Q_OBJECT

public:
    explicit ReviewBannerViewController(bool firstTimeFlag, QWidget *parent = nullptr);

    QLabel *messageLabel = nullptr;
    RoundedButton *reviewButton = nullptr;
    RoundedButton *feedbackButton = nullptr;
    const bool firstTimeFlag;
    // Run after the panel closed itself through one of its own actions.
    std::function<void()> onDismiss;

    void showReview();
    void showFeedbackSubmission();

    // How far the resting panel's top edge sits above the window's bottom edge.
    static constexpr int kRestingHeight = 410;

protected:
    void viewDidLoad() override;

private:
    void closeThen(std::function<void()> then);
};
