#pragma once
// The price engine of a slaughter lot, over plain values: net weight, row
// total, funrural, the negotiated and calculated unit prices, the list's
// totals and percentages, the lot's value summary with its bonuses and the
// live-weight negotiation. Nulls arrive as 0 unless a field says otherwise.
// Every figure is an exact decimal (korva::Money), computed exactly and
// rounded once: where the rule rounds, else to `casas` decimals half away
// from zero, as the NUMBER column the figure is stored in would.
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/Money.h"

namespace korva::purchase {

using korva::Money;

// Net weight of a live-weight order's row while its cells are validated:
// the typed discount when above 0, else the typification's, then the
// kilogram discount.
Money PesoLiquidoVivo(Money peso, Money descontoEfetuado, Money descontoTipificacao, Money descontoPeso,
                      int casas = Money::kDecimals);

// Net weight of a carcass-weight order's row from the matching weighings
// (`pesoBalanca`, empty when none matched). Empty: the row keeps its value.
std::optional<Money> PesoLiquidoCarcaca(std::optional<Money> pesoBalanca, bool emEdicao, Money descontoEfetuado,
                                        Money descontoPeso, int casas = Money::kDecimals);

// Net weight a live-weight order's row is stored with: gross less the
// percentage discount, times the yield, less the kilogram discount.
Money PesoLiquidoGravacao(Money peso, Money descontoEfetuado, Money percentualAproveitamento, Money descontoPeso,
                          int casas = Money::kDecimals);

// Net weight times unit price (per arroba of 15 kg when the unit is "@") as
// the window writes it: 2 decimals, ties to even.
Money TotalJanela(Money pesoLiquido, Money valorUnitario, bool porArroba);
// The row's total as the list reads it (4 decimals, database rounding).
Money TotalConsulta(Money pesoLiquido, Money valorUnitario, bool porArroba);

// The funrural discount of a row: the total at the window's rate (2.3 % when
// the rate is 0) when the company types the funrural on orders and the order
// is not exempt; otherwise the row keeps its current value.
Money FunruralLinha(Money total, Money aliquotaFunrural, int digitaFunruralOrdemCompra, int funruralLivre,
                    Money funruralAtual, int casas = Money::kDecimals);

// The contract's base value of a male head.
struct BaseContrato {
    Money valorBaseMacho;
    Money percentualAcrescimoFunrural;
    Money ajusteMachoPrazo;
    QString tipoAjusteMachoPrazo;  // "V" value, else percent
};
Money ValorBase(const BaseContrato& b);

// A row's price inputs.
struct PrecoLinha {
    Money valorUnitarioOriginal;
    Money valorBonusDesconto;
    QString tipoValor;  // "V" value, else percent
    Money acrescimoHabilitacao;
    QString tpAcrescimoHabilitacao;
    Money descontoTipificacao;  // "Desconto" of the list
    Money valorBonus;
    QString tipoBonus;  // "V" value, else percent
};
// The negotiated unit price: built on the contract's base when the order has
// a supply contract, else the negotiated price stored on the row.
Money ValorNegociado(const PrecoLinha& p, qint64 idContratoMp, Money valorBase);

enum class Arredondamento { Janela, Banco };
// N − round(N × discount / 100, 2) + round(bonus, 2).
Money UnitarioCalculado(Money negociado, Money descontoTipificacao, Money valorBonus, const QString& tipoBonus,
                        Arredondamento regra);

// The list's columns summed over its rows, and the percentages.
struct LinhaLista {
    qint64 especie = 0;  // the weighing species
    Money quantidade;
    Money pesoLiquido;
    Money valorUnitario;
    Money valorDescontoFunrural;
};
struct TotaisLista {
    Money quantidadeTotal;
    Money totalGeral;     // rounded to 2 decimals
    Money somaTotais;     // sum of the rows' TOTAL
    Money valorFunrural;  // rows' funrural, or the settlements'
    Money valorTotalGeral;
    std::map<qint64, Money> totalPorEspecie;
    Money percentualEspecie(qint64 especie) const;
    Money percentualTotal(Money total) const;
};
struct DeducoesLista {
    Money despesas;
    Money adiantamento;
    Money funruralAcertos;
    Money irrf;
    Money csll;
};
TotaisLista CalculaTotaisLista(const std::vector<LinhaLista>& linhas, bool porArroba, const DeducoesLista& d);

// The lot's value summary under the grid.
struct LinhaResumo {
    qint64 especieNota = 0;
    Money pesoLiquido;
    Money valorUnitario;
    Money quantidadeAcerto;
};
struct ParametrosResumo {
    bool porArroba = true;
    Money aliquotaFunrural;
    int funruralLivre = 0;
    Money funruralAcertos;  // the settlements' share, already split per lot
    int programaBonus = 0;
    int participaProgramaBonus = 0;
    int propriedadeHabilitadoUe = 0;
    Money percentualFidelidade;
    Money percentualUe;
    Money percentualQualidade;
};
struct ResumoLote {
    Money totalGeral;
    Money totalCabecas;
    Money valorFunrural;
    Money bonusFidelidade;
    Money bonusUe;
    Money bonusQualidade;
    Money valorLiquido;
    // The lot's bonus percentages the bonuses were figured with.
    Money percentualFidelidade;
    Money percentualUe;
    Money percentualQualidade;
};
ResumoLote CalculaResumoLote(const std::vector<LinhaResumo>& linhas, const ParametrosResumo& p);

// The settled-heads check before a row is stored: the lot's stored settled
// heads, less the row's before, plus the row's now, may not pass the total.
bool QuantidadeAcertoExcede(double somaGravada, double quantidadeAnterior, double quantidadeNova,
                            double quantidadeInicial);

// The live-weight negotiation of a lot.
Money RendimentoConsulta(Money pesoAbate, Money pesoFazenda, Money descontoQuilos);
struct RendimentoLote {
    Money pesoFazendaLiquido;
    Money rendimento;
};
RendimentoLote RendimentoGravacao(Money pesoAbate, Money pesoFazenda, Money descontoQuilos);

}  // namespace korva::purchase
