/*
 * Hosts a welcome sheet view, either presented as a form sheet over the topmost controller or,
 * when that fails, shown as its own window. The view's dismiss callback is saved and wrapped so it
 * runs at most once per presentation: showEvent clears m_callbacksRun, and the wrapper sets it
 * before running the callback. m_presented tracks whether the sheet is up. The view's own dismiss,
 * Escape, a close, a drag and the presentation's interactive dismiss all check these two flags and
 * end by emitting dismissed. The colour scheme follows the palette unless an override is set.
 */
#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"

#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/Window.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>

ModalWelcomeSheetUIHostingController::ModalWelcomeSheetUIHostingController(WelcomeSheetView *rootView, QWidget *parent)
    : ViewController(parent)
    , m_rootView(rootView)
    , m_sheetCallback(rootView->onDismiss())
    , m_preferredContentSize(sheetSize(WelcomeSheetMetrics::mainScreen()))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rootView);
    setFocusProxy(m_rootView);
    // The window title is the first page's title, cut to 80 characters; none is set when there are
    // no pages.
    if (!m_rootView->pages().isEmpty())
        setWindowTitle(m_rootView->pages().first().title.left(80));

    // Replaces the view's callback with a wrapper; the original was saved in m_sheetCallback
    // beforehand, so the wrapper can still call it. The QPointer makes a call after deletion do
    // nothing.
    m_rootView->setOnDismiss([self = QPointer(this)] {
        if (!self || self->m_callbacksRun)
            return;
        self->m_callbacksRun = true;
        // A copy: the callback may delete this controller.
        const std::function<void()> callback = self->m_sheetCallback;
        if (callback)
            callback();
        // dismiss then finds m_callbacksRun set and goes straight to taking the sheet away.
        if (self)
            self->dismiss(true);
    });
    connect(m_rootView, &WelcomeSheetView::interactiveDismissRequested, this,
            &ModalWelcomeSheetUIHostingController::userRequestedDismissal);
    // Slide to dismiss starts enabled; setModalInPresentation turns it off while modal.
    m_rootView->setSlideToDismissEnabled(true);
    applyUserInterfaceStyle();
    connect(&Palette::instance(), &Palette::changed, this, &ModalWelcomeSheetUIHostingController::applyUserInterfaceStyle);
}

QSizeF ModalWelcomeSheetUIHostingController::sheetSize(const WelcomeSheetMetrics::Screen &screen)
{
    const qreal width = WelcomeSheetMetrics(screen).scaledWidth();
    const qreal height = screen.size.height();
    if (height >= 1366)
        return {width, height / 1.65};
    if (height == 1133)
        return {width, 1133 / 1.7};
    return {width, height > 1080 ? height / 1.6 : height / 1.5};
}

QSizeF ModalWelcomeSheetUIHostingController::presentationSize() const
{
    const WelcomeSheetMetrics::Screen screen = WelcomeSheetMetrics::mainScreen();
    // Tablets get the computed sheet size; other screens get the whole screen size.
    return screen.isTablet ? m_preferredContentSize : screen.size;
}

void ModalWelcomeSheetUIHostingController::setModalInPresentation(bool modal)
{
    m_modalInPresentation = modal;
    m_rootView->setSlideToDismissEnabled(!modal);
}

void ModalWelcomeSheetUIHostingController::setOverrideUserInterfaceStyle(std::optional<WelcomeSheetColorScheme> style)
{
    m_overrideStyle = style;
    applyUserInterfaceStyle();
}

void ModalWelcomeSheetUIHostingController::applyUserInterfaceStyle()
{
    if (m_overrideStyle) {
        m_rootView->setColorScheme(*m_overrideStyle);
        return;
    }
    m_rootView->setColorScheme(Palette::isDark() ? WelcomeSheetColorScheme::dark : WelcomeSheetColorScheme::light);
}

void ModalWelcomeSheetUIHostingController::present()
{
    const Window *window = Window::keyWindow();
    ViewController *root = window ? window->rootViewController() : nullptr;
    // Falls back to a window when there is no key window, no root, or presenting from the topmost
    // controller fails.
    if (!root || !presentFrom(root->topMostViewController()))
        presentAsWindow();
}

