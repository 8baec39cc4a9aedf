/*
 * Runs the library screen: a filtered grid of pictures from LibraryListModel, whose tiles
 * LibraryItemDelegate paints from LibraryThumbnails, stacked with a detail page for one picture.
 * The constructor makes the widgets and timers, and viewDidLoad lays them out, wires their signals
 * and starts the first load through setFilter. A deletion goes through stages: confirmDelete asks,
 * deleteWithUndo takes the entry out of the model and holds it in m_pending while undoTimer runs,
 * and commitPending passes it to m_deleter through runDeletion, which then forgets or restores the
 * entry by the result. Only one deletion waits at a time. layoutGrid recomputes the columns and
 * the thumbnail size on every resize.
 */
#include "ui/library/LibraryViewController.h"

#include "feed/PictureDeletion.h"
#include "engine/StyleCatalogue.h"
#include "feed/PictureLibrary.h"
#include "platform/BackgroundPool.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/AlertController.h"
#include "ui/common/PictureActions.h"
#include "ui/common/ShownReason.h"
#include "ui/library/LibraryColors.h"
#include "ui/library/LibraryDetailView.h"
#include "ui/library/LibraryItemDelegate.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/LibraryThumbnails.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoroFuture>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Each keystroke restarts the single-shot searchTimer, so the filter runs once, after this many
// milliseconds without typing.
constexpr int kSearchPauseMs = 150;
// How long the undo bar stays up before commitPending carries out the deletion.
constexpr int kUndoMs = 5000;
// Thumbnails of about this many points, as many columns as fit (at least two).
constexpr int kTargetCell = 150;
// Floor on the column count, so a narrow grid still shows two tiles side by side even when each is
// smaller than kTargetCell.
constexpr int kMinColumns = 2;

} // namespace

// Every widget is created here, parented to this screen, so the public pointers are valid before
// viewDidLoad. emptyLabel is a child of gridView so that it lies over the grid. m_deleter starts
// as libraryDeleter over the same directory until setDeleter replaces it. The delegate holds the
// thumbnails by reference and reads them while painting.
LibraryViewController::LibraryViewController(QString directory, QWidget *parent)
    : ViewController(parent)
    , titleLabel(new QLabel(tr("Library"), this))
    , closeButton(new QPushButton(tr("Close"), this))
    , searchField(new QLineEdit(this))
    , styleFilter(new QComboBox(this))
    , styleLabel(new QLabel(tr("Style"), this))
    , gridView(new QListView(this))
    , emptyLabel(new QLabel(gridView))
    , detailView(new LibraryDetailView(this))
    , undoBar(new QFrame(this))
    , undoLabel(new QLabel(tr("Picture deleted"), undoBar))
    , undoButton(new QPushButton(tr("Undo"), undoBar))
    , messageLabel(new QLabel(this))
    , searchTimer(new QTimer(this))
    , undoTimer(new QTimer(this))
    , m_directory(std::move(directory))
    , m_deleter(libraryDeleter(m_directory))
    , m_model(new LibraryListModel(m_directory, this))
    , m_thumbnails(new LibraryThumbnails(ImageDownloader::shared(), this))
    , m_delegate(new LibraryItemDelegate(*m_thumbnails, this))
    , m_pages(new QStackedWidget(this))
{
    setAccessibleName(tr("Library"));
    setAutoFillBackground(false);

    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    // The title is 40% larger than the inherited size, e.g. 10pt becomes 14pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleLabel->setFont(titleFont);
    closeButton->setAccessibleName(tr("Close"));
    closeButton->hide();

    searchField->setPlaceholderText(tr("Search prompts and styles"));
    searchField->setAccessibleName(tr("Search pictures"));
    searchField->setClearButtonEnabled(true);
    searchField->setMaxLength(500);

    styleFilter->setAccessibleName(tr("Style filter"));
    styleLabel->setBuddy(styleFilter);
    // The first item carries an empty string as its data. applyFilter passes it on as the style,
    // and updateEmptyState counts an empty style as no filter. Each pattern item carries its kind
    // name, not the shown name.
    styleFilter->addItem(tr("All styles"), QString());
    for (const Pattern &pattern : StyleCatalogue::allPatterns())
        styleFilter->addItem(pattern.name, StyleCatalogue::kindName(pattern));

    gridView->setAccessibleName(tr("Pictures"));
    gridView->setModel(m_model);
    gridView->setItemDelegate(m_delegate);
    // List mode flowing left to right and wrapping lays the tiles out as a grid, on the list's fast
    // path for uniform items (icon mode keeps a spatial index of every item, costly at 10,000).
    gridView->setViewMode(QListView::ListMode);
    gridView->setFlow(QListView::LeftToRight);
    gridView->setWrapping(true);
    gridView->setResizeMode(QListView::Adjust);
    gridView->setMovement(QListView::Static);
    gridView->setUniformItemSizes(true);
    gridView->setSpacing(0);
    gridView->setSelectionMode(QAbstractItemView::SingleSelection);
    gridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridView->setDragEnabled(false);
    gridView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    gridView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridView->setFrameShape(QFrame::NoFrame);
    gridView->setMouseTracking(false);
    // The filter handles Return, Enter and Delete on the grid and calls layoutGrid on its resizes
    // (see eventFilter).
    gridView->installEventFilter(this);

    emptyLabel->setTextFormat(Qt::PlainText);
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);
    // Hidden until updateEmptyState finds a finished load with no rows.
    emptyLabel->hide();

    undoLabel->setTextFormat(Qt::PlainText);
    undoButton->setAccessibleName(tr("Undo"));
    auto *barLayout = new QHBoxLayout(undoBar);
    barLayout->setContentsMargins(14, 6, 8, 6);
    barLayout->addWidget(undoLabel, 1);
    barLayout->addWidget(undoButton);
    undoBar->setAccessibleName(tr("Picture deleted"));
    undoBar->hide();

    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setWordWrap(true);
    messageLabel->hide();

    searchTimer->setSingleShot(true);
    searchTimer->setInterval(kSearchPauseMs);
    undoTimer->setSingleShot(true);
    undoTimer->setInterval(kUndoMs);
    // changeEvent calls applyColors again whenever the palette changes.
    applyColors();
}

