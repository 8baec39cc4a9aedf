#include "ui/onboarding/IntroViewController.h"

#include "config/Analytics.h"
#include "platform/Dispatch.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "ui/common/Fonts.h"
#include "ui/common/HexColor.h"
#include "ui/generator/ShimmerLabel.h"
#include "ui/onboarding/ArtSelectionViewController.h"
#include "ui/onboarding/FeatureRowView.h"
#include "ui/onboarding/OnboardingBackground.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {

// The phone's system teal, orange and green.
const QColor kTeal(0x30, 0xB0, 0xC7);
const QColor kOrange(0xFF, 0x95, 0x00);
const QColor kGreen(0x34, 0xC7, 0x59);

constexpr int kButtonInset = 16;
constexpr int kButtonBottom = 71;
constexpr int kButtonHeight = 50;
constexpr int kScrollToButton = 20;

} // namespace

IntroViewController::IntroViewController(QWidget *parent)
    : ViewController(parent)
    , m_backgroundImageView(new ImageView(this))
    , m_scrollView(new QScrollArea(this))
    , m_contentView(new QWidget(m_scrollView))
    , m_titleLabel(new ShimmerLabel(m_contentView))
    , m_featuresStackView(new QWidget(m_contentView))
    , m_getStartedButton(new OnboardingButton(QStringLiteral("Continue →"), colorFromHex(u"5D96F0"), this))
{
}

void IntroViewController::viewDidLoad()
{
    buildViews();
    layoutRootViews();
    Analytics::track(AnalyticsEvents::onboardingIntroShown);
}

void IntroViewController::buildViews()
{
    const bool tablet = DeviceClass::isTablet();

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // Without the picture the black root shows through.
    m_backgroundAssetName = OnboardingBackground::assetName();
    m_backgroundImageView->setContentMode(ImageView::ContentMode::aspectFill);
    // The page covers the window it is presented in.
    showBackground(window()->size());

    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setWidgetResizable(true);
    QScroller::grabGesture(m_scrollView->viewport(), QScroller::TouchGesture);

    m_titleLabel->setText(QStringLiteral("Welcome to Pixovera"));
    m_titleLabel->setFont(Fonts::named(QStringLiteral("Avenir-Black"), tablet ? 42 : 27));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Sized to its text, so that the band sweeps across the words; narrower only in a narrow window.
    m_titleLabel->setMinimumWidth(1);

    Dispatch::afterSeconds(this, kShimmerStartDelay, [this] { startTitleShimmer(); });

    auto *features = new QVBoxLayout(m_featuresStackView);
    features->setContentsMargins(0, 0, 0, 0);
    features->setSpacing(40);
    features->addWidget(new FeatureRowView(
        QStringLiteral("folder.fill.badge.plus"), kTeal, QStringLiteral("Fast Art Generation"),
        QStringLiteral("Generate beautiful AI art in an instant. We use the most powerful models available to imagine your ideas.")));
    features->addWidget(new FeatureRowView(QStringLiteral("lightbulb.fill"), kOrange, QStringLiteral("Fine-Tuned Styles"),
                                           QStringLiteral("Make your ideas ready for use with dozens of styles to choose from.")));
    features->addWidget(new FeatureRowView(
        QStringLiteral("display"), kGreen, QStringLiteral("Global Feed"),
        QStringLiteral("Need inspiration? Browse creativity from around the world to find your next great idea.")));

    const int inset = tablet ? 50 : 30;
    auto *content = new QVBoxLayout(m_contentView);
    content->setContentsMargins(inset, tablet ? 200 : 80, inset, 40);
    content->setSpacing(0);
    content->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    content->addSpacing(tablet ? 140 : 50);
    content->addWidget(m_featuresStackView);
    content->addStretch(1);
    // Given to the scroll view once its layout exists, so that the scroll view sizes it by its text.
    m_scrollView->setWidget(m_contentView);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_contentView->setAutoFillBackground(false);

    m_getStartedButton->setFont(Fonts::system(16, QFont::Bold));
    m_getStartedButton->setCornerRadius(8);
    m_getStartedButton->setAccessibleName(QStringLiteral("Continue"));
    connect(m_getStartedButton, &QAbstractButton::clicked, this, &IntroViewController::getStartedTapped);
    m_getStartedButton->raise();
}

void IntroViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutRootViews();
}

void IntroViewController::layoutRootViews()
{
    m_backgroundImageView->setGeometry(rect());
    if (isVisible())
        showBackground(size());
    const QRect button(kButtonInset, height() - kButtonBottom - kButtonHeight, width() - 2 * kButtonInset, kButtonHeight);
    m_getStartedButton->setGeometry(button);
    m_scrollView->setGeometry(0, 0, width(), std::max(0, button.top() - kScrollToButton));
}

void IntroViewController::startTitleShimmer()
{
    if (m_titleLabel->hasShimmerTimer())
        return;
    m_titleLabel->setOriginalTextColor(m_titleLabel->textColor());
    m_titleLabel->startShimmer();
}

void IntroViewController::getStartedTapped()
{
    NavigationController *navigation = NavigationController::of(this);
    // A second tap while the selection slides in must not push another one.
    if (!navigation || navigation->topViewController() != this)
        return;
    auto *selection = new ArtSelectionViewController;
    selection->setOnboardingFinished(m_onboardingFinished);
    selection->reuseBackground(m_backgroundImageView->image(), m_backgroundDecodedFor);
    navigation->pushViewController(selection, true);
}

void IntroViewController::showBackground(const QSize &points)
{
    // A picture decoded for a larger page serves a smaller one (the view scales it once per size).
    const QSize pixels = points * devicePixelRatioF();
    if (pixels.isEmpty() || m_backgroundDecodedFor.expandedTo(pixels) == m_backgroundDecodedFor)
        return;
    m_backgroundDecodedFor = pixels;
    OnboardingBackground::show(m_backgroundImageView, OnboardingBackground::image(pixels), devicePixelRatioF());
}
