#pragma once
// The settlements of an order as their windows read and edit them: the list
// of live settlements, the payment forms of one settlement with their update
// statements, and the rules of a payment form (value from its share, due
// date and cost account from its condition, the cost-account checks). The
// settlement figures themselves come from the database.
#include <QString>
#include <functional>
#include <optional>

#include "core/Money.h"
#include "db/Value.h"

namespace korva::db {
class Connection;
class Dataset;
}  // namespace korva::db

namespace korva::purchase {

// The live ("C") settlements of an order (parameter ID_ORDEM_COMPRA_GADO).
QString SqlAcertos();
// The live payment forms of a settlement (parameter ID_ACERTO).
QString SqlFormaPagamento();

// Sets up `q` as the payment forms of a settlement: query, cached updates
// and update statements. A new row takes its key from the sequence, the
// settlement `idAcerto()` returns and the live state "C", so it is stored
// whole and listed with its settlement.
void PreparaFormaPagamento(korva::db::Dataset& q, std::function<korva::db::Value()> idAcerto);

// "Valor" from "Porcentagem": share of the settlement's net value, to the
// cent, a tie to the even cent.
korva::Money ValorDaPorcentagem(double porcentagem, korva::Money liquido);

// The cost account a payment condition proposes: the company's transfer
// account for a transfer purchase, else the term account above 10 days and
// the cash account otherwise (also when the condition has no days).
korva::db::Value EmpenhoDaCondicao(bool compraTransferencia, const korva::db::Value& dias,
                                   const korva::db::Value& empenhoTransferencia, const korva::db::Value& aVista,
                                   const korva::db::Value& aPrazo);

// What a payment condition sets on the row: its description, its days and,
// except for condition 99 (the user's date), the due date: the server's day
// plus its days. Empty when the condition does not exist.
struct CondicaoPagamento {
    korva::db::Value descricao;
    korva::db::Value dias;
    std::optional<korva::db::Value> vencimento;
};
std::optional<CondicaoPagamento> LeCondicao(korva::db::Connection& c, const korva::db::Value& codigo);

// The refusal of a cost account typed on a payment form, or an empty text:
// an inactive account, then one not enabled for finance. An unknown code
// passes (its description stays empty).
QString RecusaEmpenho(korva::db::Connection& c, const korva::db::Value& codigo);

// The slaughter weight of an order in arrobas: every carcass of its lots,
// both halves (a missing half weighs nothing), over 15, to one decimal.
double pesoAbateArroba(korva::db::Connection& c, double idOrdemCompraGado);

}  // namespace korva::purchase
