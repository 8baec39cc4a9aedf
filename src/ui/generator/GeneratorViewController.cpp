/*
 * Builds and runs the generator screen: a scrolling page with a header, the picture block, a
 * carousel of styles, sample prompt tags and picture choices, and an input bar that sends prompts.
 * viewDidLoad must come first, because it builds the layout, makes the screen the carousel's data
 * source, creates the input bar and subscribes to the coordinator's current generation and status.
 * Those two callbacks are deferred to the screen's queue and carry whether a restore published the
 * value. Sends go through a GenerateAction, and status changes then enable sending, reset the bar
 * or raise alerts. On desktops arrangeForDesktop moves the style controls between the page and the
 * picture block's side column as the viewport resizes.
 */
#include "ui/generator/GeneratorViewController.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "engagement/ReviewManager.h"
#include "engine/SampleGenerator.h"
#include "engine/StyleCatalogue.h"
#include "platform/Dispatch.h"
#include "platform/Haptics.h"
#include "platform/Localization.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/InputBar.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/PresentationLayer.h"
#include "platform/widgets/StaticTextLabel.h"
#include "platform/widgets/TagListView.h"
#include "platform/widgets/TagView.h"
#include "ui/common/CaptionView.h"
#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"
#include "ui/common/RoundedButton.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/PictureChoicesBar.h"
#include "ui/generator/HapticCarousel.h"
#include "ui/generator/PatternSelectorCell.h"
#include "ui/generator/ScaledCenterCarouselPaginator.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QShortcut>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The placeholders a reset picks from; the English text is the lookup key.
const char *const kResetPlaceholders[] = {
    QT_TRANSLATE_NOOP("Pixovera", "Create your own art"),
    QT_TRANSLATE_NOOP("Pixovera", "Enter your own prompt"),
    QT_TRANSLATE_NOOP("Pixovera", "Describe a scene to generate"),
    QT_TRANSLATE_NOOP("Pixovera", "Write a new prompt"),
};

// showContentAlert picks one of these with bounded(2), so that call depends on there being exactly
// two entries.
const char *const kContentMessages[] = {
    QT_TRANSLATE_NOOP("Pixovera", "Your AI generation contained content that may not be suitable for all audiences. "
                                  "Please try again."),
    QT_TRANSLATE_NOOP("Pixovera", "Please keep in mind your AI generations are viewable on the global feed. Your "
                                  "submitted AI content may not be suitable for all audiences."),
};

} // namespace

// Each call translates the four keys again; resetInputBar then picks one of them at random.
QStringList GeneratorViewController::resetPlaceholders()
{
    QStringList texts;
    for (const char *text : kResetPlaceholders)
        texts.append(Localization::text(text));
    return texts;
}

// selectedSample starts as the first sample prompt, which buildLayout highlights; first() needs a
// non-empty sample list. m_action is handed the coordinator that was built just above it.
GeneratorViewController::GeneratorViewController(GeneratorViewModel::Services services, QWidget *parent)
    : ViewController(parent)
    , generatorViewModel(std::move(services))
    , selectedSample(SampleGenerator::samplePrompts().first())
    , m_action(std::make_unique<GenerateAction>(generatorViewModel, m_tracker))
{
    setAccessibleName(Localization::text("Generator"));
}

GeneratorViewController::~GeneratorViewController()
{
    // The subscriptions go before the coordinator they observe.
    cancellable.cancel();
    statusCancellable.cancel();
}

