#pragma once

#include <QString>

// The picture behind both onboarding pages: one for phones, one for tablets.
namespace OnboardingBackground {

QString assetName();

} // namespace OnboardingBackground
