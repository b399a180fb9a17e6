#include "textprinter/Mascaras.h"

#include "report/DisplayFormat.h"

namespace korva::textprinter {

QString FormatFloat(const QString& mascara, double valor) { return korva::report::formatFloat(mascara, valor); }

QString FormatDateTime(const QString& mascara, const QDateTime& valor) {
    return korva::report::formatDateTime(mascara.toLower(), valor);
}

}  // namespace korva::textprinter
