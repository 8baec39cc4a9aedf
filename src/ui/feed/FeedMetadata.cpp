#include "ui/feed/FeedMetadata.h"

#include "platform/Localization.h"
#include "platform/RegionNames.h"
#include "platform/RelativeTime.h"

namespace FeedMetadata {

namespace {

constexpr char32_t kRegionalIndicatorShift = 127397; // 'A' + this is REGIONAL INDICATOR SYMBOL LETTER A

} // namespace

QString placeText(const QString &region, const QLocale &locale)
{
    const std::optional<QString> name = RegionNames::displayName(region, locale);
    if (region == QLatin1String("US") || (!name && region == QLatin1String("United States")))
        return QStringLiteral("USA");
    return name.value_or(region);
}

QString flag(const QString &region)
{
    QString symbols;
    for (const char32_t scalar : region.toUcs4()) {
        if (scalar < U'A' || scalar > U'Z')
            continue;
        const char32_t indicator = scalar + kRegionalIndicatorShift;
        symbols += QString::fromUcs4(&indicator, 1);
    }
    return symbols;
}

QString createdAtText(const QDateTime &createdAt, const std::optional<QString> &region, const QDateTime &now,
                      const QLocale &locale)
{
    const QString time = RelativeTime::format(createdAt, now, locale);
    if (!region)
        return time;
    return time + Localization::text(" in ") + placeText(*region, locale) + flag(*region);
}

} // namespace FeedMetadata
