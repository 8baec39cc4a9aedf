/*
 * Shows the generator's result and its load. The result is a square picture, the prompt as a
 * caption, and a row of Run again, Improve, Save and Share buttons. While a picture is being made,
 * a spinner, a random message and a Cancel button sit over it. bind subscribes to the view model's
 * current generation and to its status. Generated pictures are downloaded by URL; other pictures
 * are decoded from the application's assets at the view's pixel size. setPictureBeside switches
 * between two arrangements: stacked, where a vertical layout puts the picture above the rest, or
 * beside, where placeBeside positions everything by hand. Button actions reach the nearest
 * GeneratorViewController to fill the prompt, move focus or cancel.
 */
#include "ui/generator/GeneratorView.h"

#include "config/Analytics.h"
#include "engine/GeneratorViewModel.h"
#include "engine/StyleCatalogue.h"
#include "platform/Dispatch.h"
#include "platform/Localization.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "ui/common/CaptionView.h"
#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"
#include "ui/common/PictureActions.h"
#include "ui/common/PictureMenu.h"
#include "ui/common/RoundedButton.h"
#include "ui/generator/GeneratorViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString quoted(const QString &prompt)
{
    // The caption shows the prompt wrapped in straight double quotes.
    return QLatin1Char('"') + prompt + QLatin1Char('"');
}

} // namespace

QStringList GeneratorView::loadingMessages()
{
    // The entries are translation keys. They are translated on each call, so the list follows the
    // current language.
    static constexpr const char *kMessages[] = {
        QT_TRANSLATE_NOOP("Pixovera", "Generating your art now..."), QT_TRANSLATE_NOOP("Pixovera", "Generating..."),
        QT_TRANSLATE_NOOP("Pixovera", "Working our magic..."),       QT_TRANSLATE_NOOP("Pixovera", "Crafting your masterpiece..."),
        QT_TRANSLATE_NOOP("Pixovera", "Firing up our generator..."), QT_TRANSLATE_NOOP("Pixovera", "Making your creation..."),
    };
    QStringList messages;
    for (const char *message : kMessages)
        messages.append(Localization::text(message));
    return messages;
}

