#pragma once
// Payment terms of a purchase order over plain values and query results: the
// instalment and the day's cash, the due date of a payment form, the save
// checks with their messages and the storing of a term. The payment tab of
// the detail window only shows and edits what these give.
#include <QString>
#include <optional>
#include <vector>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// What the terms read of the order row and of the company parameters.
struct OrdemDaCondicao {
    qint64 id = 0;
    qint64 empresa = 0;
    double valorTotal = 0;
    std::optional<db::DateTime> dataAbate{};
    QString situacao;
    bool compraTransferencia = false;
    int diasPrazoNegociado = 0;
    // KORVA_PEC.PARAMETROS and KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO.
    int ativaAlcadaCompra = 0;
    int validarCotaOc = 0;
    int informarPrecoTabelaOc = 0;
};

// Reads the order and its company's parameters; nullopt for an unknown order.
std::optional<OrdemDaCondicao> LeOrdemDaCondicao(db::Connection& c, qint64 ordem);

// One row of the term list.
struct CondicaoPagamento {
    std::optional<qint64> id;  // empty until stored
    std::optional<qint64> codigo;
    QString descricao;
    std::optional<db::DateTime> data{};
    std::optional<double> percentual;
    std::optional<qint64> sequencialEspecie;
    QString especieTitulo;
    QString formaPagamento;           // "VI" / "PR"
    QString descricaoFormaPagamento;  // "A Vista" / "A Prazo"
    std::optional<int> dias;
    double valorParcela = 0;
    double caixaDisponivel = 0;
    QString statusCx;
};

// Instalment of a share of the order's value, not rounded.
double ValorParcela(double percentual, double valorTotal);
// "OK" when the day's cash covers the instalment, else "Excedido".
QString StatusCaixa(double caixaDisponivel, double valorParcela);
// "A Vista" for "VI", "A Prazo" for "PR", empty otherwise.
QString DescricaoFormaPagamento(const QString& tipo);

// The order's terms by due date, with the live cash of each day.
std::vector<CondicaoPagamento> ListaCondicoes(db::Connection& c, const OrdemDaCondicao& o);

// Cash for purchases on a day of the company (0 without a row).
double CaixaDisponivel(db::Connection& c, qint64 empresa, const std::optional<db::DateTime>& dia);

// Fills the day's cash, the instalment and the cash state of a term.
void CalculaParcela(db::Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t);

// A payment form chosen (or typed) for a term: code, description, type and
// days copied; the due date proposed when empty or when the days changed
// (slaughter day + days, moved to a business day under the cash limit).
// False when the code matches no form (the term then takes empty values).
bool EscolheFormaPagamento(db::Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t, qint64 codigo);

// The species typed or chosen, looked up by code; false (and the warning
// "Atenção, Espécie é um campo necessário") when there is none.
bool EscolheEspecie(db::Connection& c, CondicaoPagamento& t, const QString& codigoEspecie);

// A refused save: the text, whether it is an error box titled with the
// window's caption (the minimum-days refusals) and whether the row's changes
// are dropped (the invoiced order).
struct RecusaCondicao {
    QString texto;
    bool erro = false;
    bool cancelaAlteracoes = false;
};

// The save checks in their order. `percentualLembrado`: the term's
// percentage when its editing started (0 for a new term). Sets the term's
// type from its description and, when it passes, its instalment.
std::optional<RecusaCondicao> ValidaCondicao(db::Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t,
                                             double percentualLembrado, bool atualizandoSituacao = false);

// Checks, shows a refusal through the UI service (caption for the error
// boxes) and stores the term at once (a new term gets its key). A term with
// neither code nor percentage is dropped. False when refused.
bool GravaCondicao(db::Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t, double percentualLembrado,
                   const QString& caption, bool atualizandoSituacao = false);

// Deletes a stored term at once.
void ExcluiCondicao(db::Connection& c, qint64 id);

// Rewrites every term's instalment and cash from the order's value.
void AtualizaParcelas(db::Connection& c, const OrdemDaCondicao& o);

// Editing of items and terms under the daily purchase limit: nullopt when
// the limit is off (the window leaves its controls alone), else true only
// for a pending order.
std::optional<bool> EdicaoLiberadaPelaAlcada(int ativaAlcadaCompra, const QString& situacao);

// One lot price row as the price-release check reads it.
struct PrecoLiberacao {
    qint64 idLoteAbatePreco = 0;
    qint64 idEspecieGado = 0;
    double valorUnitario = 0;
    double unitarioCalculado = 0;
    double valorUnitarioOriginal = 0;
};

// What the price-release check reads of the order and the purchase parameters.
struct LiberacaoPrecoOrdem {
    QString uf{};                        // the order's state
    std::optional<db::DateTime> data{};  // the order's date
    std::optional<db::DateTime> dataAbate{};
    int utilizaLiberacaoPreco = 0;
    int utilizaContratoMp = 0;
    int validarCotaOc = 0;
    QString validarCotaMetodo{};
    bool cotaAbateDataDigitacao = false;
};

// Before an invoice release: each lot price row held against the day's quota
// and the price releases of the order's payment mode (cash when it has a cash
// term). Marks the order's items "A" on a refusal (after its warning) and
// "L" when every row passes; nothing when the check does not apply or the
// order has no term. False when refused.
bool ValidaLiberacaoPrecoFormaPagamento(db::Connection& c, const OrdemDaCondicao& o, const LiberacaoPrecoOrdem& l,
                                        const std::vector<PrecoLiberacao>& precos);

}  // namespace korva::purchase
