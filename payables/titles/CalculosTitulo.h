#pragma once
// The title editor's computations and guards without its window: the updated
// value of a title, the charge and discount fields that exclude each other,
// the title-number normalisation, the total paid outside the modalities, the
// place of payment of a goods-receipt title, the exchange-closing panel, the
// company guard and the rights on the cost distribution.
#include <QDate>
#include <QString>
#include <optional>

#include "core/Money.h"
#include "db/Value.h"

class QWidget;

namespace korva::db {
class Dataset;
}

namespace korva::payables {

// What the updated value of a title reads of its row.
struct DadosValorAtualizado {
    bool liquidado = false;
    korva::Money valor, abatimento, multa, moraDiaria, valorJuros, desconto, descontoDiario, taxaBoleto;
    bool descontoPercentual = true;  // DESC_TIPO_DESCONTO "%"
    std::optional<QDate> vencimentoOriginal;
    std::optional<QDate> dataDesconto;
};
DadosValorAtualizado DadosDoTitulo(const korva::db::Dataset& titulo);

// The day from which fine and delay interest count: the first due date, moved
// to the following Monday when it falls on the weekend just before today (so
// the value seen on Sunday or Monday has no charges and never drops on a
// Monday); nullopt without a first due date (no charges at all).
std::optional<QDate> VencimentoEfetivo(std::optional<QDate> vencimentoOriginal, QDate hoje);
// The updated value of the title on `hoje` (the workstation's date).
korva::Money CalculaValorAtualizado(const DadosValorAtualizado& t, QDate hoje);

// The charge and discount fields whose exits depend on each other.
struct Encargos {
    korva::Money valor, multa, jurosMulta, moraDiaria, jurosMora, valorJuros, descontoDiario, desconto;
    bool temDataDesconto = false;
};
Encargos LeEncargos(const korva::db::Dataset& titulo);
// Writes back the fields that differ from `antes`.
void GravaEncargos(korva::db::Dataset& titulo, const Encargos& antes, const Encargos& depois);
// Exit of the fine percentage: the fine follows it (not rounded).
void SaidaMultaPercentual(Encargos& e);
// Exit of the daily-interest percentage: the daily interest follows it and
// clears a fixed interest value.
void SaidaMoraPercentual(Encargos& e);
// Exit of the fixed interest value: clears the daily interest and its percentage.
void SaidaValorJuros(Encargos& e);
// Exit of the daily discount: clears the discount and its date.
void SaidaDescontoDiario(Encargos& e);
// Exit of the discount: true when the discount date is to be enabled (a
// discount given; the daily discount is cleared), false when it is cleared.
bool SaidaDesconto(Encargos& e);

// "$", "@", "^", "`", "~", "ª", "´", "º" become "."; accented vowels their
// plain vowel; other characters ("Ç", "Ñ") stay.
QString NormalizaNumeroTitulo(const QString& numero);

// The symbol of a currency or index; empty when there is none.
QString CifraIndice(const korva::db::Value& codigo);
// The index's value on the server's date, 0 when there is none.
korva::Money CotacaoIndice(const korva::db::Value& codigo);

// Total paid on the title outside its modality rows: the payment-history
// query's text `sqlBaixa` with its "/*FILTRO*/" line narrowed, over the
// title's payments (reversals subtracted).
korva::Money TotalPagoSemModalidade(korva::db::Dataset& Q_Baixa, const QString& sqlBaixa,
                                    const korva::db::Value& chave);

// The place of payment of a goods-receipt title for the session user, when
// the company has one configured.
struct LocalCobranca {
    korva::db::Value empresa;
    korva::db::Value nome;
};
std::optional<LocalCobranca> LocalCobrancaConfigurado(const korva::db::Value& empresa);
// Origin "M" only: takes the configured place of payment into the row (new
// row or no place yet); true when the place of payment is fixed (edit locked).
// nullopt for other origins (nothing changes).
std::optional<bool> AjustaLocalCobranca(korva::db::Dataset& titulo);

// Whether the exchange-closing panel shows (the currency is not the national
// one); when it hides, the closing date is cleared and the rate set to 0.
bool AjustaFechamentoCambio(korva::db::Dataset& titulo);

// A company outside the permitted ones: focuses `controle` and raises
// "Empresa não permitida!".
void ValidaEmpresaPermitida(const korva::db::Value& empresa, QWidget* controle);

// The user's rights on the cost distribution (0 add, 1 change, 2 delete);
// a refusal shows its message and aborts silently.
bool VerificaPermissaoDistribuicao(int acao, const korva::db::Dataset& titulo);

}  // namespace korva::payables
