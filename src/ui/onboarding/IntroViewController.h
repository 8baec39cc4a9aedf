#pragma once

#include "platform/widgets/ViewController.h"

#include <QSize>

#include <functional>

class ImageView;
class OnboardingButton;
class QScrollArea;
class ShimmerLabel;

// The first onboarding page: a shimmering welcome, three features and a button on to the interest
// selection, which it pushes onto the navigation container holding it.
class IntroViewController final : public ViewController
{
    Q_OBJECT

public:
    explicit IntroViewController(QWidget *parent = nullptr);

    // Run when the onboarding has ended; handed on to the interest selection.
    void setOnboardingFinished(std::function<void()> finished) { m_onboardingFinished = std::move(finished); }

    ImageView *backgroundImageView() const { return m_backgroundImageView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    ShimmerLabel *titleLabel() const { return m_titleLabel; }
    QWidget *featuresStackView() const { return m_featuresStackView; }
    OnboardingButton *getStartedButton() const { return m_getStartedButton; }

    // The asset the background shows (whether or not it exists).
    QString backgroundAssetName() const { return m_backgroundAssetName; }

    // Pushes the interest selection; nothing when the screen is in no navigation container.
    void getStartedTapped();
    // The title's delayed shimmer start: stores the title's colour and starts the loop, unless the
    // loop already runs.
    void startTitleShimmer();

    static constexpr double kShimmerStartDelay = 0.5;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildViews();
    void layoutRootViews();
    // Decodes the background for a page of this size, unless it already is.
    void showBackground(const QSize &points);

    ImageView *m_backgroundImageView;
    QScrollArea *m_scrollView;
    QWidget *m_contentView;
    ShimmerLabel *m_titleLabel;
    QWidget *m_featuresStackView;
    OnboardingButton *m_getStartedButton;
    QString m_backgroundAssetName;
    QSize m_backgroundDecodedFor;
    std::function<void()> m_onboardingFinished;
};
