#include "purchase/lotprices/PrecosLote.h"

#include <stdexcept>

#include "core/DecimalRounding.h"
#include "purchase/BaseContrato.h"

namespace korva::purchase {

double ArredondaValor(int digitos, double valor) { return korva::roundHalfEven(valor, digitos); }
double ArredondaBanco(double valor, int digitos) { return korva::roundHalfAway(valor, digitos); }

double PesoLiquidoVivo(double peso, double descontoEfetuado, double descontoTipificacao, double descontoPeso) {
    const double d = descontoEfetuado > 0 ? descontoEfetuado : descontoTipificacao > 0 ? descontoTipificacao : 0;
    return peso - peso * d / 100 - descontoPeso;
}

std::optional<double> PesoLiquidoCarcaca(std::optional<double> pesoBalanca, bool emEdicao, double descontoEfetuado,
                                         double descontoPeso) {
    if (!pesoBalanca || !emEdicao) return std::nullopt;
    const double w = *pesoBalanca;
    const double liquido = descontoEfetuado == 0 ? w : w - w * descontoEfetuado / 100;
    return liquido - descontoPeso;
}

double PesoLiquidoGravacao(double peso, double descontoEfetuado, double percentualAproveitamento, double descontoPeso) {
    return (peso - descontoEfetuado * peso / 100) * percentualAproveitamento / 100 - descontoPeso;
}

double ProdutoLinha(double pesoLiquido, double valorUnitario, bool porArroba) {
    const double t = pesoLiquido * valorUnitario;
    return porArroba ? t / 15 : t;
}

double TotalJanela(double pesoLiquido, double valorUnitario, bool porArroba) {
    return ArredondaValor(2, ProdutoLinha(pesoLiquido, valorUnitario, porArroba));
}

double TotalConsulta(double pesoLiquido, double valorUnitario, bool porArroba) {
    return ArredondaBanco(ProdutoLinha(pesoLiquido, valorUnitario, porArroba), 4);
}

double FunruralLinha(double total, double aliquotaFunrural, int digitaFunruralOrdemCompra, int funruralLivre,
                     double funruralAtual) {
    const double taxa = aliquotaFunrural > 0 ? aliquotaFunrural / 100 : 0.023;
    if (digitaFunruralOrdemCompra == 1 && funruralLivre == 0) return total * taxa;
    return funruralAtual;
}

double ValorBase(const BaseContrato& b) {
    return korva::purchase::ValorBaseContrato(korva::Money::fromDouble(b.valorBaseMacho),
                                              korva::Money::fromDouble(b.percentualAcrescimoFunrural),
                                              korva::Money::fromDouble(b.ajusteMachoPrazo), b.tipoAjusteMachoPrazo)
        .toDouble();
}

namespace {

double valorOuPercentual(double quantia, const QString& tipo, double base) {
    return tipo == QLatin1String("V") ? quantia : quantia * base / 100;
}

}  // namespace

double ValorNegociado(const PrecoLinha& p, qint64 idContratoMp, double valorBase) {
    if (idContratoMp <= 0) return p.valorUnitarioOriginal;
    return ArredondaBanco(valorBase + valorOuPercentual(p.valorBonusDesconto, p.tipoValor, valorBase) +
                              valorOuPercentual(p.acrescimoHabilitacao, p.tpAcrescimoHabilitacao, valorBase),
                          2);
}

double UnitarioCalculado(double negociado, double descontoTipificacao, double valorBonus, const QString& tipoBonus,
                         Arredondamento regra) {
    auto arredonda = [regra](double v) {
        return regra == Arredondamento::Janela ? ArredondaValor(2, v) : ArredondaBanco(v, 2);
    };
    return negociado - arredonda(negociado * descontoTipificacao / 100) +
           arredonda(valorOuPercentual(valorBonus, tipoBonus, negociado));
}

double TotaisLista::percentualEspecie(qint64 especie) const {
    if (somaTotais == 0) return 0;
    const auto it = totalPorEspecie.find(especie);
    return ArredondaBanco((it == totalPorEspecie.end() ? 0 : it->second) * 100 / somaTotais, 2);
}

double TotaisLista::percentualTotal(double total) const {
    return somaTotais == 0 ? 0 : ArredondaBanco(total * 100 / somaTotais, 2);
}

TotaisLista CalculaTotaisLista(const std::vector<LinhaLista>& linhas, bool porArroba, const DeducoesLista& d) {
    TotaisLista t;
    double produtos = 0, funrural = 0;
    for (const auto& l : linhas) {
        const double total = TotalConsulta(l.pesoLiquido, l.valorUnitario, porArroba);
        t.quantidadeTotal += l.quantidade;
        t.somaTotais += total;
        t.totalPorEspecie[l.especie] += total;
        produtos += ProdutoLinha(l.pesoLiquido, l.valorUnitario, porArroba);
        funrural += l.valorDescontoFunrural;
    }
    t.totalGeral = ArredondaBanco(produtos, 2);
    t.valorFunrural = d.funruralAcertos == 0 ? funrural : d.funruralAcertos;
    t.valorTotalGeral = t.totalGeral - d.despesas - d.adiantamento - t.valorFunrural - d.irrf - d.csll;
    return t;
}

namespace {

using i128 = __int128;

// An exact product of fixed-point factors divided by `divisor`, rounded once
// to `casas` decimals half away from zero (what the database's ROUND gives).
korva::Money produtoExato(i128 produto, int fatores, std::int64_t divisor, int casas) {
    i128 d = divisor;
    for (int i = 1; i < fatores; ++i) d *= korva::Money::kScale;
    std::int64_t passo = 1;
    for (int i = casas; i < korva::Money::kDecimals; ++i) passo *= 10;
    d *= passo;
    const bool negativo = produto < 0;
    const i128 n = negativo ? -produto : produto;
    i128 q = (2 * n + d) / (2 * d);
    if (negativo) q = -q;
    q *= passo;
    if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("Money overflow");
    return korva::Money::fromRaw(static_cast<std::int64_t>(q));
}

korva::Money exato(double v) { return korva::Money::fromDouble(v); }

}  // namespace

// The summary in exact decimals: the species totals are rounded once, from
// the exact sum of their rows; the funrural is rounded per row, then summed.
ResumoLote CalculaResumoLote(const std::vector<LinhaResumo>& linhas, const ParametrosResumo& p) {
    using korva::Money;
    ResumoLote r;
    r.percentualFidelidade = p.percentualFidelidade;
    r.percentualUe = p.percentualUe;
    r.percentualQualidade = p.percentualQualidade;
    const std::int64_t arroba = p.porArroba ? 15 : 1;
    const Money aliquota = exato(p.aliquotaFunrural);
    std::map<qint64, i128> porEspecie;
    Money cabecas, descontoFunrural, totalGeral;
    for (const auto& l : linhas) {
        const i128 produto = static_cast<i128>(exato(l.pesoLiquido).raw()) * exato(l.valorUnitario).raw();
        porEspecie[l.especieNota] += produto;
        cabecas += exato(l.quantidadeAcerto);
        if (p.funruralLivre != 1) descontoFunrural += produtoExato(produto * aliquota.raw(), 3, arroba * 100, 2);
    }
    for (const auto& [especie, soma] : porEspecie) totalGeral += produtoExato(soma, 2, arroba, 4);
    const Money funrural = p.funruralAcertos != 0 ? exato(p.funruralAcertos) : descontoFunrural;
    const Money liquido = totalGeral - funrural;
    Money fidelidade, qualidade, ue;
    const auto bonus = [&](double percentual) {
        return produtoExato(static_cast<i128>(liquido.raw()) * exato(percentual).raw(), 2, 100, 2);
    };
    if (p.programaBonus == 1 && p.participaProgramaBonus == 1) {
        fidelidade = bonus(p.percentualFidelidade);
        qualidade = bonus(p.percentualQualidade);
        if (p.propriedadeHabilitadoUe == 1) ue = bonus(p.percentualUe);
    }
    r.totalGeral = totalGeral.toDouble();
    r.totalCabecas = cabecas.toDouble();
    r.valorFunrural = funrural.toDouble();
    r.bonusFidelidade = fidelidade.toDouble();
    r.bonusQualidade = qualidade.toDouble();
    r.bonusUe = ue.toDouble();
    r.valorLiquido = (liquido + fidelidade + ue + qualidade).toDouble();
    return r;
}

bool QuantidadeAcertoExcede(double somaGravada, double quantidadeAnterior, double quantidadeNova,
                            double quantidadeInicial) {
    return somaGravada - quantidadeAnterior + quantidadeNova > quantidadeInicial;
}

double RendimentoConsulta(double pesoAbate, double pesoFazenda, double descontoQuilos) {
    const double liquido = pesoFazenda - descontoQuilos;
    // A farm weight the discounts use up entirely has no yield (not a division by zero).
    if (pesoFazenda <= 0 || liquido == 0) return 0;
    return ArredondaBanco(pesoAbate / liquido * 100, 2);
}

RendimentoLote RendimentoGravacao(double pesoAbate, double pesoFazenda, double descontoQuilos) {
    RendimentoLote r;
    r.pesoFazendaLiquido = pesoFazenda <= 0 ? 0 : pesoFazenda - descontoQuilos;
    if (pesoFazenda > 0 && pesoAbate > 0 && r.pesoFazendaLiquido != 0)
        r.rendimento = ArredondaValor(2, pesoAbate / r.pesoFazendaLiquido * 100);
    return r;
}

}  // namespace korva::purchase
