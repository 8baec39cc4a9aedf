/*
 * Drives the feed screen. A view model loads either everybody's generations or this installation's
 * own, depending on the segment control. Subscriptions on its list and on its load error are
 * deferred one main-queue turn; they then reload the table, stop the refresh spinner and show or
 * hide the error banner. The controller is its own table's data source and delegate. On the
 * desktop class each table row is a grid row of several cards, with a column count that follows
 * the table width. Elsewhere each table row is one card. layoutTop places the controls, banner and
 * table by hand on every resize. viewDidLoad creates the subscriptions, the refresh control and
 * the gear, so those exist only after it runs.
 */
#include "ui/feed/FeedViewController.h"

#include "feed/FirestoreDB.h"
#include "feed/PictureLibrary.h"
#include "platform/Dispatch.h"
#include "platform/Haptics.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/BottomPanelPresentation.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/OverFullScreenPresentation.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/RefreshControl.h"
#include "platform/widgets/TabBarController.h"
#include "platform/widgets/TableView.h"
#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"
#include "ui/common/ShownReason.h"
#include "ui/engagement/SettingsPanelLayout.h"
#include "ui/engagement/SettingsViewController.h"
#include "ui/feed/FeedGenerationCell.h"
#include "platform/widgets/AnimatedSegmentControl.h"
#include "ui/feed/FeedGridRowCell.h"
#include "ui/library/LibraryViewController.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

constexpr int kSegmentWidth = 180;
constexpr int kDesktopSheetWidth = 460;
constexpr int kSegmentHeight = 32;
constexpr int kGearSide = 32;
constexpr int kGearInset = 10;
constexpr int kSeeAllHeight = 32;
constexpr int kListTop = 40;
constexpr int kBannerInset = 15;

// The desktop has no status bar to keep clear; the top row keeps the generator tab's margin.
int safeAreaTop()
{
    return DeviceClass::pick(10, 20);
}

} // namespace

// Uses the shared feed store and the shared image downloader.
FeedViewController::FeedViewController(QWidget *parent)
    : FeedViewController(FirestoreDB::shared(), ImageDownloader::shared(), parent)
{
}

FeedViewController::FeedViewController(FirestoreDB &store, ImageDownloader &images, QWidget *parent)
    : ViewController(parent)
    , feedViewModel(store)
    , feedTableView(new TableView(this))
    , settingsPanel(new SettingsViewController(this))
    , segmentMenu(new AnimatedSegmentControl(this))
    , emptyLabel(new QLabel)
    , errorBanner(new QLabel(this))
    , seeAllButton(new QPushButton(this))
    , m_store(store)
    , m_images(images)
{
    setAccessibleName(Localization::text("Feed"));
    // The global feed starts loading before the screen is ever shown.
    feedViewModel.loadFeed();

    // Both cell kinds are registered because cellForRow picks between them by device class. The
    // factories capture this so every new cell receives the controller's downloader.
    feedTableView->registerCell(QString::fromLatin1(FeedGenerationCell::kReuseIdentifier),
                                [this] { return new FeedGenerationCell(m_images); });
    feedTableView->registerCell(QString::fromLatin1(FeedGridRowCell::kReuseIdentifier),
                                [this] { return new FeedGridRowCell(m_images); });
    feedTableView->setAllowsSelection(false);
    feedTableView->setAccessibleName(Localization::text("Feed"));

    // Made once, shown again on every gear tap; between openings it waits here, hidden.
    settingsPanel->hide();

    segmentMenu->setFont(Fonts::system(12));
    segmentMenu->setItems({Localization::text("Global"), Localization::text("My History")});
    segmentMenu->setAccessibleName(Localization::text("Feed scope"));

    emptyLabel->setText(Localization::text(kEmptyText));
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);
    emptyLabel->setFont(Fonts::system(16));
    // Colours are read from Palette::current() inside the bound closure, not captured once.
    Palette::bind(this, [this] {
        const Palette::Colors &colours = Palette::current();
        emptyLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Palette::css(colours.grey)));
        errorBanner->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 6px 10px;")
                                       .arg(Palette::css(colours.warningText), Palette::css(colours.warningBackground)));
    });
    emptyLabel->setContentsMargins(24, 0, 24, 0);
    // The label is parented to the table rather than to the controller. updateEmptyState hands it
    // to the table as its background view.
    emptyLabel->setParent(feedTableView);
    emptyLabel->hide();

    // The reason may come from a service: shown as plain text, never as markup.
    errorBanner->setTextFormat(Qt::PlainText);
    errorBanner->setAlignment(Qt::AlignCenter);
    errorBanner->setWordWrap(true);
    errorBanner->setFont(Fonts::system(13));
    errorBanner->hide();

    seeAllButton->setText(tr("See all"));
    seeAllButton->setAccessibleName(tr("See all"));
    seeAllButton->setToolTip(tr("Every picture made here"));
    seeAllButton->setFlat(true);
    seeAllButton->setCursor(Qt::PointingHandCursor);
    seeAllButton->setFocusPolicy(Qt::StrongFocus);
    seeAllButton->setFont(Fonts::system(15));
    Palette::bind(seeAllButton, [this] {
        const QString accent = Palette::css(Palette::current().accent);
        seeAllButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0 4px; }"
                                                   "QPushButton:focus { border: 2px solid %1; border-radius: 8px; }")
                                        .arg(accent));
    });
    seeAllButton->hide();
    // The button returns the presented library, but the click handler ignores the result.
    connect(seeAllButton, &QPushButton::clicked, this, [this] { openLibrary(); });
}

