#pragma once

#include "ui/onboarding/OnboardingPageViewController.h"

class OnboardingButton;
class ShimmerLabel;

// The first onboarding page: a shimmering welcome, three features and a button on to the interest
// selection, which it pushes onto the navigation container holding it.
class IntroViewController final : public OnboardingPageViewController
{
    Q_OBJECT

public:
    explicit IntroViewController(QWidget *parent = nullptr);

    ShimmerLabel *titleLabel() const { return m_titleLabel; }
    QWidget *featuresStackView() const { return m_featuresStackView; }
    OnboardingButton *getStartedButton() const { return m_getStartedButton; }

    // Pushes the interest selection; nothing when the screen is in no navigation container.
    void getStartedTapped();
    // The title's delayed shimmer start: stores the title's colour and starts the loop, unless the
    // loop already runs.
    void startTitleShimmer();

    static constexpr double kShimmerStartDelay = 0.5;

protected:
    void viewDidLoad() override;

private:
    void buildViews();

    ShimmerLabel *m_titleLabel;
    QWidget *m_featuresStackView;
    OnboardingButton *m_getStartedButton;
};
