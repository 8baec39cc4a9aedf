#pragma once

#include <QAbstractButton>

// A button that remembers whether the keyboard gave it the focus, so that it draws its focus ring only
// then (FocusRing), not after a click or when a panel placed the focus on opening. It also owns the
// keys that press it: Return and Enter click at once, Space as the press is let go; a held key clicks
// once, not again with every repeat.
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
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_keyboardFocus = false;
};
