/*
 * Wires the application's push handling to four process-wide services.
 * requestPermissionAndRegister installs this object as delegate of the notification centre, remote
 * registration and messaging service, after which tokens and payloads arrive through the
 * overrides. Device tokens go to messaging, registration tokens are logged by presence and posted
 * through the in-process centre, and every incoming payload goes to messaging's messageReceived
 * before any completion runs.
 */
#include "platform/push/PushCallbacks.h"

#include "platform/Log.h"
#include "platform/Secret.h"
#include "platform/push/InProcessNotificationCenter.h"
#include "platform/push/NotificationCenter.h"
#include "platform/push/PushMessaging.h"
#include "platform/push/RemoteNotifications.h"

PushCallbacks::Services PushCallbacks::sharedServices()
{
    return {NotificationCenter::current(), RemoteNotifications::shared(), PushMessaging::shared(),
            InProcessNotificationCenter::defaultCenter()};
}

PushCallbacks::PushCallbacks(Services services)
    : m_services(services)
{
}

void PushCallbacks::requestPermissionAndRegister()
{
    using Option = NotificationCenter::AuthorizationOption;
    m_services.notifications.setDelegate(this);
    // The empty completion makes requestAuthorization return right after recording the options, so
    // no answer is ever queued.
    m_services.notifications.requestAuthorization(Option::alert | Option::sound | Option::badge, {});
    m_services.remote.setDelegate(this);
    m_services.remote.registerForRemoteNotifications();
    m_services.messaging.setDelegate(this);
}

void PushCallbacks::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    // A token's description is its length, as the platform prints it; the bytes stay out of the log.
    Log::line(QStringLiteral("Got a device token: %1 bytes").arg(deviceToken.size()));
    // The raw token bytes go to messaging unchanged; only their count was logged.
    m_services.messaging.setAPNSToken(deviceToken, PushMessaging::ApnsTokenType::unknown);
}

void PushCallbacks::didReceiveRemoteNotification(const QVariantMap &payload, std::function<void(FetchResult)> completion)
{
    m_services.messaging.messageReceived(payload);
    // The completion is optional; when given it always reports noData, as nothing is fetched here.
    if (completion)
        completion(FetchResult::noData);
}

void PushCallbacks::didReceiveRegistrationToken(const std::optional<QString> &token)
{
    // An absent token is posted as an empty string under the same "token" key, so observers always
    // find the key.
    const QString text = token.value_or(QString());
    Log::line(QStringLiteral("Firebase registration token: ") + Secret(text).presence());
    m_services.posts.post(registrationTokenNotification(), {{QStringLiteral("token"), text}});
}

void PushCallbacks::willPresentNotification(const QVariantMap &payload, std::function<void(PresentationOptions)> completion)
{
    // Forwarded even though nothing is shown, so messaging sees foreground notifications as well.
    m_services.messaging.messageReceived(payload);
    if (completion)
        completion(PresentationOptions());
}

void PushCallbacks::didReceiveNotificationResponse(const QVariantMap &payload, std::function<void()> completion)
{
    // The tapped notification's payload also reaches messaging before the completion is called.
    m_services.messaging.messageReceived(payload);
    if (completion)
        completion();
}
