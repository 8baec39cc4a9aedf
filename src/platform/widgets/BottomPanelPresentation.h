#pragma once

#include "platform/widgets/Presentation.h"

#include <QColor>
#include <QPointer>

class QVariantAnimation;

// A bottom sheet: a white panel with rounded top corners resting on the window's bottom edge over a
// dimmed backdrop. It has one resting state whose top edge sits a given height above the bottom edge.
// A tap on the backdrop or Escape dismisses it. The panel follows a drag on its surface (not on its
// controls), resisting above its resting state; on release it springs back or, when removal by swipe
// is on and the drag was long or quick enough downward, it is removed.
class BottomPanelPresentation final : public Presentation
{
public:
    enum class State { resting, hidden };
    enum class Width { full, halfCentred };

    BottomPanelPresentation() = default;
    BottomPanelPresentation(int restingHeight, qreal backdropAlpha, qreal cornerRadius);
    ~BottomPanelPresentation() override;

    // How far the resting panel's top edge sits above the window's bottom edge; 0 fits the screen's
    // own height (its height for the panel's width, else its size hint).
    void setRestingHeight(int points) { m_restingHeight = points; }
    int restingHeight() const { return m_restingHeight; }
    void setBackdropAlpha(qreal alpha) { m_backdropAlpha = alpha; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setShowsGrabber(bool shows) { m_showsGrabber = shows; }
    // Half the window's width, centred (a tablet), or the full width (a phone).
    void setWidth(Width width) { m_width = width; }
    Width width() const { return m_width; }
    void setRemovableBySwipe(bool removable) { m_removableBySwipe = removable; }
    bool isRemovableBySwipe() const { return m_removableBySwipe; }

    // Told when the user lets go of a dragged panel, with the state it is heading for, before it moves
    // there. Without removal by swipe that is always the resting state. Dismissing the panel from here
    // takes it down from where the finger left it.
    std::function<void(State target)> onDragEnded;

    QRect frameInContainer(const QRect &container, const QWidget *presented) const override;
    qreal backdropAlpha() const override { return m_backdropAlpha; }
    bool dismissesOnBackdropTap() const override { return true; }
    bool dismissesOnEscape() const override { return true; }
    QWidget *makeSurface(QWidget *layer) override;
    void relayout(const Context &context) override;
    void animate(const Context &context, bool presenting, bool animated, std::function<void(bool)> done) override;

private:
    class Drag;
    friend class Drag;

    // The panel's frame when it is pushed `offset` points down from its resting frame (negative: up,
    // where it stretches and resists).
    QRect draggedFrame(const QRect &resting, qreal offset) const;
    void moveTo(const Context &context, const QRect &frame, qreal alpha) const;
    void springBack(const Context &context);
    void stopSpring();

    int m_restingHeight = 0;
    qreal m_backdropAlpha = 0.2;
    qreal m_cornerRadius = 12.0;
    bool m_showsGrabber = true;
    Width m_width = Width::full;
    bool m_removableBySwipe = false;
    // Drags only move a panel that is fully presented and not on its way out.
    bool m_resting = false;
    QPointer<QVariantAnimation> m_spring;
    QPointer<QVariantAnimation> m_transition; // in or out
    QPointer<QObject> m_drag; // the surface's Drag
};
