/*
 * Installs an application-wide event filter that takes drags and drops aimed at one window's
 * widgets, if they come from outside the application and carry URLs or PNG data. A drop is read
 * into a DroppedPicture reuse, either as a single local file or as raw PNG bytes. A successful
 * read is handed to the reuse callback. A failed read is logged and shown as an alert on the
 * window's top-most screen.
 */
#include "app/PictureDropTarget.h"

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Window.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

namespace {

bool carriesPicture(const QMimeData *data)
{
    // Only a first check: an offer of several URLs, or of a remote one, passes here and is refused
    // in dropped.
    return data && (data->hasUrls() || data->hasFormat(QStringLiteral("image/png")));
}

} // namespace

PictureDropTarget::PictureDropTarget(Window *window, Reuse reuse)
    : QObject(window)
    , m_window(window)
    , m_reuse(std::move(reuse))
{
    // The window takes drops wherever no part of it does; the filter sees them first where one does
    // (the prompt field would write a file's address as text).
    window->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

PictureDropTarget::~PictureDropTarget()
{
    qApp->removeEventFilter(this);
}

bool PictureDropTarget::isForWindow(QObject *watched, const QDropEvent &event) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // event.source() is non-null only for drags that started in this application, so those are
    // left to their own targets. m_window turns null once the window is gone.
    return m_window && widget && widget->window() == m_window && !event.source() && carriesPicture(event.mimeData());
}

bool PictureDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!isForWindow(watched, *drag))
            return false;
        // Returning true keeps the event from the child under the cursor, such as the prompt
        // field, so the copy action holds over every widget.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!isForWindow(watched, *drop))
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        dropped(*drop->mimeData());
        return true;
    }
    default:
        return false;
    }
}

void PictureDropTarget::dropped(const QMimeData &data)
{
    // Starts as NotReadable. A drop with several URLs, a non-local URL, or neither a file nor PNG
    // data therefore falls through to the refusal.
    Result<DroppedPicture::Reuse> picture = Error(QString::fromLatin1(DroppedPicture::kErrorDomain), DroppedPicture::NotReadable);
    const QList<QUrl> urls = data.urls();
    if (urls.size() == 1 && urls.constFirst().isLocalFile())
        picture = DroppedPicture::fromFile(urls.constFirst().toLocalFile());
    else if (urls.isEmpty() && data.hasFormat(QStringLiteral("image/png")))
        picture = DroppedPicture::fromPng(data.data(QStringLiteral("image/png")));
    if (!picture) {
        Log::line(QStringLiteral("A dropped file was refused:"), picture.error().describe());
        refuse();
        return;
    }
    if (m_reuse)
        m_reuse(picture.value());
}

void PictureDropTarget::refuse()
{
    if (!m_window || !m_window->rootViewController())
        return;
    // One lookup a line: lupdate loses a text that follows a lookup of a constant in the same call.
    const QString title = Localization::text(kRefusedTitle);
    const QString message = Localization::text(kRefusedMessage);
    const QString ok = Localization::text("OK");
    AlertController::show(m_window->rootViewController()->topMostViewController(), title, message, ok, AlertController::Style::cancel);
}
