#pragma once
// The price engine of a slaughter lot, over plain values: net weight, row
// total, funrural, the negotiated and calculated unit prices, the list's
// totals and percentages, the lot's value summary with its bonuses and the
// live-weight negotiation. Nulls arrive as 0 unless a field says otherwise.
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace korva::purchase {

// The window's rounding (ties to the even neighbour) and the database's ROUND
// (ties away from zero), both decided on the value's decimal text.
double ArredondaValor(int digitos, double valor);
double ArredondaBanco(double valor, int digitos);

// Net weight of a live-weight order's row while its cells are validated:
// the typed discount when above 0, else the typification's, then the
// kilogram discount.
double PesoLiquidoVivo(double peso, double descontoEfetuado, double descontoTipificacao, double descontoPeso);

// Net weight of a carcass-weight order's row from the matching weighings
// (`pesoBalanca`, empty when none matched). Empty: the row keeps its value.
std::optional<double> PesoLiquidoCarcaca(std::optional<double> pesoBalanca, bool emEdicao, double descontoEfetuado,
                                         double descontoPeso);

// Net weight a live-weight order's row is stored with: gross less the
// percentage discount, times the yield, less the kilogram discount.
double PesoLiquidoGravacao(double peso, double descontoEfetuado, double percentualAproveitamento, double descontoPeso);

// Net weight times unit price, per arroba of 15 kg when the unit is "@".
double ProdutoLinha(double pesoLiquido, double valorUnitario, bool porArroba);
// The row's total as the window writes it (2 decimals, ties to even).
double TotalJanela(double pesoLiquido, double valorUnitario, bool porArroba);
// The row's total as the list reads it (4 decimals, database rounding).
double TotalConsulta(double pesoLiquido, double valorUnitario, bool porArroba);

// The funrural discount of a row: the total at the window's rate (2.3 % when
// the rate is 0) when the company types the funrural on orders and the order
// is not exempt; otherwise the row keeps its current value.
double FunruralLinha(double total, double aliquotaFunrural, int digitaFunruralOrdemCompra, int funruralLivre,
                     double funruralAtual);

// The contract's base value of a male head.
struct BaseContrato {
    double valorBaseMacho = 0;
    double percentualAcrescimoFunrural = 0;
    double ajusteMachoPrazo = 0;
    QString tipoAjusteMachoPrazo;  // "V" value, else percent
};
double ValorBase(const BaseContrato& b);

// A row's price inputs.
struct PrecoLinha {
    double valorUnitarioOriginal = 0;
    double valorBonusDesconto = 0;
    QString tipoValor;  // "V" value, else percent
    double acrescimoHabilitacao = 0;
    QString tpAcrescimoHabilitacao;
    double descontoTipificacao = 0;  // "Desconto" of the list
    double valorBonus = 0;
    QString tipoBonus;  // "V" value, else percent
};
// The negotiated unit price: built on the contract's base when the order has
// a supply contract, else the negotiated price stored on the row.
double ValorNegociado(const PrecoLinha& p, qint64 idContratoMp, double valorBase);

enum class Arredondamento { Janela, Banco };
// N − round(N × discount / 100, 2) + round(bonus, 2).
double UnitarioCalculado(double negociado, double descontoTipificacao, double valorBonus, const QString& tipoBonus,
                         Arredondamento regra);

// The list's columns summed over its rows, and the percentages.
struct LinhaLista {
    qint64 especie = 0;  // the weighing species
    double quantidade = 0;
    double pesoLiquido = 0;
    double valorUnitario = 0;
    double valorDescontoFunrural = 0;
};
struct TotaisLista {
    double quantidadeTotal = 0;
    double totalGeral = 0;     // rounded to 2 decimals
    double somaTotais = 0;     // sum of the rows' TOTAL
    double valorFunrural = 0;  // rows' funrural, or the settlements'
    double valorTotalGeral = 0;
    std::map<qint64, double> totalPorEspecie;
    double percentualEspecie(qint64 especie) const;
    double percentualTotal(double total) const;
};
struct DeducoesLista {
    double despesas = 0;
    double adiantamento = 0;
    double funruralAcertos = 0;
    double irrf = 0;
    double csll = 0;
};
TotaisLista CalculaTotaisLista(const std::vector<LinhaLista>& linhas, bool porArroba, const DeducoesLista& d);

// The lot's value summary under the grid.
struct LinhaResumo {
    qint64 especieNota = 0;
    double pesoLiquido = 0;
    double valorUnitario = 0;
    double quantidadeAcerto = 0;
};
struct ParametrosResumo {
    bool porArroba = true;
    double aliquotaFunrural = 0;
    int funruralLivre = 0;
    double funruralAcertos = 0;  // the settlements' share, already split per lot
    int programaBonus = 0;
    int participaProgramaBonus = 0;
    int propriedadeHabilitadoUe = 0;
    double percentualFidelidade = 0;
    double percentualUe = 0;
    double percentualQualidade = 0;
};
struct ResumoLote {
    double totalGeral = 0;
    double totalCabecas = 0;
    double valorFunrural = 0;
    double bonusFidelidade = 0;
    double bonusUe = 0;
    double bonusQualidade = 0;
    double valorLiquido = 0;
    // The lot's bonus percentages the bonuses were figured with.
    double percentualFidelidade = 0;
    double percentualUe = 0;
    double percentualQualidade = 0;
};
ResumoLote CalculaResumoLote(const std::vector<LinhaResumo>& linhas, const ParametrosResumo& p);

// The settled-heads check before a row is stored: the lot's stored settled
// heads, less the row's before, plus the row's now, may not pass the total.
bool QuantidadeAcertoExcede(double somaGravada, double quantidadeAnterior, double quantidadeNova,
                            double quantidadeInicial);

// The live-weight negotiation of a lot.
double RendimentoConsulta(double pesoAbate, double pesoFazenda, double descontoQuilos);
struct RendimentoLote {
    double pesoFazendaLiquido = 0;
    double rendimento = 0;
};
RendimentoLote RendimentoGravacao(double pesoAbate, double pesoFazenda, double descontoQuilos);

}  // namespace korva::purchase
