/*
 * Saves and shares pictures. save drops null pictures, applies pictureToSave's watermark rule, and
 * hands the picture and its origin to a coroutine that awaits the photo library. That coroutine
 * then reports the outcome through a log line, the optional callback and an alert. shareApp builds
 * a share panel from the deployment's store link and any texts, with the picture, or a bundled
 * asset, used only as the link preview.
 */
#include "ui/common/PictureActions.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "platform/DeploymentSettings.h"
#include "platform/FileRevealer.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PhotoLibrary.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/SharePanel.h"
#include "ui/common/ImageAssets.h"
#include "ui/common/Watermark.h"

#include <QAbstractButton>
#include <QDir>
#include <QPointer>

namespace PictureActions {

namespace {

// `from` is a QPointer, so a screen deleted during the await reads as null and no alert is shown.
QCoro::Task<> saveTask(QImage picture, PhotoLibrary::Metadata metadata, QPointer<ViewController> from,
                       std::function<void(const QString &path)> saved)
{
    const PhotoLibrary library;
    const Result<QString> written = co_await library.save(std::move(picture), std::move(metadata));
    // The alert comes from the screen that asked; without it nothing is shown.
    ViewController *host = from ? from->topMostViewController() : nullptr;
    if (written) {
        const QString path = written.value();
        Log::line(QStringLiteral("Finished saving"));
        // The callback runs before any alert, even when no screen is left to show one.
        if (saved)
            saved(path);
        if (host) {
            // The message names the Pictures folder on desktop and the camera roll elsewhere.
            auto *alert = new AlertController(Localization::text("Saved!"),
                                              DeviceClass::isDesktop() ? Localization::text("Added your creation to your Pictures folder")
                                                                       : Localization::text("Added your creation to camera roll"));
            alert->addDetailText(QDir::toNativeSeparators(path));
            // The Cancel button is kept so it can become the preferred action.
            QAbstractButton *cancel = alert->addAction(Localization::text("Cancel"), AlertController::Style::cancel);
            alert->addAction(Localization::text("Show in Folder"), AlertController::Style::defaultStyle,
                             [path] { FileRevealer::shared().reveal(path); });
            // Return closes the alert, as it did before the alert offered more.
            alert->setPreferredAction(cancel);
            alert->presentFrom(host);
        }
        // Returning here keeps the error branch below from running after a successful save.
        co_return;
    }
    // The same reason text goes to the log and to the alert body.
    const QString reason = written.error().describe();
    Log::line(QStringLiteral("error saving: ") + reason);
    if (host)
        AlertController::show(host, Localization::text("Error: Could not save"), reason, Localization::text("Cancel"),
                              AlertController::Style::cancel);
}

} // namespace

QImage pictureToSave(const QImage &picture)
{
    // With the preference on, the picture is returned as is; otherwise Watermark::apply gives the
    // marked copy.
    if (Preferences::standard().boolean(PreferenceKeys::shouldRemoveWatermark))
        return picture;
    return Watermark::apply(picture);
}

void save(const QImage &picture, const Origin &origin, ViewController *from, std::function<void(const QString &path)> saved)
{
    // A null picture does nothing: no save, no callback, no alert.
    if (picture.isNull())
        return;
    // The metadata carries the origin's shape as well as its prompt, style, model and source.
    saveTask(pictureToSave(picture), PhotoLibrary::Metadata{origin.prompt, origin.style, origin.model, origin.source, origin.shape},
             from, std::move(saved));
}

void shareApp(const QImage &picture, const QStringList &texts, ViewController *from, ShareStyle style)
{
    // Without a screen to present from, nothing is shared.
    if (!from)
        return;
    const QUrl store(DeploymentSettings::instance().value(DeploymentSettings::Key::StorePageUrl));
    // The shared payload is the store link and the texts; the picture only previews the link.
    QList<SharePanel::Item> items{SharePanel::Item::ofLink(store)};
    for (const QString &text : texts)
        items.append(SharePanel::Item::ofText(text));
    // A null picture is replaced by the bundled "appstore.png" preview.
    const QImage preview = picture.isNull() ? ImageAssets::image(QStringLiteral("appstore.png")) : picture;
    auto *panel = new SharePanel(items, LinkPreview{QStringLiteral("Pixovera"), store, preview});
    // Links tapped in the panel open through the shared URL opener.
    panel->setLinkOpener([](const QUrl &url) { UrlOpener::shared().open(url); });
    // The flag is true on desktop, and on a tablet only for sheetOnTablet; in every other case it
    // is false.
    panel->presentFrom(from->topMostViewController(), DeviceClass::isDesktop() || (style == ShareStyle::sheetOnTablet && DeviceClass::isTablet()));
}

} // namespace PictureActions
