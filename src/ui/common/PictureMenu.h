#pragma once

#include "ui/common/PictureActions.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QMimeData;
class QWidget;

// A picture view's desktop habits, for every screen that shows a picture: a context menu (right click,
// the Menu key or Shift+F10 with the keys on the picture) with Copy Image, Save, Show in Folder, Share
// and Run Again, and dragging the picture out of the window as a PNG file. The screen hands over what
// is shown and its own actions; the menu never does their work itself.
class PictureMenu final : public QObject
{
    Q_OBJECT

public:
    // What the view shows now.
    struct Content
    {
        QImage picture; // null: nothing to copy or drag
        PictureActions::Origin origin;
    };
    // The screen's actions available now; an empty one is offered disabled.
    struct Actions
    {
        std::function<void()> save;
        std::function<void()> share;
        std::function<void()> runAgain;
    };

    // The menu's item texts, before the localisation lookup.
    static constexpr auto kCopyImage = QT_TRANSLATE_NOOP("Pixovera", "Copy Image");
    static constexpr auto kSave = QT_TRANSLATE_NOOP("Pixovera", "Save");
    static constexpr auto kShowInFolder = QT_TRANSLATE_NOOP("Pixovera", "Show in Folder");
    static constexpr auto kShare = QT_TRANSLATE_NOOP("Pixovera", "Share");
    static constexpr auto kRunAgain = QT_TRANSLATE_NOOP("Pixovera", "Run Again");

    // Attaches to `view` (which takes the keyboard focus from then on) and lives as long as it.
    PictureMenu(QWidget *view, std::function<Content()> content, std::function<Actions()> actions);

    // A save of `picture` ended in the file at `path`: Show in Folder shows it while that picture is shown.
    void pictureSaved(const QImage &picture, const QString &path);
    // The saved file of the picture shown now; empty when it has not been saved.
    QString savedPath() const;

    // Opens the menu at a global position; it deletes itself once closed.
    QMenu *popup(const QPoint &globalPosition);
    // Copy Image: the picture as a PNG with its text fields, as an image, and its saved file's address.
    void copyImage();
    // Show in Folder: the file manager with the saved file selected.
    void showInFolder();

    // What the clipboard gets: "image/png" (the PNG with the text fields), the image itself, and
    // "text/uri-list" with the saved file when there is one.
    static std::unique_ptr<QMimeData> clipboardData(const QImage &picture, const PictureActions::Origin &origin,
                                                    const QString &savedPath);
    // What a drag out carries: a PNG file with the text fields written into a folder of its own under
    // `folder` ("text/uri-list"), and the same bytes as "image/png". Null when the file cannot be written.
    // Files of drags older than an hour are removed first.
    static std::unique_ptr<QMimeData> dragData(const QImage &picture, const PictureActions::Origin &origin,
                                               const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startDrag();
    Content content() const;

    QPointer<QWidget> m_view;
    std::function<Content()> m_content;
    std::function<Actions()> m_actions;
    qint64 m_savedPicture = 0;
    QString m_savedPath;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
