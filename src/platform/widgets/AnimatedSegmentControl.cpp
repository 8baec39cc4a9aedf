/*
 * A row of equal-width push buttons inside a rounded border, with an accent highlight widget that
 * slides under the selected one. setItems rebuilds the buttons and resets the selection to the
 * first. Clicks and the Left and Right keys both go through buttonTapped, which updates
 * m_selectedIndex, moves the highlight, restyles the titles, announces the selection to screen
 * readers and calls the callback. Buttons and highlight use the same rounded cell edges, so the
 * highlight lines up with its cell, and both are redone on every resize. A factory installed once
 * per process exposes the control and its buttons to accessibility.
 */
#include "platform/widgets/AnimatedSegmentControl.h"

#include "platform/widgets/Palette.h"
#include "platform/widgets/SelectableItemAccessible.h"
#include "platform/widgets/TimingCurve.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>

#include <cmath>

namespace {

constexpr qreal kCornerRadius = 7;
constexpr qreal kBorderWidth = 1;
constexpr qreal kBorderOpacity = 0.7;
constexpr int kHighlightInset = 2;
constexpr int kSlideMs = 300;

// A segment is any button whose direct parent is a control; the factory and the selection check
// both rely on this.
AnimatedSegmentControl *controlOf(const QObject *button)
{
    return button ? qobject_cast<AnimatedSegmentControl *>(button->parent()) : nullptr;
}

// Screen readers see the control as a tab list and each segment as a selectable tab.
QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<AnimatedSegmentControl *>(object))
        return new QAccessibleWidget(control, QAccessible::PageTabList);
    // Only push buttons inside a control get the tab interface; for any other object this factory
    // returns null.
    if (auto *button = qobject_cast<QPushButton *>(object); button && controlOf(button))
        return new SelectableItemAccessible(button, QAccessible::PageTab,
                                            {[button] { return button->text(); },
                                             [button] {
                                                 const AnimatedSegmentControl *control = controlOf(button);
                                                 // Whether a segment is selected is worked out on
                                                 // each query from the button's position, so it
                                                 // tracks selections made after the interface was
                                                 // created.
                                                 return control && control->buttons().indexOf(button) == control->selectedIndex();
                                             },
                                             [button] { button->click(); }});
    return nullptr;
}

} // namespace

AnimatedSegmentControl::AnimatedSegmentControl(QWidget *parent)
    : QWidget(parent)
    , m_selectedSegmentView(new QWidget(this))
    , m_slide(new QPropertyAnimation(m_selectedSegmentView, "geometry", this))
{
    // The static initialiser runs once per process, so building more controls does not install the
    // factory again.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);

    // The buttons never take focus; the control does, from the keyboard.
    setFocusPolicy(Qt::TabFocus);

    // The highlight is the first child, so every button lies above it.
    m_selectedSegmentView->setObjectName(QStringLiteral("selectedSegmentView"));
    m_selectedSegmentView->setAttribute(Qt::WA_StyledBackground);
    m_selectedSegmentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    Palette::bind(this, [this] {
        m_selectedSegmentView->setStyleSheet(QStringLiteral("#selectedSegmentView { background-color: %1; border-radius: %2px; }")
                                                 .arg(Palette::current().accent.name())
                                                 .arg(kCornerRadius));
        styleButtons();
    });
    // The highlight starts empty; the first layoutSegments with buttons places it.
    m_selectedSegmentView->setGeometry(0, 0, 0, 0);

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(TimingCurve::easeInEaseOut());
}

void AnimatedSegmentControl::setOnSegmentSelected(std::function<void(int)> onSegmentSelected)
{
    m_onSegmentSelected = std::move(onSegmentSelected);
}

