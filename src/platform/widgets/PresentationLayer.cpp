/*
 * Hosts one presented ViewController in a full-window child widget that dims what lies beneath,
 * swallows stray clicks and keys, keeps Tab cycling inside, and tracks the window's size through
 * an event filter. The constructor reparents the screen onto the presentation's surface or onto
 * the layer. show() then runs the presentation's transition in and moves focus inside. close()
 * runs it out, unlinks the presenting and presented controllers, restores focus, hands the screen
 * back to its previous parent or deletes it, and deletes the layer. Static helpers read the
 * window's child order to tell which layer is on top and which widgets are covered.
 */
#include "platform/widgets/PresentationLayer.h"

#include "platform/widgets/ViewController.h"

#include <QAbstractAnimation>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

PresentationLayer::PresentationLayer(QWidget *window, ViewController *presenting, ViewController *presented,
                                     std::unique_ptr<Presentation> presentation)
    : QWidget(window)
    , m_presentation(std::move(presentation))
    , m_presenting(presenting)
    , m_presented(presented)
    , m_previousOwner(presented->parentWidget())
    , m_previousFocus(QApplication::focusWidget())
{
    // The layer paints only its backdrop; at alpha 0 it paints nothing and the window shows
    // through.
    setAttribute(Qt::WA_NoSystemBackground);
    // Lets the layer itself hold focus when the screen has no focusable control, so Escape still
    // reaches keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    setGeometry(window->rect());
    // Resizes of the window arrive in eventFilter.
    window->installEventFilter(this);

    m_surface = m_presentation->makeSurface(this);
    // With a surface, the screen sits inside it and the surface is the view that moves; otherwise
    // the screen is a direct child of the layer.
    QWidget *holder = m_surface ? m_surface.data() : this;
    presented->setParent(holder);
    if (m_surface) {
        // The surface lays its content out itself (a layout set by the presentation) or fills it.
        if (!m_surface->layout())
            presented->setGeometry(m_surface->rect());
    }
    presented->loadViewIfNeeded();
    presented->show();
    // Raising puts the layer last among the window's children, which isCovered and topLayer read
    // as the top.
    raise();
}

PresentationLayer::~PresentationLayer()
{
    // Animations call into the presentation, which goes before the layer's children.
    for (QAbstractAnimation *animation : findChildren<QAbstractAnimation *>())
        animation->stop();
    // Hands the screen back when close() has not already done so, for example when the layer is
    // deleted together with its window.
    restoreController();
}

QWidget *PresentationLayer::movingView() const
{
    return m_surface ? m_surface.data() : static_cast<QWidget *>(m_presented.data());
}

Presentation::Context PresentationLayer::context() const
{
    QWidget *view = movingView();
    // frameInContainer is asked again on each call, so after a resize the context carries the new
    // resting frame.
    return Presentation::Context{const_cast<PresentationLayer *>(this), view,
                                 m_presentation->frameInContainer(rect(), m_presented)};
}

void PresentationLayer::setBackdropAlpha(qreal alpha)
{
    // Adding 1 to both sides lets qFuzzyCompare work at zero, which it cannot compare on its own;
    // repeated equal values from an animation then skip the repaint.
    if (qFuzzyCompare(alpha + 1.0, m_backdropAlpha + 1.0))
        return;
    m_backdropAlpha = alpha;
    update();
}

bool PresentationLayer::isCovered(const QWidget *widget)
{
    if (!widget || widget->isWindow())
        return false;
    const QWidget *window = widget->window();
    // The part of the window holding the widget: the root screen or a layer.
    const QWidget *part = widget;
    // Climbs to the window's direct child that holds the widget; widget is not a window, so its
    // parent chain reaches window.
    while (part->parentWidget() != window)
        part = part->parentWidget();
    // Children are kept in stacking order: what comes after lies above.
    bool above = false;
    for (const QObject *child : window->children()) {
        if (child == part) {
            above = true;
            continue;
        }
        const auto *layer = qobject_cast<const PresentationLayer *>(child);
        // Layers that are closing are skipped, so a screen on its way out stops covering anything;
        // restoreFocus relies on this to pick widgets under it.
        if (above && layer && !layer->isClosing() && layer->isVisibleTo(window))
            return true;
    }
    return false;
}

