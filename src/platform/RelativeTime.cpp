/*
 * Expresses the distance between two moments in words. format converts both moments to local time
 * and orders them. largestUnit then picks the biggest whole calendar unit between them, and the
 * signed count goes to an ICU RelativeDateTimeFormatter from formatterFor. Formatters are cached
 * per thread and locale key, and a failed one is cached as null, so later calls for that locale
 * return empty without retrying.
 */
#include "platform/RelativeTime.h"

#include "platform/IcuLocale.h"

#include <QHash>

#include <unicode/reldatefmt.h>

#include <memory>

namespace RelativeTime {

namespace {

struct Amount
{
    qint64 value;
    URelativeDateTimeUnit unit;
};

// Whole calendar units from `from` to `to` (from <= to), the largest one that is not zero.
Amount largestUnit(const QDateTime &from, const QDateTime &to)
{
    // Subtracting year numbers overshoots when the anniversary is not reached yet. For example,
    // 2023-11-01 to 2024-03-01 gives 1, but adding a year lands after `to`, so the count drops to
    // 0.
    int years = to.date().year() - from.date().year();
    if (years > 0 && from.addYears(years) > to)
        --years;
    const QDateTime afterYears = from.addYears(years);
    if (years > 0)
        return {years, UDAT_REL_UNIT_YEAR};
    // Months are counted from the point after whole years. For example, 2024-01-31 to 2024-03-01
    // gives 2, but addMonths(2) reaches 2024-03-31, which is past `to`, so the count is 1.
    int months = (to.date().year() - afterYears.date().year()) * 12 + to.date().month() - afterYears.date().month();
    if (months > 0 && afterYears.addMonths(months) > to)
        --months;
    if (months > 0)
        return {months, UDAT_REL_UNIT_MONTH};
    // Below a month the units have fixed lengths and are rounded down: 9 days reads as 1 week, and
    // 90 minutes reads as 1 hour.
    const qint64 seconds = from.secsTo(to);
    if (seconds >= 7 * 86400)
        return {seconds / (7 * 86400), UDAT_REL_UNIT_WEEK};
    if (seconds >= 86400)
        return {seconds / 86400, UDAT_REL_UNIT_DAY};
    if (seconds >= 3600)
        return {seconds / 3600, UDAT_REL_UNIT_HOUR};
    if (seconds >= 60)
        return {seconds / 60, UDAT_REL_UNIT_MINUTE};
    return {seconds, UDAT_REL_UNIT_SECOND};
}

// Formatters load locale data when made: one per locale and thread, kept.
const icu::RelativeDateTimeFormatter *formatterFor(const QLocale &locale)
{
    // Each thread has its own map, so lookups and inserts need no lock.
    thread_local QHash<QString, std::shared_ptr<icu::RelativeDateTimeFormatter>> formatters;
    const QString key = locale.language() == QLocale::C ? QStringLiteral("C") : locale.bcp47Name();
    if (const auto found = formatters.constFind(key); found != formatters.constEnd())
        return found->get();
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_shared<icu::RelativeDateTimeFormatter>(IcuLocale::of(locale), nullptr, UDAT_STYLE_LONG,
                                                                 UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        made.reset();
    formatters.insert(key, made);
    return made.get();
}

} // namespace

QString format(const QDateTime &date, const QDateTime &now, const QLocale &locale)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const icu::RelativeDateTimeFormatter *formatter = formatterFor(locale);
    if (!formatter)
        return {};
    const QDateTime localDate = date.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const bool past = localDate < localNow;
    const Amount amount = past ? largestUnit(localDate, localNow) : largestUnit(localNow, localDate);
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // The sign carries the direction: 2 hours in the past goes in as -2.
    formatter->formatNumeric(past ? -double(amount.value) : double(amount.value), amount.unit, text, status);
    if (U_FAILURE(status))
        return {};
    return IcuLocale::fromIcu(text);
}

} // namespace RelativeTime
