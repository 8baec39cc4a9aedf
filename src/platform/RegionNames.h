#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Names of regions (ISO 3166 codes such as "GB", or UN M.49 area codes such as "419") in a locale's
// language, from ICU's locale data.
namespace RegionNames {

// "United Kingdom" for "GB" in English. Absent for anything that is not a region code ICU knows: two
// letters (either case) or three digits, nothing else, so no text can reach ICU's locale parsing.
std::optional<QString> displayName(const QString &regionCode, const QLocale &locale = QLocale());

} // namespace RegionNames
