/*
 * A process-wide holder for the device token and its type. Each received payload is passed to an
 * optional observer and otherwise goes nowhere.
 */
#include "platform/push/PushMessaging.h"

#include <utility>

PushMessaging &PushMessaging::shared()
{
    static PushMessaging messaging;
    return messaging;
}

void PushMessaging::setAPNSToken(const QByteArray &token, ApnsTokenType type)
{
    m_apnsToken = token;
    m_apnsTokenType = type;
}

void PushMessaging::messageReceived(const QVariantMap &payload)
{
    if (m_observer)
        m_observer(payload);
}

PushMessaging::MessageObserver PushMessaging::setMessageObserver(MessageObserver observer)
{
    // Installs the new observer and hands back the old one, so a test can put it back afterwards.
    return std::exchange(m_observer, std::move(observer));
}
