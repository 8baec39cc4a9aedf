/*
 * Holds the root screen and keeps it filling the window, turning the window's own show and hide
 * calls into the root's appearance hooks. It colours itself from the current palette scheme and
 * adds window-wide keys. It sends Tab into the topmost presentation layer when there is one, and
 * writes the window's place to a file when it closes. For every Window, assistive technologies get
 * an accessible interface that skips covered widgets. The key window is one pointer shared by all
 * windows.
 */
#include "platform/widgets/Window.h"

#include "platform/Log.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/PresentationLayer.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/WindowGeometry.h"

#include <QAccessibleWidget>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QShowEvent>

namespace {

// A function-local static shared by every window; being a QPointer, it reads null again once the
// key window is deleted.
QPointer<Window> &keyWindowSlot()
{
    static QPointer<Window> window;
    return window;
}

// What lies under a presented screen leaves the window's accessible children until it is uncovered,
// so that a screen reader walks only the screen on top.
class WindowAccessible final : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    // The list is rebuilt on every call, so a count and the indices from child() agree only while
    // nothing is covered or uncovered between the calls.
    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        // An index outside the shown children, negative included, yields null.
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only widgets can be among the shown children, so any other object is reported as not
        // found.
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(shownChildren().indexOf(static_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> children;
        // Indices follow the order of the window's direct QObject children; separate top-level
        // windows parented to it and widgets under a presented screen are left out.
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !PresentationLayer::isCovered(child))
                children.append(child);
        }
        return children;
    }
};

// Returning null for anything but a Window leaves every other object to the other factories and
// Qt's own interfaces.
QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<Window *>(object))
        return new WindowAccessible(window);
    return nullptr;
}

} // namespace

