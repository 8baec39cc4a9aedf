#include "ui/onboarding/OnboardingBackground.h"

#include "platform/widgets/DeviceClass.h"

namespace OnboardingBackground {

QString assetName()
{
    return DeviceClass::isTablet() ? QStringLiteral("premiumbackgroundipad.png") : QStringLiteral("premiumbackground");
}

} // namespace OnboardingBackground
