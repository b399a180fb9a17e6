/*
 * Turns lot price rows and the order's settlements into the printed statement figures, without
 * touching the database. CalculaA merges matching rows into the groups of one statement, while
 * CalculaB keeps one line per price row, totals the lines by statement and can rebuild the price
 * from a contract's base value. Both build a total per lot first and use it to place settled
 * funrural and other deductions. Products and quotients go through MultiplicaDivide, so the point
 * at which each figure is rounded is part of the result. Maps keyed by lot id run in ascending
 * order, which puts rounding leftovers on the smallest lot.
 */
#include "purchase/statement/CalculoAcerto.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <tuple>

namespace korva::purchase::acerto {

namespace {

using i128 = __int128;

// Gives 1 for an exponent of zero or less, so a result wanted at full Money precision is not
// rescaled.
i128 potencia10(int n) {
    i128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

const Money kArroba = Money::fromUnits(15);
const Money kUm = Money::fromUnits(1);

bool vivo(const AcertoOrdem& a) { return !a.cancelado; }

bool contem(const AcertoOrdem& a, qint64 lote) {
    return std::find(a.lotes.begin(), a.lotes.end(), lote) != a.lotes.end();
}

// Live settlements touching any of the lots, each once.
std::vector<const AcertoOrdem*> acertosDosLotes(const std::vector<AcertoOrdem>& acertos,
                                                const std::set<qint64>& lotes) {
    std::vector<const AcertoOrdem*> r;
    for (const auto& a : acertos) {
        if (!vivo(a)) continue;
        for (qint64 l : lotes)
            if (contem(a, l)) {
                r.push_back(&a);
                break;
            }
    }
    return r;
}

// A typed advance replaces the settled ones entirely, even when it is zero. Otherwise the advances
// of all live settlements are added, whichever lots they cover, unlike despesas, irrf and csll in
// CalculaA.
Money adiantamentoDaOrdem(const std::vector<AcertoOrdem>& acertos, const ParametrosCalculo& p) {
    if (p.informaAdiantamento) return p.adiantamentoDigitado;
    Money s;
    for (const auto& a : acertos)
        if (vivo(a)) s += a.adiantamento;
    return s;
}

Money soma(const std::map<qint64, Money>& m) {
    Money s;
    for (const auto& [k, v] : m) s += v;
    return s;
}

}  // namespace

Money MultiplicaDivide(Money a, Money b, Money c, int casas) {
    if (c.raw() == 0) throw std::domain_error("divisão por zero");
    // Each raw value carries a factor of 10^kDecimals, so the product needs the 128-bit type.
    // Dividing by c cancels one factor and the power of ten in d reduces the other, which leaves q
    // as a whole count of units of 10^-casas.
    i128 n = static_cast<i128>(a.raw()) * b.raw();
    i128 d = static_cast<i128>(c.raw()) * potencia10(Money::kDecimals - casas);
    const bool negativo = (n < 0) != (d < 0);
    if (n < 0) n = -n;
    if (d < 0) d = -d;
    // Adding half the divisor before the truncating division rounds half up, and working on
    // absolute values turns that into half away from zero. With casas 2, 0.125 becomes 12.5 units,
    // then 13, or 0.13, and -0.125 becomes -0.13.
    i128 q = (2 * n + d) / (2 * d);
    if (negativo) q = -q;
    return Money::fromRaw(static_cast<std::int64_t>(q * potencia10(Money::kDecimals - casas)));
}

Money Percentual(Money x, Money taxa) { return MultiplicaDivide(x, taxa, Money::fromUnits(100), 2); }

std::map<qint64, Money> Reparte(Money total, const std::map<qint64, Money>& pesos) {
    std::map<qint64, Money> r;
    if (pesos.empty()) return r;
    const Money somaPesos = soma(pesos);
    Money distribuido;
    for (const auto& [lote, peso] : pesos) {
        // When the weights add up to zero each share is zero, and the correction after the loop
        // gives the whole total to the first lot.
        r[lote] = somaPesos.raw() == 0 ? Money() : MultiplicaDivide(total, peso, somaPesos, 2);
        distribuido += r[lote];
    }
    // Shares are rounded one by one, so their sum can miss the total: 100.00 over three equal
    // weights gives 33.33 each, 99.99 in all, and the first lot ends with 33.34. The empty check
    // at the top is what makes begin() valid.
    r.begin()->second += total - distribuido;
    return r;
}

std::map<qint64, Money> FunruralAcertado(const std::map<qint64, Money>& totalPorLote,
                                         const std::vector<AcertoOrdem>& acertos, bool funruralLivre) {
    std::map<qint64, Money> r;
    if (funruralLivre) return r;
    for (const auto& a : acertos) {
        if (!vivo(a) || !a.valorFunrural || a.valorFunrural->raw() == 0) continue;
        std::map<qint64, Money> parte;
        for (qint64 l : a.lotes) {
            const auto t = totalPorLote.find(l);
            // Assigned rather than added, so a lot listed twice counts once. A lot without a total
            // gets a zero share but stays in the map, where it can still be the smallest one.
            parte[l] = Percentual(t == totalPorLote.end() ? Money() : t->second, a.aliquotaFunrural);
        }
        if (parte.empty()) continue;
        // Lots 10 and 11 with totals of 1000.00 and 500.00 at 1.5 percent give 15.00 and 7.50. If
        // the settlement says 22.53, lot 10 becomes 15.03, so the parts add up to the settled
        // value.
        parte.begin()->second += *a.valorFunrural - soma(parte);
        for (const auto& [l, v] : parte)
            if (totalPorLote.count(l)) r[l] += v;
    }
    return r;
}

std::map<qint64, Money> FundesaPorLote(const std::map<qint64, Money>& cabecasPorLote,
                                       const std::vector<AcertoOrdem>& acertos) {
    std::map<qint64, Money> r;
    for (const auto& [lote, cabecas] : cabecasPorLote) {
        Money porCabeca;
        for (const auto& a : acertos)
            if (vivo(a) && contem(a, lote)) porCabeca += a.fundesaCabeca;
        // Stored even when no live settlement covers the lot, so the result has the same keys as
        // cabecasPorLote. CalculaB reads it with at() and depends on that.
        r[lote] = MultiplicaDivide(cabecas, porCabeca, kUm, 2);
    }
    return r;
}

namespace {

bool entraEmA(const LinhaPreco& l, const ParametrosCalculo& p) {
    const QString tipo = p.pesoMorto ? QStringLiteral("M") : QStringLiteral("V");
    if (l.tipoPeso != tipo || l.quantidade.raw() <= 0) return false;
    // Rendering rows are dropped only in dead-weight orders, and a row without the flag counts as
    // not rendering.
    return p.graxaria || !l.graxaria.value_or(false) || l.tipoPeso != QStringLiteral("M");
}

// The price is per arroba or per kilogram: 300 kg at 150.00 per arroba is 300 × 150 / 15 =
// 3000.0000. Four decimals are kept here; rounding to cents comes later, on the sum.
Money totalLinhaA(const LinhaPreco& l, const ParametrosCalculo& p) {
    return MultiplicaDivide(l.pesoLiquido, l.valorUnitario, p.unidadeArroba ? kArroba : kUm, 4);
}

}  // namespace

std::map<qint64, Money> TotaisPorLoteA(const std::vector<LinhaPreco>& linhas, const ParametrosCalculo& p) {
    std::map<qint64, Money> r;
    for (const auto& l : linhas)
        if (entraEmA(l, p)) r[l.idLote] += totalLinhaA(l, p);
    return r;
}

ResultadoA CalculaA(const std::vector<LinhaPreco>& linhas, const std::vector<AcertoOrdem>& acertos,
                    const ParametrosCalculo& p) {
    ResultadoA r;
    std::map<qint64, Money> totalPorLote, funruralLinhas, cabecasPorLote;
    std::map<std::tuple<QString, QString, QString, QString, QString, std::int64_t, QString>, GrupoA> grupos;
    for (const auto& l : linhas) {
        if (!entraEmA(l, p)) continue;
        const Money total = totalLinhaA(l, p);
        totalPorLote[l.idLote] += total;
        cabecasPorLote[l.idLote] += l.quantidade;
        if (!p.funruralLivre) funruralLinhas[l.idLote] += Percentual(total, p.aliquotaFunrural);
        auto& g =
            grupos[{l.sigla, l.tipificacao, l.especie, l.classificacao, l.qualidade, l.valorUnitario.raw(), l.idade}];
        g.especie = l.especie;
        g.classificacao = l.classificacao;
        g.sigla = l.sigla;
        g.tipificacao = l.tipificacao;
        g.qualidade = l.qualidade;
        g.idade = l.idade;
        g.valorUnitario = l.valorUnitario;
        // The discount is not part of the group key, so when rows of a group differ the last one
        // read is shown. It does not enter the net value.
        g.desconto = l.descontoLinha.value_or(l.descontoTipificacao);
        g.quantidade += l.quantidade;
        g.peso += l.peso;
        g.pesoLiquido += l.pesoLiquido;
        g.total += total;
        r.cabecas += l.quantidade;
        r.peso += l.peso;
        r.pesoLiquido += l.pesoLiquido;
        r.totalGeral += total;
    }
    for (auto& [k, g] : grupos) r.grupos.push_back(g);
    // Typification code, then typification ascending, then species descending.
    std::stable_sort(r.grupos.begin(), r.grupos.end(), [](const GrupoA& a, const GrupoA& b) {
        // Groups equal on all three fields keep the map's order: classification, quality, unit
        // price, then age.
        if (a.sigla != b.sigla) return a.sigla < b.sigla;
        if (a.tipificacao != b.tipificacao) return a.tipificacao < b.tipificacao;
        return a.especie > b.especie;
    });

    const auto acertado =
        FunruralAcertado(p.totalLotesOrdem ? *p.totalLotesOrdem : totalPorLote, acertos, p.funruralLivre);
    std::map<qint64, Money> funruralLote;
    for (const auto& [lote, total] : totalPorLote) {
        const auto a = acertado.find(lote);
        // A settled share of zero also falls back to the sum of the row amounts. With
        // funruralLivre both maps are empty and operator[] yields zero.
        funruralLote[lote] = a != acertado.end() && a->second.raw() != 0 ? a->second : funruralLinhas[lote];
        r.funrural += funruralLote[lote];
    }

    std::set<qint64> lotes;
    for (const auto& [l, t] : totalPorLote) lotes.insert(l);
    // Going through settlements instead of lots keeps the expenses of one that covers three lots
    // from being deducted three times.
    for (const AcertoOrdem* a : acertosDosLotes(acertos, lotes)) {
        r.despesas += a->despesas;
        r.irrf += a->irrf;
        r.csll += a->csll;
    }
    r.adiantamento = adiantamentoDaOrdem(acertos, p);

    if (p.programaBonus) {
        // The bonus base is the lot's total less its own funrural (each lot
        // once), so a settled funrural is not taken from every row again.
        for (const auto& [lote, total] : totalPorLote) {
            const Money base = total - (p.imprimeInss ? funruralLote[lote] : Money());
            r.bonusFidelidade += Percentual(base, p.bonusFidelidade);
            const auto b = p.bonusLotes.find(lote);
            if (b == p.bonusLotes.end()) continue;
            if (b->second.habilitadoUe) r.bonusUe += Percentual(base, b->second.ue);
            r.bonusQualidade += Percentual(base, b->second.qualidade);
        }
    }
    if (p.freteComissaoGta) {
        r.comissao = p.comissao;
        r.frete = p.frete;
        r.gta = p.gta;
    }
    const Money fundesa = soma(FundesaPorLote(cabecasPorLote, acertos));
    r.fundesa = fundesa.raw() > 0;
    // A positive fundesa takes the place of the order's fundepec, so the two are not deducted
    // together.
    r.fundepec = r.fundesa ? fundesa : p.fundepec;
    r.fundeinfra = p.fundeinfra;
    r.descontoTfsa = p.descontoTfsa;
    const Money antes = r.totalGeral - r.despesas - r.adiantamento - (p.imprimeInss ? r.funrural : Money()) - r.irrf -
                        r.csll + r.bonusUe + r.bonusQualidade + r.bonusFidelidade + r.comissao + r.frete + r.gta -
                        r.descontoTfsa;
    // Only the sum above is rounded to cents; the two levies are subtracted afterwards as they
    // come. Funrural lowers the net value only with imprimeInss, though it is computed either way.
    r.liquido = antes.roundHalfAway(2) - r.fundepec - r.fundeinfra;
    r.funruralMostrado = r.funrural + r.descontoTfsa;
    // The reverse of totalLinhaA: 3000.00 × 15 / 300 kg gives 150.0000 per arroba. Without weight
    // the average stays zero, since MultiplicaDivide throws on a zero divisor.
    if (r.pesoLiquido.raw() != 0)
        r.unitarioMedio = MultiplicaDivide(r.totalGeral, p.unidadeArroba ? kArroba : kUm, r.pesoLiquido, 4);
    return r;
}

ResultadoB CalculaB(const std::vector<LinhaPreco>& linhas, const std::vector<AcertoOrdem>& acertos,
                    const ParametrosCalculo& p, bool contrato, Money valorBase) {
    ResultadoB r;
    std::vector<LinhaPreco> usadas;
    // A row without the flag counts as rendering here, the opposite of entraEmA, and is used only
    // when graxaria is asked.
    for (const auto& l : linhas)
        if (p.graxaria || !l.graxaria.value_or(true)) usadas.push_back(l);
    std::stable_sort(usadas.begin(), usadas.end(), [](const LinhaPreco& a, const LinhaPreco& b) {
        if (a.idLote != b.idLote) return a.idLote < b.idLote;
        if (a.especie != b.especie) return a.especie < b.especie;
        if (a.classeInicial != b.classeInicial) return a.classeInicial > b.classeInicial;
        return a.qualidade < b.qualidade;
    });

    std::map<qint64, Money> totalPorLote, cabecasPorLote;
    const Money cem = Money::fromUnits(100);
    for (const auto& l : usadas) {
        LinhaB b;
        b.preco = l;
        // Group 0 stands for the single statement, so it must not be a real lot id.
        b.grupo = p.reciboUnico ? 0 : l.idLote;
        b.lote = p.reciboUnico ? l.numeroLote : l.numeroLote + QStringLiteral(" / ") + QString::number(l.sequencia);
        b.arroba = MultiplicaDivide(l.pesoLiquido, kUm, kArroba, 2);
        // Average arrobas per head: 5400 kg over 20 heads is 5400 / (20 × 15) = 18.00.
        if (l.quantidade.raw() != 0)
            b.arrobaMedia = MultiplicaDivide(l.pesoLiquido, kUm, MultiplicaDivide(l.quantidade, kArroba, kUm, 4), 2);
        b.desconto = l.descontoClasse;
        if (contrato) {
            b.valorBase = valorBase;
            const auto parte = [&](Money v, const QString& tipo) {
                return tipo == QStringLiteral("V") ? v : MultiplicaDivide(valorBase, v, cem, 4);
            };
            // A base of 200.00 with a 2 percent bonus and a fixed increase of 1.50 gives 200 + 4 +
            // 1.50 = 205.50.
            b.valorNegociado =
                (valorBase + parte(l.bonusDesconto, l.tipoValor) + parte(l.acrescimoHabilitacao, l.tipoAcrescimo))
                    .roundHalfAway(2);
            const Money classe = l.tipoDescontoClasse == QStringLiteral("V")
                                     ? l.descontoClasse
                                     : MultiplicaDivide(b.valorNegociado, l.descontoClasse, cem, 4);
            // Both discounts are taken on the negotiated price, not one after the other. A class
            // discount of 3 percent on 205.50 is 6.1650, which leaves 199.335, rounded to 199.34.
            const Money tipificacao = MultiplicaDivide(b.valorNegociado, l.descontoTipificacao, cem, 4);
            b.valorAcerto = (b.valorNegociado - classe - tipificacao).roundHalfAway(2);
            b.valorTotal = MultiplicaDivide(l.pesoLiquido, b.valorAcerto, kArroba, 4);
        } else {
            b.valorTotal = MultiplicaDivide(l.pesoLiquido, l.valorUnitario, kArroba, 4);
        }
        totalPorLote[l.idLote] += b.valorTotal;
        cabecasPorLote[l.idLote] += l.quantidade;
        r.brutoOrdem += b.valorTotal;
        r.linhas.push_back(b);
    }

    // Each lot's own deductions; the order-wide ones shared over the lots.
    auto funrural = FunruralAcertado(totalPorLote, acertos, p.funruralLivre);
    // Presence decides here: a lot with a settled share of zero keeps it, and only absent lots use
    // the rate, applied to the lot's total rather than row by row as in CalculaA.
    for (const auto& [lote, total] : totalPorLote)
        if (!funrural.count(lote)) funrural[lote] = p.funruralLivre ? Money() : Percentual(total, p.aliquotaFunrural);
    const auto fundesa = FundesaPorLote(cabecasPorLote, acertos);
    const auto adiantamento = Reparte(adiantamentoDaOrdem(acertos, p), totalPorLote);
    const auto fundepec = Reparte(p.fundepec, totalPorLote);
    const auto fundeinfra = Reparte(p.fundeinfra, totalPorLote);

    std::map<qint64, Money> arrobaBase, arrobaBonus, arrobaHabilitacao, arrobaNegociado;
    for (const auto& b : r.linhas) {
        auto& g = r.grupos[b.grupo];
        // An idLote of 0 marks a group that has not been given its first row yet.
        if (g.idLote == 0 || b.preco.idLote < g.idLote) {
            g.idLote = b.preco.idLote;
            g.sequencia = p.reciboUnico ? 0 : b.preco.sequencia;
        }
        g.cabecas += b.preco.quantidade;
        g.pesoLiquido += b.preco.pesoLiquido;
        g.arrobas += b.arroba;
        g.bruto += b.valorTotal;
        if (contrato) {
            const auto parte = [&](Money v, const QString& tipo) {
                return tipo == QStringLiteral("V") ? v : MultiplicaDivide(valorBase, v, cem, 4);
            };
            // Sums for averages weighted by arrobas: 10 at 200.00 and 30 at 210.00 give 8300 / 40
            // = 207.50. The weights are the rounded b.arroba values, because their sum, g.arrobas,
            // is the divisor below.
            arrobaBase[b.grupo] += MultiplicaDivide(b.arroba, b.valorBase, kUm, 4);
            arrobaBonus[b.grupo] += MultiplicaDivide(b.arroba, parte(b.preco.bonusDesconto, b.preco.tipoValor), kUm, 4);
            arrobaHabilitacao[b.grupo] +=
                MultiplicaDivide(b.arroba, parte(b.preco.acrescimoHabilitacao, b.preco.tipoAcrescimo), kUm, 4);
            arrobaNegociado[b.grupo] += MultiplicaDivide(b.arroba, b.valorNegociado, kUm, 4);
        }
    }
    for (auto& [grupo, g] : r.grupos) {
        for (const auto& [lote, total] : totalPorLote) {
            // Group 0 collects the deductions of all lots; another group's key is its lot id, so
            // it takes that lot alone.
            if (grupo != 0 && lote != grupo) continue;
            g.funrural += funrural[lote];
            g.fundesa += fundesa.at(lote);
            g.adiantamento += adiantamento.at(lote);
            g.fundepec += fundepec.at(lote);
            g.fundeinfra += fundeinfra.at(lote);
        }
        g.temFundesa = g.fundesa.raw() > 0;
        if (g.temFundesa) g.fundepec = g.fundesa;
        g.liquido = g.bruto - g.funrural - g.fundepec - g.adiantamento - g.fundeinfra;
        // Despite the name this is the average arrobas per head, by the same formula as
        // arrobaMedia.
        if (g.cabecas.raw() != 0)
            g.totalArroba = MultiplicaDivide(g.pesoLiquido, kUm, MultiplicaDivide(g.cabecas, kArroba, kUm, 4), 2);
        if (g.pesoLiquido.raw() != 0) g.mediaUnitario = MultiplicaDivide(g.bruto, kArroba, g.pesoLiquido, 4);
        if (contrato && g.arrobas.raw() != 0) {
            g.mediaBase = MultiplicaDivide(arrobaBase[grupo], kUm, g.arrobas, 2);
            g.mediaBonus = MultiplicaDivide(arrobaBonus[grupo], kUm, g.arrobas, 2);
            g.mediaHabilitacao = MultiplicaDivide(arrobaHabilitacao[grupo], kUm, g.arrobas, 2);
            g.mediaNegociado = MultiplicaDivide(arrobaNegociado[grupo], kUm, g.arrobas, 2);
        }
    }
    return r;
}

QString FormataFM(Money v) { return QString::fromStdString(v.format(2, true)); }

QuadroNotas QuadroNotasProdutor(const QString& notas, std::optional<Money> valorNotas, Money bruto) {
    QuadroNotas q;
    q.notas = notas;
    // Without producer invoices the total is 0, so the whole gross value is a complement.
    q.valorNotas = valorNotas.value_or(Money());
    // Equal amounts fall here and show a complement of zero. A gross value of 10000.00 against
    // invoices of 9500.00 is a complement of 500.00.
    if (bruto >= q.valorNotas)
        q.diferenca = FormataFM(bruto - q.valorNotas) + QStringLiteral(" (Complemento)");
    else
        q.diferenca = FormataFM(q.valorNotas - bruto) + QStringLiteral(" (Devolução)");
    return q;
}

}  // namespace korva::purchase::acerto
