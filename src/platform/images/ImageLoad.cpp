#include "platform/images/ImageLoad.h"

#include <QMetaObject>
#include <QThread>

ImageTicket::ImageTicket(quint64 id, QObject *context, OutcomeCallback callback)
    : m_id(id)
    , m_context(context)
    , m_callback(std::move(callback))
{
    if (context) {
        m_relay = new QObject;
        m_relay->moveToThread(context->thread());
    }
}

ImageTicket::~ImageTicket()
{
    if (!m_relay)
        return;
    // On its own thread the relay goes at once. The last holder may be a delivery the event queue drops
    // while the application object goes, under the queue's lock: posting its deletion then would wait
    // for that lock for ever.
    if (m_relay->thread() == QThread::currentThread())
        delete m_relay;
    else
        m_relay->deleteLater();
}

void ImageTicket::deliver(const std::shared_ptr<ImageTicket> &ticket, Result<QImage> outcome)
{
    if (!ticket->m_relay) {
        if (ticket->finish())
            ticket->m_callback(std::move(outcome));
        return;
    }
    // The lambda keeps the ticket, and so the relay, alive until it has run or been dropped.
    QMetaObject::invokeMethod(
        ticket->m_relay,
        [ticket, outcome = std::move(outcome)] {
            if (ticket->m_context && ticket->finish())
                ticket->m_callback(outcome);
        },
        Qt::QueuedConnection);
}
