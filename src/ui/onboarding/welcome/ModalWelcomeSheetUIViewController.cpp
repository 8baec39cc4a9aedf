#include "ui/onboarding/welcome/ModalWelcomeSheetUIViewController.h"

#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QWidget>

ModalWelcomeSheetUIViewController::ModalWelcomeSheetUIViewController(QWidget *anchor)
    : QObject(anchor)
    , m_anchor(anchor)
{
}

ModalWelcomeSheetUIViewController::~ModalWelcomeSheetUIViewController()
{
    delete m_presented.data();
}

ModalWelcomeSheetUIHostingController *ModalWelcomeSheetUIViewController::presentedViewController() const
{
    return m_presented && m_presented->isPresented() ? m_presented.data() : nullptr;
}

void ModalWelcomeSheetUIViewController::presentSheet()
{
    if (!welcomeSheetView || presentedViewController())
        return;
    if (m_presented)
        m_presented->deleteLater();

    QWidget *window = m_anchor ? m_anchor->window() : nullptr;
    auto *sheet = new ModalWelcomeSheetUIHostingController(
        new WelcomeSheetView(welcomeSheetView->pages, welcomeSheetView->onDismiss), window);
    // Until the window's presentation layer hosts it, the sheet is a dialog over the anchor's window.
    sheet->setWindowFlags(Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setOverrideUserInterfaceStyle(overrideUserInterfaceStyle);
    sheet->setModalInPresentation(isSlideToDismissDisabled.value_or(false));
    connect(sheet, &ModalWelcomeSheetUIHostingController::dismissed, sheet, &QObject::deleteLater);
    m_presented = sheet;
    sheet->present();
}

void ModalWelcomeSheetUIViewController::dismissPresented()
{
    if (ModalWelcomeSheetUIHostingController *sheet = presentedViewController())
        sheet->dismiss(true);
}
