#pragma once

#include "engine/GenerateAction.h"
#include "engine/GeneratorViewModel.h"
#include "engine/LibraryRecorder.h"
#include "engine/UsageTracker.h"
#include "platform/Published.h"
#include "platform/widgets/ViewController.h"
#include "ui/generator/HapticCarouselDataSource.h"
#include "ui/generator/ScaledCenterCarouselPaginatorDelegate.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

class GeneratorView;
class HapticCarousel;
class InputBar;
class PictureChoicesBar;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class RoundedButton;
class ScaledCenterCarouselPaginator;
class TagListView;

// The screen on which the user writes a prompt, picks a style and starts a generation. It owns the
// coordinator for the whole process, hands it the prompt and style, and reacts to its two published
// values. The picture and its actions are the result view's; the style strip is the carousel.
class GeneratorViewController final : public ViewController,
                                      public HapticCarouselDataSource,
                                      public ScaledCenterCarouselPaginatorDelegate
{
    Q_OBJECT

public:
    explicit GeneratorViewController(GeneratorViewModel::Services services = GeneratorViewModel::defaultServices(),
                                     QWidget *parent = nullptr);
    ~GeneratorViewController() override;

    // Set by the shell before the screen loads: once when it loads, and every time it has appeared.
    std::function<void()> loadHook;
    std::function<void()> appearanceHook;

    GeneratorViewModel generatorViewModel;
    // Keeps every picture made here in the picture library.
    LibraryRecorder libraryRecorder{generatorViewModel};
    Subscription cancellable;
    Subscription statusCancellable;
    int selectedIndex = 0;
    QString selectedSample;
    QLabel *pixoveraTitleLabel = nullptr;
    RoundedButton *headerButton = nullptr;
    GeneratorView *generatorView = nullptr;
    HapticCarousel *hapticCarousel = nullptr;
    TagListView *promptTagList = nullptr;
    // Shape and sharing of the next pictures.
    PictureChoicesBar *pictureChoicesBar = nullptr;
    QScrollArea *layoutScrollView = nullptr;
    InputBar *promptInputBar = nullptr;
    ScaledCenterCarouselPaginator *paginator = nullptr;

    // Another screen's prompt: plain generation mode, the prompt in the field, the field focused. The
    // style stays as it is.
    void prefillPrompt(const QString &prompt);
    // A picture's prompt and style (a carousel position) back on the screen: the prompt as
    // prefillPrompt puts it, the style centred and chosen.
    void reusePrompt(const QString &prompt, int style);
    // The result view's improve action: the field asks how to improve and takes the focus.
    void showImprovePlaceholder();

    // The generate action with the text the send button handed over.
    void generate(const QString &text);
    // Escape and the Cancel button under the spinner: calls off the generation under way. The prompt
    // keeps its text, so the user can change it and send again.
    void cancelGeneration();
    void focusPrompt();
    void resetInputBar();

    // The four placeholders a reset picks from, looked up.
    static QStringList resetPlaceholders();
    static constexpr auto kFirstPlaceholder = QT_TRANSLATE_NOOP("Pixovera", "Start writing your first prompt here");
    static constexpr auto kTitle = "Pixovera🪄";
    // The page's width (points) from which the desktop class shows the picture beside the controls.
    static constexpr int kTwoColumnsFrom = 800;
    // The longest prompt the field takes, typed, pasted or run again from the feed: longer ones are
    // cut, so that a feed item with an endless prompt cannot stall the window.
    static constexpr int kMaximumPromptLength = 4000;

    // The prompt: the keys go back to it when a panel or alert over the screen closes.
    QWidget *preferredFocusWidget() const override;

    // HapticCarouselDataSource
    int numberOfItems(HapticCarousel *carousel) const override;
    PatternSelectorCell *cellForItem(HapticCarousel *carousel, int item) override;
    void prefetchItems(HapticCarousel *carousel, const QList<int> &items) override;
    // ScaledCenterCarouselPaginatorDelegate
    void paginatorDidSelectItem(HapticCarousel *collectionView, int index) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void prefetchPictures();
    // The page's left and right margin, in points.
    static int contentInset(bool tablet);
    void buildLayout();
    // The desktop class's arrangement for the page's present size: two columns from kTwoColumnsFrom
    // points of width, one below, the picture never higher than the page allows.
    void arrangeForDesktop();
    // `restored`: a cancel put back the value from before the request; it is no outcome to react to.
    void onStatus(GeneratorStatus status, bool restored);
    void onGeneration(const std::optional<Generation> &generation, bool restored);
    void tagPressed(const QString &text);
    void highlightTag(const QString &text);
    void showHighTrafficWarning();
    void showFailureAlert();
    void showContentAlert();
    ViewController *alertHost();

    UsageTracker m_tracker;
    bool m_appearedBefore = false;
    QVBoxLayout *m_pageLayout = nullptr;
    QWidget *m_headerHolder = nullptr;
    bool m_arranging = false;
    QList<QPair<QSpacerItem *, int>> m_belowPictureSpacings;
    std::unique_ptr<GenerateAction> m_action;
};
