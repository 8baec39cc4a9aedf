#pragma once

#include <functional>

class NavigationController;
class ViewController;

// The first-run onboarding as a whole: the intro as the root of a navigation container, presented
// over the whole window with the spring transition. The interest selection ends it by dismissing
// the container, then runs `finished`.
namespace OnboardingFlow {

// The presented container, or null when `over` is missing or already presents a screen.
NavigationController *present(ViewController *over, std::function<void()> finished);

} // namespace OnboardingFlow
