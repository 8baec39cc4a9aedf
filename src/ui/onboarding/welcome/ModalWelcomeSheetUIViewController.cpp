/*
 * Builds a fresh hosting controller for each presentation from the stored sheet description and
 * keeps a guarded pointer to it, so at most one sheet counts as presented at a time. A sheet
 * deletes itself once it emits dismissed. A leftover controller that is no longer presented is
 * scheduled for deletion before a new one takes its place.
 */
#include "ui/onboarding/welcome/ModalWelcomeSheetUIViewController.h"

#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"
#include "platform/widgets/ViewController.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QWidget>

ModalWelcomeSheetUIViewController::ModalWelcomeSheetUIViewController(QWidget *anchor)
    : QObject(anchor)
    , m_anchor(anchor)
{
}

ModalWelcomeSheetUIViewController::~ModalWelcomeSheetUIViewController()
{
    // A sheet still alive when the presenter goes is deleted with it; the QPointer yields null if
    // the sheet already deleted itself.
    delete m_presented.data();
}

ModalWelcomeSheetUIHostingController *ModalWelcomeSheetUIViewController::presentedViewController() const
{
    return m_presented && m_presented->isPresented() ? m_presented.data() : nullptr;
}

void ModalWelcomeSheetUIViewController::presentSheet()
{
    // Returns early without a sheet description or while the last sheet is still on screen, so
    // repeated calls do not stack sheets.
    if (!welcomeSheetView || presentedViewController())
        return;
    if (m_presented)
        m_presented->deleteLater();

    QWidget *window = m_anchor ? m_anchor->window() : nullptr;
    // In a screen of the window the sheet goes over the top-most screen; elsewhere it is a dialog over
    // the anchor's window.
    ViewController *screen = ViewController::nearest(m_anchor);
    auto *sheet = new ModalWelcomeSheetUIHostingController(
        new WelcomeSheetView(welcomeSheetView->pages, welcomeSheetView->onDismiss), screen ? nullptr : window);
    sheet->setOverrideUserInterfaceStyle(overrideUserInterfaceStyle);
    // An absent isSlideToDismissDisabled counts as false, which leaves swipe, Escape and the close
    // button working.
    sheet->setModalInPresentation(isSlideToDismissDisabled.value_or(false));
    connect(sheet, &ModalWelcomeSheetUIHostingController::dismissed, sheet, &QObject::deleteLater);
    m_presented = sheet;
    // If the form-sheet presentation fails, this falls through to a window-modal dialog over the
    // anchor's window.
    if (screen && sheet->presentFrom(screen->topMostViewController()))
        return;
    sheet->setParent(window, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->present();
}

void ModalWelcomeSheetUIViewController::dismissPresented()
{
    if (ModalWelcomeSheetUIHostingController *sheet = presentedViewController())
        sheet->dismiss(true);
}
