/*
 * The interface through which the device token and incoming remote payloads reach the application;
 * a payload handler reports what it fetched through its completion.
 */
#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <functional>

// The application's side of remote-notification registration and delivery.
class RemoteNotificationsDelegate
{
public:
    // PushCallbacks always answers noData.
    enum class FetchResult { newData, noData, failed };

    virtual ~RemoteNotificationsDelegate() = default;

    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken) = 0;
    virtual void didReceiveRemoteNotification(const QVariantMap &payload, std::function<void(FetchResult)> completion) = 0;
};
