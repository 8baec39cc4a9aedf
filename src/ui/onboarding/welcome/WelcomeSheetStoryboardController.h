#pragma once

#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"
#include "ui/onboarding/welcome/UIWelcomeSheetPage.h"

#include <QList>
#include <QPointer>

#include <functional>

class WelcomeSheetDelegate;

// A sheet for widget code that works with UIWelcomeSheetPage objects (or places the controller in a
// form and lets a delegate supply the pages). Pages are converted to records whenever they reach the
// sheet. Closing it tells the delegate, then calls onDismiss, then the sheet goes.
class WelcomeSheetStoryboardController final : public ModalWelcomeSheetUIHostingController
{
    Q_OBJECT

public:
    // As a form makes it: no pages, no delegate.
    explicit WelcomeSheetStoryboardController(QWidget *parent = nullptr);
    WelcomeSheetStoryboardController(const QList<UIWelcomeSheetPage> &pages, bool isModal,
                                     std::function<void()> onDismiss, QWidget *parent = nullptr);

    // Held weakly.
    WelcomeSheetDelegate *delegate() const { return m_delegate; }
    void setDelegate(WelcomeSheetDelegate *delegate) { m_delegate = delegate; }

    const QList<UIWelcomeSheetPage> &pages() const { return m_pages; }
    void setPages(const QList<UIWelcomeSheetPage> &pages);
    const std::function<void()> &onDismiss() const { return m_onDismiss; }
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void viewDidLoad();

    QPointer<WelcomeSheetDelegate> m_delegate;
    QList<UIWelcomeSheetPage> m_pages;
    std::function<void()> m_onDismiss;
    bool m_viewLoaded = false;
};