bool ModalWelcomeSheetUIHostingController::presentFrom(ViewController *from)
{
    // Fails when there is nothing to present from or the sheet is already up.
    if (!from || m_presented)
        return false;
    auto presentation = std::make_unique<FormSheetPresentation>(presentationSize().toSize());
    presentation->setModal(m_modalInPresentation);
    // Escape or another gesture of the window closed it: the callbacks learn of it afterwards.
    presentation->onInteractiveDismiss = [self = QPointer(this)] {
        if (!self)
            return;
        self->m_presented = false;
        // The root view's chain runs the callbacks once; its own dismissal finds nothing left to do.
        if (!self->m_callbacksRun) {
            if (const std::function<void()> callback = self->m_rootView->onDismiss())
                callback();
        }
        // Checked again, because the callback may have deleted the controller.
        if (self)
            emit self->dismissed();
    };
    if (!from->present(this, std::move(presentation), true))
        return false;
    m_rootView->setFocus(Qt::OtherFocusReason);
    return true;
}

void ModalWelcomeSheetUIHostingController::presentAsWindow()
{
    // Sizes itself only when it is a top-level window.
    if (isWindow()) {
        const QSize size = presentationSize().toSize();
        // The minimum is at most 320×480; a smaller presentation size becomes its own minimum.
        setMinimumSize(size.boundedTo(QSize(320, 480)));
        resize(size);
    }
    show();
    activateWindow();
    m_rootView->setFocus(Qt::OtherFocusReason);
}

void ModalWelcomeSheetUIHostingController::showEvent(QShowEvent *event)
{
    ViewController::showEvent(event);
    // A spontaneous show comes from the window system rather than a new presentation, so the flags
    // and the view's state are left alone.
    if (m_presented || event->spontaneous())
        return;
    m_presented = true;
    m_callbacksRun = false;
    applyUserInterfaceStyle();
    m_rootView->notifyPresented();
}

void ModalWelcomeSheetUIHostingController::dismiss(bool animated)
{
    if (!m_presented)
        return;
    if (!m_callbacksRun) {
        // The root view's callback runs the chain, which normally comes back here to take the sheet away.
        QPointer self(this);
        const std::function<void()> callback = m_rootView->onDismiss();
        if (callback)
            callback();
        // Stops if the callback deleted this controller or already took the sheet away through
        // this method.
        if (!self || !m_presented)
            return;
        m_callbacksRun = true;
    }
    m_presented = false;
    if (presentingViewController()) {
        // The window's layer takes the sheet down; it is told when that is over.
        ViewController::dismiss(animated, [self = QPointer(this)] {
            if (self)
                emit self->dismissed();
        });
        return;
    }
    // Shown as a window, so it hides at once and emits dismissed directly.
    hide();
    emit dismissed();
}

void ModalWelcomeSheetUIHostingController::userRequestedDismissal()
{
    if (!m_presented)
        return;
    if (m_modalInPresentation) {
        // Put back whatever a drag moved.
        m_rootView->notifyPresented();
        return;
    }
    presentationControllerDidDismiss();
}

void ModalWelcomeSheetUIHostingController::presentationControllerDidDismiss()
{
    // The user took the sheet away; the callbacks learn of it afterwards.
    m_presented = false;
    if (presentingViewController()) {
        QPointer self(this);
        // The callback runs only after the animated removal has finished.
        ViewController::dismiss(true, [self] {
            if (!self)
                return;
            if (!self->m_callbacksRun) {
                if (const std::function<void()> callback = self->m_rootView->onDismiss())
                    callback();
            }
            if (self)
                emit self->dismissed();
        });
        return;
    }
    // Without a presenter it hides first and runs the callback after; the QPointer tells whether
    // the callback deleted this controller.
    hide();
    QPointer self(this);
    if (!m_callbacksRun) {
        const std::function<void()> callback = m_rootView->onDismiss();
        if (callback)
            callback();
    }
    if (self)
        emit dismissed();
}

void ModalWelcomeSheetUIHostingController::closeEvent(QCloseEvent *event)
{
    if (!m_presented) {
        event->accept();
        return;
    }
    // The sheet hides itself; a close from outside goes through the same paths as the sheet's own.
    event->ignore();
    // A spontaneous close comes from the window system and is treated as the user's dismissal,
    // which a modal sheet refuses; a programmatic close dismisses regardless.
    if (event->spontaneous())
        userRequestedDismissal();
    else
        dismiss(true);
}

void ModalWelcomeSheetUIHostingController::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same path as a drag, so a modal sheet stays up.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        userRequestedDismissal();
        return;
    }
    ViewController::keyPressEvent(event);
}
