#pragma once

#include "ui/onboarding/welcome/WelcomeSheetImage.h"

#include <QHash>
#include <QMutex>
#include <QQuickImageProvider>

// Row icons for the sheet's Qt Quick code: "image://welcomesheet/<row id>/<tint as AARRGGBB>" draws
// that row's picture in the tint. Requests may come from Qt Quick's loader threads.
class WelcomeSheetImageProvider final : public QQuickImageProvider
{
public:
    static constexpr auto kProviderId = "welcomesheet";

    WelcomeSheetImageProvider();

    // Replaces the pictures, keyed by row id (QUuid without braces).
    void setImages(QHash<QString, WelcomeSheetImage> images);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QMutex m_mutex;
    QHash<QString, WelcomeSheetImage> m_images;
};