PresentationLayer *PresentationLayer::topLayer(const QWidget *window)
{
    if (!window)
        return nullptr;
    const QObjectList &children = window->children();
    // Walks from the last child, which is the top, down to the first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *layer = qobject_cast<PresentationLayer *>(*it);
        if (layer && !layer->isClosing() && layer->isVisibleTo(window))
            return layer;
    }
    return nullptr;
}

void PresentationLayer::announceCovering(bool covered) const
{
    // Nothing needs announcing when no assistive technology is listening.
    if (!QAccessible::isActive() || !parentWidget())
        return;
    for (QObject *child : parentWidget()->children()) {
        // Only siblings before this layer, which lie beneath it, are announced; those above it are
        // left alone.
        if (child == this)
            break;
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisibleTo(parentWidget()))
            continue;
        QAccessible::State changed;
        changed.invisible = true;
        QAccessibleStateChangeEvent state(widget, changed);
        QAccessible::updateAccessibility(&state);
        QAccessibleEvent event(widget, covered ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
}

void PresentationLayer::show(bool animated, std::function<void()> completion)
{
    QWidget::show();
    raise();
    announceCovering(true);
    // The layer can be deleted before the transition ends; the guard then turns the callback into
    // a no-op.
    QPointer<PresentationLayer> self(this);
    m_presented->beginAppearanceTransition(true);
    m_presentation->animate(context(), true, animated, [self, completion](bool) {
        // If close() began while the screen was still coming in, the callback skips marking it
        // shown and moving focus.
        if (!self || self->m_closing)
            return;
        self->m_shown = true;
        // At rest the screen hides the window under it: Qt then stops painting that on every frame of
        // what moves inside the screen.
        if (self->m_presentation->coversWindowOpaquely())
            self->setAttribute(Qt::WA_OpaquePaintEvent, true);
        if (self->m_presented) {
            self->m_presented->endAppearanceTransition();
            // Keyboard focus moves into the screen unless it already put it somewhere inside.
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !self->isAncestorOf(focus))
                self->focusFirstChild();
        }
        if (completion)
            completion();
    });
}

void PresentationLayer::close(bool animated, bool interactive, std::function<void()> completion)
{
    // A second close during closing only queues its completion, so every caller is told when the
    // one transition ends.
    if (m_closing) {
        if (completion)
            m_closeCompletions.push_back(std::move(completion));
        return;
    }
    m_closing = true;
    // What lies under shows again as the screen goes.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (completion)
        m_closeCompletions.push_back(std::move(completion));
    QPointer<PresentationLayer> self(this);
    if (m_presented)
        m_presented->beginAppearanceTransition(false);
    m_presentation->animate(context(), false, animated, [self, interactive](bool) {
        if (!self)
            return;
        // Copied because hide() and restoreController clear m_presented.
        QPointer<ViewController> presented = self->m_presented;
        self->hide();
        if (presented)
            presented->endAppearanceTransition();
        // The presenting side is unlinked only while it still points at this screen.
        if (self->m_presenting && self->m_presenting->m_presented == presented)
            self->m_presenting->m_presented = nullptr;
        if (presented) {
            presented->m_presenting = nullptr;
            presented->m_layer = nullptr;
        }
        self->announceCovering(false);
        self->restoreFocus();
        // Callbacks are copied out before the layer is torn down. deleteLater defers deletion to
        // the event loop, so self stays valid for the calls that follow.
        std::function<void()> told = interactive ? self->m_presentation->onInteractiveDismiss : std::function<void()>();
        const std::vector<std::function<void()>> completions = std::exchange(self->m_closeCompletions, {});
        self->restoreController();
        self->deleteLater();
        if (told)
            told();
        for (const auto &completion : completions)
            completion();
    });
}

