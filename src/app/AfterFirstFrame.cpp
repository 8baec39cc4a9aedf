/*
 * Holds added work until the watched widget's first paint event, then posts each piece to the
 * event loop and stops watching.
 */
#include "app/AfterFirstFrame.h"

#include <QEvent>
#include <QWidget>

AfterFirstFrame::AfterFirstFrame(QWidget *widget)
    : QObject(widget)
{
    widget->installEventFilter(this);
}

void AfterFirstFrame::add(std::function<void()> work)
{
    m_work.push_back(std::move(work));
}

bool AfterFirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Queued, so that the frame being painted goes to the screen first.
        for (auto &work : m_work)
            QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
        // Each entry was moved out above, so only empty functions remain to drop.
        m_work.clear();
    }
    return QObject::eventFilter(watched, event);
}
