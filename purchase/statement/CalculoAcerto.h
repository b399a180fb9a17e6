#pragma once
// The figures of the settlement statement, computed in plain C++ from the
// lot price rows and the order's settlements the loader reads
// (ConsultasAcerto.h), so that every formula is tested without a database.
//
// Amounts are exact decimals (korva::Money) rounded half away from zero, as
// the database would round them.
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "purchase/BaseContrato.h"

namespace korva::purchase::acerto {

using korva::Money;

// a × b / c rounded half away from zero to `casas` decimals (0..4), exact.
Money MultiplicaDivide(Money a, Money b, Money c, int casas);
// x × taxa / 100 rounded to two decimals.
Money Percentual(Money x, Money taxa);

// One lot price row with the descriptions the statement shows.
struct LinhaPreco {
    qint64 idLote = 0;
    QString numeroLote;
    int sequencia = 0;
    QString especie;
    QString classificacao;  // "lower até upper"
    double classeInicial = 0;
    QString sigla;  // the typification's
    QString tipificacao;
    std::optional<bool> graxaria;  // the typification's flag; empty when it has none
    QString qualidade;
    QString idade;
    QString tipoPeso;  // "M" dead weight, "V" live
    Money quantidade, peso, pesoLiquido, valorUnitario;
    std::optional<Money> descontoLinha;  // the price row's discount, else the typification's counts
    Money descontoTipificacao;
    // Contract price build-up.
    Money bonusDesconto;
    QString tipoValor;  // "V" a value, else a percentage of the base value
    Money acrescimoHabilitacao;
    QString tipoAcrescimo;
    Money descontoClasse;
    QString tipoDescontoClasse;  // "P" percentage, "V" value
    QString habilitacao, destino, linhaAbate;
};

// A settlement of the order with what the statement deducts of it.
struct AcertoOrdem {
    qint64 id = 0;
    bool cancelado = false;
    std::vector<qint64> lotes;
    Money aliquotaFunrural;
    std::optional<Money> valorFunrural;
    Money despesas, adiantamento, fundesaCabeca, irrf, csll;
};

// Bonus percentages of a lot.
struct BonusLote {
    Money ue;  // only when the lot's property is enabled
    bool habilitadoUe = false;
    Money qualidade;  // weight + finish + age
};

struct ParametrosCalculo {
    bool unidadeArroba = true;  // the company buys by the arroba (15 kg)
    bool funruralLivre = false;
    Money aliquotaFunrural;  // the detail window's rate, for lots without a settled funrural
    bool informaAdiantamento = false;
    Money adiantamentoDigitado;
    bool imprimeInss = false;
    bool programaBonus = false;  // the company runs it and the order takes part
    Money bonusFidelidade;
    std::map<qint64, BonusLote> bonusLotes;
    bool freteComissaoGta = false;
    Money comissao, frete, gta;
    Money fundepec, fundeinfra;  // order-wide levies
    Money descontoTfsa;
    bool reciboUnico = true;
    bool graxaria = false;  // rendering typifications included
    bool pesoMorto = true;  // the order's weight type (layout A)
    // Layout A: the totals of every lot of the order, so a settlement's
    // funrural is spread over all its lots even when only some are printed.
    std::optional<std::map<qint64, Money>> totalLotesOrdem;
};

// Order-wide amount shared over lots in proportion to their weights,
// each share rounded to two decimals, the remainder on the smallest lot key.
std::map<qint64, Money> Reparte(Money total, const std::map<qint64, Money>& pesos);

// The settled funrural of each lot: per live settlement with a funrural
// value, round(lot's total × the settlement's rate / 100, 2), the smallest lot
// taking the difference to the settlement's value. Lots outside such
// settlements are absent.
std::map<qint64, Money> FunruralAcertado(const std::map<qint64, Money>& totalPorLote,
                                         const std::vector<AcertoOrdem>& acertos, bool funruralLivre);

// Fundesa of a lot: its heads × the per-head value of its live settlements.
std::map<qint64, Money> FundesaPorLote(const std::map<qint64, Money>& cabecasPorLote,
                                       const std::vector<AcertoOrdem>& acertos);

// ---- Layout A: one statement of grouped rows ----
struct GrupoA {
    QString especie, classificacao, sigla, tipificacao, qualidade, idade;
    Money valorUnitario, quantidade, peso, pesoLiquido, total, desconto;
};

struct ResultadoA {
    std::vector<GrupoA> grupos;
    Money cabecas, peso, pesoLiquido;
    Money totalGeral;
    Money funrural;          // VALOR_FUNRURAL
    Money funruralMostrado;  // funrural + TFSA discount
    Money despesas, adiantamento, irrf, csll;
    Money bonusUe, bonusQualidade, bonusFidelidade;
    Money comissao, frete, gta;
    Money fundepec;  // fundesa where positive
    bool fundesa = false;
    Money fundeinfra, descontoTfsa;
    Money liquido, unitarioMedio;
};

// Layout A: each lot's total of the rows the statement takes (the order's
// weight type, heads above 0, rendering rows only when asked).
std::map<qint64, Money> TotaisPorLoteA(const std::vector<LinhaPreco>& linhas, const ParametrosCalculo& p);

ResultadoA CalculaA(const std::vector<LinhaPreco>& linhas, const std::vector<AcertoOrdem>& acertos,
                    const ParametrosCalculo& p);

// ---- Layouts B and contract: one row per price row, grouped by statement ----
struct LinhaB {
    LinhaPreco preco;
    QString lote;  // number, or "number / sequence" per lot
    qint64 grupo;  // 0 for one statement, else the lot key
    Money arroba, arrobaMedia, valorTotal;
    Money desconto;  // the class's discount shown beside it
    // Contract.
    Money valorBase, valorNegociado, valorAcerto;
};

struct TotaisGrupo {
    int sequencia = 0;
    qint64 idLote = 0;  // the group's smallest lot
    Money cabecas, pesoLiquido, arrobas;
    Money bruto;  // VALOR_TOTAL_BRUTO
    Money totalArroba, mediaUnitario;
    Money funrural, adiantamento, fundepec, fundeinfra, fundesa;
    bool temFundesa = false;
    Money liquido;
    Money mediaBase, mediaBonus, mediaHabilitacao, mediaNegociado;
};

struct ResultadoB {
    std::vector<LinhaB> linhas;
    std::map<qint64, TotaisGrupo> grupos;
    Money brutoOrdem;  // all rows: what the producer invoices are compared with
};

// `valorBase` is the contract's base value (0 for layout B).
ResultadoB CalculaB(const std::vector<LinhaPreco>& linhas, const std::vector<AcertoOrdem>& acertos,
                    const ParametrosCalculo& p, bool contrato, Money valorBase = {});

// The contract's base value from the order's columns: the order's one rule.
using korva::purchase::ValorBaseContrato;

// The producer-invoice box: invoices received and their difference to the gross value.
struct QuadroNotas {
    QString notas;
    Money valorNotas;
    QString diferenca;  // "amount (Complemento)" or "amount (Devolução)"
};
QuadroNotas QuadroNotasProdutor(const QString& notas, std::optional<Money> valorNotas, Money bruto);

// Amount as the database's "FM999G999G999D90" writes it.
QString FormataFM(Money v);

}  // namespace korva::purchase::acerto
