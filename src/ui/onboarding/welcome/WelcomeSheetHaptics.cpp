/*
 * Forwards the sheet's light and medium impact requests to the platform haptics.
 */
#include "ui/onboarding/welcome/WelcomeSheetHaptics.h"

#include "platform/Haptics.h"

void WelcomeSheetHaptics::lightImpact()
{
    Haptics::impact(Haptics::Impact::light);
}

void WelcomeSheetHaptics::mediumImpact()
{
    Haptics::impact(Haptics::Impact::medium);
}