GeneratorView::GeneratorView(QWidget *parent)
    : QWidget(parent)
    , photoImageView(new ImageView(this))
    , captionTextView(new CaptionView(this))
    , regeneratorButton(new RoundedButton(Localization::text("Run again"), {}, {}, this))
    , improveButton(new RoundedButton(Localization::text("Improve"), {}, {}, this))
    , saveButton(new RoundedButton(Localization::text("Save ↓"), {}, {}, this))
    , shareButton(new RoundedButton(Localization::text("Share ⌘"), {}, {}, this))
    , exportButtonView(new QWidget(this))
    , loadingLabel(new QLabel(this))
    , cancelButton(new RoundedButton(Localization::text("Cancel"), Qt::black, Qt::white, this))
    , m_layout(new QVBoxLayout(this))
    , m_sideColumn(new QWidget(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    photoImageView->setContentMode(ImageView::ContentMode::aspectFit);
    // Decoded once the view knows its size, at that size; usually the first sample replaces it before.
    m_assetName = QStringLiteral("sample.png");
    photoImageView->setAccessibleName(Localization::text("Picture"));

    captionTextView->setFont(Fonts::system(DeviceClass::pick(14.0, 16.0), QFont::Normal, true));
    const int inset = DeviceClass::pick(5, 10);
    captionTextView->setTextMargins(QMargins(inset, 0, inset, 0));

    for (RoundedButton *button : {regeneratorButton, improveButton, saveButton, shareButton}) {
        button->setTitleFont(Fonts::system(15, QFont::Bold));
        button->setCornerRadius(8);
        button->setCastsShadow(true);
    }
    regeneratorButton->setToolTip(Localization::text("Put this prompt back into the prompt field"));
    improveButton->setToolTip(Localization::text("Describe how to improve this picture"));
    // Screen readers say the words without the titles' symbols.
    saveButton->setAccessibleName(Localization::text("Save"));
    shareButton->setAccessibleName(Localization::text("Share"));
    saveButton->setToolTip(Localization::text("Save to your Pictures folder (Ctrl+S)"));
    shareButton->setToolTip(Localization::text("Share a link to Pixovera with this picture"));
    connect(regeneratorButton, &RoundedButton::clicked, this, &GeneratorView::runAgain);
    connect(improveButton, &RoundedButton::clicked, this, &GeneratorView::improveImage);
    connect(saveButton, &RoundedButton::clicked, this, &GeneratorView::saveImage);
    connect(shareButton, &RoundedButton::clicked, this, &GeneratorView::shareImage);

    auto *buttons = new QHBoxLayout(exportButtonView);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    for (RoundedButton *button : {regeneratorButton, improveButton, saveButton, shareButton}) {
        // Equal widths whatever the titles; a title that does not fit shrinks instead.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        buttons->addWidget(button, 1);
    }

    loadingLabel->setAlignment(Qt::AlignCenter);
    Palette::bind(this, [this] {
        const Palette::Colors &colours = Palette::current();
        regeneratorButton->setColors(colours.secondaryButtonTitle, colours.secondaryButton);
        improveButton->setColors(QColor(Qt::white), colours.improve);
        saveButton->setColors(colours.primaryButtonTitle, colours.primaryButton);
        shareButton->setColors(QColor(Qt::white), colours.accent);
        loadingLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(colours.label)));
    });
    loadingLabel->setFont(Fonts::system(21, QFont::Bold));
    loadingLabel->hide();

    cancelButton->setTitleFont(Fonts::system(15, QFont::Bold));
    cancelButton->setCornerRadius(8);
    cancelButton->setBorder(Qt::black, 2);
    cancelButton->setAccessibleName(Localization::text("Cancel generation"));
    cancelButton->setToolTip(Localization::text("Stop making this picture (Esc)"));
    connect(cancelButton, &RoundedButton::clicked, this, &GeneratorView::cancelGeneration);
    cancelButton->hide();

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(photoImageView);
    // The note is plain text, so it is never read as markup. It starts hidden; showGeneration
    // decides its visibility.
    privateNoteLabel = new QLabel(Localization::text(kPrivateNote), this);
    privateNoteLabel->setTextFormat(Qt::PlainText);
    privateNoteLabel->setAlignment(Qt::AlignCenter);
    privateNoteLabel->setStyleSheet(QStringLiteral("color: #6B7280;"));
    privateNoteLabel->setFont(Fonts::system(13));
    privateNoteLabel->hide();
    m_layout->addWidget(privateNoteLabel);
    m_layout->addSpacing(10);
    m_layout->addWidget(captionTextView);
    // The caption and the button row have fixed heights. placeBeside stacks the side column from
    // these same heights.
    captionTextView->setFixedHeight(45);
    m_layout->addSpacing(12);
    m_layout->addWidget(exportButtonView);
    exportButtonView->setFixedHeight(38);
    m_layout->addSpacing(8);
    // Samples and the idle screen show no actions; hidden, the row takes no room, as in a stack.
    exportButtonView->hide();
    m_sideColumn->hide();

    // The menu asks for the picture and its origin only when it is opened, so it always gets the
    // current ones. While the button row is hidden it offers no actions.
    pictureMenu = new PictureMenu(
        photoImageView, [this] { return PictureMenu::Content{photoImageView->image(), origin()}; },
        [this] {
            // The menu offers what the buttons offer, when they do.
            if (exportButtonView->isHidden())
                return PictureMenu::Actions{};
            return PictureMenu::Actions{[this] { saveImage(); }, [this] { shareImage(); }, [this] { runAgain(); }};
        });
}

GeneratorView::~GeneratorView() = default;

void GeneratorView::paintEvent(QPaintEvent *)
{
    // The result buttons' shadows fall below their row, into the space under it.
    QPainter painter(this);
    // The shadows are painted by the parent because they reach beyond the buttons' own rectangles.
    RoundedButton::paintShadows(painter, this);
}

void GeneratorView::bind()
{
    // Without a view model, bind does nothing. The model must be set before bind is called.
    if (!generatorViewModel)
        return;
    // The coordinator's current picture replaces the initial one at once: no need to decode that one.
    m_assetName.clear();
    // The subscriptions and the queued work hold a QPointer, so they do nothing once the view is
    // gone.
    QPointer<GeneratorView> self(this);
    cancellable = generatorViewModel->currentGeneration.subscribe(this, [self](const std::optional<Generation> &value) {
        if (!self || !value)
            return;
        // The button row's visibility changes at once, but the picture changes a queue turn later.
        // The generation is copied for that deferred call.
        self->exportButtonView->setVisible(value->generationType == GenerationType::generated);
        const Generation generation = *value;
        Dispatch::onQueue(self, [self, generation] {
            if (self)
                self->showGeneration(generation);
        });
    });
    statusCancellable = generatorViewModel->generatorStatus.subscribe(this, [self](const GeneratorStatus &status) {
        if (!self)
            return;
        // Loading hides the actions. Success and contentWarning leave the visibility that the
        // current generation set. Failed and canceled hide them again.
        switch (status) {
        case GeneratorStatus::loading:
            self->showLoadingState();
            self->exportButtonView->hide();
            break;
        case GeneratorStatus::success:
        case GeneratorStatus::contentWarning:
            self->endLoadingState();
            break;
        case GeneratorStatus::failed:
        case GeneratorStatus::canceled:
            self->endLoadingState();
            self->exportButtonView->hide();
            break;
        }
    });
}

