#pragma once

#include "platform/push/NotificationCenterDelegate.h"
#include "platform/push/PushMessagingDelegate.h"
#include "platform/push/RemoteNotificationsDelegate.h"

class InProcessNotificationCenter;
class NotificationCenter;
class PushMessaging;
class RemoteNotifications;

// The application's push callbacks: device and registration tokens, and notifications that arrive.
// Tokens are handed on and announced, payloads go to the messaging service, and nothing is shown
// while the application is in the foreground. Tokens never reach the log.
class PushCallbacks final : public NotificationCenterDelegate,
                            public RemoteNotificationsDelegate,
                            public PushMessagingDelegate
{
public:
    struct Services
    {
        NotificationCenter &notifications;
        RemoteNotifications &remote;
        PushMessaging &messaging;
        InProcessNotificationCenter &posts;
    };
    static Services sharedServices();

    explicit PushCallbacks(Services services = sharedServices());

    // The one-time permission step: becomes the notification centre's delegate, asks for alert,
    // sound and badge (the answer is ignored), registers for remote notifications and becomes the
    // messaging service's delegate.
    void requestPermissionAndRegister();

    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken) override;
    void didReceiveRemoteNotification(const QVariantMap &payload, std::function<void(FetchResult)> completion) override;
    void didReceiveRegistrationToken(const std::optional<QString> &token) override;
    void willPresentNotification(const QVariantMap &payload, std::function<void(PresentationOptions)> completion) override;
    void didReceiveNotificationResponse(const QVariantMap &payload, std::function<void()> completion) override;

    // The in-process notification that announces a registration token; user info {"token": text}.
    static QString registrationTokenNotification() { return QStringLiteral("FCMToken"); }

private:
    Services m_services;
};
