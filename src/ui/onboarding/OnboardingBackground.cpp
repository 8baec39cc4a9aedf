/*
 * Picks the background asset by device class, decodes it at a requested pixel size, and puts it
 * into an image view with its density set.
 */
#include "ui/onboarding/OnboardingBackground.h"

#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/ImageView.h"
#include "ui/common/ImageAssets.h"

namespace OnboardingBackground {

QString assetName()
{
    return DeviceClass::isTablet() ? QStringLiteral("premiumbackgroundipad.png") : QStringLiteral("premiumbackground");
}

QImage image(const QSize &pixels)
{
    return ImageAssets::image(assetName(), pixels);
}

void show(ImageView *view, QImage picture, qreal devicePixelRatio)
{
    if (!picture.isNull())
        picture.setDevicePixelRatio(devicePixelRatio);
    // A null picture leaves the view non-opaque, so the page's black shows through.
    view->setAttribute(Qt::WA_OpaquePaintEvent, !picture.isNull());
    view->setImage(picture);
}

} // namespace OnboardingBackground
