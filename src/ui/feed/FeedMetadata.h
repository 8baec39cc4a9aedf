#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The line under a feed card's picture: when it was made and where.
namespace FeedMetadata {

// "2 hours ago" alone without a region; with one, " in ", the place and the region's flag
// ("2 hours ago in United Kingdom🇬🇧"). A moment after now counts as now.
QString createdAtText(const QDateTime &createdAt, const std::optional<QString> &region, const QDateTime &now,
                      const QLocale &locale = QLocale());

// "USA" for the United States; otherwise the region's name in the locale, or the region text itself
// when it names no region.
QString placeText(const QString &region, const QLocale &locale = QLocale());

// Every character of the region shifted from the letters A to Z onto the regional-indicator symbols
// ("GB" draws the British flag); one shifted past the last Unicode scalar is left out.
QString flag(const QString &region);

} // namespace FeedMetadata
