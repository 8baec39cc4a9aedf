/*
 * A base screen widget with lazy loading, an appearance state machine and presentation of other
 * screens. loadViewIfNeeded runs viewDidLoad once, on the first show or the first appearance
 * transition. Each begin/end pair moves the state through appearing to appeared or disappearing to
 * disappeared, calling each hook once and forwarding to the visible child. present and dismiss
 * link the presenting and presented screens through m_presented, m_presenting and a
 * PresentationLayer hosted on the window.
 */
#include "platform/widgets/ViewController.h"

#include "platform/widgets/Presentation.h"
#include "platform/widgets/PresentationLayer.h"

#include <QAccessibleWidget>

namespace {

class ScreenAccessible final : public QAccessibleWidget
{
public:
    explicit ScreenAccessible(ViewController *screen)
        : QAccessibleWidget(screen, screen->accessibleRole())
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A screen that PresentationLayer reports as covered is marked invisible and unfocusable,
        // so screen readers skip it.
        if (PresentationLayer::isCovered(widget())) {
            state.invisible = true;
            state.focusable = false;
        }
        return state;
    }
};

QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    if (auto *screen = qobject_cast<ViewController *>(object))
        return new ScreenAccessible(screen);
    return nullptr;
}

} // namespace

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
}

ViewController::~ViewController() = default;

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // The flag is set before the hook runs, so a reentrant call from viewDidLoad returns.
    m_loaded = true;
    viewDidLoad();
}

void ViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void ViewController::beginAppearanceTransition(bool appearing)
{
    loadViewIfNeeded();
    if (appearing) {
        // A second begin in the same direction does nothing, so the hooks do not fire twice.
        if (m_appearance == Appearance::appeared || m_appearance == Appearance::appearing)
            return;
        m_appearance = Appearance::appearing;
        viewWillAppear();
    } else {
        if (m_appearance == Appearance::disappeared || m_appearance == Appearance::disappearing)
            return;
        m_appearance = Appearance::disappearing;
        viewWillDisappear();
    }
    // The visible child reported by visibleChildViewController goes through the same transition.
    if (ViewController *child = visibleChildViewController())
        child->beginAppearanceTransition(appearing);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::appearing) {
        m_appearance = Appearance::appeared;
        viewDidAppear();
    } else if (m_appearance == Appearance::disappearing) {
        m_appearance = Appearance::disappeared;
        viewDidDisappear();
    } else {
        // An end with no begin before it neither changes state nor forwards.
        return;
    }
    if (ViewController *child = visibleChildViewController())
        child->endAppearanceTransition();
}

bool ViewController::present(ViewController *controller, std::unique_ptr<Presentation> presentation, bool animated,
                             std::function<void()> completion)
{
    Q_ASSERT(controller && presentation);
    // Refused while already presenting, when asked to present itself, or when the target already
    // has a layer.
    if (m_presented || !controller || controller == this || controller->m_layer)
        return false;
    QWidget *host = window();
    m_presented = controller;
    controller->m_presenting = this;
    auto *layer = new PresentationLayer(host, this, controller, std::move(presentation));
    // m_layer marks the controller as presented; dismiss and presentation() read it.
    controller->m_layer = layer;
    layer->show(animated, std::move(completion));
    return true;
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    if (m_presented && m_presented->m_layer) {
        // What that screen presents goes first, without animation, as a stack of sheets closes at once.
        if (m_presented->m_presented)
            m_presented->dismiss(false);
        // Called on the presenting screen, this closes the presented one.
        m_presented->m_layer->close(animated, false, std::move(completion));
        return;
    }
    if (m_presenting && m_layer) {
        // Called on the presented screen, this forwards to its presenter, so either side can
        // dismiss.
        m_presenting->dismiss(animated, std::move(completion));
        return;
    }
    // When there is nothing to dismiss, the completion still runs.
    if (completion)
        completion();
}

Presentation *ViewController::presentation() const
{
    return m_layer ? m_layer->presentation() : nullptr;
}

ViewController *ViewController::parentViewController() const
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *controller = qobject_cast<ViewController *>(widget))
            return controller;
        // The search stops at a presentation layer, so a presented screen has no parent
        // controller; its presenter is not its parent.
        if (qobject_cast<PresentationLayer *>(widget))
            return nullptr;
    }
    return nullptr;
}

ViewController *ViewController::topMostViewController()
{
    ViewController *top = this;
    for (;;) {
        // Visible children are followed before presentations. A presenter with a visible child
        // therefore resolves through the child; the presentation is followed only once a screen
        // has no visible child.
        if (ViewController *child = top->visibleChildViewController()) {
            top = child;
        } else if (top->m_presented) {
            top = top->m_presented;
        } else {
            return top;
        }
    }
}

// Unlike parentViewController, this starts at the widget itself and does not stop at presentation
// layers.
ViewController *ViewController::nearest(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto *controller = qobject_cast<ViewController *>(widget))
            return controller;
    }
    return nullptr;
}
