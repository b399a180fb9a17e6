#include "purchase/lotprices/PrecosLote.h"

#include "core/DecimalRounding.h"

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
    const double ajuste =
        b.tipoAjusteMachoPrazo == QLatin1String("V") ? b.ajusteMachoPrazo : b.valorBaseMacho * b.ajusteMachoPrazo / 100;
    return b.valorBaseMacho + b.valorBaseMacho * b.percentualAcrescimoFunrural / 100 + ajuste;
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

ResumoLote CalculaResumoLote(const std::vector<LinhaResumo>& linhas, const ParametrosResumo& p) {
    ResumoLote r;
    r.percentualFidelidade = p.percentualFidelidade;
    r.percentualUe = p.percentualUe;
    r.percentualQualidade = p.percentualQualidade;
    std::map<qint64, double> porEspecie;
    double descontoFunrural = 0;
    for (const auto& l : linhas) {
        const double valor = ProdutoLinha(l.pesoLiquido, l.valorUnitario, p.porArroba);
        porEspecie[l.especieNota] += valor;
        r.totalCabecas += l.quantidadeAcerto;
        if (p.funruralLivre != 1) descontoFunrural += ArredondaBanco(valor * p.aliquotaFunrural / 100, 2);
    }
    for (const auto& [especie, valor] : porEspecie) r.totalGeral += ArredondaBanco(valor, 4);
    r.valorFunrural = p.funruralAcertos != 0 ? p.funruralAcertos : descontoFunrural;
    const double liquido = r.totalGeral - r.valorFunrural;
    if (p.programaBonus == 1 && p.participaProgramaBonus == 1) {
        r.bonusFidelidade = ArredondaBanco(liquido * p.percentualFidelidade / 100, 2);
        r.bonusQualidade = ArredondaBanco(liquido * p.percentualQualidade / 100, 2);
        if (p.propriedadeHabilitadoUe == 1) r.bonusUe = ArredondaBanco(liquido * p.percentualUe / 100, 2);
    }
    r.valorLiquido = liquido + r.bonusFidelidade + r.bonusUe + r.bonusQualidade;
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
