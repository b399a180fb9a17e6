#pragma once
// The cash available for cattle purchases on the first seven business days
// from a base date (the daily purchase limit of a company), under the
// database's business-day calendar; a business day without a stored row
// shows zeros.
#include <QDate>
#include <vector>

#include "core/Money.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

struct DiaCaixa {
    QDate data;
    korva::Money previsto, comprado, faturado, total, realizado, disponivel;
};

std::vector<DiaCaixa> DiasDisponibilidade(korva::db::Connection& db, double empresa, const QDate& base);

}  // namespace korva::purchase
