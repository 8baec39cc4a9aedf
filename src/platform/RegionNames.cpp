/*
 * Turns a region code of two ASCII letters or three digits into that region's name in the given
 * locale through ICU. It returns nothing for a malformed code, or for one ICU has no name for.
 */
#include "platform/RegionNames.h"

#include "platform/IcuLocale.h"

#include <algorithm>

namespace RegionNames {

namespace {

bool isRegionCode(const QString &code)
{
    auto all = [&code](auto test) { return std::all_of(code.cbegin(), code.cend(), test); };
    if (code.size() == 2)
        return all([](QChar c) { return c.isLetter() && c.unicode() < 128; });
    if (code.size() == 3)
        return all([](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return false;
}

} // namespace

std::optional<QString> displayName(const QString &regionCode, const QLocale &locale)
{
    if (!isRegionCode(regionCode))
        return std::nullopt;
    // Upper-cased so "de" and "DE" give the same name.
    const QByteArray code = regionCode.toUpper().toLatin1();
    // An empty language leaves a locale that carries only the region.
    const icu::Locale region("", code.constData());
    if (region.isBogus())
        return std::nullopt;
    icu::UnicodeString name;
    region.getDisplayCountry(IcuLocale::of(locale), name);
    const QString text = IcuLocale::fromIcu(name);
    // ICU hands back the code itself when it has no name for it.
    if (text.isEmpty() || text.compare(QString::fromLatin1(code), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

} // namespace RegionNames
