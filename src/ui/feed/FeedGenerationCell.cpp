/*
 * Renders one feed card and drives the loading of its picture. configure fills the card from
 * feedGeneration: it increments m_configuration, then either shows a cached picture at once or
 * starts a load together with a 200 ms spinner timer. Each load callback compares its captured
 * configuration number with the current one and drops stale answers. prepareForReuse clears the
 * card, increments the counter and cancels the load. The buttons and the picture menu share
 * runAgain, exportToCameraRoll and shareImage.
 */
#include "ui/feed/FeedGenerationCell.h"

#include "config/Analytics.h"
#include "engine/StyleCatalogue.h"
#include "platform/Localization.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Palette.h"
#include "ui/common/CaptionView.h"
#include "ui/common/Fonts.h"
#include "ui/common/PictureActions.h"
#include "ui/common/PictureMenu.h"
#include "ui/common/RoundedButton.h"
#include "ui/feed/ElidedLabel.h"
#include "ui/feed/FeedMetadata.h"
#include "ui/feed/FeedViewController.h"
#include "ui/common/PatternView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>


namespace {

constexpr int kSpinnerSide = 40;
constexpr int kSpinnerDelayMs = 200;

// Horizontal inset of the card's content; DeviceClass::pick chooses one of the two values by
// device class.
int sideInset()
{
    return DeviceClass::pick(15, 70);
}

int bottomInset()
{
    return DeviceClass::pick(25, 50);
}

int buttonRowHeight()
{
    return DeviceClass::pick(32, 42);
}

} // namespace

