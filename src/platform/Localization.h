#pragma once

#include <QString>

class QCoreApplication;

// The localisation lookup: the English text is the key and the fallback.
namespace Localization {

// Looks the English text up in the installed translations.
QString text(const char *english);

// Installs the translation of the current locale from the compiled-in tables, if there is one.
void install(QCoreApplication &application);

} // namespace Localization
