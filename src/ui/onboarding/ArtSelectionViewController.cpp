/*
 * Runs the onboarding page that asks what kinds of art the user wants: a title, a wrapping flow of
 * bubbles that toggle, and a Continue button. The controller is both data source and delegate of
 * its CollectionView. numberOfItems and cellForItem read m_artCategories, and sizeForItem measures
 * the translated name. didSelectItem toggles the English name in m_selectedCategories and reloads
 * that one cell. continueTapped logs and sends the set once, then dismisses and runs the
 * onboarding-finished action.
 */
#include "ui/onboarding/ArtSelectionViewController.h"

#include "config/Analytics.h"
#include "engagement/FeedbackRecords.h"
#include "platform/DeviceInfo.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/NavigationController.h"
#include "ui/common/Fonts.h"
#include "ui/common/HexColor.h"
#include "ui/onboarding/BubbleCell.h"
#include "platform/widgets/LeftAlignedCollectionViewFlowLayout.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shown translated; the English names are what is logged and sent.
constexpr const char *kArtCategories[] = {
    QT_TRANSLATE_NOOP("Pixovera", "Fantasy"),       QT_TRANSLATE_NOOP("Pixovera", "Landscapes"),
    QT_TRANSLATE_NOOP("Pixovera", "Cartoons"),      QT_TRANSLATE_NOOP("Pixovera", "Funny Art"),
    QT_TRANSLATE_NOOP("Pixovera", "Business Logo"), QT_TRANSLATE_NOOP("Pixovera", "Invitations"),
    QT_TRANSLATE_NOOP("Pixovera", "Anime"),         QT_TRANSLATE_NOOP("Pixovera", "Sci-Fi"),
    QT_TRANSLATE_NOOP("Pixovera", "Nature"),        QT_TRANSLATE_NOOP("Pixovera", "Interior Design"),
    QT_TRANSLATE_NOOP("Pixovera", "Fashion"),       QT_TRANSLATE_NOOP("Pixovera", "Food"),
    QT_TRANSLATE_NOOP("Pixovera", "Animals"),       QT_TRANSLATE_NOOP("Pixovera", "Cars"),
};

// QT_TRANSLATE_NOOP only marks the strings, so these are the English names in the array's order,
// which is also the bubble order.
QStringList artCategoryNames()
{
    QStringList names;
    for (const char *name : kArtCategories)
        names.append(QString::fromLatin1(name));
    return names;
}

QString shownName(const QString &category)
{
    // Translation happens only for display. The English name stays the key for selecting, logging
    // and sending.
    return Localization::text(category.toUtf8().constData());
}

template<typename Layout>
std::unique_ptr<Layout> bubbleLayout()
{
    // Both layouts get the same spacing, picked by device class. buildViews replaces the
    // constructor's plain layout with a left-aligned one built the same way.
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
        // Backslashes are escaped before quotes, so the backslash added for a quote is not
        // doubled: a"b comes out as "a\"b".
        name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

ArtSelectionViewController::ArtSelectionViewController(QWidget *parent)
    : OnboardingPageViewController(parent)
    , m_titleLabel(new QLabel(contentView()))
    , m_bubbleCollectionView(new CollectionView(bubbleLayout<CollectionViewFlowLayout>(), contentView()))
    , m_continueButton(new OnboardingButton(Localization::text("Continue →"), colorFromHex(u"5D96F0"), this))
    , m_artCategories(artCategoryNames())
{
}

void ArtSelectionViewController::viewDidLoad()
{
    buildViews();
    // The event is tracked only after the views are built.
    Analytics::track(AnalyticsEvents::onboardingSelectionShown);
}

void ArtSelectionViewController::buildViews()
{
    const bool tablet = DeviceClass::isTablet();

    setUpPage();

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
    auto *content = new QVBoxLayout(contentView());
    content->setContentsMargins(inset, tablet ? 160 : 80, inset, 40);
    content->setSpacing(0);
    content->addWidget(m_titleLabel);
    content->addSpacing(tablet ? 60 : 40);
    content->addWidget(m_bubbleCollectionView);
    content->addStretch(1);
    m_continueButton->setFont(Fonts::system(tablet ? 20 : 16, QFont::Bold));
    m_continueButton->setCornerRadius(tablet ? 12 : 8);
    m_continueButton->setAccessibleName(Localization::text("Continue"));
    connect(m_continueButton, &QAbstractButton::clicked, this, &ArtSelectionViewController::continueTapped);
    finishPage(m_continueButton, {DeviceClass::pick(16, 80), DeviceClass::pick(50, 60), DeviceClass::pick(71, 100)});
}

QSizeF ArtSelectionViewController::bubbleSize(const QString &category)
{
    const QFontMetricsF metrics(Fonts::system(DeviceClass::pick(16, 18), QFont::Medium));
    // Worked example with the first value of each pick: a name 50.2 wide gives ceil → 51 + 24 =
    // 75, raised to the 80 minimum, and the height is 44.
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
    cell->configure(shownName(category), m_selectedCategories.contains(category));
    return cell;
}

void ArtSelectionViewController::didSelectItem(CollectionView *collectionView, int item)
{
    const QString &category = m_artCategories.at(item);
    // A second tap on the same bubble removes it again.
    if (m_selectedCategories.contains(category))
        m_selectedCategories.remove(category);
    else
        m_selectedCategories.insert(category);
    // Only the tapped cell is reloaded, to redraw its selected state.
    collectionView->reloadItems({item});
}

QSizeF ArtSelectionViewController::sizeForItem(CollectionView *, const CollectionViewFlowLayout &, int item) const
{
    // Measured on the translated name, since that is the text the bubble shows.
    return bubbleSize(shownName(m_artCategories.at(item)));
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
    // Nothing here resets the flag, so later taps on this page do nothing.
    m_finishing = true;

    // One pass over the set, so that the console and the row show the same order.
    const QStringList selections(m_selectedCategories.cbegin(), m_selectedCategories.cend());
    Log::line(QStringLiteral("Selected categories: ") + describeSet(selections));
    sendSelection(selections);

    // The action is read when Continue is tapped and runs after the dismissal, only when it is
    // set.
    auto finished = [action = onboardingFinished()] {
        if (action)
            action();
    };
    // Dismisses the navigation controller holding this page when there is one, or else this page
    // itself.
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
