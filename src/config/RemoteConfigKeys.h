#pragma once

#include <QString>

#include <span>

// The remote configuration keys with their kinds and compiled-in defaults, in one table.
namespace RemoteConfigKeys {

inline const QString shouldUseOpenAI = QStringLiteral("shouldUseOpenAI");
inline const QString shouldUseFalAI = QStringLiteral("shouldUseFalAI");
inline const QString shouldUseBetterModelForNormalGenerations = QStringLiteral("shouldUseBetterModelForNormalGenerations");
inline const QString shouldAllowPremiumNSFW = QStringLiteral("shouldAllowPremiumNSFW");
inline const QString imageResolution = QStringLiteral("imageResolution");
inline const QString maxPremiumDailyGenerations = QStringLiteral("maxPremiumDailyGenerations");
inline const QString shouldThrottleMaxPremiumLimit = QStringLiteral("shouldThrottleMaxPremiumLimit");
inline const QString shouldShowOnboarding = QStringLiteral("shouldShowOnboarding");
inline const QString shouldShowIntroReviewPanel = QStringLiteral("shouldShowIntroReviewPanel");
inline const QString togetherAIAPIKey = QStringLiteral("togetherAIAPIKey");
inline const QString falAIAPIKey = QStringLiteral("falAIAPIKey");
inline const QString openAIAPIKey = QStringLiteral("openAIAPIKey");

enum class Kind { Boolean, Integer, Text };

struct Definition
{
    const QString &key;
    Kind kind;
    // The compiled-in default as text; empty for the two keys whose default is a deployment setting.
    const char *defaultValue;
    // An access key: never printed or logged.
    bool secret;
};

// Every key, in the order of the table above.
std::span<const Definition> all();

} // namespace RemoteConfigKeys
