/*
 * A process-wide centre that records the options last asked for and answers each authorization
 * request with not granted and no error.
 */
#include "platform/push/NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaObject>

NotificationCenter &NotificationCenter::current()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::requestAuthorization(AuthorizationOptions options, AuthorizationCompletion completion)
{
    m_requested = options;
    if (!completion)
        return;
    // Answered later, as a permission prompt would be, never inside the call.
    auto answer = [completion = std::move(completion)] { completion(false, std::nullopt); };
    // With an application object the answer is queued to its event loop; without one it runs at
    // once, inside this call.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(answer), Qt::QueuedConnection);
    else
        answer();
}
