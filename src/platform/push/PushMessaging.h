#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <optional>

class PushMessagingDelegate;

// The push-messaging service. It takes the device token and the payloads of incoming notifications;
// without a push provider on the desktop it never hands out a registration token.
class PushMessaging final
{
public:
    enum class ApnsTokenType { unknown, sandbox, production };

    static PushMessaging &shared();

    // Not owned; the application delegate lives for the whole process.
    void setDelegate(PushMessagingDelegate *delegate) { m_delegate = delegate; }
    PushMessagingDelegate *delegate() const { return m_delegate; }

    // Unknown type: the service tells sandbox from production itself.
    void setAPNSToken(const QByteArray &token, ApnsTokenType type);
    const std::optional<QByteArray> &apnsToken() const { return m_apnsToken; }
    ApnsTokenType apnsTokenType() const { return m_apnsTokenType; }

    // An incoming notification's payload, for the service's delivery bookkeeping.
    void messageReceived(const QVariantMap &payload);

    // Sees every payload handed to messageReceived (tests); returns the previous observer.
    using MessageObserver = std::function<void(const QVariantMap &payload)>;
    MessageObserver setMessageObserver(MessageObserver observer);

private:
    PushMessagingDelegate *m_delegate = nullptr;
    std::optional<QByteArray> m_apnsToken;
    ApnsTokenType m_apnsTokenType = ApnsTokenType::unknown;
    MessageObserver m_observer;
};
