#pragma once

#include <QFlags>
#include <QVariantMap>

#include <functional>

// What the user-notification centre asks of the application about notifications that arrive.
// The payload is the notification's user info.
class NotificationCenterDelegate
{
public:
    enum class PresentationOption { badge = 1, sound = 2, list = 4, banner = 8 };
    Q_DECLARE_FLAGS(PresentationOptions, PresentationOption)

    virtual ~NotificationCenterDelegate() = default;

    // A notification arrives while the application is in the foreground; the completion says how to
    // show it (no options: not at all).
    virtual void willPresentNotification(const QVariantMap &payload, std::function<void(PresentationOptions)> completion) = 0;
    // The user tapped a notification.
    virtual void didReceiveNotificationResponse(const QVariantMap &payload, std::function<void()> completion) = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationCenterDelegate::PresentationOptions)