void GeneratorViewController::viewDidLoad()
{
    // Starting the prefetch before buildLayout lets the decode overlap with building the widgets.
    prefetchPictures();
    buildLayout();

    // The initial index is set before the data source, so the carousel's first layout centres the
    // selected style.
    hapticCarousel->setInitialIndex(selectedIndex);
    hapticCarousel->setDataSource(this);
    paginator = new ScaledCenterCarouselPaginator(hapticCarousel, this, this);
    // Only the tag's text is used; the index the signal carries is ignored.
    connect(promptTagList, &TagListView::tagPressed, this, [this](const QString &text, int) { tagPressed(text); });

    promptInputBar = new InputBar(this);
    // kFirstPlaceholder stays until the first reset; later resets use one of the random
    // placeholders.
    promptInputBar->setPlaceholder(Localization::text(kFirstPlaceholder));
    promptInputBar->setSendTitle(Localization::text("Generate"));
    promptInputBar->setMaximumLength(kMaximumPromptLength);
    connect(promptInputBar, &InputBar::sendPressed, this, &GeneratorViewController::generate);
    // A swipe throws the draft away: it ends editing, clears the text and shows a fresh random
    // placeholder.
    connect(promptInputBar, &InputBar::swiped, this, [this] {
        promptInputBar->endEditing();
        resetInputBar();
    });
    setTabOrder(promptTagList, promptInputBar);
    // The page ends above the input bar, however many lines it grows to.
    promptInputBar->installEventFilter(this);

    // The screen's keys work wherever the keys are in the window (the tab bar, the page, nothing),
    // while this tab shows (a hidden screen's shortcuts never match) and nothing is presented over it.
    auto *save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WindowShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // The export buttons are visible only when a finished result is on screen, so Ctrl+S with
        // nothing to save does nothing.
        if (!PresentationLayer::isCovered(this) && generatorView->exportButtonView->isVisible())
            generatorView->saveImage();
    });
    auto *send = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    send->setContext(Qt::WindowShortcut);
    connect(send, &QShortcut::activated, this, [this] {
        // The check matches the button itself: onStatus disables sending while loading, so
        // Ctrl+Return cannot start a second request.
        if (!PresentationLayer::isCovered(this) && promptInputBar->isSendEnabled())
            promptInputBar->sendButton()->click();
    });

    // The guarded pointer covers both the subscription closures and the queued work, because the
    // screen can be destroyed before a deferred block runs.
    QPointer<GeneratorViewController> self(this);
    // Whether a value was put back by a cancel is known only as it is published.
    cancellable = generatorViewModel.currentGeneration.subscribe(this, [self](const std::optional<Generation> &value) {
        // The restore flag is read at publish time, before deferring, since the restore may be
        // over by the time the queued block runs.
        const bool restored = self && self->generatorViewModel.isRestoring();
        Dispatch::onQueue(self, [self, value, restored] {
            if (self)
                self->onGeneration(value, restored);
        });
    });
    // Same pattern as above: the status and its restore flag are captured together and handled
    // later on the screen's queue.
    statusCancellable = generatorViewModel.generatorStatus.subscribe(this, [self](const GeneratorStatus &status) {
        const bool restored = self && self->generatorViewModel.isRestoring();
        Dispatch::onQueue(self, [self, status, restored] {
            if (self)
                self->onStatus(status, restored);
        });
    });
    // The picture block reads the same coordinator the screen owns; bind() subscribes only after
    // the pointer is set.
    generatorView->generatorViewModel = &generatorViewModel;
    generatorView->bind();

    // An optional hook, called last so that everything built above already exists when it runs.
    if (loadHook)
        loadHook();
}

void GeneratorViewController::prefetchPictures()
{
    // The picture of the first frame, decoded on the thread pool while the screen is built, as wide
    // as the page inside its margins.
    const std::optional<Generation> &shown = generatorViewModel.currentGeneration.value();
    // A generation without an image name has nothing to decode, so no prefetch is made.
    if (shown && shown->imageName) {
        // For example, on a phone with a window 390 wide, the side is 390 − 2×15 = 360, which at a
        // pixel ratio of 3 prefetches a 1080×1080 decode.
        const int side = DeviceClass::windowSize().width - 2 * contentInset(DeviceClass::isTablet());
        ImageAssets::prefetch(*shown->imageName, QSize(side, side) * devicePixelRatioF());
    }
}

// The same inset is used for the page margins in buildLayout and for the prefetch size, so the
// prefetched picture matches the width it is shown at.
int GeneratorViewController::contentInset(bool tablet)
{
    return tablet ? 70 : 15;
}

