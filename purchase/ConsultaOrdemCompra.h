#pragma once
// The SQL texts of the purchase-order register: the browse query of the
// register's row and its update statements.
#include <string>

namespace korva::db {
class Dataset;
}

namespace korva::purchase {

// Puts the browse query and the insert, modify and delete statements on the register's dataset.
void MontaConsultaOrdemCompra(korva::db::Dataset& mainTable);

// The register's default criteria (all statuses, by slaughter date, every
// adviser, rancher, species and order) for a line, its company and a period.
void ParametrosPadraoBusca(korva::db::Dataset& mainTable);

}  // namespace korva::purchase
