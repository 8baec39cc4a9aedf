#pragma once

#include "feed/FeedViewModel.h"
#include "platform/Published.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"
#include "platform/widgets/ViewController.h"

class AnimatedSegmentControl;
class FirestoreDB;
class ImageDownloader;
class LibraryViewController;
class QLabel;
class QPushButton;
class QToolButton;
class RefreshControl;
class SettingsViewController;
class TableView;

// The first tab: everybody's generations ("Global") or this installation's own ("My History") as a
// list of cards, switched at the top. The list is loaded when the screen is made, each time it
// appears, on pull-to-refresh (or F5 / Ctrl+R) and after a switch; the refresh spinner turns until the
// model publishes a list or its failure. A failed load keeps the list on screen and says why in a
// banner over its top until a load succeeds. A hint shows when the list is empty; the gear opens the
// settings panel.
class FeedViewController final : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT

public:
    // Over the shared feed store and image downloader.
    explicit FeedViewController(QWidget *parent = nullptr);
    FeedViewController(FirestoreDB &store, ImageDownloader &images, QWidget *parent = nullptr);
    ~FeedViewController() override;

    FeedViewModel feedViewModel;
    Subscription cancellable;
    Subscription errorCancellable;
    TableView *feedTableView;
    QToolButton *feedbackButton = nullptr; // the gear: it opens the settings
    SettingsViewController *settingsPanel;
    AnimatedSegmentControl *segmentMenu;
    QLabel *emptyLabel;
    // Why the last load failed; hidden while the last load worked.
    QLabel *errorBanner;
    RefreshControl *refreshControl = nullptr;
    // Shown on "My History": opens the library of every picture this installation kept.
    QPushButton *seeAllButton;

    // The tab controller's feed item was tapped (also while selected): back to the top, animated.
    void tabItemTapped();
    // Pull-to-refresh's action.
    void refreshFeed();
    void showSettings();
    // Presents the library over the window; its Run Again comes back to the generator tab.
    LibraryViewController *openLibrary();

    static constexpr auto kEmptyText = QT_TRANSLATE_NOOP("Pixovera", "Make a generation to see your history here");

Q_SIGNALS:
    // A card's "Run again": the prompt goes to the generator, wherever the shell keeps it.
    void runAgainRequested(const QString &prompt);

public:

    // TableViewDataSource
    int numberOfRows(TableView *tableView) const override;
    TableViewCell *cellForRow(TableView *tableView, int row) override;
    // TableViewDelegate
    int heightForRow(TableView *tableView, int row, int width) const override;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scopeChanged(int index);
    void feedChanged();
    void loadErrorChanged();
    void updateEmptyState();
    void layoutTop();
    void runAgainFromLibrary(const QString &prompt);
    // Cards per row: several in the desktop class's grid, else one.
    int gridColumns() const;

    FirestoreDB &m_store;
    ImageDownloader &m_images;
    int m_shownColumns = 1;
};
