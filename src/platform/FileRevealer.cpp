/*
 * Reveals a file by first asking the desktop's file manager over D-Bus to show it selected, and
 * opening its parent folder only when that answer is negative. Both steps are stored as
 * replaceable functions, and an empty replacement falls back to the bus call or the desktop
 * handler, so neither member is ever empty. The bus reply arrives later on the event loop, so
 * reveal can return before either step has finished.
 */
#include "platform/FileRevealer.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

#include <utility>

namespace {

// A file manager being started by the bus may take a moment; past this it is not coming.
constexpr int kCallTimeoutMs = 5000;

void showItemsOverSessionBus(const QUrl &file, std::function<void(bool shown)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the answer is negative at once, so the folder opener runs inside the
    // reveal call itself.
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id; the empty string passes no startup id.
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: starting a file manager must not hold up the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         // A call that outlasts kCallTimeoutMs also finishes as an error, so it
                         // too falls back to opening the folder.
                         const bool shown = !finished->isError();
                         if (!shown)
                             Log::line(QStringLiteral("The file manager did not show the file:"), finished->error().name());
                         finished->deleteLater();
                         done(shown);
                     });
}

bool openWithDesktop(const QUrl &folder)
{
    // The desktop's services need a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // False when no handler could be started for the folder.
    return QDesktopServices::openUrl(folder);
}

} // namespace

FileRevealer &FileRevealer::shared()
{
    static FileRevealer revealer;
    return revealer;
}

FileRevealer::FileRevealer(ShowItems showItems, FolderOpener openFolder)
    : m_showItems(showItems ? std::move(showItems) : ShowItems(showItemsOverSessionBus))
    , m_openFolder(openFolder ? std::move(openFolder) : FolderOpener(openWithDesktop))
{
}

void FileRevealer::reveal(const QString &path) const
{
    const QFileInfo info(path);
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    // The opener and the folder are captured by value, so a later setFolderOpener does not change
    // the fallback of a reveal already under way.
    m_showItems(QUrl::fromLocalFile(info.absoluteFilePath()), [open = m_openFolder, folder](bool shown) {
        if (!shown)
            open(folder);
    });
}

FileRevealer::ShowItems FileRevealer::setShowItems(ShowItems showItems)
{
    // An empty function restores the default instead of leaving the slot empty.
    return std::exchange(m_showItems, showItems ? std::move(showItems) : ShowItems(showItemsOverSessionBus));
}

FileRevealer::FolderOpener FileRevealer::setFolderOpener(FolderOpener openFolder)
{
    return std::exchange(m_openFolder, openFolder ? std::move(openFolder) : FolderOpener(openWithDesktop));
}
