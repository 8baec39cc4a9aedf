#pragma once

#include <QEasingCurve>
#include <QRect>

#include <chrono>
#include <functional>

class PresentationLayer;
class QWidget;

// How a presented screen sits over the window and how it comes and goes. The presented screen lives in
// a layer that covers the whole window: the layer dims what lies under it, takes every click and key
// outside the screen, and keeps keyboard focus inside.
class Presentation
{
public:
    virtual ~Presentation();

    // What a transition works on: the layer, the view that moves (the screen or a surface around it),
    // and where that view rests once presented.
    struct Context
    {
        PresentationLayer *layer = nullptr;
        QWidget *view = nullptr;
        QRect finalFrame;
    };

    // Where the presented view rests in the layer's rectangle.
    virtual QRect frameInContainer(const QRect &container, const QWidget *presented) const = 0;
    // Dimming of what lies under the presented screen once it is fully shown, 0 to 1.
    virtual qreal backdropAlpha() const { return 0.0; }
    virtual bool dismissesOnBackdropTap() const { return false; }
    // Escape reaching the layer (the screen did not take it) dismisses the screen.
    virtual bool dismissesOnEscape() const { return false; }
    // Once presented, the view covers the whole layer with opaque content: what lies under it is not
    // painted again while the screen rests (or moves things inside itself).
    virtual bool coversWindowOpaquely() const { return false; }
    // A view around the screen (a rounded panel, say) or null for the screen itself; the surface becomes
    // the screen's parent.
    virtual QWidget *makeSurface(QWidget *layer) { Q_UNUSED(layer); return nullptr; }
    // Called when the layer has been laid out again (the window was resized) while presented.
    virtual void relayout(const Context &context);

    // Runs the transition in (presenting) or out; `done` gets whether it ran to its end. Without
    // animation it jumps to the end state and calls `done(true)` before returning. The default drives
    // applyProgress with duration() and curve().
    virtual void animate(const Context &context, bool presenting, bool animated, std::function<void(bool)> done);

    // Told when the user closed the screen by a gesture (a swipe, a backdrop tap), after the dismissal.
    std::function<void()> onInteractiveDismiss;

protected:
    // Places the view and the dimming for a progress from 0 (off screen) to 1 (presented).
    virtual void applyProgress(const Context &context, qreal progress) const;
    virtual std::chrono::milliseconds duration(bool presenting) const;
    virtual QEasingCurve curve(bool presenting) const;
};