void GeneratorView::showGeneration(const Generation &generation)
{
    // The handle of any earlier load is replaced by an empty one before a new one is started.
    m_pictureLoad = ImageLoad();
    if (generation.generationType == GenerationType::generated) {
        photoImageView->clear();
        // A generated result without a URL stays blank.
        if (generation.imageUrl) {
            QPointer<ImageView> view(photoImageView);
            m_pictureLoad = generatorViewModel->downloader().load(*generation.imageUrl, ImageDownloader::Priority::High, this,
                                                           [view](std::optional<QImage> image) {
                                                               // A picture that does not load stays empty.
                                                               if (view && image)
                                                                   view->setImage(*image);
                                                           });
        }
        m_assetName.clear();
    } else {
        // For a non-generated result, a missing name gives an empty name. showAsset then decodes
        // it at the current size.
        m_assetName = generation.imageName.value_or(QString());
        showAsset();
    }
    captionTextView->setText(quoted(generation.prompt));
    // The private note appears only for generated pictures that were not shared.
    privateNoteLabel->setVisible(generation.generationType == GenerationType::generated && !generation.shared);
}

bool GeneratorView::isLoadingShown() const
{
    // True only while an indicator exists, is this view's child, and is visible.
    return activityIndicator && activityIndicator->parentWidget() == this && activityIndicator->isVisible();
}

void GeneratorView::showAsset()
{
    // The picture is a square as wide as the view; before the view has a size, it waits for one.
    if (width() <= 0) {
        // An empty size records that nothing is decoded, so the first resize with a width decodes
        // the picture.
        m_assetDecodedFor = QSize();
        return;
    }
    // For example, a view 400 wide at ratio 2.0 decodes 800×800. The size is remembered so
    // resizeEvent decodes again only when the view needs more pixels.
    const QSize pixels = QSize(width(), width()) * devicePixelRatioF();
    m_assetDecodedFor = pixels;
    photoImageView->setImage(ImageAssets::image(m_assetName, pixels));
}

void GeneratorView::showLoadingState()
{
    m_pictureLoad = ImageLoad();
    m_assetName.clear();
    photoImageView->clear();
    captionTextView->setText(QString());
    // Each load gets a new indicator with a random style. The previous one is deleted later.
    if (activityIndicator)
        activityIndicator->deleteLater();
    activityIndicator = new ActivityIndicatorView(ActivityIndicatorView::randomStyle(), Palette::current().accent, 0, this);
    activityIndicator->resize(40, 40);
    activityIndicator->setAccessibleName(Localization::text("Generating"));
    const QStringList messages = loadingMessages();
    // Picks a random index in [0, size).
    loadingLabel->setText(messages.at(QRandomGenerator::global()->bounded(int(messages.size()))));
    placeLoadingViews();
    activityIndicator->show();
    activityIndicator->raise();
    activityIndicator->startAnimating();
    loadingLabel->show();
    loadingLabel->raise();
    cancelButton->show();
    cancelButton->raise();
}

void GeneratorView::endLoadingState()
{
    // Without an indicator no loading state was ever shown, so there is nothing to end.
    if (!activityIndicator)
        return;
    activityIndicator->stopAnimating();
    activityIndicator->hide();
    loadingLabel->hide();
    // The keys stay in the screen when the button they were on goes.
    const bool hadFocus = cancelButton->hasFocus();
    cancelButton->hide();
    if (hadFocus) {
        if (auto *screen = qobject_cast<GeneratorViewController *>(ViewController::nearest(this)))
            screen->focusPrompt();
    }
}

void GeneratorView::placeLoadingViews()
{
    const QPoint centre = photoImageView->geometry().center();
    if (activityIndicator)
        activityIndicator->move(centre.x() - 20, centre.y() - 15 - 20);
    loadingLabel->setGeometry(centre.x() - 100, centre.y() + 45 - 25, 200, 50);
    fitLoadingLabel();
    const int cancelWidth = std::max(100, cancelButton->sizeHint().width() + 24);
    cancelButton->setGeometry(centre.x() - cancelWidth / 2, centre.y() + 45 + 25 + 8, cancelWidth, 34);
}

