/*
 * Swaps the process-wide Qt translator, whose single owner is the static pointer in instalado.
 */
#include "ui/Idiomas.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace korva::ui {

namespace {
std::unique_ptr<QTranslator>& instalado() {
    static std::unique_ptr<QTranslator> t;
    return t;
}
}  // namespace

QString qtTranslationFile(int language) {
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == 2) return pasta + QStringLiteral("/qtbase_es.qm");
    if (language == 3) return {};
    return pasta + QStringLiteral("/qtbase_pt_BR.qm");
}

bool useQtTranslations(int language) {
    if (instalado()) {
        // The old translator goes before the new one is tried, so a failed load leaves Qt's
        // built-in English texts.
        QCoreApplication::removeTranslator(instalado().get());
        instalado().reset();
    }
    const QString arquivo = qtTranslationFile(language);
    if (arquivo.isEmpty()) return true;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(arquivo) || !QCoreApplication::installTranslator(t.get())) return false;
    // Qt does not take ownership of an installed translator, so it must be kept alive here.
    instalado() = std::move(t);
    return true;
}

}  // namespace korva::ui
