/*
 * Passes number and date masks on to the shared formatter, lower-casing date masks first so that
 * either case works.
 */
#include "textprinter/Mascaras.h"

#include "format/DisplayFormat.h"

namespace korva::textprinter {

QString FormatFloat(const QString& mascara, double valor) { return korva::format::formatFloat(mascara, valor); }

QString FormatDateTime(const QString& mascara, const QDateTime& valor) {
    return korva::format::formatDateTime(mascara.toLower(), valor);
}

}  // namespace korva::textprinter
