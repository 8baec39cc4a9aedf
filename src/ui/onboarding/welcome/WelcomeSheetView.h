#pragma once

#include "ui/onboarding/welcome/WelcomeSheetColorScheme.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class OptionalViewSheet;
class QQuickItem;
class QQuickWidget;
class WelcomeSheetContext;
class WelcomeSheetHaptics;
class WelcomeSheetImageProvider;

// The whole sequence of welcome pages, drawn by Qt Quick inside this widget: the first page at the root
// of a navigation stack, each main button going on to the next page, the last one calling onDismiss.
// It never closes anything itself. Qt Quick (and its engine) is created when the view is first shown.
class WelcomeSheetView final : public QWidget
{
    Q_OBJECT

public:
    using DismissCallback = std::function<void()>;

    explicit WelcomeSheetView(QList<WelcomeSheetPage> pages = {}, DismissCallback onDismiss = {}, QWidget *parent = nullptr);
    ~WelcomeSheetView() override;

    const QList<WelcomeSheetPage> &pages() const { return m_pages; }
    // Shows the new pages from the first one.
    void setPages(const QList<WelcomeSheetPage> &pages);
    const DismissCallback &onDismiss() const { return m_onDismiss; }
    void setOnDismiss(DismissCallback onDismiss) { m_onDismiss = std::move(onDismiss); }

    WelcomeSheetColorScheme colorScheme() const;
    void setColorScheme(WelcomeSheetColorScheme scheme);
    // Whether a downward drag may take the sheet away (the hosting decides what happens then).
    void setSlideToDismissEnabled(bool enabled);

    // The optional button's view while its sheet is open (the page's optionalView), else null.
    QWidget *optionalView() const;
    void closeOptionalView();

    // Null until the view has been shown or rootItem() was asked for.
    QQuickWidget *quickWidget() const { return m_quick; }
    // The Qt Quick root, created on demand.
    QQuickItem *rootItem();

    // The hosting tells the view each time it is put on screen.
    void notifyPresented();

signals:
    // A downward swipe past the threshold or Escape: the user asks to close the sheet.
    void interactiveDismissRequested();
    void optionalViewChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureQuick();
    void finish();
    void pressOptionalButton(int pageIndex);
    void presentOptionalView(QWidget *view);
    void updateImages();

    QList<WelcomeSheetPage> m_pages;
    DismissCallback m_onDismiss;
    WelcomeSheetContext *m_context;
    WelcomeSheetHaptics *m_haptics;
    QQuickWidget *m_quick = nullptr;
    WelcomeSheetImageProvider *m_imageProvider = nullptr; // owned by the engine
    QPointer<OptionalViewSheet> m_optionalSheet;
};
