#include "platform/widgets/Window.h"

#include "platform/widgets/ViewController.h"

#include <QGuiApplication>
#include <QShowEvent>

namespace {

QPointer<Window> &keyWindowSlot()
{
    static QPointer<Window> window;
    return window;
}

} // namespace

Window::Window(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

Window::~Window() = default;

void Window::setRootViewController(ViewController *controller)
{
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
    if (!controller)
        return;
    controller->setParent(this);
    controller->setGeometry(rect());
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
    keyWindowSlot() = this;
    show();
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        raise();
        activateWindow();
    }
}

bool Window::isForegroundActive() const
{
    if (!isVisible() || isMinimized())
        return false;
    // Platforms without window activation (offscreen, some X servers without a manager) count a visible
    // window as active.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen") || QGuiApplication::platformName() == QStringLiteral("minimal"))
        return true;
    return isActiveWindow() || QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void Window::resizeEvent(QResizeEvent *event)
{
    if (m_root)
        m_root->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_root && !event->spontaneous()) {
        m_root->show();
        m_root->beginAppearanceTransition(true);
        m_root->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_root && !event->spontaneous()) {
        m_root->beginAppearanceTransition(false);
        m_root->endAppearanceTransition();
    }
}