LibraryViewController::~LibraryViewController()
{
    // Leaving the screen ends the wait for an undo: the deletion is carried out.
    if (m_pending && m_deleter) {
        // std::exchange clears m_pending as it hands over the entry. The task is kept in a local
        // and never awaited, so its Status is never read.
        QCoro::Task<Status> running = m_deleter(*std::exchange(m_pending, std::nullopt));
        Q_UNUSED(running);
    }
}

void LibraryViewController::setDeleter(Deleter deleter)
{
    m_deleter = std::move(deleter);
}

namespace {

QCoro::Task<Status> deleteEverywhere(FirestoreDB &feed, QString directory, LibraryEntry entry)
{
    // The deletion is a local of the coroutine, so it stays alive in the coroutine frame until the
    // awaited remove finishes.
    const PictureDeletion deletion(feed, directory);
    QCoro::Task<Status> removing = deletion.remove(std::move(entry));
    co_return co_await std::move(removing);
}

} // namespace

LibraryViewController::Deleter LibraryViewController::feedDeleter(FirestoreDB &feed, QString directory)
{
    // The feed is captured by pointer, so the FirestoreDB must outlive every copy of this deleter
    // and every deletion it starts.
    return [feed = &feed, directory](LibraryEntry entry) { return deleteEverywhere(*feed, directory, std::move(entry)); };
}

LibraryViewController::Deleter LibraryViewController::libraryDeleter(QString directory)
{
    return [directory](LibraryEntry entry) -> QCoro::Task<Status> {
        // Only the id crosses to the pool. PictureLibrary is opened on the pool thread for each
        // deletion, and the coroutine resumes with its remove's Status.
        const qint64 id = entry.id;
        QFuture<Status> removing = QtConcurrent::run(BackgroundPool::instance(), [directory, id] {
            BackgroundPool::enter();
            PictureLibrary library(directory);
            return library.remove(id);
        });
        Status status = co_await removing;
        co_return status;
    };
}

