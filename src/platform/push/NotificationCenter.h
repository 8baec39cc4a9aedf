#pragma once

#include "platform/Error.h"

#include <QFlags>

#include <functional>
#include <optional>

class NotificationCenterDelegate;

// The user-notification centre. The desktop build shows no system notifications, so authorization
// is never granted; the centre still keeps its delegate for notifications handed to it.
class NotificationCenter final
{
public:
    enum class AuthorizationOption { badge = 1, sound = 2, alert = 4 };
    Q_DECLARE_FLAGS(AuthorizationOptions, AuthorizationOption)

    static NotificationCenter &current();

    // Not owned; the application delegate lives for the whole process.
    void setDelegate(NotificationCenterDelegate *delegate) { m_delegate = delegate; }
    NotificationCenterDelegate *delegate() const { return m_delegate; }

    // Completes once, later on the main thread: not granted, no error.
    using AuthorizationCompletion = std::function<void(bool granted, std::optional<Error> error)>;
    void requestAuthorization(AuthorizationOptions options, AuthorizationCompletion completion);
    // The options of the last request (none before the first).
    AuthorizationOptions requestedOptions() const { return m_requested; }

private:
    NotificationCenterDelegate *m_delegate = nullptr;
    AuthorizationOptions m_requested;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationCenter::AuthorizationOptions)
