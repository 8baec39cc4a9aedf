/*
 * Hosts a WelcomeSheetView for lists of UIWelcomeSheetPage, and keeps the unconverted list in
 * m_pages. Each change converts the list again and pushes it to the view. On the first
 * non-spontaneous show, a delegate may replace the pages. Closing runs through the sheet callback
 * set in the constructor.
 */
#include "ui/onboarding/welcome/WelcomeSheetStoryboardController.h"

#include "ui/onboarding/welcome/WelcomeSheetDelegate.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QShowEvent>

// Delegates to the full constructor with no pages, not modal and no dismiss callback.
WelcomeSheetStoryboardController::WelcomeSheetStoryboardController(QWidget *parent)
    : WelcomeSheetStoryboardController({}, false, {}, parent)
{
}

WelcomeSheetStoryboardController::WelcomeSheetStoryboardController(const QList<UIWelcomeSheetPage> &pages, bool isModal,
                                                                   std::function<void()> onDismiss, QWidget *parent)
    : ModalWelcomeSheetUIHostingController(new WelcomeSheetView(UIWelcomeSheetPage::toWelcomeSheetPages(pages)), parent)
    , m_pages(pages)
    , m_onDismiss(std::move(onDismiss))
{
    // The QPointer lets a late callback do nothing if the controller is already gone. It is
    // checked again after the delegate call, because the delegate may have destroyed the
    // controller.
    setSheetCallback([self = QPointer(this)] {
        if (!self)
            return;
        if (WelcomeSheetDelegate *delegate = self->m_delegate)
            delegate->welcomeSheetControllerWithDidDismiss(self);
        // A copy: the callback may delete this controller.
        const std::function<void()> callback = self ? self->m_onDismiss : std::function<void()>();
        if (callback)
            callback();
    });
    setModalInPresentation(isModal);
}

void WelcomeSheetStoryboardController::setPages(const QList<UIWelcomeSheetPage> &pages)
{
    m_pages = pages;
    rootView()->setPages(UIWelcomeSheetPage::toWelcomeSheetPages(pages));
}

void WelcomeSheetStoryboardController::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restore. Only the first
    // show Qt sends itself counts, so viewDidLoad runs once.
    if (!m_viewLoaded && !event->spontaneous()) {
        m_viewLoaded = true;
        viewDidLoad();
    }
    ModalWelcomeSheetUIHostingController::showEvent(event);
}

void WelcomeSheetStoryboardController::viewDidLoad()
{
    if (m_delegate) {
        // If the delegate returns nullopt, the stored pages are kept. If it returns a list,
        // setPages both stores it and pushes it to the view.
        if (std::optional<QList<UIWelcomeSheetPage>> pages = m_delegate->welcomeSheetControllerWithPages(this)) {
            setPages(*pages);
            return;
        }
    }
    rootView()->setPages(UIWelcomeSheetPage::toWelcomeSheetPages(m_pages));
}
