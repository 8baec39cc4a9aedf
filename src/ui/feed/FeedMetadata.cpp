#include "ui/feed/FeedMetadata.h"

#include "platform/Localization.h"
#include "platform/RegionNames.h"
#include "platform/RelativeTime.h"

namespace FeedMetadata {

namespace {

constexpr char32_t kRegionalIndicatorShift = 127397; // 'A' + this is REGIONAL INDICATOR SYMBOL LETTER A
constexpr char32_t kLastScalar = 0x10FFFF;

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
        const char32_t shifted = scalar + kRegionalIndicatorShift;
        // Past the last scalar or among the surrogates there is no character to draw.
        if (shifted > kLastScalar || (shifted >= 0xD800 && shifted <= 0xDFFF))
            continue;
        symbols += QString::fromUcs4(&shifted, 1);
    }
    return symbols;
}

QString createdAtText(const QDateTime &createdAt, const std::optional<QString> &region, const QDateTime &now,
                      const QLocale &locale)
{
    // A date still to come (a wrong clock elsewhere) reads as now, not as "in 7,973 years".
    const QString time = RelativeTime::format(createdAt.isValid() && now.isValid() && createdAt > now ? now : createdAt, now, locale);
    if (!region)
        return time;
    return time + Localization::text(" in ") + placeText(*region, locale) + flag(*region);
}

} // namespace FeedMetadata
