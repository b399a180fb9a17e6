#pragma once
// The dead animals of a lot: the counts the user states when the lot is
// closed, checked against the lot's weighings and its receipt.
#include <QString>
#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::purchase::weighings {

struct MortosLote {
    qint64 lote = 0;
    qint64 qtdeMortosViagem = 0;
    qint64 qtdeMortosSequestro = 0;
    qint64 codigoEmpresa = 0;
    qint64 qtdePesadas = 0;
};

// The first refusal of the counts, in the order the checks run; empty when they pass.
std::optional<QString> ValidaMortos(db::Connection& c, const MortosLote& m);

}  // namespace korva::purchase::weighings
