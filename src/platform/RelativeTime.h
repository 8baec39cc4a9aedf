#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// When something happened, said relative to now in full words of a locale ("2 hours ago", "in 3 days",
// "vor 2 Stunden"), with ICU's relative date-time formatting. The unit is the largest calendar unit
// between the two moments (years, months, weeks, days, hours, minutes, seconds), counted whole, in
// the local time zone; no difference at all reads as "in 0 seconds".
namespace RelativeTime {

// Empty when either moment is invalid.
QString format(const QDateTime &date, const QDateTime &now, const QLocale &locale = QLocale());

} // namespace RelativeTime
