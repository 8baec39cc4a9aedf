#include "ui/generator/GeneratorView.h"

#include "config/Analytics.h"
#include "engine/GeneratorViewModel.h"
#include "engine/StyleCatalogue.h"
#include "platform/Dispatch.h"
#include "platform/Localization.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "ui/common/CaptionView.h"
#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"
#include "ui/common/PictureActions.h"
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

const QColor kAccent(0x3B, 0x82, 0xF6);

QString quoted(const QString &prompt)
{
    return QLatin1Char('"') + prompt + QLatin1Char('"');
}

} // namespace

const QStringList &GeneratorView::loadingMessages()
{
    static const QStringList messages = {
        QStringLiteral("Generating your art now..."), QStringLiteral("Generating..."),
        QStringLiteral("Working our magic..."),       QStringLiteral("Crafting your masterpiece..."),
        QStringLiteral("Firing up our generator..."), QStringLiteral("Making your creation..."),
    };
    return messages;
}

GeneratorView::GeneratorView(QWidget *parent)
    : QWidget(parent)
    , photoImageView(new ImageView(this))
    , captionTextView(new CaptionView(this))
    , regeneratorButton(new RoundedButton(Localization::text("Run again"), Qt::black, Qt::white, this))
    , improveButton(new RoundedButton(Localization::text("Improve"), Qt::white, QColor(0x5D, 0x5F, 0xEF), this))
    , saveButton(new RoundedButton(Localization::text("Save ↓"), Qt::white, Qt::black, this))
    , shareButton(new RoundedButton(Localization::text("Share ⌘"), Qt::white, kAccent, this))
    , exportButtonView(new QWidget(this))
    , loadingLabel(new QLabel(this))
    , m_layout(new QVBoxLayout(this))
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
    loadingLabel->setStyleSheet(QStringLiteral("color: black;"));
    loadingLabel->setFont(Fonts::system(21, QFont::Bold));
    loadingLabel->hide();

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(photoImageView);
    privateNoteLabel = new QLabel(Localization::text(kPrivateNote), this);
    privateNoteLabel->setTextFormat(Qt::PlainText);
    privateNoteLabel->setAlignment(Qt::AlignCenter);
    privateNoteLabel->setStyleSheet(QStringLiteral("color: #6B7280;"));
    privateNoteLabel->setFont(Fonts::system(13));
    privateNoteLabel->hide();
    m_layout->addWidget(privateNoteLabel);
    m_layout->addSpacing(10);
    m_layout->addWidget(captionTextView);
    captionTextView->setFixedHeight(45);
    m_layout->addSpacing(12);
    m_layout->addWidget(exportButtonView);
    exportButtonView->setFixedHeight(38);
    m_layout->addSpacing(8);
    // Samples and the idle screen show no actions; hidden, the row takes no room, as in a stack.
    exportButtonView->hide();
}

GeneratorView::~GeneratorView() = default;

void GeneratorView::paintEvent(QPaintEvent *)
{
    // The result buttons' shadows fall below their row, into the space under it.
    QPainter painter(this);
    RoundedButton::paintShadows(painter, this);
}

