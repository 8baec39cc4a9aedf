#pragma once

#include "platform/widgets/ViewController.h"

#include <QImage>

#include <functional>

class AlertButton;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The desktop's rating prompt, shaped like the phone's: "Enjoying <app>?", five stars to pick from and
// "Not Now"; once a star is picked, "Submit" too. Stars take clicks or the arrow keys; Return submits a
// picked rating, Escape answers "Not Now". Each answer closes the prompt, then calls back. It keeps no
// count of its own: whether it may show at all is the caller's decision.
class RatingDialog final : public ViewController
{
    Q_OBJECT

public:
    explicit RatingDialog(const QString &appName, QWidget *parent = nullptr);
    ~RatingDialog() override;

    // The application's icon above the title; none by default. Set it before the prompt is presented.
    void setIcon(const QImage &icon);

    // 0 while no star is picked, else 1 to 5.
    int rating() const { return m_rating; }
    void setRating(int stars);

    // Run after the prompt has closed: Submit with the stars picked (the caller opens the store's
    // write-review page), or Not Now.
    std::function<void(int stars)> onSubmit;
    std::function<void()> onNotNow;

    // Presents a prompt over `from` when `from` presents nothing yet and `mayShow` then agrees; it is
    // asked only when the prompt can really appear, so a limit that counts displays counts real ones.
    // Null when no prompt is shown.
    static RatingDialog *request(ViewController *from, const QString &appName, const std::function<bool()> &mayShow,
                                 const QImage &icon = {});

    QWidget *starsView() const { return m_stars; }
    QAbstractButton *notNowButton() const;
    QAbstractButton *submitButton() const;

    // Read as a dialog: its title the name, its message the description.
    QAccessible::Role accessibleRole() const override { return QAccessible::Dialog; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void viewDidAppear() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ratingChanged(int stars);
    void arrangeButtons();
    void answer(bool submit);

    int m_rating = 0;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_icon = nullptr;
    QWidget *m_stars = nullptr;
    AlertButton *m_notNow = nullptr;
    AlertButton *m_submit = nullptr;
    bool m_answered = false;
};
