#pragma once

class RemoteNotificationsDelegate;

// Registration for remote notifications. No push provider exists on the desktop: registering is
// logged and the device token never arrives.
class RemoteNotifications final
{
public:
    static RemoteNotifications &shared();

    // Not owned; the application delegate lives for the whole process.
    void setDelegate(RemoteNotificationsDelegate *delegate) { m_delegate = delegate; }
    RemoteNotificationsDelegate *delegate() const { return m_delegate; }

    void registerForRemoteNotifications();
    bool registrationRequested() const { return m_registrationRequested; }

private:
    RemoteNotificationsDelegate *m_delegate = nullptr;
    bool m_registrationRequested = false;
};