void GeneratorView::fitLoadingLabel()
{
    const QString text = loadingLabel->text();
    const int available = loadingLabel->width();
    // The search is skipped when neither the text nor the width has changed since the last fit.
    if (text == m_fittedText && available == m_fittedWidth)
        return;
    m_fittedText = text;
    m_fittedWidth = available;
    // The message shrinks its font in half-point steps until it fits the label's width, or until it is
    // down to 8 points. Text width grows with the size, so the search starts from the proportional
    // estimate instead of the top: every size tried loads a font of its own.
    QFont font = Fonts::system(21, QFont::Bold);
    const qreal largest = font.pointSizeF();
    const auto sizeAt = [largest](int step) { return largest - 0.5 * step; };
    const auto fits = [&font, &text, available](qreal size) {
        font.setPointSizeF(size);
        return QFontMetricsF(font).horizontalAdvance(text) <= available;
    };
    int step = 0;
    const qreal full = QFontMetricsF(font).horizontalAdvance(text);
    // Text that fits at full size, or a font already at 8 points or below, keeps step 0 and the
    // 21-point size.
    if (full > available && largest > 8) {
        // For example, at 21 points: (21 - 8) / 0.5 = 26, and step 26 is 8 points.
        const int last = int(std::ceil((largest - 8) / 0.5)); // the first step at 8 points or below
        const qreal estimate = largest * available / full;
        // For example, text 300 wide in 200 available gives an estimate of 14 points and step (21
        // - 14) / 0.5 = 14. If that step fits, the loop walks to smaller steps (larger fonts)
        // while they still fit. Otherwise it walks to larger steps until one fits or the last step
        // is reached.
        step = std::clamp(int(std::ceil((largest - estimate) / 0.5)), 1, last);
        if (fits(sizeAt(step))) {
            while (step > 1 && fits(sizeAt(step - 1)))
                --step;
        } else {
            while (step < last && !fits(sizeAt(step)))
                ++step;
        }
    }
    font.setPointSizeF(sizeAt(step));
    loadingLabel->setFont(font);
}

int GeneratorView::pictureSide() const
{
    if (m_beside)
        return std::max(0, std::min(height(), width() - kColumnGap - kSideColumnMinimum));
    // Stacked, the side is the view's width, capped by the picture limit.
    return std::min(width(), m_pictureLimit);
}

void GeneratorView::setPictureBeside(bool beside)
{
    if (m_beside == beside)
        return;
    m_beside = beside;
    // Beside, the view places its parts itself; stacked, the column layout does.
    m_layout->setEnabled(!beside);
    m_sideColumn->setVisible(beside);
    // The fixed sizes from sizeStackedPicture are lifted so they do not constrain either
    // arrangement.
    photoImageView->setMinimumSize(0, 0);
    photoImageView->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (beside) {
        placeBeside();
    } else {
        sizeStackedPicture();
        // The layout is activated now, so the picture has its new geometry before the loading
        // views are centred on it.
        m_layout->activate();
        placeLoadingViews();
    }
    updateGeometry();
}

void GeneratorView::setPictureLimit(int points)
{
    if (m_pictureLimit == points)
        return;
    // A negative limit is stored as 0.
    m_pictureLimit = std::max(0, points);
    if (!m_beside)
        sizeStackedPicture();
}

void GeneratorView::sizeStackedPicture()
{
    const int side = pictureSide();
    photoImageView->setFixedHeight(side);
    // Held to a height below the view's width, the picture stays a square in the middle.
    if (side < width()) {
        photoImageView->setFixedWidth(side);
        m_layout->setAlignment(photoImageView, Qt::AlignHCenter);
    } else if (photoImageView->maximumWidth() != QWIDGETSIZE_MAX) {
        photoImageView->setMinimumWidth(0);
        photoImageView->setMaximumWidth(QWIDGETSIZE_MAX);
        m_layout->setAlignment(photoImageView, Qt::Alignment());
    }
}

