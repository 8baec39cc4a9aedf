#pragma once

#include "platform/widgets/PanelSurface.h"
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
    void setCorners(qreal radius, PanelSurface::Corners corners);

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
    PanelSurface::Corners m_corners = PanelSurface::Corners::all;
};
