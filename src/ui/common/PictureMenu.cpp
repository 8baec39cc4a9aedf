/*
 * Adds a context menu and drag-out to a picture widget by filtering its events. Context-menu
 * events and the Menu key or Shift+F10 open popup, and a left press followed by a move past the
 * platform drag distance runs startDrag. The screen's content and actions callbacks are asked
 * again each time, so the menu follows what is shown now, and Save, Share and Run Again only run
 * the screen's functions. pictureSaved records the saved picture by its QImage cache key, and
 * savedPath gives the path only while the shown picture still has that key. Clipboard and drag
 * payloads both go through the watermark rule and PNG encoding with the origin's text fields.
 */
#include "ui/common/PictureMenu.h"

#include "platform/AtomicFile.h"
#include "platform/CacheDirectory.h"
#include "platform/FileRevealer.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PhotoLibrary.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScroller>
#include <QUuid>

namespace {

// Long enough for any program to have copied a dropped file; the folder is a cache.
constexpr qint64 kDragFileLifetimeSeconds = 60 * 60;
// Side of the square the drag image is scaled into, aspect kept.
constexpr int kDragPixmapSide = 96;

// Encodes with the origin's prompt, style, model and source; a failure is logged and gives empty
// bytes, which callers take as no PNG.
QByteArray pngOf(const QImage &picture, const PictureActions::Origin &origin)
{
    const Result<QByteArray> bytes =
        PhotoLibrary::encode(picture, PhotoLibrary::Metadata{origin.prompt, origin.style, origin.model, origin.source});
    if (!bytes) {
        Log::line(QStringLiteral("The picture could not be encoded:"), bytes.error().describe());
        return {};
    }
    return bytes.value();
}

void removeOldDrags(const QString &folder)
{
    // A folder last modified more than 3600 seconds before now is removed.
    const QDateTime oldest = QDateTime::currentDateTime().addSecs(-kDragFileLifetimeSeconds);
    // Links are never followed: only folders of our own drags are removed.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.lastModified() < oldest)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

PictureMenu::PictureMenu(QWidget *view, std::function<Content()> content, std::function<Actions()> actions)
    : QObject(view)
    , m_view(view)
    , m_content(std::move(content))
    , m_actions(std::move(actions))
{
    // The Menu key and Shift+F10 need the keys on the picture.
    view->setFocusPolicy(Qt::StrongFocus);
    // The filter sees the view's events before the view does; returning true below keeps an event
    // from the view.
    view->installEventFilter(this);
}

PictureMenu::Content PictureMenu::content() const
{
    // Without a content callback, nothing is shown: a null picture and an empty origin.
    return m_content ? m_content() : Content{};
}

void PictureMenu::pictureSaved(const QImage &picture, const QString &path)
{
    // Only the cache key is kept: copies of the same QImage share it, but a changed or different
    // picture does not.
    m_savedPicture = picture.cacheKey();
    m_savedPath = path;
}

QString PictureMenu::savedPath() const
{
    const QImage shown = content().picture;
    // A null shown picture never counts as saved.
    return !shown.isNull() && shown.cacheKey() == m_savedPicture ? m_savedPath : QString();
}

QMenu *PictureMenu::popup(const QPoint &globalPosition)
{
    // The view is held by a QPointer, so once it is deleted no menu is made and null is returned.
    if (!m_view)
        return nullptr;
    const Content shown = content();
    const Actions actions = m_actions ? m_actions() : Actions{};
    auto *menu = new QMenu(m_view);
    // The menu deletes itself when it closes, so the returned pointer is good only while it is
    // open.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(Localization::text("Picture"));
    // Every item is added even when it is unavailable; an empty function leaves it disabled and
    // unconnected.
    const auto add = [this, menu](const char *text, std::function<void()> run) {
        QAction *action = menu->addAction(Localization::text(text));
        action->setEnabled(bool(run));
        // With this object as the context, the connection ends when the PictureMenu is destroyed.
        if (run)
            connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    };
    // Copy Image and Show in Folder depend on the content rather than the screen's actions: a null
    // or unsaved picture leaves them disabled.
    add(kCopyImage, shown.picture.isNull() ? std::function<void()>() : [this] { copyImage(); });
    add(kSave, actions.save);
    add(kShowInFolder, savedPath().isEmpty() ? std::function<void()>() : [this] { showInFolder(); });
    add(kShare, actions.share);
    menu->addSeparator();
    add(kRunAgain, actions.runAgain);
    menu->popup(globalPosition);
    return menu;
}

void PictureMenu::copyImage()
{
    const Content shown = content();
    if (shown.picture.isNull())
        return;
    // The clipboard takes ownership of the mime data, hence release().
    QGuiApplication::clipboard()->setMimeData(clipboardData(shown.picture, shown.origin, savedPath()).release());
}

void PictureMenu::showInFolder()
{
    const QString path = savedPath();
    if (!path.isEmpty())
        FileRevealer::shared().reveal(path);
}

std::unique_ptr<QMimeData> PictureMenu::clipboardData(const QImage &picture, const PictureActions::Origin &origin,
                                                      const QString &savedPath)
{
    // What leaves the application carries the watermark as a saved picture does.
    const QImage exported = PictureActions::pictureToSave(picture);
    auto data = std::make_unique<QMimeData>();
    // The watermarked image goes in as image data and, when encoding worked, as PNG bytes that
    // keep the text fields.
    data->setImageData(exported);
    const QByteArray png = pngOf(exported, origin);
    if (!png.isEmpty())
        data->setData(QStringLiteral("image/png"), png);
    // A file URL is added only for a picture already saved.
    if (!savedPath.isEmpty())
        data->setUrls({QUrl::fromLocalFile(savedPath)});
    return data;
}

std::unique_ptr<QMimeData> PictureMenu::dragData(const QImage &picture, const PictureActions::Origin &origin,
                                                 const QString &folder)
{
    // Old drag folders are cleared on every drag, before the new file is written.
    removeOldDrags(folder);
    const QByteArray png = pngOf(PictureActions::pictureToSave(picture), origin);
    if (png.isEmpty())
        return nullptr;
    // A folder per drag: the file keeps a plain name, and a drop target still copying one drag's file
    // never finds it replaced by the next.
    const QString path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)) + QStringLiteral("/Pixovera ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QStringLiteral(".png");
    // If the write fails, it is logged and null is returned, so no drag starts.
    const Status written = AtomicFile::save(path, png);
    if (!written) {
        Log::line(QStringLiteral("The dragged picture could not be written:"), written.error().describe());
        return nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    // The drop gets the file's URL and the same PNG bytes.
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setData(QStringLiteral("image/png"), png);
    return data;
}

void PictureMenu::startDrag()
{
    const Content shown = content();
    if (shown.picture.isNull() || !m_view)
        return;
    // Null means encoding or writing failed, and the drag is abandoned.
    std::unique_ptr<QMimeData> data = dragData(shown.picture, shown.origin, CacheDirectory::drags());
    if (!data)
        return;
    // A list the picture sits in stays where it is while the picture is dragged.
    for (QWidget *ancestor = m_view->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // Every scrolling ancestor up to the top is stopped, not only the nearest.
        if (QScroller::hasScroller(ancestor))
            QScroller::scroller(ancestor)->stop();
    }
    auto *drag = new QDrag(m_view);
    // The drag takes ownership of the mime data.
    drag->setMimeData(data.release());
    // A 400×200 picture gives a 96×48 drag image.
    drag->setPixmap(QPixmap::fromImage(
        shown.picture.scaled(kDragPixmapSide, kDragPixmapSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Runs until the drop; this object may be gone afterwards.
    drag->exec(Qt::CopyAction);
}

bool PictureMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects pass through untouched.
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu: {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        // A mouse request opens at the pointer; a keyboard or other request opens at the view's
        // centre.
        popup(request->reason() == QContextMenuEvent::Mouse ? request->globalPos()
                                                            : m_view->mapToGlobal(m_view->rect().center()));
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift must be the only modifier: Ctrl+Shift+F10 falls through to the view.
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            key->accept();
            QMenu *menu = popup(m_view->mapToGlobal(m_view->rect().center()));
            // From the keys, the first item the keys can take is ready.
            for (QAction *action : menu->actions()) {
                // Copy Image comes first, so with a picture shown it is the active item; otherwise
                // the first enabled item after it is.
                if (action->isEnabled() && !action->isSeparator()) {
                    menu->setActiveAction(action);
                    break;
                }
            }
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        // Only a left press arms a drag; the position is recorded for any button but used only
        // while armed.
        m_pressed = press->button() == Qt::LeftButton;
        m_pressPosition = press->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        // A drag needs an armed press, the left button still held and a Manhattan distance of at
        // least the drag distance: with a distance of 10, a move of 6 right and 5 down starts one,
        // while 4 and 5 does not.
        if (!m_pressed || !(move->buttons() & Qt::LeftButton)
            || (move->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Disarmed before the drag, so moves after exec returns need a new press.
        m_pressed = false;
        startDrag();
        // Consumed, so the view does not also act on the move that started the drag.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Any release disarms, so the next drag needs a fresh press.
        m_pressed = false;
        return false;
    default:
        return false;
    }
}
