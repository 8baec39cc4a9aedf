#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class ViewController;

// What the result view, the feed cards and the settings do with a picture or the app: save a picture
// to the photo library (watermarked unless the user switched it off) and tell the outcome with an
// alert; share a link to the application, previewed with a picture.
namespace PictureActions {

// How a picture was made, kept with the saved file.
struct Origin
{
    QString prompt;
    QString style;
    QString model;
    QUrl source;
    QString shape = QString();
};

// Saves the picture (watermarked unless "shouldRemoveWatermark" is on), then logs "Finished saving" and
// shows "Saved!" with the file's path and a Show in Folder button, or logs "error saving: " with the
// reason and shows "Error: Could not save". Alerts come from `from`; without it, nothing is shown.
// `saved` gets the file's path after a save that worked.
void save(const QImage &picture, const Origin &origin, ViewController *from,
          std::function<void(const QString &path)> saved = {});

// The picture as saved: watermarked unless the user switched the watermark off.
QImage pictureToSave(const QImage &picture);

// How the share panel comes up: as a sheet on a tablet (a phone always gets the full screen), or over
// the full screen on every device.
enum class ShareStyle { sheetOnTablet, fullScreen };

// Shares the store page link and the given texts, previewed with the picture (or "appstore.png"
// without one), from `from`.
void shareApp(const QImage &picture, const QStringList &texts, ViewController *from,
              ShareStyle style = ShareStyle::sheetOnTablet);

} // namespace PictureActions
