#pragma once

#include "platform/widgets/ViewController.h"
#include "ui/onboarding/welcome/WelcomeSheetColorScheme.h"
#include "ui/onboarding/welcome/WelcomeSheetMetrics.h"

#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class WelcomeSheetView;

// Puts a WelcomeSheetView on screen as a sheet and takes it away again. The view's onDismiss becomes:
// the callback it came with, then (if this controller still exists) the dismissal. Every way the
// sheet closes runs that chain exactly once per presentation: the last page's main button, a swipe
// down, Escape, the window's close button, or dismiss(). Swipe, Escape and the close button are
// refused while the controller is modal in presentation. In the application's window the sheet is a form
// sheet over the top-most screen; without one (the welcome-sheet command) it is a window of its own.
class ModalWelcomeSheetUIHostingController : public ViewController
{
    Q_OBJECT

public:
    // Takes ownership of rootView.
    explicit ModalWelcomeSheetUIHostingController(WelcomeSheetView *rootView, QWidget *parent = nullptr);

    WelcomeSheetView *rootView() const { return m_rootView; }

    // The sheet size rule, in points.
    static QSizeF sheetSize(const WelcomeSheetMetrics::Screen &screen);
    QSizeF preferredContentSize() const { return m_preferredContentSize; }
    // What a presentation occupies: the preferred size on a tablet; a phone's form sheet fills its screen.
    QSizeF presentationSize() const;

    bool isModalInPresentation() const { return m_modalInPresentation; }
    void setModalInPresentation(bool modal);

    // Absent: follow the application's palette (dark when its window colour is dark).
    std::optional<WelcomeSheetColorScheme> overrideUserInterfaceStyle() const { return m_overrideStyle; }
    void setOverrideUserInterfaceStyle(std::optional<WelcomeSheetColorScheme> style);

    bool isPresented() const { return m_presented; }
    // Over the key window's top-most screen when there is one, else as a window of its own.
    void present();
    // As a form sheet over that screen.
    bool presentFrom(ViewController *from);
    // Closes the sheet: the callback chain first (when it has not run yet), then the sheet goes.
    void dismiss(bool animated = true);

signals:
    // The sheet is off screen and its callbacks have run.
    void dismissed();

protected:
    // The callback the root view came with; subclasses put theirs here.
    void setSheetCallback(std::function<void()> callback) { m_sheetCallback = std::move(callback); }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void userRequestedDismissal();
    void presentationControllerDidDismiss();
    void applyUserInterfaceStyle();
    void presentAsWindow();

    WelcomeSheetView *m_rootView;
    std::function<void()> m_sheetCallback;
    QSizeF m_preferredContentSize;
    bool m_modalInPresentation = false;
    std::optional<WelcomeSheetColorScheme> m_overrideStyle;
    bool m_presented = false;
    bool m_callbacksRun = false;
};
