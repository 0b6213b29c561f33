/*
 * Sets the process locale variables and Qt's default locale to the Spanish of Spain, and installs
 * Qt's own Spanish translation catalogues into the application.
 */
#include "util/SpanishLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void util::UseSpanishSpainEnvironment()
{
    qputenv("LC_ALL", "es_ES.UTF-8");
    qputenv("LANG", "es_ES.UTF-8");
    // When set, LANGUAGE takes precedence over LANG for message translations, so it is removed.
    qunsetenv("LANGUAGE");
}

bool util::InstallSpanish(QCoreApplication &app)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);
    bool all = true;
    // "qt" is the catalogue that names the others of the modules installed.
    for (const char *catalogue : {"qtbase", "qt"}) {
        // Each translator is parented to the application. A translator that fails is deleted, and
        // the other catalogue is still tried.
        auto *translator = new QTranslator(&app);
        if (translator->load(spanish, QLatin1String(catalogue), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(translator))
            continue;
        delete translator;
        all = false;
    }
    return all;
}
