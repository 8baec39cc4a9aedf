#pragma once

#include <QString>

#include <optional>

// The application's side of the push-messaging service: it hears about the registration token.
class PushMessagingDelegate
{
public:
    virtual ~PushMessagingDelegate() = default;

    // The token may be absent (registration failed or was withdrawn).
    virtual void didReceiveRegistrationToken(const std::optional<QString> &token) = 0;
};