FeedGenerationCell::FeedGenerationCell(ImageDownloader &images, QWidget *parent)
    : TableViewCell(QString::fromLatin1(kReuseIdentifier), parent)
    , m_images(images)
{
    // No selection highlight: the card acts only through its buttons and menu.
    setSelectionStyle(SelectionStyle::none);
    const bool tablet = DeviceClass::isTablet();

    layoutWrapper = new QWidget(this);
    photoImageView = new ImageView(layoutWrapper);
    photoImageView->setContentMode(ImageView::ContentMode::aspectFit);
    photoImageView->setAccessibleName(Localization::text("Picture"));

    metadataView = new QWidget(layoutWrapper);
    createdAtLabel = new ElidedLabel(metadataView);
    createdAtLabel->setFont(Fonts::system(9));
    patternView = new PatternView(metadataView);
    auto *metadata = new QHBoxLayout(metadataView);
    metadata->setContentsMargins(0, 0, 0, 0);
    metadata->setSpacing(10);
    metadata->addWidget(createdAtLabel, 1);
    metadata->addWidget(patternView);

    captionTextView = new CaptionView(layoutWrapper);
    captionTextView->setFont(Fonts::system(tablet ? 16 : 14, QFont::Normal, true));
    const int inset = tablet ? 10 : 5;
    captionTextView->setTextMargins(QMargins(inset, 0, inset, 0));

    exportButtonView = new QWidget(layoutWrapper);
    regeneratorButton = new RoundedButton(Localization::text("Run again"), {}, {}, exportButtonView);
    saveButton = new RoundedButton(Localization::text("Save ↓"), {}, {}, exportButtonView);
    shareButton = new RoundedButton(Localization::text("Share ⌘"), {}, {}, exportButtonView);
    // The button colours come from the current palette, applied through Palette::bind on the
    // button row.
    Palette::bind(exportButtonView, [this] {
        const Palette::Colors &colours = Palette::current();
        regeneratorButton->setColors(colours.secondaryButtonTitle, colours.secondaryButton);
        saveButton->setColors(colours.primaryButtonTitle, colours.primaryButton);
        shareButton->setColors(QColor(Qt::white), colours.accent);
    });
    auto *buttons = new QHBoxLayout(exportButtonView);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(tablet ? 20 : 12);
    for (RoundedButton *button : {regeneratorButton, saveButton, shareButton}) {
        button->setTitleFont(Fonts::system(17, QFont::Bold));
        button->setCornerRadius(8);
        button->setCastsShadow(true);
        // Equal widths whatever the titles, and the row's full height.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        buttons->addWidget(button, 1);
    }
    regeneratorButton->setToolTip(Localization::text("Write this prompt on the generator tab"));
    // Screen readers say the words without the titles' symbols.
    saveButton->setAccessibleName(Localization::text("Save"));
    shareButton->setAccessibleName(Localization::text("Share"));
    saveButton->setToolTip(Localization::text("Save to your Pictures folder"));
    shareButton->setToolTip(Localization::text("Share a link to Pixovera with this picture"));
    connect(regeneratorButton, &RoundedButton::clicked, this, &FeedGenerationCell::runAgain);
    connect(saveButton, &RoundedButton::clicked, this, &FeedGenerationCell::exportToCameraRoll);
    connect(shareButton, &RoundedButton::clicked, this, &FeedGenerationCell::shareImage);

    layout = new QVBoxLayout(layoutWrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(photoImageView);
    layout->addSpacing(1);
    layout->addWidget(metadataView);
    metadataView->setFixedHeight(20);
    layout->addSpacing(6);
    layout->addWidget(captionTextView);
    captionTextView->setFixedHeight(55);
    layout->addSpacing(10);
    layout->addWidget(exportButtonView);
    exportButtonView->setFixedHeight(buttonRowHeight());

    // The menu asks for its content and actions through these lambdas, which read the current
    // picture and item. Save and Share appear only once the picture exists, and Run Again only
    // while an item is set.
    pictureMenu = new PictureMenu(
        photoImageView, [this] { return PictureMenu::Content{m_picture, origin()}; },
        [this] {
            // The menu offers what the buttons do: nothing to save or share before the picture is here.
            PictureMenu::Actions actions;
            if (!m_picture.isNull()) {
                actions.save = [this] { exportToCameraRoll(); };
                actions.share = [this] { shareImage(); };
            }
            if (feedGeneration)
                actions.runAgain = [this] { runAgain(); };
            return actions;
        });

    // The spinner's colour is read from the palette once, here.
    activityIndicator = new ActivityIndicatorView(ActivityIndicatorView::Style::lineSpinFadeLoader, Palette::current().grey, 0, this);
    activityIndicator->resize(kSpinnerSide, kSpinnerSide);
    activityIndicator->setAccessibleName(Localization::text("Loading picture"));
    activityIndicator->hide();

    // Single-shot; configure restarts it, so a picture that arrives within 200 ms never shows the
    // spinner.
    m_spinnerDelay.setSingleShot(true);
    m_spinnerDelay.setInterval(kSpinnerDelayMs);
    connect(&m_spinnerDelay, &QTimer::timeout, this, [this] {
        // Only a picture still on its way gets the spinner.
        if (photoImageView->hasImage() || !m_pictureLoad.isActive())
            return;
        activityIndicator->show();
        activityIndicator->raise();
        activityIndicator->startAnimating();
    });
}

FeedGenerationCell::~FeedGenerationCell() = default;

int FeedGenerationCell::pictureHeight(int width)
{
    // Clamped at 0 so a narrow list never gives a negative height. For example, width 100 minus a
    // 140 deduction gives 0.
    return qMax(0, width - DeviceClass::pick(20, 140));
}

int FeedGenerationCell::rowHeight(int width)
{
    // The sum of the layout's parts: the 10 offset, the picture, 1 spacing, 20 metadata, 6
    // spacing, 55 caption, 10 spacing, the button row and the bottom inset. It must match the
    // fixed heights and spacings set in the constructor and resizeEvent. With the first value of
    // each pick at width 375: 10+355+1+20+6+55+10+32+25 = 514.
    return 10 + pictureHeight(width) + 1 + 20 + 6 + 55 + 10 + buttonRowHeight() + bottomInset();
}

void FeedGenerationCell::paintEvent(QPaintEvent *event)
{
    TableViewCell::paintEvent(event);
    // The buttons' shadows fall below their row, into the card's bottom margin.
    QPainter painter(this);
    RoundedButton::paintShadows(painter, this);
}

void FeedGenerationCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    // The picture's fixed height follows the width on each resize, keeping the card consistent
    // with rowHeight.
    photoImageView->setFixedHeight(pictureHeight(width()));
    const int inset = sideInset();
    // The wrapper starts 10 below the top and ends bottomInset above the bottom, both clamped at
    // zero for tiny sizes.
    layoutWrapper->setGeometry(inset, 10, qMax(0, width() - 2 * inset), qMax(0, height() - 10 - bottomInset()));
    // Activated immediately so the children take their new geometry before the next paint.
    layout->activate();
    // The spinner is centred over the whole card, not over the picture alone.
    activityIndicator->move((width() - kSpinnerSide) / 2, (height() - kSpinnerSide) / 2);
}

