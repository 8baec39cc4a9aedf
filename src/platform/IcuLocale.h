#pragma once

#include <QLocale>
#include <QString>

#include <unicode/locid.h>
#include <unicode/unistr.h>

// Bridges between Qt's and ICU's locales and strings, for the helpers that format with ICU.
namespace IcuLocale {

// The ICU locale of a Qt locale; Qt's "C" locale is English, as its texts are.
icu::Locale of(const QLocale &locale);

inline icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace IcuLocale