FeedViewController::~FeedViewController() = default;

void FeedViewController::viewDidLoad()
{
    // A refresh control assigned to the public field before loading is kept. Otherwise one is made
    // here.
    if (!refreshControl)
        refreshControl = new RefreshControl;
    feedTableView->setRefreshControl(refreshControl);
    connect(refreshControl, &RefreshControl::valueChanged, this, &FeedViewController::refreshFeed);

    // The published value is ignored. feedChanged reads the model's current list itself when it
    // runs.
    cancellable = feedViewModel.feedGenerations.subscribe(this, [this](const std::optional<QList<FeedGeneration>> &) {
        // One more turn of the main queue before the list changes on screen.
        Dispatch::onQueue(this, [this] { feedChanged(); });
    });

    errorCancellable = feedViewModel.loadError.subscribe(this, [this](const std::optional<Error> &) {
        Dispatch::onQueue(this, [this] { loadErrorChanged(); });
    });

    feedTableView->setDataSource(this);
    feedTableView->setDelegate(this);
    segmentMenu->setOnSegmentSelected([this](int index) { scopeChanged(index); });

    // The gear is made here, not in the constructor, which is why layoutTop checks it for null.
    feedbackButton = new QToolButton(this);
    feedbackButton->setIconSize(QSize(24, 24));
    feedbackButton->setAutoRaise(true);
    feedbackButton->setCursor(Qt::PointingHandCursor);
    feedbackButton->setFocusPolicy(Qt::StrongFocus);
    feedbackButton->setAccessibleName(Localization::text("Settings"));
    feedbackButton->setToolTip(Localization::text("Settings"));
    // The closure captures the button, not this. The icon holds pixmaps at ratios 1, 2 and 3 so
    // screens of each density get a sharp gear.
    Palette::bind(feedbackButton, [button = feedbackButton] {
        const Palette::Colors &colours = Palette::current();
        QIcon gear;
        for (const qreal ratio : {1.0, 2.0, 3.0})
            gear.addPixmap(ImageAssets::symbol(QStringLiteral("gear"), colours.label, QSize(24, 24), ratio));
        button->setIcon(gear);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                             "QToolButton:focus { border: 2px solid %1; border-radius: 8px; }")
                                  .arg(colours.accent.name()));
    });
    connect(feedbackButton, &QToolButton::clicked, this, &FeedViewController::showSettings);

    // The desktop's way to pull: F5 and Ctrl+R run the same refresh.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, feedTableView, &TableView::triggerRefresh);
    }

    // Keyboard order is: segment control, See all, gear, then the list.
    setTabOrder(segmentMenu, seeAllButton);
    setTabOrder(seeAllButton, feedbackButton);
    setTabOrder(feedbackButton, feedTableView);
    // The first full layout happens now that the gear exists.
    layoutTop();
}

void FeedViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutTop();
}

int FeedViewController::gridColumns() const
{
    return DeviceClass::isDesktop() ? FeedGridRowCell::columnsFor(feedTableView->width()) : 1;
}

