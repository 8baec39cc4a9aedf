/*
 * Ties the showSheet property to a presenter parented on the given widget. Changing the value
 * presents or dismisses the sheet. The sheet's dismissal writes false back before it calls the
 * caller's callback.
 */
#include "ui/onboarding/welcome/WelcomeSheet.h"

#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"
#include "ui/onboarding/welcome/ModalWelcomeSheetUIViewController.h"

#include <QPointer>
#include <QWidget>

WelcomeSheet::WelcomeSheet(QWidget *view, const QList<WelcomeSheetPage> &pages, std::function<void()> onDismiss,
                           bool isSlideToDismissDisabled, std::optional<WelcomeSheetColorScheme> preferredColorScheme)
    : QObject(view)
    , m_controller(new ModalWelcomeSheetUIViewController(view))
{
    // Closing the sheet: the binding goes back to false, then the caller hears of it.
    auto dismissal = [self = QPointer(this), onDismiss = std::move(onDismiss)] {
        // The callback may run after this object is gone; in that case only onDismiss is called.
        if (self)
            self->setShowSheet(false);
        if (onDismiss)
            onDismiss();
    };
    m_controller->welcomeSheetView = ModalWelcomeSheetUIViewController::SheetView{pages, std::move(dismissal)};
    m_controller->isSlideToDismissDisabled = isSlideToDismissDisabled;
    // Anything but dark, including an absent scheme, gives light.
    m_controller->overrideUserInterfaceStyle = preferredColorScheme == WelcomeSheetColorScheme::dark
        ? WelcomeSheetColorScheme::dark
        : WelcomeSheetColorScheme::light;
}

void WelcomeSheet::setShowSheet(bool show)
{
    // An unchanged value returns early, with neither the signal nor update.
    if (m_showSheet == show)
        return;
    m_showSheet = show;
    // A slot connected to showSheetChanged may delete this object, and the guard then skips
    // update.
    QPointer self(this);
    emit showSheetChanged(show);
    if (self)
        update();
}

ModalWelcomeSheetUIHostingController *WelcomeSheet::presentedSheet() const
{
    return m_controller->presentedViewController();
}

void WelcomeSheet::update()
{
    if (!m_showSheet)
        m_controller->dismissPresented();
    else
        m_controller->presentSheet();
}
