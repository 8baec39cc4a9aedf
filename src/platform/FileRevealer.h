#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Shows a saved file in the desktop's file manager: the file manager's
// org.freedesktop.FileManager1 ShowItems over the session bus, which opens the folder with the file
// selected; where no file manager answers there (no bus, no such service, a failed call) the folder
// is opened with the desktop's handler instead.
class FileRevealer final
{
public:
    // Asks the file manager to show the file; `done` gets whether it did. May answer later.
    using ShowItems = std::function<void(const QUrl &file, std::function<void(bool shown)> done)>;
    // Opens a folder; true when that worked.
    using FolderOpener = std::function<bool(const QUrl &folder)>;

    static FileRevealer &shared();

    // Empty functions use the session bus and the desktop's handler.
    explicit FileRevealer(ShowItems showItems = {}, FolderOpener openFolder = {});

    void reveal(const QString &path) const;

    // Replace the ways out (tests record instead); each returns the previous one.
    ShowItems setShowItems(ShowItems showItems);
    FolderOpener setFolderOpener(FolderOpener openFolder);

private:
    ShowItems m_showItems;
    FolderOpener m_openFolder;
};
