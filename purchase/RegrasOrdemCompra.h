#pragma once
// Rules of the purchase-order register over plain values: the status
// buttons, the calendar colours and the plain calendar text of a saved row.
#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace korva::purchase {

// One status button: enabled, glyph (hidden image's name) and hint.
struct EstadoBotao {
    bool habilitado = false;
    QString glifo;
    QString dica;
    bool operator==(const EstadoBotao&) const = default;
};

// Fechar, Cancelar, Calcular, Aprovar for a status; nullopt for any other
// value (the buttons stay as they are). `aprovador`: the approval
// parameter is 1 and the user has the right for the line's company.
std::optional<std::array<EstadoBotao, 4>> PlanoBotoesSituacao(const QString& situacao, bool aprovador);

// Font colour of a calendar item and of the legend.
QColor CorSituacao(const QString& situacao);

// The text a save leaves on the calendar until the next search.
QString TextoCalendarioSimples(qint64 numero, const QString& pecuarista, const QString& assessor, qint64 cabecas);

}  // namespace korva::purchase
