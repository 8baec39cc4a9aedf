#pragma once

#include "platform/widgets/Presentation.h"

class QWidget;

// A screen over the whole window. It comes up from the bottom edge and goes back down, unless a
// transition of its own brings it in (the way back is always the default one).
class OverFullScreenPresentation final : public Presentation
{
public:
    // Brings `view` to `finalFrame` inside `container` and calls `done(finished)` at the end.
    using Transition = std::function<void(QWidget *view, const QRect &finalFrame, QWidget *container,
                                          std::function<void(bool)> done)>;

    // Opaque: the screen draws every pixel of itself (no see-through parts), so nothing under it shows.
    enum class Content { seeThrough, opaque };

    OverFullScreenPresentation() = default;
    explicit OverFullScreenPresentation(Transition presentingTransition, Content content = Content::seeThrough);

    QRect frameInContainer(const QRect &container, const QWidget *presented) const override;
    bool coversWindowOpaquely() const override { return m_content == Content::opaque; }
    void animate(const Context &context, bool presenting, bool animated, std::function<void(bool)> done) override;

private:
    Transition m_transition;
    Content m_content = Content::seeThrough;
};
