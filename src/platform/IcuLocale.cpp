/*
 * Converts a Qt locale to ICU through its BCP 47 name, using English for Qt's C locale and
 * whenever ICU rejects the tag.
 */
#include "platform/IcuLocale.h"

namespace IcuLocale {

icu::Locale of(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale::getEnglish();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale made = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status) || made.isBogus())
        return icu::Locale::getEnglish();
    return made;
}

} // namespace IcuLocale