void PresentationLayer::restoreFocus()
{
    const auto takes = [this](QWidget *widget) {
        // A widget gets focus back only if it is still shown, enabled, outside this layer and not
        // under another layer.
        return widget && widget->isVisible() && widget->isEnabled() && !isAncestorOf(widget) && !isCovered(widget);
    };
    if (takes(m_previousFocus)) {
        m_previousFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing had the keys before (or it is gone): the screen now on top takes them, so that its
    // shortcuts and Tab work at once.
    ViewController *under = m_presenting ? m_presenting->topMostViewController() : nullptr;
    // Stops when the top screen is the one that is leaving, or when another layer still covers it.
    if (!under || under == m_presented || isCovered(under))
        return;
    // Starts from the screen's preferred widget. If that cannot take focus, the loop walks the
    // focus chain and keeps the first Tab-focusable descendant of under that can; it stops when
    // the chain comes back to under.
    QWidget *target = under->preferredFocusWidget();
    for (QWidget *widget = under->nextInFocusChain(); !takes(target) && widget && widget != under;
         widget = widget->nextInFocusChain()) {
        if (under->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus))
            target = widget;
    }
    if (takes(target))
        target->setFocus(Qt::OtherFocusReason);
}

void PresentationLayer::restoreController()
{
    if (!m_presented)
        return;
    ViewController *presented = m_presented;
    m_presented = nullptr;
    // With a previous owner the screen goes back to it, hidden; otherwise the layer owned it and
    // it is deleted later.
    if (m_previousOwner) {
        presented->hide();
        presented->setParent(m_previousOwner);
    } else {
        presented->hide();
        presented->setParent(nullptr);
        presented->deleteLater();
    }
}

void PresentationLayer::paintEvent(QPaintEvent *)
{
    if (m_backdropAlpha <= 0.0)
        return;
    QPainter painter(this);
    // The alpha is used directly as the opacity of black: 0.4 gives 40% black over the window.
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(m_backdropAlpha)));
}

void PresentationLayer::mousePressEvent(QMouseEvent *event)
{
    // A press that missed the screen lands on the backdrop.
    event->accept();
    // Only a fully shown screen closes on a tap, so taps during the entry are swallowed without
    // effect. interactive makes close() call onInteractiveDismiss.
    if (m_shown && !m_closing && m_presentation->dismissesOnBackdropTap())
        close(true, true, {});
}

void PresentationLayer::keyPressEvent(QKeyEvent *event)
{
    // Closed as interactive, so onInteractiveDismiss is told as well.
    if (event->key() == Qt::Key_Escape && m_shown && !m_closing && m_presentation->dismissesOnEscape()) {
        close(true, true, {});
        event->accept();
        return;
    }
    // Keys never leak to the screens under the layer.
    event->accept();
}

QList<QWidget *> PresentationLayer::focusChain() const
{
    QList<QWidget *> chain;
    // Qt's focus chain is a ring through the window. Walking it from the layer back to itself
    // collects, in Tab order, the visible, enabled, Tab-focusable widgets inside the layer.
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus))
            chain.append(widget);
    }
    return chain;
}

void PresentationLayer::focusFirstChild()
{
    const QList<QWidget *> chain = focusChain();
    // Without a control to focus, the layer takes the keys itself so that Escape still works.
    if (chain.isEmpty())
        setFocus(Qt::OtherFocusReason);
    else
        chain.first()->setFocus(Qt::OtherFocusReason);
}

bool PresentationLayer::focusNextPrevChild(bool next)
{
    // Tab cycles through the presented screen only.
    const QList<QWidget *> chain = focusChain();
    // Returning true even with an empty chain stops Qt from moving focus out of the layer.
    if (chain.isEmpty())
        return true;
    const int current = chain.indexOf(QApplication::focusWidget());
    const int count = int(chain.size());
    // With count 3 and current 2, next gives (2+1)%3 = 0 and wraps, while previous gives (2+2)%3 =
    // 1. With nothing inside focused, next picks 0 and previous picks 2.
    const int target = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool PresentationLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Keeps the layer covering the window and lets the presentation move the view to its new
        // frame. The base result is returned, so the resize still reaches the window.
        setGeometry(parentWidget()->rect());
        if (m_presented)
            m_presentation->relayout(context());
    }
    return QWidget::eventFilter(watched, event);
}