void FeedGenerationCell::configure()
{
    if (!feedGeneration)
        return;
    const FeedGeneration &item = *feedGeneration;
    // This number is captured by the load callback. Any later configure or reuse increments
    // m_configuration, which turns that callback into a no-op.
    const quint64 configuration = ++m_configuration;
    // Replaces the previous item's handle, so isLoadingPicture reflects only this item's load.
    m_pictureLoad = ImageLoad();

    // An address that does not parse, or one the picture policy refuses, loads nothing.
    const QUrl url(item.imageUrl, QUrl::StrictMode);
    if (url.isValid() && !url.isRelative()) {
        // A cached picture is shown synchronously, with no timer and no spinner.
        if (const std::optional<QImage> cached = m_images.cachedImage(url)) {
            pictureArrived(*cached);
        } else {
            m_spinnerDelay.start();
            m_pictureLoad = m_images.load(url, ImageDownloader::Priority::Normal, this,
                                          [this, configuration](std::optional<QImage> image) {
                                              if (configuration != m_configuration)
                                                  return;
                                              // A picture that is not coming gets no spinner either.
                                              m_spinnerDelay.stop();
                                              stopSpinner();
                                              // A failed or null image leaves the picture view
                                              // empty; the spinner has been stopped either way.
                                              if (image && !image->isNull())
                                                  pictureArrived(*image);
                                          });
        }
    }

    // The prompt keeps its own direction inside an isolate: a right-to-left override in it cannot turn
    // the closing quote, or anything else on the card, around.
    captionTextView->setText(QLatin1Char('"') + QChar(0x2068) + item.prompt + QChar(0x2069) + QLatin1Char('"'));
    // The current time is passed in, so the text is relative to the moment of configuring.
    createdAtLabel->setText(FeedMetadata::createdAtText(item.createdAt, item.region, QDateTime::currentDateTime()));

    // A style this catalogue does not know shows no badge rather than the last card's.
    if (const std::optional<Pattern> pattern = StyleCatalogue::patternForFeed(item.pattern, item.nsfw)) {
        patternView->setPattern(pattern);
        // A missing flag counts as false.
        patternView->setNsfw(item.nsfw.value_or(false));
        patternView->show();
    } else {
        patternView->hide();
    }
    // Cut to 200 characters whatever the prompt length; a 5000-character prompt becomes its first
    // 200.
    setAccessibleName(QString(QLatin1Char('"') + item.prompt + QLatin1Char('"')).left(200));
    photoImageView->setAccessibleDescription(item.prompt.left(200));
    layout->activate();
}

void FeedGenerationCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Incremented before clearing, so a load callback already queued for the previous item finds a
    // mismatch and returns.
    ++m_configuration;
    photoImageView->clear();
    m_picture = QImage();
    captionTextView->setText(QString());
    createdAtLabel->setText(QString());
    m_spinnerDelay.stop();
    stopSpinner();
    feedGeneration.reset();
    // feedGeneration was just reset, so configure returns at once and the card stays empty until
    // the next item is set.
    configure();
    // A late answer for the last item must not land on the next one.
    m_pictureLoad.cancel();
}

void FeedGenerationCell::stopSpinner()
{
    activityIndicator->stopAnimating();
    activityIndicator->hide();
}

// Shared by cache hits and finished loads: it stops both the timer and the spinner before storing
// the picture that saving and sharing use.
void FeedGenerationCell::pictureArrived(const QImage &picture)
{
    m_spinnerDelay.stop();
    stopSpinner();
    m_picture = picture;
    showPicture();
}

void FeedGenerationCell::showPicture()
{
    // The view scales a large picture for drawing off the window's thread.
    photoImageView->setImage(m_picture);
}

void FeedGenerationCell::runAgain()
{
    if (!feedGeneration)
        return;
    // The item is copied, so the tracked values and the emitted prompt come from one snapshot.
    const FeedGeneration item = *feedGeneration;
    Analytics::track(AnalyticsEvents::runAgainFeedPressed,
                     {{QString(AnalyticsKeys::pattern), item.pattern}, {QString(AnalyticsKeys::prompt), item.prompt}});
    // Reaches the feed controller through the nearest view controller; in any other context the
    // request goes nowhere.
    if (auto *feed = qobject_cast<FeedViewController *>(ViewController::nearest(this)))
        Q_EMIT feed->runAgainRequested(item.prompt);
}

PictureActions::Origin FeedGenerationCell::origin() const
{
    PictureActions::Origin origin;
    if (feedGeneration) {
        origin.prompt = feedGeneration->prompt;
        origin.style = feedGeneration->pattern;
        // The address is taken as given, without the validity check that configure applies before
        // loading.
        origin.source = QUrl(feedGeneration->imageUrl);
        origin.shape = feedGeneration->shape;
    }
    return origin;
}

void FeedGenerationCell::exportToCameraRoll()
{
    // Nothing is saved until the picture has arrived.
    if (m_picture.isNull())
        return;
    Analytics::track(AnalyticsEvents::saveImageFeedPressed);
    // The copy taken here is what the save callback reports, even if the card is reused while
    // saving.
    const QImage shown = m_picture;
    PictureActions::save(shown, origin(), ViewController::nearest(this),
                         [menu = QPointer<PictureMenu>(pictureMenu), shown](const QString &path) {
                             if (menu)
                                 menu->pictureSaved(shown, path);
                         });
}

void FeedGenerationCell::shareImage()
{
    // Sharing needs the picture, like saving; without it the button does nothing.
    if (m_picture.isNull())
        return;
    Analytics::track(AnalyticsEvents::shareImageFeedPressed);
    // Over the full screen on every device, never as a sheet.
    PictureActions::shareApp(m_picture, {}, ViewController::nearest(this), PictureActions::ShareStyle::fullScreen);
}
