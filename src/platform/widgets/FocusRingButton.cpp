/*
 * Records on focus in whether the keyboard gave the focus, clears it on focus out, and handles
 * Return, Enter and Space itself.
 */
#include "platform/widgets/FocusRingButton.h"

#include "platform/widgets/FocusRing.h"

#include <QFocusEvent>
#include <QKeyEvent>

void FocusRingButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = FocusRing::isKeyboardReason(event->reason());
    QAbstractButton::focusInEvent(event);
    update();
}

void FocusRingButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void FocusRingButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad modifier is ignored so that keypad Enter counts as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && plain) {
        event->accept();
        // Auto-repeats are accepted and dropped, so a held key cannot click again.
        if (event->isAutoRepeat())
            return;
        if (key == Qt::Key_Space)
            QAbstractButton::keyPressEvent(event); // down now, clicked on the release (repeats end in one)
        else
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
