#pragma once

#include "platform/widgets/ViewController.h"

#include <QList>
#include <QString>

#include <functional>

class AlertButton;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// An alert as the phone shows it: a white rounded card over the dimmed window with a bold title, a
// message, optional text fields and a row of buttons (two side by side, more stacked). Pressing a
// button dismisses the alert, then runs the button's handler. Return presses the preferred button,
// Escape the cancel-style one (or the only one); Space presses the focused button. Shown with
// AlertPresentation.
class AlertController final : public ViewController
{
    Q_OBJECT

public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void()>;

    AlertController(const QString &title, const QString &message, QWidget *parent = nullptr);
    ~AlertController() override;

    QString title() const { return m_title; }
    QString message() const { return m_message; }

    // Adds a button; the handler runs after the alert is gone (textFields() still answer then). A
    // cancel-style button is placed first of two side by side and last of a stack.
    QAbstractButton *addAction(const QString &title, Style style, Handler handler = {});
    // Adds a line of plain text below the message (a file's path, say), elided in the middle when it
    // does not fit; the whole text stays its tool tip and accessible description.
    QLabel *addDetailText(const QString &text);
    // Adds a text field below the message; `configure` sets its placeholder, text and so on.
    QLineEdit *addTextField(const std::function<void(QLineEdit *)> &configure = {});
    QList<QLineEdit *> textFields() const;
    // The buttons in the order they were added.
    QList<QAbstractButton *> actionButtons() const;

    // The button Return presses: the one set here, else the only button, else the first of default
    // style. It is drawn bold.
    void setPreferredAction(QAbstractButton *button);
    QAbstractButton *preferredAction() const;

    // Presents this alert over `from`; `presented` runs once it is on screen. When `from` cannot present
    // (it already presents a screen) the alert is deleted and false is returned.
    bool presentFrom(ViewController *from, std::function<void()> presented = {});

    // The one-button alert the screens use.
    static AlertController *show(ViewController *from, const QString &title, const QString &message,
                                 const QString &button, Style style, Handler handler = {},
                                 std::function<void()> presented = {});
    using ViewController::show;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int kWidth = 270;

    // Read as an alert: its title the name, its message the description.
    QAccessible::Role accessibleRole() const override { return QAccessible::AlertMessage; }

protected:
    void viewDidAppear() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Action
    {
        AlertButton *button;
        Style style;
        Handler handler;
    };

    void trigger(int index);
    int cancelIndex() const;
    int preferredIndex() const;
    bool buttonsSideBySide(int width) const;
    int buttonAreaHeight(int width) const;
    // Button indices in the order they are shown: left to right, top to bottom.
    QList<int> displayOrder() const;
    void arrangeButtons();
    void updateTabOrder();

    QString m_title;
    QString m_message;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QList<QLineEdit *> m_fields;
    QList<Action> m_actions;
    QAbstractButton *m_preferred = nullptr;
    bool m_triggered = false;
};
