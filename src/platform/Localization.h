#pragma once

#include <QCoreApplication>
#include <QString>

// The localisation lookup: the English text is the key and the fallback. All texts share the context
// "Pixovera"; lupdate reads `Localization::text("…")` as a tr() call of this class.
class Localization final
{
    Q_DECLARE_TR_FUNCTIONS(Pixovera)

public:
    // Looks the English text up in the installed translations.
    static QString text(const char *english);

    // Installs the translation of the desktop's language from the compiled-in tables: the first of the
    // user's languages that has one, unless English comes first. Qt's own texts (a text field's menu)
    // follow when Qt's tables are installed.
    static void install(QCoreApplication &application);
};
