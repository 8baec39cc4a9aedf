/*
 * Builds the request an image route is given. fromSettings reads the three service addresses from
 * the deployment settings. forRoute fills in the address, key, model and safety-checker switch for
 * one route from remote configuration, so no route reads any configuration itself.
 */
#include "engine/RouteRequest.h"

#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/FalRoute.h"
#include "engine/OpenAIRoute.h"
#include "engine/StyleCatalogue.h"
#include "engine/TogetherRoute.h"
#include "platform/DeploymentSettings.h"

RouteEndpoints RouteEndpoints::fromSettings()
{
    const DeploymentSettings &settings = DeploymentSettings::instance();
    return {settings.value(DeploymentSettings::Key::TogetherBaseUrl), settings.value(DeploymentSettings::Key::FalQueueUrl),
            settings.value(DeploymentSettings::Key::OpenAIBaseUrl)};
}

RouteRequest RouteRequest::forRoute(RouteKind route, const Pattern &pattern, const QString &prompt,
                                    const RouteEndpoints &endpoints)
{
    const RemoteConfigManager &remote = RemoteConfigManager::shared();
    RouteRequest request;
    request.pattern = pattern;
    request.prompt = prompt;
    // Only the Normal style may be drawn with the checker off, and only while the switch is on.
    const bool premium = pattern.patternType == PatternType::plain && remote.boolValue(RemoteConfigKeys::shouldAllowPremiumNSFW);
    switch (route) {
    case RouteKind::together:
        request.baseUrl = endpoints.together;
        request.key = remote.secretValue(RemoteConfigKeys::togetherAIAPIKey);
        request.model = QString::fromLatin1(TogetherRoute::kModel);
        request.resolution = remote.integerValue(RemoteConfigKeys::imageResolution);
        // The first-launch test is asked only when the premium rule does not already decide.
        request.safetyCheckerOff = premium || Preferences::standard().isFirstLaunch();
        break;
    // fal's model depends on the style, and for Normal also on a remote switch; resolution keeps
    // its default of 800.
    case RouteKind::fal:
        request.baseUrl = endpoints.fal;
        request.key = remote.secretValue(RemoteConfigKeys::falAIAPIKey);
        request.model = StyleCatalogue::falModel(pattern.patternType);
        request.safetyCheckerOff = premium;
        break;
    // OpenAI sets no safety-checker value, so it stays false.
    case RouteKind::openAI:
        request.baseUrl = endpoints.openAI;
        request.key = remote.secretValue(RemoteConfigKeys::openAIAPIKey);
        request.model = QString::fromLatin1(OpenAIRoute::kModel);
        break;
    }
    // shape, publish and cancellation are not set here and keep their defaults: square, true and
    // none.
    return request;
}