void FeedViewController::layoutTop()
{
    const int top = safeAreaTop();
    // The table starts kListTop below the top margin. Its height is clamped at 0 when the window
    // is shorter than the controls above it.
    feedTableView->setGeometry(0, top + kListTop, width(), qMax(0, height() - top - kListTop));
    segmentMenu->setGeometry((width() - kSegmentWidth) / 2, top, kSegmentWidth, kSegmentHeight);
    if (feedbackButton)
        feedbackButton->setGeometry(width() - kGearInset - kGearSide, top, kGearSide, kGearSide);
    // See all keeps its size hint, capped by the room left of the centred segment control minus
    // the inset. For example, 400 wide gives (400 - 180) / 2 - 10 = 100, so the button never runs
    // under the segment.
    const int seeAllWidth = qMin(seeAllButton->sizeHint().width(), qMax(0, (width() - kSegmentWidth) / 2 - kGearInset));
    seeAllButton->setGeometry(kGearInset, top, seeAllWidth, kSeeAllHeight);
    const int bannerWidth = qMax(0, width() - 2 * kBannerInset);
    // The banner lies over the top of the table. It is as tall as its wrapped text needs, and
    // raise keeps it above the table.
    errorBanner->setGeometry(kBannerInset, top + kListTop, bannerWidth, errorBanner->heightForWidth(bannerWidth));
    errorBanner->raise();
    // The desktop grid takes as many columns as the width holds: another count regroups the rows.
    if (gridColumns() != m_shownColumns) {
        // The count of table rows depends on the columns. For example, 7 items make 4 rows at 2
        // columns but 3 rows at 3 columns. Without a loaded list there is nothing to regroup.
        m_shownColumns = gridColumns();
        if (feedViewModel.feedGenerations.value())
            feedTableView->reloadData();
    }
}

void FeedViewController::viewDidAppear()
{
    // Every appearance starts a load, and the hint reflects whatever list is already held.
    feedViewModel.loadFeed();
    updateEmptyState();
    // The keyboard scrolls the list from the start.
    if (!isAncestorOf(QApplication::focusWidget()))
        feedTableView->setFocus(Qt::OtherFocusReason);
}

void FeedViewController::viewDidDisappear()
{
    // Coming back, the user finds the newest items.
    Dispatch::afterSeconds(this, 0.1, [this] { feedTableView->scrollToTop(false); });
}

void FeedViewController::tabItemTapped()
{
    // Scrolls with animation, unlike the scroll on leaving the screen.
    Dispatch::afterSeconds(this, 0.1, [this] { feedTableView->scrollToTop(true); });
}

void FeedViewController::refreshFeed()
{
    feedViewModel.loadFeed();
    updateEmptyState();
}

void FeedViewController::showSettings()
{
    Haptics::impact(Haptics::Impact::medium);
    // A non-null presenter means the panel is already up. A second tap only gives the haptic.
    if (settingsPanel->presentingViewController())
        return; // already up
    if (DeviceClass::isDesktop()) {
        // The desktop gets a form sheet, fixed at the sheet width and the panel's tip height, with
        // no drag handling.
        present(settingsPanel, std::make_unique<FormSheetPresentation>(QSize(kDesktopSheetWidth, SettingsPanelLayout::kTipHeight)), true);
        return;
    }
    auto presentation = SettingsPanelLayout::makePresentation();
    // The closure holds a QPointer, so a drag that ends after the controller is gone does nothing.
    QPointer<FeedViewController> self(this);
    // The panel has no swipe-to-remove: any drag that ends takes it down.
    presentation->onDragEnded = [self](BottomPanelPresentation::State target) {
        if (self && target == BottomPanelPresentation::State::resting)
            self->settingsPanel->dismiss(true);
    };
    present(settingsPanel, std::move(presentation), true);
}

LibraryViewController *FeedViewController::openLibrary()
{
    // Only one presentation at a time. If something is already presented, such as the settings
    // panel, no library is made.
    if (presentedViewController())
        return nullptr;
    const QString directory = PictureLibrary::defaultDirectory();
    auto *library = new LibraryViewController(directory);
    // A published picture of this installation leaves the feed with its local copy.
    library->setDeleter(LibraryViewController::feedDeleter(m_store, directory));
    connect(library, &LibraryViewController::runAgainRequested, this,
            [this](const QString &prompt, const QString &) { runAgainFromLibrary(prompt); });
    auto presentation = std::make_unique<OverFullScreenPresentation>(OverFullScreenPresentation::Transition{},
                                                                     OverFullScreenPresentation::Content::opaque);
    // The library was created without a parent. If present refuses it, it is deleted here and the
    // caller gets nullptr.
    if (!present(library, std::move(presentation), true)) {
        delete library;
        return nullptr;
    }
    return library;
}

