/*
 * Builds welcome-page rows from a title, a sentence, an optional tint and one of three kinds of
 * image: a bitmap, a symbol name or an asset name. Each public builder wraps its image and hands
 * everything to one shared helper, which gives the row its id.
 */
#include "ui/onboarding/welcome/WelcomeSheetPageRow.h"

namespace {

WelcomeSheetPageRow make(const QString &title, const QString &content, WelcomeSheetImage image,
                         std::optional<QColor> accentColor)
{
    // The id comes from QUuid::createUuid, so two rows built from identical arguments still
    // differ. The view's image provider keys each row's image by the text form of this id.
    return {QUuid::createUuid(), title, content, std::move(image), accentColor};
}

} // namespace

WelcomeSheetPageRow WelcomeSheetPageRow::withImage(const QString &title, const QString &content, const QImage &image,
                                                   std::optional<QColor> accentColor)
{
    return make(title, content, WelcomeSheetImage::bitmap(image), accentColor);
}

WelcomeSheetPageRow WelcomeSheetPageRow::withSymbol(const QString &title, const QString &content,
                                                    const QString &symbolName, std::optional<QColor> accentColor)
{
    return make(title, content, WelcomeSheetImage::symbol(symbolName), accentColor);
}

WelcomeSheetPageRow WelcomeSheetPageRow::withAsset(const QString &title, const QString &content,
                                                   const QString &assetName, std::optional<QColor> accentColor)
{
    return make(title, content, WelcomeSheetImage::asset(assetName), accentColor);
}
