/*
 * Wraps a WelcomeSheetView in the modal hosting controller and keeps the page records and dismiss
 * callback beside it. The constructor installs the sheet callback that runs onDismiss and sets
 * whether the sheet can be dismissed interactively; setPages updates the stored records and the
 * view together.
 */
#include "ui/onboarding/welcome/WelcomeSheetController.h"

#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QPointer>

WelcomeSheetController::WelcomeSheetController(QWidget *parent)
    : WelcomeSheetController({}, false, {}, parent)
{
}

WelcomeSheetController::WelcomeSheetController(const QList<WelcomeSheetPage> &pages, bool isModal,
                                               std::function<void()> onDismiss, QWidget *parent)
    : ModalWelcomeSheetUIHostingController(new WelcomeSheetView(pages), parent)
    , m_pages(pages)
    , m_onDismiss(std::move(onDismiss))
{
    // The QPointer lets a dismissal that arrives after this controller is gone do nothing instead
    // of touching freed memory.
    setSheetCallback([self = QPointer(this)] {
        // A copy: the callback may delete this controller.
        const std::function<void()> callback = self ? self->m_onDismiss : std::function<void()>();
        if (callback)
            callback();
    });
    setModalInPresentation(isModal);
}

void WelcomeSheetController::setPages(const QList<WelcomeSheetPage> &pages)
{
    m_pages = pages;
    // The view holds its own page list, so both must be replaced for pages() to match what is
    // shown.
    rootView()->setPages(pages);
}