Window::Window(QWidget *parent)
    : QWidget(parent)
{
    // The static initialiser runs once per process, on the first Window built, so the factory is
    // installed once however many windows exist.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    Palette::bind(this, [this] {
        // Starts from the window's current palette, so roles not set below keep their values.
        QPalette colours = palette();
        // Screens inherit these: a label that sets no colour of its own stays readable in both schemes.
        colours.setColor(QPalette::Window, Palette::current().background);
        colours.setColor(QPalette::WindowText, Palette::current().label);
        colours.setColor(QPalette::Text, Palette::current().label);
        colours.setColor(QPalette::ButtonText, Palette::current().label);
        colours.setColor(QPalette::Base, Palette::current().elevated);
        if (Palette::isDark()) {
            // The standard controls (push buttons, fields, combo boxes, menus) draw from these.
            const Palette::Colors &dark = Palette::current();
            colours.setColor(QPalette::Button, dark.fill);
            colours.setColor(QPalette::Light, dark.pressedFill);
            colours.setColor(QPalette::Midlight, dark.fill);
            colours.setColor(QPalette::Mid, dark.groupedFill);
            colours.setColor(QPalette::Dark, dark.elevated);
            colours.setColor(QPalette::Shadow, dark.background);
            colours.setColor(QPalette::AlternateBase, dark.groupedFill);
            colours.setColor(QPalette::PlaceholderText, dark.grey);
            colours.setColor(QPalette::Highlight, dark.accent);
            colours.setColor(QPalette::HighlightedText, QColor(Qt::white));
            colours.setColor(QPalette::ToolTipBase, dark.elevated);
            colours.setColor(QPalette::ToolTipText, dark.label);
            colours.setColor(QPalette::BrightText, dark.label);
        } else {
            // The light scheme puts back the application's colours for every role the dark branch
            // sets, so nothing dark remains after switching back.
            const QPalette standard = QGuiApplication::palette();
            for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark,
                                                   QPalette::Shadow, QPalette::AlternateBase, QPalette::PlaceholderText,
                                                   QPalette::Highlight, QPalette::HighlightedText, QPalette::ToolTipBase,
                                                   QPalette::ToolTipText, QPalette::BrightText})
                colours.setColor(role, standard.color(role));
        }
        setPalette(colours);
    });

    // The window's own keys hold wherever the keyboard is in it, also over a presented screen.
    const auto addKey = [this](QKeySequence keys, auto action) {
        // Parented to the window, each shortcut is deleted with it; the window context fires it
        // while any widget in this window has the focus.
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    addKey(QKeySequence(Qt::Key_F11), [this] { toggleFullScreen(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    // Closing every window first gives each one its closeEvent, so a remembered place is written
    // before the application quits.
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Q), [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
}

Window::~Window() = default;

// The old root gets a disappear transition only while the window is visible, since only then has
// it appeared; it is hidden but stays a child of the window. The new root is loaded before it is
// shown, so viewDidLoad precedes viewWillAppear. While the window is hidden, showEvent shows the
// root later.
void Window::setRootViewController(ViewController *controller)
{
    // Setting the same controller again must not make it disappear and reappear.
    if (m_root == controller)
        return;
    if (m_root) {
        if (isVisible()) {
            m_root->beginAppearanceTransition(false);
            m_root->endAppearanceTransition();
        }
        m_root->hide();
    }
    m_root = controller;
    // Null only clears the root.
    if (!controller)
        return;
    controller->setParent(this);
    controller->setGeometry(rect());
    // Lowered beneath its siblings so that the presentation layers stay above the root.
    controller->lower();
    controller->loadViewIfNeeded();
    if (isVisible()) {
        controller->show();
        controller->beginAppearanceTransition(true);
        controller->endAppearanceTransition();
    }
}

Window *Window::keyWindow()
{
    return keyWindowSlot();
}

void Window::makeKeyAndVisible()
{
    // Set before show(), so hooks run during the show already find this window through
    // keyWindow().
    keyWindowSlot() = this;
    show();
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        raise();
        activateWindow();
    }
}

bool Window::isForegroundActive() const
{
    // Hidden or minimised counts as inactive on every platform.
    if (!isVisible() || isMinimized())
        return false;
    // Platforms without window activation (offscreen, some X servers without a manager) count a visible
    // window as active.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen") || QGuiApplication::platformName() == QStringLiteral("minimal"))
        return true;
    // Either this widget is the active window or the application as a whole is active.
    return isActiveWindow() || QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// The place is restored at once, bounded below by the minimum size set at this moment, so call
// this after setting the minimum and before showing.
void Window::rememberGeometryIn(const QString &path)
{
    m_geometryFile = path;
    WindowGeometry::restore(this, path, minimumSize());
}

// XOR flips only the full-screen bit: Maximized becomes Maximized|FullScreen, and toggling again
// gives Maximized back.
void Window::toggleFullScreen()
{
    // The maximised flag stays under full screen, so leaving it returns to the state before.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void Window::closeEvent(QCloseEvent *event)
{
    // No path means no place is kept; a failed write is only logged and the close goes on.
    if (!m_geometryFile.isEmpty()) {
        const Status written = WindowGeometry::of(this).write(m_geometryFile);
        if (!written)
            Log::line(QStringLiteral("The window's place could not be kept:"), written.error().description().value_or(QString()));
    }
    QWidget::closeEvent(event);
}

bool Window::focusNextPrevChild(bool next)
{
    // Tab never leaves a presented screen for what lies under it, wherever the keys were.
    if (PresentationLayer *layer = PresentationLayer::topLayer(this)) {
        layer->moveFocus(next);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void Window::resizeEvent(QResizeEvent *event)
{
    // Presentation layers are separate siblings and are not resized here.
    if (m_root)
        m_root->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // only the application's own show runs the root's hooks.
    if (m_root && !event->spontaneous()) {
        // A root set while the window was hidden was never shown.
        m_root->show();
        m_root->beginAppearanceTransition(true);
        m_root->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // As in showEvent, only non-spontaneous hides, not minimising, make the root disappear.
    if (m_root && !event->spontaneous()) {
        m_root->beginAppearanceTransition(false);
        m_root->endAppearanceTransition();
    }
}
