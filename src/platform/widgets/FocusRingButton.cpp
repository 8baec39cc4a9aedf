#include "platform/widgets/FocusRingButton.h"

#include "platform/widgets/FocusRing.h"

#include <QFocusEvent>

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