void GeneratorViewController::buildLayout()
{
    const bool tablet = DeviceClass::isTablet();
    auto *root = new QVBoxLayout(this);
    // The 50-point bottom margin keeps the page clear of the input bar; eventFilter raises it
    // whenever the bar grows taller.
    root->setContentsMargins(0, 0, 0, 50);
    root->setSpacing(0);

    layoutScrollView = new QScrollArea(this);
    layoutScrollView->setFrameShape(QFrame::NoFrame);
    layoutScrollView->setWidgetResizable(true);
    // Both scroll bars stay hidden; scrolling comes from the wheel and from the touch gesture
    // grabbed below.
    layoutScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layoutScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layoutScrollView->setFocusPolicy(Qt::NoFocus);
    layoutScrollView->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(layoutScrollView->viewport(), QScroller::TouchGesture);
    root->addWidget(layoutScrollView);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    const int inset = contentInset(tablet);
    // The top margin is 20 on tablets and 10 elsewhere, with the side insets from contentInset.
    layout->setContentsMargins(inset, tablet ? 20 : 10, inset, 10);
    layout->setSpacing(0);

    auto *topHeader = new QHBoxLayout;
    topHeader->setContentsMargins(0, 0, 0, 0);
    topHeader->setSpacing(8);
    pixoveraTitleLabel = new StaticTextLabel(QString::fromUtf8(kTitle), content);
    pixoveraTitleLabel->setFont(Fonts::named(QStringLiteral("SignPainter"), tablet ? 36 : 28));
    pixoveraTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pixoveraTitleLabel->setFixedWidth(160);
    pixoveraTitleLabel->setAccessibleName(QStringLiteral("Pixovera"));
    headerButton = new RoundedButton(Localization::text("Feedback"), {}, {}, content);
    headerButton->setTitleFont(Fonts::system(14, QFont::Bold));
    headerButton->setCornerRadius(12);
    // The closure runs again whenever the colour scheme changes, so the title colour and the
    // button colours follow the current palette.
    Palette::bind(headerButton, [this] {
        const Palette::Colors &colours = Palette::current();
        pixoveraTitleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(colours.label)));
        headerButton->setColors(colours.primaryButtonTitle, colours.primaryButton);
        headerButton->setBorder(colours.primaryButton, 2);
    });
    headerButton->setMinimumWidth(50);
    headerButton->setFixedHeight(tablet ? 30 : 34);
    // The button is sized to its title plus 16 points of padding.
    headerButton->setMinimumWidth(headerButton->sizeHint().width() + 16);
    headerButton->setToolTip(Localization::text("Tell us how you like Pixovera"));
    // The false argument is passed on to the review panel as given.
    connect(headerButton, &RoundedButton::clicked, this, [] { ReviewManager::shared().presentPanel(false); });
    topHeader->addWidget(pixoveraTitleLabel);
    topHeader->addStretch(1);
    topHeader->addWidget(headerButton);
    auto *headerHolder = new QWidget(content);
    headerHolder->setLayout(topHeader);
    // The holder's height equals the button's fixed height, so the header row is exactly one
    // button tall.
    headerHolder->setFixedHeight(tablet ? 30 : 34);
    layout->addWidget(headerHolder);
    layout->addSpacing(tablet ? 24 : 12);

    generatorView = new GeneratorView(content);
    layout->addWidget(generatorView);
    layout->addSpacing(12);

    // The centred cell is 1.3 times the normal size: on a phone, 50×66 grows to 65×85.8.
    const QSizeF normal = tablet ? QSizeF(60, 75) : QSizeF(50, 66);
    hapticCarousel = new HapticCarousel(normal * 1.3, normal, content);
    hapticCarousel->setDecelerationRate(HapticCarousel::DecelerationRate::fast);
    hapticCarousel->setFixedHeight(tablet ? 120 : 90);
    hapticCarousel->setAccessibleName(Localization::text("Styles"));
    layout->addWidget(hapticCarousel);
    layout->addSpacing(10);

    promptTagList = new TagListView(content);
    Palette::bind(promptTagList, [this] {
        // The highlighted tag keeps the accent; the others take the scheme's tag colour.
        const Palette::Colors &colours = Palette::current();
        // Setting the list's background repaints every tag, so the highlighted ones are gathered
        // first and given the accent again afterwards.
        QList<TagView *> highlighted;
        for (TagView *tag : promptTagList->tagViews()) {
            if (tag->tagBackgroundColor() == colours.accent)
                highlighted.append(tag);
        }
        promptTagList->setTextColor(colours.primaryButtonTitle);
        promptTagList->setTagBackgroundColor(colours.primaryButton);
        for (TagView *tag : std::as_const(highlighted))
            tag->setTagBackgroundColor(colours.accent);
    });
    promptTagList->setFont(Fonts::system(tablet ? 15 : 12, QFont::Bold));
    promptTagList->setAlignment(TagListView::Alignment::center);
    promptTagList->setPaddingX(6);
    promptTagList->setPaddingY(8);
    promptTagList->setMarginY(tablet ? 10 : 5);
    promptTagList->setMarginX(tablet ? 8 : 4);
    promptTagList->setCornerRadius(5);
    promptTagList->addTags(SampleGenerator::samplePrompts());
    promptTagList->setAccessibleName(Localization::text("Sample prompts"));
    layout->addWidget(promptTagList);
    layout->addSpacing(12);
    // Under the styles and their samples, so that the page above keeps its place.
    pictureChoicesBar = new PictureChoicesBar(content);
    layout->addWidget(pictureChoicesBar);
    layout->addSpacing(60);
    layout->addStretch(1);
    // Marks the initial sample, which the constructor set to the first sample prompt.
    highlightTag(selectedSample);

    layoutScrollView->setWidget(content);
    m_pageLayout = layout;
    m_headerHolder = headerHolder;
    // Only spacings with a positive height are recorded (12, 10, 12 and 60). The final stretch has
    // a zero hint, so it is skipped and keeps stretching in both arrangements.
    if (DeviceClass::isDesktop()) {
        // The spacings under the picture give way when the controls sit beside it.
        for (int i = layout->indexOf(generatorView) + 1; i < layout->count(); ++i) {
            QSpacerItem *spacer = layout->itemAt(i)->spacerItem();
            if (spacer && spacer->sizeHint().height() > 0)
                m_belowPictureSpacings.append({spacer, spacer->sizeHint().height()});
        }
        // Each viewport resize triggers arrangeForDesktop through eventFilter.
        layoutScrollView->viewport()->installEventFilter(this);
    }
    // Scrolling the page closes the keyboard.
    connect(layoutScrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (promptInputBar)
            promptInputBar->endEditing();
    });
}

