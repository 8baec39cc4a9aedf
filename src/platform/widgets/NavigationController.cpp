/*
 * Keeps screens as a stack of guarded pointers: the last live entry is the one shown, and entries
 * whose screen was deleted turn null and are skipped. A push parents the new screen, slides it in
 * from the right while the old one moves a third of that, then hides the old one. When this
 * controller has already appeared, the two screens' appearance transitions are begun before the
 * slide and ended after it. While a slide runs, further pushes are dropped and resizes leave the
 * screens' geometry alone.
 */
#include "platform/widgets/NavigationController.h"

#include <QVariantAnimation>

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
{
    // The root gets the current size now; resizeEvent keeps it matching later sizes.
    root->setParent(this);
    root->setGeometry(rect());
    root->show();
    m_stack.append(root);
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> screens;
    for (const auto &screen : m_stack) {
        // An entry is null once its screen was deleted, so it is left out.
        if (screen)
            screens.append(screen);
    }
    return screens;
}

ViewController *NavigationController::topViewController() const
{
    // Walks from the top down, so the top is the last entry still alive.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

NavigationController *NavigationController::of(ViewController *screen)
{
    // The search starts at the screen's parent, so passing a NavigationController finds the one
    // enclosing it, never itself.
    for (ViewController *parent = screen ? screen->parentViewController() : nullptr; parent;
         parent = parent->parentViewController()) {
        if (auto *navigation = qobject_cast<NavigationController *>(parent))
            return navigation;
    }
    return nullptr;
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // A push that arrives while an animated push is still sliding is dropped, not queued.
    if (!controller || m_pushing)
        return;
    ViewController *previous = topViewController();
    // Read once here so that finish ends exactly the appearance transitions begun below.
    const bool onScreen = hasAppeared();
    controller->setParent(this);
    controller->loadViewIfNeeded();
    m_stack.append(controller);
    if (onScreen) {
        if (previous)
            previous->beginAppearanceTransition(false);
        controller->beginAppearanceTransition(true);
    }
    // An animated push starts one width to the right: in a 390-wide controller the screen starts
    // at x = 390.
    controller->setGeometry(rect().translated(animated ? width() : 0, 0));
    controller->show();
    controller->raise();
    auto finish = [this, previous, controller, onScreen] {
        m_pushing = false;
        // The old screen is hidden only after the slide, since it stays visible underneath while
        // the new one moves in.
        if (previous)
            previous->hide();
        if (onScreen) {
            if (previous)
                previous->endAppearanceTransition();
            controller->endAppearanceTransition();
        }
    };
    if (!animated) {
        finish();
        return;
    }
    // Also makes resizeEvent leave the geometry alone until finish clears it.
    m_pushing = true;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(qreal(width()));
    animation->setEndValue(0.0);
    animation->setDuration(kPushMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<ViewController> moving(controller);
    QPointer<ViewController> under(previous);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, moving, under](const QVariant &value) {
        // With a width of 390, offset 390 puts the screen underneath at 0 and offset 0 puts it at
        // -130.
        const int offset = qRound(value.toReal());
        if (moving)
            moving->move(offset, 0);
        // The screen underneath moves a third of the way, as on a phone.
        if (under)
            under->move((offset - width()) / 3, 0);
    });
    connect(animation, &QVariantAnimation::finished, this, finish);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    // A resize during a slide is not applied; the screens keep their old geometry until the next
    // resize.
    if (!m_pushing) {
        for (const auto &screen : std::as_const(m_stack)) {
            if (screen)
                screen->setGeometry(rect());
        }
    }
    ViewController::resizeEvent(event);
}
