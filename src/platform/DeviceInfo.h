#pragma once

#include <QString>

#include <optional>

// Device services: the per-installation identifier and the current locale's region.
namespace DeviceInfo {

// A UUID made once per installation and kept in the data directory, as upper-case canonical text.
// When it cannot be stored (a full disk), the one made is used for the rest of the run and the
// reason is logged; an empty or malformed stored one is replaced.
std::optional<QString> deviceIdentifier();

// ISO 3166 region code of the current locale ("US", "DE"); absent when the locale has none.
std::optional<QString> regionCode();

} // namespace DeviceInfo