void LibraryViewController::viewDidLoad()
{
    // The grid page is index 0 and the detail page index 1. closeDetail goes back by index 0.
    auto *gridPage = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridPage);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(gridView);
    m_pages->addWidget(gridPage);
    m_pages->addWidget(detailView);

    auto *top = new QHBoxLayout;
    top->addWidget(titleLabel, 1);
    top->addWidget(closeButton);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    filters->addWidget(searchField, 1);
    filters->addWidget(styleLabel);
    filters->addWidget(styleFilter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(messageLabel);
    layout->addWidget(m_pages, 1);
    layout->addWidget(undoBar);

    connect(closeButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    // Typing only restarts the timer, while the style combo applies the filter at once.
    connect(searchField, &QLineEdit::textChanged, searchTimer, qOverload<>(&QTimer::start));
    connect(searchTimer, &QTimer::timeout, this, &LibraryViewController::applyFilter);
    connect(styleFilter, &QComboBox::currentIndexChanged, this, &LibraryViewController::applyFilter);
    connect(gridView, &QListView::activated, this, [this](const QModelIndex &index) { openDetail(index.row()); });
    // The empty state is checked again after each page, removal and insertion, so take and restore
    // during a deletion update it too.
    connect(m_model, &LibraryListModel::pageLoaded, this, &LibraryViewController::updateEmptyState);
    connect(m_model, &LibraryListModel::rowsRemoved, this, &LibraryViewController::updateEmptyState);
    connect(m_model, &LibraryListModel::rowsInserted, this, &LibraryViewController::updateEmptyState);
    connect(m_model, &LibraryListModel::loadFailed, this, [this](const Error &error) {
        showMessage(tr("The pictures could not be read.") + QLatin1Char(' ') + shownReason(error.describe()));
    });
    // A finished thumbnail repaints the whole viewport, not one tile. The delegate then finds the
    // new image when it paints.
    connect(m_thumbnails, &LibraryThumbnails::ready, gridView->viewport(), qOverload<>(&QWidget::update));
    connect(undoButton, &QPushButton::clicked, this, &LibraryViewController::undoDelete);
    connect(undoTimer, &QTimer::timeout, this, &LibraryViewController::commitPending);

    connect(detailView, &LibraryDetailView::closeRequested, this, &LibraryViewController::closeDetail);
    connect(detailView, &LibraryDetailView::runAgainRequested, this, [this] {
        if (const auto &entry = detailView->entry())
            Q_EMIT runAgainRequested(entry->prompt, entry->style);
    });
    connect(detailView, &LibraryDetailView::saveRequested, this, [this] {
        const auto &entry = detailView->entry();
        // There is nothing to save until the detail page has its picture.
        if (!entry || !detailView->hasPicture())
            return;
        PictureActions::Origin origin;
        origin.prompt = entry->prompt;
        origin.style = entry->style;
        origin.model = entry->model;
        origin.source = entry->feedUrl;
        PictureActions::save(detailView->picture(), origin, this);
    });
    connect(detailView, &LibraryDetailView::copyRequested, this, &LibraryViewController::copyPicture);
    connect(detailView, &LibraryDetailView::shareRequested, this, [this] {
        if (detailView->hasPicture())
            PictureActions::shareApp(detailView->picture(), {}, this);
    });
    connect(detailView, &LibraryDetailView::deleteRequested, this, [this] {
        if (const auto &entry = detailView->entry())
            confirmDelete(*entry);
    });

    // WidgetWithChildrenShortcut makes Find work from any child of this screen. On the detail page
    // it first goes back to the grid.
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        closeDetail();
        searchField->setFocus(Qt::ShortcutFocusReason);
        searchField->selectAll();
    });

    setTabOrder(searchField, styleFilter);
    setTabOrder(styleFilter, gridView);
    // layoutGrid runs once before the first load so the delegate and the thumbnails already have
    // their sizes. The empty search and style then load every picture.
    layoutGrid();
    m_model->setFilter(QString(), QString());
}

void LibraryViewController::viewWillAppear()
{
    // The close button shows only when this screen is presented over another. Escape in
    // keyPressEvent makes the same test.
    closeButton->setVisible(presentingViewController() != nullptr);
}

QWidget *LibraryViewController::preferredFocusWidget() const
{
    // Both branches of the conditional must have one type, hence the cast of the detail page's
    // button to QWidget.
    return isDetailShown() ? static_cast<QWidget *>(detailView->closeButton) : gridView;
}

void LibraryViewController::applyFilter()
{
    // Stopping the timer keeps a pause that is still running from applying the same filter a
    // second time.
    searchTimer->stop();
    m_model->setFilter(searchField->text(), styleFilter->currentData().toString());
}

void LibraryViewController::updateEmptyState()
{
    // The load must have finished with nothing left loading, so "No pictures" does not flash
    // before a page arrives.
    const bool empty = m_model->hasLoaded() && m_model->rowCount() == 0 && !m_model->isLoading();
    if (empty) {
        // A search of only spaces counts as no filter here.
        const bool filtered = !m_model->search().trimmed().isEmpty() || !m_model->style().isEmpty();
        emptyLabel->setText(filtered ? tr("No pictures match") : tr("No pictures yet"));
        emptyLabel->setGeometry(gridView->rect());
    }
    emptyLabel->setVisible(empty);
    // Gives the grid a current tile (the first) when it has none, so Return and Delete in
    // eventFilter have something to act on.
    if (gridView->currentIndex().isValid() || m_model->rowCount() == 0)
        return;
    gridView->setCurrentIndex(m_model->index(0));
}

