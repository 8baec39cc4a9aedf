/*
 * Gives each remote configuration key its kind, its compiled-in default text and whether it is
 * secret, as one table read by position and by key.
 */
#include "config/RemoteConfigKeys.h"

namespace RemoteConfigKeys {

std::span<const Definition> all()
{
    // A function-local static array is built once, so the returned span points at storage that
    // lasts for the whole process and keeps this order.
    static const Definition definitions[] = {
        {shouldUseOpenAI, Kind::Boolean, "true", false},
        {shouldUseFalAI, Kind::Boolean, "false", false},
        {shouldUseBetterModelForNormalGenerations, Kind::Boolean, "true", false},
        {shouldAllowPremiumNSFW, Kind::Boolean, "true", false},
        {imageResolution, Kind::Integer, "800", false},
        {maxPremiumDailyGenerations, Kind::Integer, "200", false},
        {shouldThrottleMaxPremiumLimit, Kind::Boolean, "true", false},
        {shouldShowOnboarding, Kind::Boolean, "true", false},
        {shouldShowIntroReviewPanel, Kind::Boolean, "false", false},
        {togetherAIAPIKey, Kind::Text, "", true},
        {falAIAPIKey, Kind::Text, "", true},
        {openAIAPIKey, Kind::Text, "", true},
    };
    return definitions;
}

} // namespace RemoteConfigKeys
