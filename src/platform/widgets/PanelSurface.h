#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// The rounded surface a panel or sheet draws its screen on: a filled rounded rectangle with a soft
// shadow, the screen laid inside edge to edge. Screens on it keep transparent backgrounds so the
// rounded corners show.
class PanelSurface final : public QWidget
{
    Q_OBJECT

public:
    enum class Corners { all, top };

    explicit PanelSurface(QWidget *parent = nullptr);

    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_radius; }
    void setCorners(Corners corners);
    Corners corners() const { return m_corners; }
    // A small grey pill at the top centre that says "drag me".
    void setShowsGrabber(bool shows);
    bool showsGrabber() const { return m_grabber; }

    // The outline of a surface of this rounding over area, for what is drawn on it with the same corners.
    static QPainterPath shape(const QRectF &area, qreal radius, Corners corners);

    // The one screen shown on the surface; the surface lays it out over its whole area.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    qreal m_radius = 12.0;
    Corners m_corners = Corners::all;
    bool m_grabber = false;
    QWidget *m_content = nullptr;
};
