/*
 * Builds the first onboarding page on the shared page frame. It calls setUpPage, puts the title,
 * three feature rows and the continue button into the content view's layout, and calls finishPage
 * last to place the button. viewDidLoad builds the page and records an analytics event. The
 * title's shimmer starts after a delay. The button pushes the art selection page and hands it the
 * finished action and the already decoded background.
 */
#include "ui/onboarding/IntroViewController.h"

#include "config/Analytics.h"
#include "platform/Dispatch.h"
#include "platform/Localization.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "ui/common/Fonts.h"
#include "ui/common/HexColor.h"
#include "platform/widgets/ShimmerLabel.h"
#include "ui/onboarding/ArtSelectionViewController.h"
#include "ui/onboarding/FeatureRowView.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QVBoxLayout>

namespace {

// The phone's system teal, orange and green.
const QColor kTeal(0x30, 0xB0, 0xC7);
const QColor kOrange(0xFF, 0x95, 0x00);
const QColor kGreen(0x34, 0xC7, 0x59);

} // namespace

// The title and the features are children of the content view, so they scroll with it. The button
// is a child of the page and is placed by the base class, outside the scroll view.
IntroViewController::IntroViewController(QWidget *parent)
    : OnboardingPageViewController(parent)
    , m_titleLabel(new ShimmerLabel(contentView()))
    , m_featuresStackView(new QWidget(contentView()))
    , m_getStartedButton(new OnboardingButton(Localization::text("Continue →"), colorFromHex(u"5D96F0"), this))
{
}

void IntroViewController::viewDidLoad()
{
    buildViews();
    Analytics::track(AnalyticsEvents::onboardingIntroShown);
}

void IntroViewController::buildViews()
{
    const bool tablet = DeviceClass::isTablet();

    // This must run before the content layout is built, and finishPage must run after it.
    setUpPage();

    m_titleLabel->setText(Localization::text("Welcome to Pixovera"));
    m_titleLabel->setFont(Fonts::named(QStringLiteral("Avenir-Black"), tablet ? 42 : 27));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Sized to its text, so that the band sweeps across the words; narrower only in a narrow window.
    m_titleLabel->setMinimumWidth(1);

    // startTitleShimmer returns early when the loop already runs, so a repeated start does
    // nothing.
    Dispatch::afterSeconds(this, kShimmerStartDelay, [this] { startTitleShimmer(); });

    auto *features = new QVBoxLayout(m_featuresStackView);
    features->setContentsMargins(0, 0, 0, 0);
    features->setSpacing(40);
    features->addWidget(new FeatureRowView(
        QStringLiteral("folder.fill.badge.plus"), kTeal, Localization::text("Fast Art Generation"),
        Localization::text("Generate beautiful AI art in an instant. We use the most powerful models available to imagine your ideas.")));
    features->addWidget(new FeatureRowView(QStringLiteral("lightbulb.fill"), kOrange, Localization::text("Fine-Tuned Styles"),
                                           Localization::text("Make your ideas ready for use with dozens of styles to choose from.")));
    features->addWidget(new FeatureRowView(
        QStringLiteral("display"), kGreen, Localization::text("Global Feed"),
        Localization::text("Need inspiration? Browse creativity from around the world to find your next great idea.")));

    // Tablets get 50-point sides, 200 points above the title and 140 before the features; other
    // devices get 30, 80 and 50.
    const int inset = tablet ? 50 : 30;
    auto *content = new QVBoxLayout(contentView());
    content->setContentsMargins(inset, tablet ? 200 : 80, inset, 40);
    content->setSpacing(0);
    content->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    content->addSpacing(tablet ? 140 : 50);
    content->addWidget(m_featuresStackView);
    // The stretch takes the spare height below the features, so the content stays at the top
    // instead of spreading out.
    content->addStretch(1);
    m_getStartedButton->setFont(Fonts::system(16, QFont::Bold));
    m_getStartedButton->setCornerRadius(8);
    m_getStartedButton->setAccessibleName(Localization::text("Continue"));
    connect(m_getStartedButton, &QAbstractButton::clicked, this, &IntroViewController::getStartedTapped);
    // The button sits 16 points in from each side, is 50 tall, and ends 71 points above the page's
    // bottom. The scroll view stops 20 points above it.
    finishPage(m_getStartedButton, {16, 50, 71});
}

void IntroViewController::startTitleShimmer()
{
    if (m_titleLabel->hasShimmerTimer())
        return;
    // Reads the colour at start time, so any colour set before the delay becomes the one the
    // shimmer returns to.
    m_titleLabel->setOriginalTextColor(m_titleLabel->textColor());
    m_titleLabel->startShimmer();
}

void IntroViewController::getStartedTapped()
{
    NavigationController *navigation = NavigationController::of(this);
    // A second tap while the selection slides in must not push another one.
    if (!navigation || navigation->topViewController() != this)
        return;
    // The next page gets the same finished action, so the last page can run it. It also gets the
    // current picture with the pixel size it was decoded for, so it need not decode it again.
    auto *selection = new ArtSelectionViewController;
    selection->setOnboardingFinished(onboardingFinished());
    selection->reuseBackground(backgroundImageView()->image(), backgroundDecodedFor());
    navigation->pushViewController(selection, true);
}
