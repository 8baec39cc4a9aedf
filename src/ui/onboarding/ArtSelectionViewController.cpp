#include "ui/onboarding/ArtSelectionViewController.h"

#include "config/Analytics.h"
#include "engagement/FeedbackRecords.h"
#include "platform/DeviceInfo.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "ui/common/Fonts.h"
#include "ui/common/HexColor.h"
#include "ui/onboarding/BubbleCell.h"
#include "ui/onboarding/LeftAlignedCollectionViewFlowLayout.h"
#include "ui/onboarding/OnboardingBackground.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kScrollToButton = 20;

template<typename Layout>
std::unique_ptr<Layout> bubbleLayout()
{
    auto layout = std::make_unique<Layout>();
    layout->setMinimumInteritemSpacing(DeviceClass::pick(12, 16));
    layout->setMinimumLineSpacing(DeviceClass::pick(16, 20));
    return layout;
}

// A set as the console shows one: ["Anime", "Fantasy"], or [] when empty.
QString describeSet(const QStringList &names)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (QString name : names) {
        name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

ArtSelectionViewController::ArtSelectionViewController(QWidget *parent)
    : ViewController(parent)
    , m_backgroundImageView(new ImageView(this))
    , m_scrollView(new QScrollArea(this))
    , m_contentView(new QWidget(m_scrollView))
    , m_titleLabel(new QLabel(m_contentView))
    , m_bubbleCollectionView(new CollectionView(bubbleLayout<CollectionViewFlowLayout>(), m_contentView))
    , m_continueButton(new OnboardingButton(QStringLiteral("Continue →"), colorFromHex(u"5D96F0"), this))
    , m_artCategories{QStringLiteral("Fantasy"), QStringLiteral("Landscapes"), QStringLiteral("Cartoons"),
                      QStringLiteral("Funny Art"), QStringLiteral("Business Logo"), QStringLiteral("Invitations"),
                      QStringLiteral("Anime"), QStringLiteral("Sci-Fi"), QStringLiteral("Nature"),
                      QStringLiteral("Interior Design"), QStringLiteral("Fashion"), QStringLiteral("Food"),
                      QStringLiteral("Animals"), QStringLiteral("Cars")}
{
}

void ArtSelectionViewController::viewDidLoad()
{
    buildViews();
    layoutRootViews();
    Analytics::track(AnalyticsEvents::onboardingSelectionShown);
}

void ArtSelectionViewController::buildViews()
{
    const bool tablet = DeviceClass::isTablet();

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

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

    m_titleLabel->setText(Localization::text("What kind of art do you want to create?"));
    m_titleLabel->setFont(Fonts::system(tablet ? 28 : 20, QFont::Bold));
    QPalette white = m_titleLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(white);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);

    auto layout = bubbleLayout<LeftAlignedCollectionViewFlowLayout>();
    layout->setAutomaticEstimatedItemSize(true);
    m_bubbleCollectionView->setCollectionViewLayout(std::move(layout));
    m_bubbleCollectionView->setDelegate(this);
    m_bubbleCollectionView->setDataSource(this);
    m_bubbleCollectionView->registerCell(QString::fromLatin1(BubbleCell::reuseIdentifier), [] { return new BubbleCell; });
    m_bubbleCollectionView->setMinimumHeight(tablet ? 600 : 400);
    m_bubbleCollectionView->reloadData();
    // Tab goes through the bubbles before the button, as they read.
    if (QWidget *last = m_bubbleCollectionView->cellForItem(m_bubbleCollectionView->numberOfItems() - 1))
        QWidget::setTabOrder(last, m_continueButton);

    const int inset = tablet ? 80 : 30;
    auto *content = new QVBoxLayout(m_contentView);
    content->setContentsMargins(inset, tablet ? 160 : 80, inset, 40);
    content->setSpacing(0);
    content->addWidget(m_titleLabel);
    content->addSpacing(tablet ? 60 : 40);
    content->addWidget(m_bubbleCollectionView);
    content->addStretch(1);
    // Given to the scroll view once its layout exists, so that the scroll view sizes it by its text.
    m_scrollView->setWidget(m_contentView);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_contentView->setAutoFillBackground(false);

    m_continueButton->setFont(Fonts::system(tablet ? 20 : 16, QFont::Bold));
    m_continueButton->setCornerRadius(tablet ? 12 : 8);
    m_continueButton->setAccessibleName(QStringLiteral("Continue"));
    connect(m_continueButton, &QAbstractButton::clicked, this, &ArtSelectionViewController::continueTapped);
    m_continueButton->raise();
}

void ArtSelectionViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutRootViews();
}

void ArtSelectionViewController::layoutRootViews()
{
    const int inset = DeviceClass::pick(16, 80);
    const int height = DeviceClass::pick(50, 60);
    const int bottom = DeviceClass::pick(71, 100);
    m_backgroundImageView->setGeometry(rect());
    if (isVisible())
        showBackground(size());
    const QRect button(inset, this->height() - bottom - height, width() - 2 * inset, height);
    m_continueButton->setGeometry(button);
    m_scrollView->setGeometry(0, 0, width(), std::max(0, button.top() - kScrollToButton));
}

QSizeF ArtSelectionViewController::bubbleSize(const QString &category)
{
    const QFontMetricsF metrics(Fonts::system(DeviceClass::pick(16, 18), QFont::Medium));
    const qreal width = std::ceil(metrics.horizontalAdvance(category)) + DeviceClass::pick(24, 32);
    return QSizeF(std::max<qreal>(width, DeviceClass::pick(80, 120)), DeviceClass::pick(44, 52));
}

int ArtSelectionViewController::numberOfItems(CollectionView *) const
{
    return int(m_artCategories.size());
}

CollectionViewCell *ArtSelectionViewController::cellForItem(CollectionView *collectionView, int item)
{
    auto *cell = static_cast<BubbleCell *>(collectionView->dequeueReusableCell(QString::fromLatin1(BubbleCell::reuseIdentifier), item));
    const QString &category = m_artCategories.at(item);
    cell->configure(category, m_selectedCategories.contains(category));
    return cell;
}

void ArtSelectionViewController::didSelectItem(CollectionView *collectionView, int item)
{
    const QString &category = m_artCategories.at(item);
    if (m_selectedCategories.contains(category))
        m_selectedCategories.remove(category);
    else
        m_selectedCategories.insert(category);
    collectionView->reloadItems({item});
}

QSizeF ArtSelectionViewController::sizeForItem(CollectionView *, const CollectionViewFlowLayout &, int item) const
{
    return bubbleSize(m_artCategories.at(item));
}

QMarginsF ArtSelectionViewController::insetForSection(CollectionView *, const CollectionViewFlowLayout &) const
{
    return QMarginsF();
}

void ArtSelectionViewController::continueTapped()
{
    // The choice goes out once, however often the button is pressed while the onboarding closes.
    if (m_finishing)
        return;
    m_finishing = true;

    // One pass over the set, so that the console and the row show the same order.
    const QStringList selections(m_selectedCategories.cbegin(), m_selectedCategories.cend());
    Log::line(QStringLiteral("Selected categories: ") + describeSet(selections));
    sendSelection(selections);

    auto finished = [action = m_onboardingFinished] {
        if (action)
            action();
    };
    if (NavigationController *navigation = NavigationController::of(this))
        navigation->dismiss(true, finished);
    else
        dismiss(true, finished);
}

void ArtSelectionViewController::sendSelection(const QStringList &selections) const
{
    // Nothing waits for the answer; a lost row is only logged.
    FeedbackRecords().writeOnboardingSelection(DeviceInfo::deviceIdentifier().value_or(QString()), selections,
                                               [](std::optional<Error> error) {
                                                   if (error)
                                                       Log::line(QStringLiteral("Error submitting suggestion ") + error->describe());
                                               });
}

void ArtSelectionViewController::showBackground(const QSize &points)
{
    // A picture decoded for a larger page serves a smaller one (the view scales it once per size).
    const QSize pixels = points * devicePixelRatioF();
    if (pixels.isEmpty() || m_backgroundDecodedFor.expandedTo(pixels) == m_backgroundDecodedFor)
        return;
    m_backgroundDecodedFor = pixels;
    OnboardingBackground::show(m_backgroundImageView, OnboardingBackground::image(pixels), devicePixelRatioF());
}

void ArtSelectionViewController::reuseBackground(const QImage &picture, const QSize &decodedFor)
{
    if (picture.isNull() || decodedFor.isEmpty())
        return;
    OnboardingBackground::show(m_backgroundImageView, picture, devicePixelRatioF());
    m_backgroundDecodedFor = decodedFor;
}