void AnimatedSegmentControl::setItems(const QStringList &items)
{
    m_items = items;
    // A button may be rebuilt from within its own click, so it is released later, not deleted here.
    for (QPushButton *button : std::as_const(m_buttons)) {
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        auto *button = new QPushButton(m_items.at(i), this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(m_items.at(i));
        button->setFont(font());
        button->setCursor(Qt::PointingHandCursor);
        const int tag = int(i);
        connect(button, &QPushButton::clicked, this, [this, tag] { buttonTapped(tag); });
        button->show();
        m_buttons.append(button);
    }

    // The selection resets to the first segment, and the highlight jumps rather than slides.
    m_selectedIndex = 0;
    layoutSegments(false);
    styleButtons();
}

void AnimatedSegmentControl::buttonTapped(int tag)
{
    // Tapping the selected segment again still restyles, announces and calls the callback.
    if (tag < 0 || tag >= m_buttons.size())
        return;
    m_selectedIndex = tag;
    layoutSegments(true);
    styleButtons();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(m_buttons.at(tag), QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
    }
    if (m_onSegmentSelected)
        m_onSegmentSelected(m_selectedIndex);
}

QRect AnimatedSegmentControl::highlightFrame() const
{
    const int n = int(m_buttons.size());
    // Called only when there is at least one button. Example: width 301, three segments, index 1:
    // edges lround(100.33)=100 and lround(200.67)=201, so after the 2 px inset the highlight
    // starts at x 102 with width 97.
    const int left = int(std::lround(qreal(width()) * m_selectedIndex / n));
    const int right = int(std::lround(qreal(width()) * (m_selectedIndex + 1) / n));
    return QRect(left, 0, right - left, height()).adjusted(kHighlightInset, kHighlightInset, -kHighlightInset, -kHighlightInset);
}

void AnimatedSegmentControl::layoutSegments(bool animated)
{
    const int n = int(m_buttons.size());
    // Rounded edges keep the cells gapless when the width does not divide evenly.
    for (int i = 0; i < n; ++i) {
        const int left = int(std::lround(qreal(width()) * i / n));
        const int right = int(std::lround(qreal(width()) * (i + 1) / n));
        m_buttons.at(i)->setGeometry(left, 0, right - left, height());
    }
    if (n == 0)
        return;
    // The running slide is stopped first, so a quick second tap starts from where the highlight is
    // now rather than finishing the old path.
    m_slide->stop();
    const QRect target = highlightFrame();
    // A resize lays out without animation, so the highlight snaps to its cell.
    if (animated && m_selectedSegmentView->geometry() != target) {
        m_slide->setStartValue(m_selectedSegmentView->geometry());
        m_slide->setEndValue(target);
        m_slide->start();
    } else {
        m_selectedSegmentView->setGeometry(target);
    }
}

void AnimatedSegmentControl::styleButtons()
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        QPushButton *button = m_buttons.at(i);
        const bool selected = i == m_selectedIndex;
        QFont titleFont = font();
        // Selected titles are bold and white over the accent; the others are demi-bold in the
        // label colour, and each is drawn at half alpha while pressed.
        titleFont.setWeight(selected ? QFont::Bold : QFont::DemiBold);
        button->setFont(titleFont);
        const QColor title = selected ? QColor(Qt::white) : Palette::current().label;
        QColor pressed = title;
        pressed.setAlphaF(0.5);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; color: %1; }"
                                             "QPushButton:pressed { color: %2; }")
                                  .arg(title.name(QColor::HexArgb), pressed.name(QColor::HexArgb)));
    }
}

void AnimatedSegmentControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the base pen width keeps the 1 px stroke inside the widget rather than
    // clipped at its edges.
    const qreal inset = kBorderWidth / 2;
    // Keyboard focus shows as an accent border; a click never focuses the control.
    const bool ring = hasFocus() && m_focusFromKeyboard;
    QColor border = ring ? Palette::current().accent : Palette::current().label;
    if (!ring)
        border.setAlphaF(kBorderOpacity);
    painter.setPen(QPen(border, ring ? 2 * kBorderWidth : kBorderWidth));
    painter.setBrush(Palette::current().background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
}

void AnimatedSegmentControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSegments(false);
}

void AnimatedSegmentControl::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    if (event->key() == Qt::Key_Left)
        step = -1;
    else if (event->key() == Qt::Key_Right)
        step = 1;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int target = m_selectedIndex + step;
    // At either end the key changes nothing but is still accepted, so it does not reach the
    // parent.
    if (target >= 0 && target < m_buttons.size())
        buttonTapped(target);
    event->accept();
}

void AnimatedSegmentControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        m_focusFromKeyboard = true;
    else if (reason != Qt::ActiveWindowFocusReason)
        m_focusFromKeyboard = false;
    update();
}

void AnimatedSegmentControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void AnimatedSegmentControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Buttons get the new font first; styleButtons then reapplies the per-selection weight on
        // top of it.
        for (QPushButton *button : std::as_const(m_buttons))
            button->setFont(font());
        styleButtons();
    }
}
