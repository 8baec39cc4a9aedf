#pragma once

#include "feed/LibraryEntry.h"
#include "platform/Result.h"
#include "platform/widgets/ViewController.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class LibraryDetailView;
class LibraryItemDelegate;
class LibraryListModel;
class LibraryThumbnails;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;

// Every picture this installation kept, newest first, as a grid that loads as it scrolls. Search as
// you type over prompts and style names, a style filter, and each picture large with its details and
// actions. A deletion takes the picture off the grid at once and is only carried out when its undo
// has not been pressed in time; a failure brings the picture back and says why.
//
// It works on its own (a navigation rail can hold it) or presented over the window (the feed's "See
// all"), where it shows a close button. Run Again is handed to whoever holds the screen.
class FirestoreDB;

class LibraryViewController final : public ViewController
{
    Q_OBJECT

public:
    using Deleter = std::function<QCoro::Task<Status>(LibraryEntry)>;

    // Over the library in `directory` (PictureLibrary::defaultDirectory() for the app's own).
    explicit LibraryViewController(QString directory, QWidget *parent = nullptr);
    ~LibraryViewController() override;

    // How a deletion is carried out once its undo time has passed; by default the library's remove.
    void setDeleter(Deleter deleter);
    static Deleter libraryDeleter(QString directory);
    // The app's own: a published picture of this installation leaves the feed with its local copy.
    static Deleter feedDeleter(FirestoreDB &feed, QString directory);

    LibraryListModel *model() const { return m_model; }
    LibraryThumbnails *thumbnails() const { return m_thumbnails; }
    bool isDetailShown() const;
    // Opens the picture of a grid row large; false when there is no such row.
    bool openDetail(int row);
    void closeDetail();
    // Asks before deleting the picture (a confirmation alert).
    void confirmDelete(const LibraryEntry &entry);
    // Takes the picture off the grid and offers its undo; the deletion runs when the time passes.
    void deleteWithUndo(const LibraryEntry &entry);
    void undoDelete();

    QLabel *titleLabel;
    QPushButton *closeButton;
    QLineEdit *searchField;
    QComboBox *styleFilter;
    QLabel *styleLabel; // names the filter for screen readers that read labels, not names
    QListView *gridView;
    QLabel *emptyLabel;
    LibraryDetailView *detailView;
    QFrame *undoBar;
    QLabel *undoLabel;
    QPushButton *undoButton;
    QLabel *messageLabel; // why something failed
    QTimer *searchTimer; // waits for typing to pause
    QTimer *undoTimer; // how long a deletion can be undone

    QWidget *preferredFocusWidget() const override;

Q_SIGNALS:
    // The user wants this prompt made again.
    void runAgainRequested(const QString &prompt, const QString &style);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyFilter();
    void updateEmptyState();
    void layoutGrid();
    void applyColors();
    void showMessage(const QString &text);
    // Runs the waiting deletion now.
    void commitPending();
    QCoro::Task<void> runDeletion(LibraryEntry entry);
    void copyPicture();

    QString m_directory;
    Deleter m_deleter;
    LibraryListModel *m_model;
    LibraryThumbnails *m_thumbnails;
    LibraryItemDelegate *m_delegate;
    QStackedWidget *m_pages;
    std::optional<LibraryEntry> m_pending; // off the grid, waiting for its undo time
};
