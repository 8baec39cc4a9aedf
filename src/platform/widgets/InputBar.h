#pragma once

#include <QColor>
#include <QWidget>

class QAbstractButton;
class QPlainTextEdit;

// The input bar pinned to the bottom edge of the screen it is added to, as a phone keeps it above the
// keyboard: a rounded text view that grows from one to five lines and then scrolls, and a send button
// at its right whose title can give way to a spinner.
//
// The send button enables itself: after every edit by the user it is enabled exactly when the text,
// trimmed of white space and line breaks, is not empty. setText does not re-evaluate it; the screen
// decides with setSendEnabled.
//
// Keys: Return (or Ctrl+Return, Enter) presses send when it is enabled; Shift+Return breaks the line.
// A horizontal swipe over the text view is reported: a touch drag of more than 40 points that is mostly
// sideways, a two-finger sideways swipe on a touchpad (or a tilt of the wheel), or Alt+Left / Alt+Right.
// Mouse drags keep selecting text.
class InputBar final : public QWidget
{
    Q_OBJECT

public:
    enum class SwipeDirection { left, right };
    Q_ENUM(SwipeDirection)

    explicit InputBar(QWidget *parent = nullptr);
    ~InputBar() override;

    QString text() const;
    // Replaces the text (cut to the maximum length); the send button keeps its state.
    void setText(const QString &text);
    // The most characters the view holds (0: no bound); longer texts, typed, pasted or set, are cut
    // at the end.
    void setMaximumLength(int characters);
    int maximumLength() const { return m_maximumLength; }
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);

    void setSendTitle(const QString &title);
    QString sendTitle() const;
    void setSendTitleColor(const QColor &color);
    void setSendEnabled(bool enabled);
    bool isSendEnabled() const;
    // The spinner stands in for the send button's title.
    void startSpinner();
    void stopSpinner();
    bool isSpinning() const;

    // Keyboard focus into the text view (the phone's keyboard comes up), or out of it.
    void focusTextView();
    void endEditing();

    QPlainTextEdit *textView() const { return m_textView; }
    QAbstractButton *sendButton() const;

    // One line of text makes a bar this high; the screen keeps its content clear of it.
    static constexpr int kRestingHeight = 50;
    static constexpr int kMaximumLines = 5;
    static constexpr qreal kSwipeDistance = 40.0;

    QSize sizeHint() const override;

    // How far from its parent's left edge the pinned bar starts (0: the whole width), for a screen that
    // keeps its input beside something else.
    void setLeftInset(int points);
    int leftInset() const { return m_leftInset; }

Q_SIGNALS:
    void sendPressed(const QString &text);
    void swiped(InputBar::SwipeDirection direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    class SendButton;
    class TextView;

    bool hasContent() const;
    void press();
    void updateTextDirection();
    void updateWrapMode();
    void prepareWrapFor(QStringView incoming);
    void enforceMaximumLength();
    int textHeight() const;
    int barHeight() const;
    void updateHeight();
    void pinToParent();
    void layoutChildren();
    QRect fieldRect() const;
    bool filterTextKey(QKeyEvent *event);
    bool filterTouch(QEvent *event);
    bool filterWheel(QWheelEvent *event);
    void reportSwipe(qreal horizontal);

    QPlainTextEdit *m_textView = nullptr;
    SendButton *m_sendButton = nullptr;
    QWidget *m_pinnedTo = nullptr;
    int m_leftInset = 0;
    bool m_settingText = false;
    bool m_cutting = false;
    int m_maximumLength = 0;
    // A touch drag over the text view.
    bool m_touchTracking = false;
    bool m_touchSwiped = false;
    QPointF m_touchStart;
    // A sideways scroll: its distance so far and when its last step came.
    qreal m_scrollDistance = 0;
    quint64 m_lastScroll = 0;
    bool m_scrollSwiped = false;
};
