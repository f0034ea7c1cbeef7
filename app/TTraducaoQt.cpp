/*
 * Loads Qt's own catalogs for Brazilian Portuguese and installs the ones it finds; a missing one
 * is skipped, and only qtbase decides the result.
 */
#include "app/TTraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

bool TTraducaoQt::Instalar(QCoreApplication& app) {
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale idioma(QLocale::Portuguese, QLocale::Brazil);
    bool base = false;
    for (const QString& catalogo : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto traducao = std::make_unique<QTranslator>();
        if (!traducao->load(idioma, catalogo, QStringLiteral("_"), pasta))
            continue;
        // The application becomes the owner before release() lets go, so the translator stays
        // alive while installed.
        traducao->setParent(&app);
        QCoreApplication::installTranslator(traducao.release());
        base = base || catalogo == QStringLiteral("qtbase");
    }
    return base;
}