void GeneratorViewController::arrangeForDesktop()
{
    // This returns early until the input bar exists, because buildLayout runs before it is
    // created. m_arranging prevents re-entry when resizing here causes another viewport resize.
    if (!m_pageLayout || !promptInputBar || m_arranging)
        return;
    m_arranging = true;
    const QMargins margins = m_pageLayout->contentsMargins();
    const QSize viewport = layoutScrollView->viewport()->size();
    // The 12 is the spacing under the header. For example, a viewport 800 high with margins of 10
    // and a 34-point header gives 800 − 10 − 10 − 34 − 12 = 734.
    const int pageHeight = viewport.height() - margins.top() - margins.bottom() - m_headerHolder->height() - 12;
    const int pageWidth = viewport.width() - margins.left() - margins.right();
    // The choice depends on the whole screen's width, while the measurements above use the
    // viewport's.
    const bool beside = width() >= kTwoColumnsFrom;
    if (beside != generatorView->isPictureBeside()) {
        if (beside) {
            // An existing side-column layout is reused; it is only created the first time the
            // controls move beside the picture.
            auto *column = qobject_cast<QVBoxLayout *>(generatorView->sideColumn()->layout());
            if (!column) {
                column = new QVBoxLayout(generatorView->sideColumn());
                column->setContentsMargins(0, 0, 0, 0);
                column->setSpacing(0);
            }
            column->addWidget(hapticCarousel);
            column->addSpacing(10);
            column->addWidget(promptTagList);
            column->addSpacing(12);
            column->addWidget(pictureChoicesBar);
            column->addStretch(1);
        } else {
            // Back under the picture, where the page had them.
            const int at = m_pageLayout->indexOf(generatorView) + 2;
            m_pageLayout->insertWidget(at, hapticCarousel);
            m_pageLayout->insertWidget(at + 2, promptTagList);
            m_pageLayout->insertWidget(m_pageLayout->indexOf(promptTagList) + 2, pictureChoicesBar);
            QLayout *column = generatorView->sideColumn()->layout();
            // Emptying the column deletes only its layout items, so the next switch to beside
            // fills it again from scratch.
            while (QLayoutItem *item = column->takeAt(0))
                delete item;
        }
        // When beside, the spacings collapse to zero; when stacked, each one gets back the height
        // recorded in buildLayout.
        for (const auto &[spacer, height] : std::as_const(m_belowPictureSpacings))
            spacer->changeSize(0, beside ? 0 : height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_pageLayout->invalidate();
        generatorView->setPictureBeside(beside);
    }
    if (beside) {
        // When beside, the picture block is exactly as tall as the page, so its square picture
        // fills the left side.
        generatorView->setFixedHeight(std::max(0, pageHeight));
        // For example, with pageHeight 734 and pageWidth 1000, 1000 − 24 − 340 = 636 is smaller,
        // so the side is 636; with a left margin of 15 the bar starts 675 in, under the right
        // column.
        const int side = std::max(0, std::min(pageHeight, pageWidth - GeneratorView::kColumnGap - GeneratorView::kSideColumnMinimum));
        promptInputBar->setLeftInset(margins.left() + side + GeneratorView::kColumnGap);
    } else {
        // The fixed height from the beside arrangement is lifted when stacking.
        generatorView->setMinimumHeight(0);
        generatorView->setMaximumHeight(QWIDGETSIZE_MAX);
        // The picture, its caption and its actions fit the page together; the styles may scroll.
        const int underPicture = 10 + generatorView->captionTextView->height() + 12 + generatorView->exportButtonView->height() + 8;
        generatorView->setPictureLimit(pageHeight - underPicture);
        promptInputBar->setLeftInset(0);
    }
    m_arranging = false;
}

bool GeneratorViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is watched only on desktops, where buildLayout installs this filter.
    if (event->type() == QEvent::Resize && layoutScrollView && watched == layoutScrollView->viewport())
        arrangeForDesktop();
    // layout() is the root layout from buildLayout; its bottom margin becomes the bar's height,
    // but never less than 50.
    if (watched == promptInputBar && event->type() == QEvent::Resize && layout())
        layout()->setContentsMargins(0, 0, 0, qMax(50, promptInputBar->height()));
    return ViewController::eventFilter(watched, event);
}

