/*
 * Installs the first translation found for the user's ranked desktop languages, together with Qt's
 * own texts for that language, and looks texts up through the class's shared tr context.
 */
#include "platform/Localization.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString Localization::text(const char *english)
{
    return tr(english);
}

void Localization::install(QCoreApplication &application)
{
    // QTranslator::load(QLocale) would pass over English, which has no table, and take a later language
    // the user ranked below it.
    for (const QString &name : QLocale().uiLanguages()) {
        const QLocale language(name);
        // English or the C locale ranked first keeps the untranslated source texts, and nothing
        // ranked below it is installed.
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return;
        // Parented to the application, so an installed translator lives as long as the application
        // does.
        auto *translator = new QTranslator(&application);
        if (!translator->load(language, QStringLiteral("pixovera"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        auto *qt = new QTranslator(&application);
        if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        // Only one language is installed, so the first table found wins.
        return;
    }
}
