/*
 * A process-wide registrar that only records that registration was requested and logs that no
 * device token follows.
 */
#include "platform/push/RemoteNotifications.h"

#include "platform/Log.h"

RemoteNotifications &RemoteNotifications::shared()
{
    static RemoteNotifications notifications;
    return notifications;
}

void RemoteNotifications::registerForRemoteNotifications()
{
    m_registrationRequested = true;
    Log::line(QStringLiteral("No push provider on this desktop; no device token will arrive"));
}
