#pragma once
// The order's own copy of its company's discount table: keeping it in step
// with the order's items, the copy with filters, the percentage change, and
// the look-ups the item and price rules read. Each copied or deleted block
// commits by itself, as the table is shared by the order's windows.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// The company keeps discount tables per order (CONTROLE_DESCONTO 1).
bool ControlaTabelaDesconto(db::Connection& c, qint64 empresa);

// Copies every row of the company's table for the species' classes that the
// order does not hold yet, with the table's percentage. The rows copied.
int IncluiTabelaDescontoItem(db::Connection& c, double empresa, double especie, double ordem);
// When no other item of the order (than `item`) has the species, deletes the
// order's rows of that species and company. The rows deleted.
int ExcluiTabelaDescontoItem(db::Connection& c, double empresa, double especie, double ordem, double item);

// The copy dialog's filters: 0 (or less) means all.
struct FiltroTabelaDesconto {
    qint64 especie = 0, classificacao = 0, tipificacao = 0, qualidade = 0;
};
// The company's rows the filters select that the order lacks, in the table's order.
std::vector<qint64> LinhasACopiar(db::Connection& c, qint64 empresa, qint64 ordem, const FiltroTabelaDesconto& f);
// Copies one table row into the order (one block with its commit).
void CopiaLinhaTabelaDesconto(db::Connection& c, qint64 ordem, qint64 tabelaDesconto);
// The dialog's confirm: warns when nothing is left to copy, else asks and
// copies row by row, telling `progresso` after each. The rows copied (0 when
// nothing was, or the user said No).
int CopiaTabelaDesconto(db::Connection& c, qint64 empresa, qint64 ordem, const FiltroTabelaDesconto& f,
                        const std::function<void(int feitos, int total)>& progresso = {});

// Changes the order's percentage of one row, with the change's day and user
// (:PERCENTUAL_DESCONTO, :OLD_ID_OC_TABELA_DESCONTO; the tab's update statement).
const char* SqlAlteraPercentualDesconto();
void AlteraPercentualDesconto(db::Connection& c, qint64 idOcTabelaDesconto, const db::Value& percentual);

// The order's rows (Q_TabelaDesconto; parameter :ID_ORDEM_COMPRA_GADO).
const char* SqlTabelaDescontoOrdem();

// One row of the order's copy, for the rules that price by it.
struct DescontoDaOrdem {
    qint64 id = 0;  // ID_OC_TABELA_DESCONTO
    qint64 tabelaDesconto = 0;
    qint64 especie = 0, classificacao = 0;
    std::optional<qint64> tipificacao{}, qualidade{};
    double percentual = 0;
};
std::vector<DescontoDaOrdem> TabelaDescontoDaOrdem(db::Connection& c, qint64 ordem);
// The order's percentage for a class, typification and quality; nullopt without a row.
std::optional<double> PercentualDescontoDaOrdem(db::Connection& c, qint64 ordem, qint64 classificacao,
                                                std::optional<qint64> tipificacao, std::optional<qint64> qualidade);

}  // namespace korva::purchase