void GeneratorView::bind()
{
    if (!generatorViewModel)
        return;
    // The coordinator's current picture replaces the initial one at once: no need to decode that one.
    m_assetName.clear();
    QPointer<GeneratorView> self(this);
    cancellable = generatorViewModel->currentGeneration.subscribe(this, [self](const std::optional<Generation> &value) {
        if (!self || !value)
            return;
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
    m_pictureLoad = ImageLoad();
    if (generation.generationType == GenerationType::generated) {
        photoImageView->clear();
        if (generation.imageUrl) {
            QPointer<ImageView> view(photoImageView);
            m_pictureLoad = ImageDownloader::shared().load(*generation.imageUrl, ImageDownloader::Priority::High, this,
                                                           [view](std::optional<QImage> image) {
                                                               // A picture that does not load stays empty.
                                                               if (view && image)
                                                                   view->setImage(*image);
                                                           });
        }
        m_assetName.clear();
    } else {
        m_assetName = generation.imageName.value_or(QString());
        showAsset();
    }
    captionTextView->setText(quoted(generation.prompt));
    privateNoteLabel->setVisible(generation.generationType == GenerationType::generated && !generation.shared);
}

bool GeneratorView::isLoadingShown() const
{
    return activityIndicator && activityIndicator->parentWidget() == this && activityIndicator->isVisible();
}

void GeneratorView::showAsset()
{
    // The picture is a square as wide as the view; before the view has a size, it waits for one.
    if (width() <= 0) {
        m_assetDecodedFor = QSize();
        return;
    }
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
    if (activityIndicator)
        activityIndicator->deleteLater();
    activityIndicator = new ActivityIndicatorView(ActivityIndicatorView::randomStyle(), kAccent, 0, this);
    activityIndicator->resize(40, 40);
    activityIndicator->setAccessibleName(Localization::text("Generating"));
    const QStringList &messages = loadingMessages();
    loadingLabel->setText(messages.at(QRandomGenerator::global()->bounded(int(messages.size()))));
    placeLoadingViews();
    activityIndicator->show();
    activityIndicator->raise();
    activityIndicator->startAnimating();
    loadingLabel->show();
    loadingLabel->raise();
}

void GeneratorView::endLoadingState()
{
    if (!activityIndicator)
        return;
    activityIndicator->stopAnimating();
    activityIndicator->hide();
    loadingLabel->hide();
}

void GeneratorView::placeLoadingViews()
{
    const QPoint centre = photoImageView->geometry().center();
    if (activityIndicator)
        activityIndicator->move(centre.x() - 20, centre.y() - 15 - 20);
    loadingLabel->setGeometry(centre.x() - 100, centre.y() + 45 - 25, 200, 50);
    fitLoadingLabel();
}

void GeneratorView::fitLoadingLabel()
{
    const QString text = loadingLabel->text();
    const int available = loadingLabel->width();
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
    if (full > available && largest > 8) {
        const int last = int(std::ceil((largest - 8) / 0.5)); // the first step at 8 points or below
        const qreal estimate = largest * available / full;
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

void GeneratorView::resizeEvent(QResizeEvent *event)
{
    // The picture is square: as high as the view is wide.
    photoImageView->setFixedHeight(width());
    QWidget::resizeEvent(event);
    placeLoadingViews();
    // A picture of the application's own is decoded again when the view outgrows it.
    const QSize pixels = QSize(width(), width()) * devicePixelRatioF();
    if (!m_assetName.isEmpty() && width() > 0 && m_assetDecodedFor.width() < pixels.width())
        showAsset();
}

void GeneratorView::runAgain()
{
    if (!generatorViewModel || !generatorViewModel->currentGeneration.value())
        return;
    const Generation generation = *generatorViewModel->currentGeneration.value();
    Analytics::track(AnalyticsEvents::runAgainGenerationPressed,
                     {{QString(AnalyticsKeys::pattern), StyleCatalogue::kindName(generation.pattern)},
                      {QString(AnalyticsKeys::prompt), generation.prompt}});
    generatorViewModel->generatorMode = GeneratorMode::generation;
    if (auto *screen = qobject_cast<GeneratorViewController *>(ViewController::nearest(this)))
        screen->prefillPrompt(generation.prompt);
}

void GeneratorView::improveImage()
{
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

void GeneratorView::saveImage()
{
    if (!photoImageView->hasImage())
        return;
    Analytics::track(AnalyticsEvents::saveGenerationPressed);
    PictureActions::Origin origin;
    if (generatorViewModel && generatorViewModel->currentGeneration.value()) {
        const Generation &generation = *generatorViewModel->currentGeneration.value();
        origin.prompt = generation.prompt;
        origin.style = generation.pattern.name;
        origin.model = generation.model.value_or(QString());
        origin.source = generation.imageUrl.value_or(QUrl());
        origin.shape = PictureShapes::name(generation.shape);
    }
    PictureActions::save(photoImageView->image(), origin, ViewController::nearest(this));
}

void GeneratorView::shareImage()
{
    if (!photoImageView->hasImage())
        return;
    Analytics::track(AnalyticsEvents::shareGenerationPressed);
    PictureActions::shareApp(photoImageView->image(), {QString::fromUtf8(kShareText)}, ViewController::nearest(this));
}