void FeedViewController::runAgainFromLibrary(const QString &prompt)
{
    // As a feed card's Run Again: the app sends the prompt to the generator tab; its style stays.
    dismiss(false);
    // The library is dismissed without animation before the signal is emitted, so it is already
    // off screen when the prompt is sent on.
    Q_EMIT runAgainRequested(prompt);
}

void FeedViewController::scopeChanged(int index)
{
    // Index 0 is Global. See all is shown only on My History.
    seeAllButton->setVisible(index != 0);
    // The scope is set before loadFeed so the new load uses it.
    feedViewModel.feedIsGlobal.set(index == 0);
    // The old list stays until the new one is published.
    feedViewModel.loadFeed();
    // The scroll to the top is not animated.
    Dispatch::afterSeconds(this, 0.1, [this] { feedTableView->scrollToTop(false); });
}

void FeedViewController::feedChanged()
{
    // Any publication stops the spinner, including one with no list.
    if (refreshControl && refreshControl->isRefreshing())
        refreshControl->endRefreshing();
    // A list that is not yet loaded leaves the current rows on screen.
    if (!feedViewModel.feedGenerations.value())
        return;
    feedTableView->reloadData();
    updateEmptyState();
}

void FeedViewController::loadErrorChanged()
{
    // A load has ended: the spinner stops whether or not it brought a list.
    if (refreshControl && refreshControl->isRefreshing())
        refreshControl->endRefreshing();
    const std::optional<Error> &error = feedViewModel.loadError.value();
    if (!error) {
        errorBanner->hide();
        return;
    }
    // The service's reason is passed through shownReason. layoutTop runs before show so the
    // banner's height fits the new text.
    errorBanner->setText(Localization::text("The feed could not be loaded.") + QLatin1Char(' ') + shownReason(error->describe()));
    layoutTop();
    errorBanner->show();
}

void FeedViewController::updateEmptyState()
{
    const auto &list = feedViewModel.feedGenerations.value();
    // The hint shows only for a loaded list that is empty. Before any list has loaded, the table
    // has no background view.
    feedTableView->setBackgroundView(list && list->isEmpty() ? emptyLabel : nullptr);
}

int FeedViewController::numberOfRows(TableView *) const
{
    const auto &list = feedViewModel.feedGenerations.value();
    const int count = list ? int(list->size()) : 0;
    const int columns = gridColumns();
    // Ceiling division. For example, 7 items at 3 columns give (7 + 2) / 3 = 3 rows, and no list
    // gives 0 rows. gridColumns is at least 1, so the division is safe.
    return (count + columns - 1) / columns;
}

TableViewCell *FeedViewController::cellForRow(TableView *tableView, int row)
{
    if (DeviceClass::isDesktop()) {
        auto *cell = static_cast<FeedGridRowCell *>(
            tableView->dequeueReusableCell(QString::fromLatin1(FeedGridRowCell::kReuseIdentifier)));
        const auto &list = feedViewModel.feedGenerations.value();
        const int columns = gridColumns();
        // mid takes this row's slice, and the last row may be short. For example, 7 items at 3
        // columns: row 2 is mid(6, 3), a single item, and the cell hides its other cards. The
        // static_cast relies on the grid factory being registered under this identifier.
        cell->configure(list ? list->mid(qsizetype(row) * columns, columns) : QList<FeedGeneration>(), columns);
        return cell;
    }
    auto *cell = static_cast<FeedGenerationCell *>(
        tableView->dequeueReusableCell(QString::fromLatin1(FeedGenerationCell::kReuseIdentifier)));
    const auto &list = feedViewModel.feedGenerations.value();
    // A row outside the list is logged, and the dequeued cell is returned without being
    // configured.
    if (list && row >= 0 && row < list->size()) {
        cell->feedGeneration = list->at(row);
        cell->configure();
        return cell;
    }
    Log::line(QStringLiteral("⚠️ Warning: Index ") + QString::number(row) + QStringLiteral(" out of bounds for ")
              + QString::number(list ? list->size() : 0) + QStringLiteral(" items"));
    return cell;
}

int FeedViewController::heightForRow(TableView *, int, int width) const
{
    // The table's width gives the card size. The row is the card's height plus one gap.
    if (DeviceClass::isDesktop())
        return FeedGridRowCell::rowHeight(width, gridColumns());
    return FeedGenerationCell::rowHeight(width);
}