bool LibraryViewController::isDetailShown() const
{
    return m_pages->currentWidget() == detailView;
}

bool LibraryViewController::openDetail(int row)
{
    // For a row out of range, entryAt gives nothing, and neither the selection nor the page
    // changes.
    const std::optional<LibraryEntry> entry = m_model->entryAt(row);
    if (!entry)
        return false;
    gridView->setCurrentIndex(m_model->index(row));
    detailView->showEntry(*entry, m_model->picturePath(*entry));
    m_pages->setCurrentWidget(detailView);
    // Focus goes to the detail page's close button, the same widget preferredFocusWidget names.
    detailView->closeButton->setFocus(Qt::OtherFocusReason);
    return true;
}

void LibraryViewController::closeDetail()
{
    if (!isDetailShown())
        return;
    // Index 0 is the grid page added first in viewDidLoad.
    m_pages->setCurrentIndex(0);
    gridView->setFocus(Qt::OtherFocusReason);
}

void LibraryViewController::confirmDelete(const LibraryEntry &entry)
{
    auto *alert = new AlertController(tr("Delete this picture?"), tr("It is removed from this installation's library."));
    alert->addAction(tr("Cancel"), AlertController::Style::cancel);
    // The Delete action may run after this screen is gone. The QPointer turns the call into
    // nothing then. The entry is captured by value, so the alert keeps its own copy.
    QPointer<LibraryViewController> self(this);
    QAbstractButton *remove = alert->addAction(tr("Delete"), AlertController::Style::destructive, [self, entry] {
        if (self)
            self->deleteWithUndo(entry);
    });
    alert->setPreferredAction(remove);
    alert->presentFrom(this);
}

void LibraryViewController::deleteWithUndo(const LibraryEntry &entry)
{
    // Only one deletion waits at a time. One already pending is carried out before this one takes
    // its place.
    commitPending();
    messageLabel->hide();
    // The row is read before take, since afterwards the id is gone from the model. Selection moves
    // to the same row, which now holds the next picture, or to the last row. For example, with 5
    // rows, deleting row 4 leaves 4 rows and selects qMin(4, 3) = 3.
    const int row = m_model->rowOf(entry.id);
    std::optional<LibraryEntry> taken = m_model->take(entry.id);
    // An id no longer in the model changes nothing and offers no undo.
    if (!taken)
        return;
    // The detail page closes only when it shows the picture being deleted.
    if (detailView->entry() && detailView->entry()->id == entry.id)
        closeDetail();
    if (m_model->rowCount() > 0)
        gridView->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1)));
    m_pending = std::move(taken);
    undoBar->show();
    undoTimer->start();
}

void LibraryViewController::undoDelete()
{
    if (!m_pending)
        return;
    undoTimer->stop();
    undoBar->hide();
    // m_pending is cleared before restore, so a later timeout or a second undo finds nothing to
    // act on.
    const LibraryEntry entry = *std::exchange(m_pending, std::nullopt);
    m_model->restore(entry);
    const int row = m_model->rowOf(entry.id);
    // The selection moves only when rowOf finds the restored entry, that is, when it gives a row
    // of 0 or more.
    if (row >= 0)
        gridView->setCurrentIndex(m_model->index(row));
    gridView->setFocus(Qt::OtherFocusReason);
}

void LibraryViewController::commitPending()
{
    // The timer and the bar are reset even with nothing pending, since deleteWithUndo calls this
    // before each new deletion.
    undoTimer->stop();
    undoBar->hide();
    if (!m_pending)
        return;
    // runDeletion's task is not awaited. It goes on by itself and reports through the model and
    // messageLabel.
    runDeletion(*std::exchange(m_pending, std::nullopt));
}

QCoro::Task<void> LibraryViewController::runDeletion(LibraryEntry entry)
{
    // The screen may be destroyed while the deleter runs. The QPointer is checked after the await,
    // so the model and the label are not touched then.
    QPointer<LibraryViewController> self(this);
    QCoro::Task<Status> deleting = m_deleter(entry);
    const Status status = co_await deleting;
    if (!self)
        co_return;
    // On success, forget drops the entry the model kept for a possible restore. On failure,
    // restore puts it back on the grid and the message says why.
    if (status) {
        m_model->forget(entry.id);
        co_return;
    }
    m_model->restore(entry);
    showMessage(tr("The picture could not be deleted.") + QLatin1Char(' ') + shownReason(status.error().describe()));
}

void LibraryViewController::showMessage(const QString &text)
{
    messageLabel->setText(text);
    // The accessible name is the text itself, so a screen reader announces the failure.
    messageLabel->setAccessibleName(text);
    messageLabel->show();
}