void GeneratorViewController::viewDidAppear()
{
    // The settings panel may have changed the sharing choice meanwhile.
    if (pictureChoicesBar)
        pictureChoicesBar->refresh();
    // On a desktop the keyboard is always there: the prompt field takes it when the screen first shows.
    if (!m_appearedBefore) {
        m_appearedBefore = true;
        // Focus is taken only on the first appearance, so later returns to the tab leave the focus
        // where the user left it.
        promptInputBar->focusTextView();
    }
    if (appearanceHook)
        appearanceHook();
}

void GeneratorViewController::viewWillDisappear()
{
    if (promptInputBar)
        promptInputBar->endEditing();
}

int GeneratorViewController::numberOfItems(HapticCarousel *) const
{
    // The carousel has one item per style in the catalogue.
    return StyleCatalogue::kCount;
}

PatternSelectorCell *GeneratorViewController::cellForItem(HapticCarousel *carousel, int item)
{
    // A reused cell is given the pattern for its new item.
    PatternSelectorCell *cell = carousel->dequeueReusableCell(item);
    cell->setPattern(StyleCatalogue::patternAt(item));
    return cell;
}

void GeneratorViewController::prefetchItems(HapticCarousel *carousel, const QList<int> &items)
{
    // The thumbnails of the cells about to show, decoded together on the thread pool.
    const QSize pixels = PatternSelectorCell::imagePixels(carousel->devicePixelRatioF());
    for (int item : items)
        ImageAssets::prefetch(StyleCatalogue::patternAt(item).resourceName(), pixels);
}

void GeneratorViewController::resetInputBar()
{
    promptInputBar->stopSpinner();
    promptInputBar->setText(QString());
    const QStringList placeholders = resetPlaceholders();
    // bounded(4) picks an index from 0 to 3, one of the reset placeholders.
    promptInputBar->setPlaceholder(placeholders.at(QRandomGenerator::global()->bounded(int(placeholders.size()))));
}

void GeneratorViewController::onStatus(GeneratorStatus status, bool restored)
{
    // A value put back by a restore only updates the send button and spinner, with no alerts and
    // no reset, so a restore neither clears typed text nor repeats an alert.
    if (restored) {
        const bool loading = status == GeneratorStatus::loading;
        promptInputBar->setSendEnabled(!loading);
        if (!loading)
            promptInputBar->stopSpinner();
        return;
    }
    switch (status) {
    case GeneratorStatus::loading:
        promptInputBar->setSendEnabled(false);
        break;
    case GeneratorStatus::success:
        promptInputBar->setSendEnabled(true);
        resetInputBar();
        break;
    case GeneratorStatus::failed:
        promptInputBar->setSendEnabled(true);
        promptInputBar->stopSpinner();
        showFailureAlert();
        break;
    case GeneratorStatus::canceled:
        promptInputBar->setSendEnabled(true);
        // The first placeholder stays only on the very first launch.
        if (Preferences::standard().integer(PreferenceKeys::appOpenCount) >= 2)
            resetInputBar();
        break;
    // A content warning leaves the send button as it is, and resets the bar before the alert
    // opens.
    case GeneratorStatus::contentWarning:
        resetInputBar();
        showContentAlert();
        break;
    }
}

