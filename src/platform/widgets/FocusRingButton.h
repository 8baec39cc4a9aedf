#pragma once

#include <QAbstractButton>

// A button that remembers whether the keyboard gave it the focus, so that it draws its focus ring only
// then (FocusRing), not after a click or when a panel placed the focus on opening.
class FocusRingButton : public QAbstractButton
{
    Q_OBJECT

public:
    using QAbstractButton::QAbstractButton;

    // True while the button has the focus and got it from the keyboard.
    bool showsFocusRing() const { return m_keyboardFocus && hasFocus(); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
};