void LibraryViewController::copyPicture()
{
    if (!detailView->hasPicture())
        return;
    auto *data = new QMimeData;
    // The PNG itself when the library has the file; the picture for the clipboard to convert otherwise.
    if (!detailView->pictureBytes().isEmpty())
        data->setData(QStringLiteral("image/png"), detailView->pictureBytes());
    data->setImageData(detailView->picture());
    // The clipboard takes ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool LibraryViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the grid are taken. Return or Enter opens the current tile and Delete
    // asks to delete it. Both return true so the view does not handle the key too, and Delete does
    // so even when entryAt finds no entry.
    if (watched == gridView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = gridView->currentIndex();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && current.isValid()) {
            openDetail(current.row());
            return true;
        }
        if (key->key() == Qt::Key_Delete && current.isValid()) {
            if (const std::optional<LibraryEntry> entry = m_model->entryAt(current.row()))
                confirmDelete(*entry);
            return true;
        }
    }
    // Resizes are not consumed: the grid is laid out again, then the event goes on to the base
    // filter.
    if (watched == gridView && event->type() == QEvent::Resize)
        layoutGrid();
    return ViewController::eventFilter(watched, event);
}

void LibraryViewController::keyPressEvent(QKeyEvent *event)
{
    // Escape first leaves the detail page, then dismisses a presented screen. Otherwise it goes to
    // the base handler.
    if (event->key() == Qt::Key_Escape) {
        if (isDetailShown()) {
            closeDetail();
            return;
        }
        if (presentingViewController()) {
            dismiss(true);
            return;
        }
    }
    ViewController::keyPressEvent(event);
}

void LibraryViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutGrid();
}

// Worked example: a 800-wide content rect, a 16 scroll bar extent and a frame width of 1 give
// available = 800 − 16 − 2 − 2 = 780, then columns = qMax(2, 780 / 150) = 5 and side = 780 / 5 =
// 156. Thumbnails are then made at ceil((156 − kSpacing) × devicePixelRatio) device pixels.
void LibraryViewController::layoutGrid()
{
    // The scroll bar's room is kept whether it shows or not: its coming and going must not change the
    // columns (which would change the height, and with it the scroll bar).
    // (QListView lays out within the same bounds.)
    QScrollBar *bar = gridView->verticalScrollBar();
    QStyle *style = gridView->style();
    const int available = gridView->contentsRect().width() - style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar)
                          - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, gridView) - 2;
    // The width can be zero or less before the view has a size. The old sizes are kept then.
    if (available <= 0)
        return;
    const int columns = qMax(kMinColumns, available / kTargetCell);
    const int side = qMax(1, available / columns);
    // Sizes are set only on a change, since setPixelSide drops every thumbnail made at the old
    // side.
    if (side != m_delegate->cellSide() || gridView->gridSize().width() != side) {
        m_delegate->setCellSide(side);
        gridView->setGridSize(QSize(side, side));
        m_thumbnails->setPixelSide(qCeil((side - LibraryItemDelegate::kSpacing) * devicePixelRatioF()));
    }
    // The empty label follows the grid's size on every call, changed or not.
    emptyLabel->setGeometry(gridView->rect());
}

void LibraryViewController::changeEvent(QEvent *event)
{
    ViewController::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void LibraryViewController::applyColors()
{
    const QPalette colors = palette();
    QPalette bar = undoBar->palette();
    bar.setColor(QPalette::Window, LibraryColors::barBackground(colors));
    bar.setColor(QPalette::WindowText, LibraryColors::barText(colors));
    undoBar->setPalette(bar);
    // Auto-fill makes the bar paint its Window colour behind the label and button.
    undoBar->setAutoFillBackground(true);
    undoLabel->setPalette(bar);
    QPalette message = messageLabel->palette();
    message.setColor(QPalette::WindowText, LibraryColors::failureText(colors));
    messageLabel->setPalette(message);
    // The grid draws on the screen's own background; its tiles take their colours from this palette.
    QPalette grid = gridView->palette();
    grid.setColor(QPalette::Base, LibraryColors::background(colors));
    grid.setColor(QPalette::Window, LibraryColors::background(colors));
    gridView->setPalette(grid);
    QPalette empty = emptyLabel->palette();
    empty.setColor(QPalette::WindowText, LibraryColors::secondaryText(colors));
    emptyLabel->setPalette(empty);
}

void LibraryViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The constructor turned auto-fill off, so this fill is the screen's whole background.
    painter.fillRect(rect(), LibraryColors::background(palette()));
}