void GeneratorViewController::onGeneration(const std::optional<Generation> &generation, bool restored)
{
    // Only a freshly generated result counts: samples, restores and empty values neither clear the
    // prompt nor count towards a review.
    if (restored || !generation || generation->generationType != GenerationType::generated)
        return;
    resetInputBar();
    ReviewManager::shared().requestReviewAfterGeneration();
}

void GeneratorViewController::generate(const QString &text)
{
    const Pattern pattern = StyleCatalogue::patternAt(selectedIndex);
    // The typed text and the bar's current text are both handed to the action, together with the
    // screen's part of a send; a capped or flagged outcome raises the matching alert.
    const GenerateAction::Outcome outcome = m_action->send(pattern, text, promptInputBar->text(), [this] {
        // Every tag loses its highlight, because the picture will no longer be a sample.
        for (TagView *tag : promptTagList->tagViews())
            tag->setTagBackgroundColor(Palette::current().primaryButton);
        // On the phone editing ends and the keyboard closes; a desktop's keyboard stays, so the prompt
        // keeps (or takes back) the keys and typing goes on while and after the picture is made.
        promptInputBar->focusTextView();
        promptInputBar->startSpinner();
        QScrollBar *bar = layoutScrollView->verticalScrollBar();
        // The page scrolls back to the top over 300 ms only when it is not there already.
        if (bar->value() != 0)
            QScroller::scroller(layoutScrollView->viewport())->scrollTo(QPointF(0, 0), 300);
    });
    if (outcome == GenerateAction::Outcome::capped)
        showHighTrafficWarning();
    else if (outcome == GenerateAction::Outcome::flagged)
        showContentAlert();
}

void GeneratorViewController::cancelGeneration()
{
    // Only a request the screen shows as running: a finished one's storing is not the user's to stop.
    if (generatorViewModel.generatorStatus.value() != GeneratorStatus::loading)
        return;
    m_action->cancel();
    // The keys go back to the prompt, so typing can go on after a cancel.
    focusPrompt();
}

void GeneratorViewController::focusPrompt()
{
    if (promptInputBar)
        promptInputBar->focusTextView();
}

void GeneratorViewController::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels only with no modifiers, while a request is loading and nothing is presented
    // over the screen; any other key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && generatorViewModel.generatorStatus.value() == GeneratorStatus::loading && !PresentationLayer::isCovered(this)) {
        cancelGeneration();
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

void GeneratorViewController::paginatorDidSelectItem(HapticCarousel *, int index)
{
    selectedIndex = index;
    // A light haptic marks each style change, even when the picture does not change.
    Haptics::impact(Haptics::Impact::light);
    const Pattern pattern = StyleCatalogue::patternAt(selectedIndex);
    const auto &current = generatorViewModel.currentGeneration.value();
    // A real result stays on screen while the user browses styles.
    if (!current || current->generationType == GenerationType::generated)
        return;
    // Only style 0 shows the chosen sample; any other style shows the first sample and resets the
    // choice. For example, tag X at style 0 shows X; moving to style 3 shows the first sample, and
    // going back to style 0 also shows the first.
    const QString first = SampleGenerator::samplePrompts().first();
    if (selectedIndex != 0)
        selectedSample = first;
    const QString chosen = selectedIndex == 0 ? selectedSample : first;
    generatorViewModel.currentGeneration.set(SampleGenerator::sampleGeneration(chosen, pattern));
    highlightTag(selectedIndex == 0 ? selectedSample : first);
}