void GeneratorView::placeBeside()
{
    const int side = pictureSide();
    photoImageView->setGeometry(0, 0, side, side);
    const int left = side + kColumnGap;
    const int columnWidth = std::max(0, width() - left);
    int top = 0;
    captionTextView->setGeometry(left, top, columnWidth, captionTextView->height());
    // The gap under the caption is 12, the same spacing the stacked layout uses.
    top += captionTextView->height() + 12;
    // The actions' row keeps its place while hidden, so the column does not jump when a result comes.
    exportButtonView->setGeometry(left, top, columnWidth, exportButtonView->height());
    top += exportButtonView->height() + 16;
    // The side column takes the height that is left, never less than 0.
    m_sideColumn->setGeometry(left, top, columnWidth, std::max(0, height() - top));
    placeLoadingViews();
}

void GeneratorView::resizeEvent(QResizeEvent *event)
{
    // The picture is square: as high as the view is wide (within its limit), or beside the rest as high
    // as the view.
    if (m_beside)
        placeBeside();
    else
        sizeStackedPicture();
    QWidget::resizeEvent(event);
    // The loading views follow the picture's new geometry.
    placeLoadingViews();
    // A picture of the application's own is decoded again when the view outgrows it.
    const int side = std::max(pictureSide(), m_beside ? 0 : width());
    const QSize pixels = QSize(side, side) * devicePixelRatioF();
    // Decoding happens only when the view grows. Shrinking keeps the larger decode.
    if (!m_assetName.isEmpty() && width() > 0 && m_assetDecodedFor.width() < pixels.width())
        showAsset();
}

void GeneratorView::runAgain()
{
    // Does nothing without a current generation.
    if (!generatorViewModel || !generatorViewModel->currentGeneration.value())
        return;
    const Generation generation = *generatorViewModel->currentGeneration.value();
    Analytics::track(AnalyticsEvents::runAgainGenerationPressed,
                     {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(generation.pattern)},
                      {QString(AnalyticsKeys::prompt), generation.prompt}});
    generatorViewModel->generatorMode = GeneratorMode::generation;
    // The prompt is put back through the nearest generator screen; without one, only the mode
    // changes.
    if (auto *screen = qobject_cast<GeneratorViewController *>(ViewController::nearest(this)))
        screen->prefillPrompt(generation.prompt);
}

void GeneratorView::improveImage()
{
    // Improve needs a picture that has a URL.
    if (!generatorViewModel || !generatorViewModel->currentGeneration.value()
        || !generatorViewModel->currentGeneration.value()->imageUrl)
        return;
    const Generation generation = *generatorViewModel->currentGeneration.value();
    Analytics::track(AnalyticsEvents::improveGenerationPressed,
                     {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(generation.pattern)},
                      {QString(AnalyticsKeys::prompt), generation.prompt}});
    generatorViewModel->generatorMode = GeneratorMode::improve;
    if (auto *screen = qobject_cast<GeneratorViewController *>(ViewController::nearest(this)))
        screen->showImprovePlaceholder();
}

PictureActions::Origin GeneratorView::origin() const
{
    PictureActions::Origin origin;
    // Without a generation, the origin keeps its default, empty fields.
    if (generatorViewModel && generatorViewModel->currentGeneration.value()) {
        const Generation &generation = *generatorViewModel->currentGeneration.value();
        origin.prompt = generation.prompt;
        origin.style = generation.pattern.name;
        origin.model = generation.model.value_or(QString());
        origin.source = generation.imageUrl.value_or(QUrl());
        origin.shape = PictureShapes::name(generation.shape);
    }
    return origin;
}

void GeneratorView::saveImage()
{
    // While the view shows no picture, as during a load, there is nothing to save.
    if (!photoImageView->hasImage())
        return;
    Analytics::track(AnalyticsEvents::saveGenerationPressed);
    const QImage shown = photoImageView->image();
    // The callback holds the shown image and a QPointer to the menu, so the menu learns the saved
    // path only if it still exists.
    PictureActions::save(shown, origin(), ViewController::nearest(this),
                         [menu = QPointer<PictureMenu>(pictureMenu), shown](const QString &path) {
                             if (menu)
                                 menu->pictureSaved(shown, path);
                         });
}

void GeneratorView::cancelGeneration()
{
    // Cancelling is handed to the nearest generator screen; without one, nothing happens.
    if (auto *screen = qobject_cast<GeneratorViewController *>(ViewController::nearest(this)))
        screen->cancelGeneration();
}

void GeneratorView::shareImage()
{
    if (!photoImageView->hasImage())
        return;
    Analytics::track(AnalyticsEvents::shareGenerationPressed);
    // Sharing sends the shown image with the share text.
    PictureActions::shareApp(photoImageView->image(), {Localization::text(kShareText)}, ViewController::nearest(this));
}
