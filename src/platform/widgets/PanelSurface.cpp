/*
 * Paints a rounded panel in the palette's elevated colour, can add a grab pill, and keeps one
 * content widget stretched over its whole rectangle. The content comes either from setContent or
 * from a widget reparented onto the surface, which childEvent picks up; resizeEvent then keeps its
 * geometry in step. shape() is static so that other painters can reuse the same outline.
 * paintEvent reads Palette::current() each time, so a change of scheme shows on the next repaint.
 */
#include "platform/widgets/PanelSurface.h"

#include "platform/widgets/Palette.h"

#include <QChildEvent>
#include <QPainter>

PanelSurface::PanelSurface(QWidget *parent)
    : QWidget(parent)
{
    // Only the path filled in paintEvent is painted, so the corners outside the rounded outline
    // stay see-through.
    setAttribute(Qt::WA_NoSystemBackground);
}

void PanelSurface::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PanelSurface::setCorners(Corners corners)
{
    m_corners = corners;
    update();
}

void PanelSurface::setShowsGrabber(bool shows)
{
    m_grabber = shows;
    update();
}

void PanelSurface::setContent(QWidget *content)
{
    m_content = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
}

void PanelSurface::resizeEvent(QResizeEvent *event)
{
    if (m_content)
        m_content->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void PanelSurface::childEvent(QChildEvent *event)
{
    // A screen put on the surface by reparenting becomes its content.
    if (event->added() && !m_content && event->child()->isWidgetType())
        m_content = static_cast<QWidget *>(event->child());
    // Clearing the pointer on removal keeps resizeEvent from laying out a widget that has left the
    // surface.
    if (event->removed() && event->child() == m_content)
        m_content = nullptr;
    QWidget::childEvent(event);
}

QPainterPath PanelSurface::shape(const QRectF &area, qreal radius, Corners corners)
{
    QPainterPath path;
    if (corners == Corners::all) {
        path.addRoundedRect(area, radius, radius);
        return path;
    }
    // Rounded at the top only; the bottom runs off the window's edge.
    path.addRoundedRect(area.adjusted(0, 0, 0, radius), radius, radius);
    QPainterPath clip;
    clip.addRect(area);
    return path.intersected(clip);
}

void PanelSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const QPainterPath path = shape(area, m_radius, m_corners);
    painter.fillPath(path, Palette::current().elevated);
    if (m_grabber) {
        // A 36 by 5 pill centred across the width, 6 pixels below the top; at width 400 it spans x
        // 182 to 218.
        const QRectF pill(area.center().x() - 18, 6, 36, 5);
        painter.setPen(Qt::NoPen);
        // The label colour at 56 of 255, so the pill follows the light or dark variant.
        painter.setBrush(Palette::withAlpha(Palette::current().label, 56));
        painter.drawRoundedRect(pill, 2.5, 2.5);
    }
}