void GeneratorViewController::tagPressed(const QString &text)
{
    // Unlike a style change, a tag press replaces whatever is shown, even a generated result.
    selectedSample = text;
    for (TagView *tag : promptTagList->tagViews())
        tag->setTagBackgroundColor(tag->text() == text ? Palette::current().accent : Palette::current().primaryButton);
    const Pattern pattern = StyleCatalogue::patternAt(selectedIndex);
    // Away from style 0 the shown text is the first sample, even though the pressed tag is still
    // the one highlighted.
    const QString shown = selectedIndex == 0 ? text : SampleGenerator::samplePrompts().first();
    generatorViewModel.currentGeneration.set(SampleGenerator::sampleGeneration(shown, pattern));
}

void GeneratorViewController::highlightTag(const QString &text)
{
    // All tags are cleared first, then only the first tag with matching text gets the accent, so
    // duplicate texts highlight just one tag.
    const QList<TagView *> tags = promptTagList->tagViews();
    for (TagView *tag : tags)
        tag->setTagBackgroundColor(Palette::current().primaryButton);
    for (TagView *tag : tags) {
        if (tag->text() == text) {
            tag->setTagBackgroundColor(Palette::current().accent);
            break;
        }
    }
}

void GeneratorViewController::prefillPrompt(const QString &prompt)
{
    // The mode is switched before the view loads, and loadViewIfNeeded makes sure the input bar
    // exists before it is written to.
    generatorViewModel.generatorMode = GeneratorMode::generation;
    loadViewIfNeeded();
    promptInputBar->setText(prompt);
    promptInputBar->focusTextView();
}

void GeneratorViewController::reusePrompt(const QString &prompt, int style)
{
    prefillPrompt(prompt);
    // A style that is out of range, or the one already selected, leaves only the prompt filled in.
    if (style < 0 || style >= StyleCatalogue::kCount || style == selectedIndex)
        return;
    if (!hapticCarousel->didFirstLoad()) {
        // Never laid out: its first layout centres the style.
        hapticCarousel->setInitialIndex(style);
    } else {
        // At once, not scrolled: the strip may be on its way onto the screen.
        hapticCarousel->setContentOffset(QPointF(hapticCarousel->carouselLayout().normalCell().width() * style, 0), false);
    }
    if (selectedIndex != style)
        paginatorDidSelectItem(hapticCarousel, style);
}

void GeneratorViewController::showImprovePlaceholder()
{
    // Only the placeholder changes; any text already typed stays.
    promptInputBar->setPlaceholder(Localization::text("Improve your generation"));
    promptInputBar->focusTextView();
}

QWidget *GeneratorViewController::preferredFocusWidget() const
{
    // This returns null until viewDidLoad has created the input bar.
    return promptInputBar ? static_cast<QWidget *>(promptInputBar->textView()) : nullptr;
}

ViewController *GeneratorViewController::alertHost()
{
    // Alerts come from this screen, or over whatever it already shows.
    return topMostViewController();
}

void GeneratorViewController::showHighTrafficWarning()
{
    AlertController::show(alertHost(), Localization::text("Pixovera High Traffic Warning"),
                          Localization::text("Our service is currently experiencing unusually high generation volumes. "
                                             "Please try again later."),
                          Localization::text("OK"), AlertController::Style::cancel);
}

void GeneratorViewController::showFailureAlert()
{
    AlertController::show(alertHost(), Localization::text("Failed to generate image"),
                          Localization::text("Unfortunately there was an error generating your image. Please try again later."),
                          Localization::text("OK"), AlertController::Style::defaultStyle,
                          [] { ReviewManager::shared().cancelScheduledReview(); });
}

void GeneratorViewController::showContentAlert()
{
    // bounded(2) picks message 0 or 1.
    const char *message = kContentMessages[QRandomGenerator::global()->bounded(2)];
    QPointer<GeneratorViewController> self(this);
    // Looked up on its own line: lupdate loses the texts after a lookup of a variable in the same call.
    const QString text = Localization::text(message);
    AlertController::show(alertHost(), Localization::text("Sensitive Content Detected"), text,
                          Localization::text("OK"), AlertController::Style::cancel, {}, [self] {
                              // The guarded pointer stops the closure if the screen was destroyed
                              // before it ran.
                              if (!self)
                                  return;
                              // Once the alert is up the last picture gives way to the style's sample.
                              const Pattern pattern = StyleCatalogue::patternAt(self->selectedIndex);
                              self->generatorViewModel.currentGeneration.set(
                                  SampleGenerator::sampleGeneration(SampleGenerator::samplePrompts().first(), pattern));
                          });
}
