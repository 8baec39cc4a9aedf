#pragma once

#include "ui/onboarding/welcome/WelcomeSheetColorScheme.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

// The sheet in which the optional button's view is shown: over the whole welcome sheet, edge to
// edge, closed by its Done button or Escape. It owns the view it shows.
class OptionalViewSheet final : public QWidget
{
    Q_OBJECT

public:
    OptionalViewSheet(QWidget *view, WelcomeSheetColorScheme scheme, QWidget *parent);

    QWidget *view() const { return m_view; }
    // Slides up over the parent and takes the keyboard focus.
    void present();
    // Rounded like the welcome sheet it covers.
    void setCorners(qreal radius, bool bottomToo);

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_view;
    QPushButton *m_done;
    QColor m_background;
    qreal m_radius = 0;
    bool m_roundsBottom = true;
};
