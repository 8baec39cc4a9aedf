/*
 * Routes every haptic request to one replaceable observer, kept in a function-local static; with
 * no observer set, each request does nothing.
 */
#include "platform/Haptics.h"

#include <utility>

namespace Haptics {

namespace {

Observer &observer()
{
    static Observer current;
    return current;
}

void notify(const Event &event)
{
    if (observer())
        observer()(event);
}

} // namespace

void impact(Impact style)
{
    // An impact has no length, so seconds stays zero.
    notify(Event{Event::Kind::impact, style, 0});
}

bool supportsHaptics()
{
    return false;
}

void playContinuous(double seconds)
{
    // A continuous event always carries the light style.
    notify(Event{Event::Kind::continuous, Impact::light, seconds});
}

Observer setObserver(Observer replacement)
{
    return std::exchange(observer(), std::move(replacement));
}

} // namespace Haptics
