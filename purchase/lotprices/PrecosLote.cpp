/*
 * Turns plain Money values into the weights, totals, prices and yields of a lot, keeping no state
 * between calls. Inputs become exact fractions (Exato), go through the whole formula unrounded and
 * return to Money through arredonda, which breaks ties to even (janela) or away from zero (banco).
 * produtoLinha is the shared core: the row totals, the list totals and the lot summary all start
 * from it and differ in where they round. Products, sums or results too large for their type throw
 * std::overflow_error instead of wrapping.
 */
#include "purchase/lotprices/PrecosLote.h"

#include <stdexcept>

#include "purchase/BaseContrato.h"

namespace korva::purchase {

namespace {

using i128 = __int128;

i128 multiplica(i128 a, i128 b) {
    i128 r = 0;
    if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("Money overflow");
    return r;
}
i128 soma(i128 a, i128 b) {
    i128 r = 0;
    if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("Money overflow");
    return r;
}
// Euclid's algorithm on |a|; b must not be negative, which holds because callers pass a
// denominator. mdc(0, d) gives d, so a zero fraction reduces to 0/1.
i128 mdc(i128 a, i128 b) {
    if (a < 0) a = -a;
    while (b != 0) {
        const i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}
i128 potencia10(int n) {
    i128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// An exact fraction of decimals: products, quotients and sums lose nothing
// until the one rounding the rule asks for.
struct Exato {
    i128 num = 0;
    i128 den = 1;  // > 0

    Exato() = default;
    Exato(Money m) : num(m.raw()), den(Money::kScale) { reduz(); }  // NOLINT: a decimal is a fraction
    // Builds n/1 directly, so 100 means one hundred and not 100 raw Money units.
    static Exato inteiro(std::int64_t n) {
        Exato e;
        e.num = n;
        return e;
    }
    // Lowest terms keep the 128-bit numbers small over long sums; without this the denominators
    // would grow with every row added.
    void reduz() {
        const i128 g = mdc(num, den);
        if (g > 1) {
            num /= g;
            den /= g;
        }
    }
    bool zero() const { return num == 0; }
    friend Exato operator*(Exato a, Exato b) {
        // Cross-reduced first, so the terms stay small.
        const i128 g1 = mdc(a.num, b.den), g2 = mdc(b.num, a.den);
        if (g1 > 1) a.num /= g1, b.den /= g1;
        if (g2 > 1) b.num /= g2, a.den /= g2;
        Exato r;
        r.num = multiplica(a.num, b.num);
        r.den = multiplica(a.den, b.den);
        return r;
    }
    // Multiplies by the inverse and moves the divisor's sign to the numerator, because den must
    // stay positive for mdc and arredonda. A zero divisor throws, so callers with a variable
    // divisor test it first.
    friend Exato operator/(Exato a, Exato b) {
        if (b.num == 0) throw std::domain_error("division by zero");
        Exato inv;
        inv.num = b.num < 0 ? -b.den : b.den;
        inv.den = b.num < 0 ? -b.num : b.num;
        return a * inv;
    }
    friend Exato operator+(Exato a, Exato b) {
        // Works over the least common denominator: 1/4 + 1/6 has g = 2 and gives (3 + 2)/12 =
        // 5/12.
        const i128 g = mdc(a.den, b.den);
        Exato r;
        r.num = soma(multiplica(a.num, b.den / g), multiplica(b.num, a.den / g));
        r.den = multiplica(a.den / g, b.den);
        r.reduz();
        return r;
    }
    friend Exato operator-(Exato a, Exato b) {
        b.num = -b.num;
        return a + b;
    }
    // Rounded to `casas` decimals (0..4): a tie to the even neighbour or away from zero.
    Money arredonda(int casas, bool par) const {
        // Rounds the magnitude and restores the sign later, so negatives mirror positives. For
        // 2.345 at 2 decimals, q is 234 with a remainder of exactly half: ties to even keep 2.34,
        // the other rule gives 2.35.
        i128 n = multiplica(num, potencia10(casas));
        const bool negativo = n < 0;
        if (negativo) n = -n;
        i128 q = n / den;
        const i128 dobro = 2 * (n % den);
        if (dobro > den || (dobro == den && (!par || q % 2 == 1))) ++q;
        if (negativo) q = -q;
        // Scales back up to Money's raw units; the range check must come before the cast to 64
        // bits, which would otherwise drop the high bits.
        q = multiplica(q, potencia10(Money::kDecimals - casas));
        if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("Money overflow");
        return Money::fromRaw(static_cast<std::int64_t>(q));
    }
    Money janela(int casas) const { return arredonda(casas, true); }  // the window's ArredondaValor
    Money banco(int casas) const { return arredonda(casas, false); }  // the database's ROUND
};

const Exato kCem = Exato::inteiro(100);

// Net weight times unit price, per arroba of 15 kg when the unit is "@".
Exato produtoLinha(Money pesoLiquido, Money valorUnitario, bool porArroba) {
    const Exato t = Exato(pesoLiquido) * Exato(valorUnitario);
    return porArroba ? t / Exato::inteiro(15) : t;
}

// Any type other than "V" counts as a percentage of base.
Exato valorOuPercentual(Money quantia, const QString& tipo, Money base) {
    return tipo == QLatin1String("V") ? Exato(quantia) : Exato(quantia) * Exato(base) / kCem;
}

}  // namespace

// The two percentage discounts are alternatives, never added together. The kilograms come off
// after the percentage: 500 kg with 2 % and 3 kg gives 500 - 10 - 3 = 487.
Money PesoLiquidoVivo(Money peso, Money descontoEfetuado, Money descontoTipificacao, Money descontoPeso, int casas) {
    const Money d = descontoEfetuado > Money()      ? descontoEfetuado
                    : descontoTipificacao > Money() ? descontoTipificacao
                                                    : Money();
    return (Exato(peso) - Exato(peso) * Exato(d) / kCem - Exato(descontoPeso)).banco(casas);
}

std::optional<Money> PesoLiquidoCarcaca(std::optional<Money> pesoBalanca, bool emEdicao, Money descontoEfetuado,
                                        Money descontoPeso, int casas) {
    if (!pesoBalanca || !emEdicao) return std::nullopt;
    const Exato w(*pesoBalanca);
    const Exato liquido = descontoEfetuado.isZero() ? w : w - w * Exato(descontoEfetuado) / kCem;
    return (liquido - Exato(descontoPeso)).banco(casas);
}

// The yield applies to the weight already discounted, and the kilograms come off last, untouched
// by the yield: 500 kg, 2 %, a 52 % yield and 3 kg give 490 × 0.52 - 3 = 251.8.
Money PesoLiquidoGravacao(Money peso, Money descontoEfetuado, Money percentualAproveitamento, Money descontoPeso,
                          int casas) {
    const Exato p(peso);
    return ((p - Exato(descontoEfetuado) * p / kCem) * Exato(percentualAproveitamento) / kCem - Exato(descontoPeso))
        .banco(casas);
}

Money TotalJanela(Money pesoLiquido, Money valorUnitario, bool porArroba) {
    return produtoLinha(pesoLiquido, valorUnitario, porArroba).janela(2);
}

Money TotalConsulta(Money pesoLiquido, Money valorUnitario, bool porArroba) {
    return produtoLinha(pesoLiquido, valorUnitario, porArroba).banco(4);
}

Money FunruralLinha(Money total, Money aliquotaFunrural, int digitaFunruralOrdemCompra, int funruralLivre,
                    Money funruralAtual, int casas) {
    // The given rate is a percentage and is divided by 100; the fallback is already a fraction,
    // 0.0230, so a total of 1000.00 yields 23.00.
    const Exato taxa = aliquotaFunrural > Money() ? Exato(aliquotaFunrural) / kCem : Exato(Money::fromRaw(230));
    if (digitaFunruralOrdemCompra == 1 && funruralLivre == 0) return (Exato(total) * taxa).banco(casas);
    return funruralAtual;
}

Money ValorBase(const BaseContrato& b) {
    return korva::purchase::ValorBaseContrato(b.valorBaseMacho, b.percentualAcrescimoFunrural, b.ajusteMachoPrazo,
                                              b.tipoAjusteMachoPrazo);
}

Money ValorNegociado(const PrecoLinha& p, qint64 idContratoMp, Money valorBase) {
    // Without a contract the stored price is returned as it is, and the base, bonus and surcharge
    // are ignored.
    if (idContratoMp <= 0) return p.valorUnitarioOriginal;
    // Both additions are figured on the base, not on each other, and the sum is rounded once: base
    // 200 with a bonus of 5 by value and a 2 % surcharge gives 200 + 5 + 4 = 209.
    return (Exato(valorBase) + valorOuPercentual(p.valorBonusDesconto, p.tipoValor, valorBase) +
            valorOuPercentual(p.acrescimoHabilitacao, p.tpAcrescimoHabilitacao, valorBase))
        .banco(2);
}

Money UnitarioCalculado(Money negociado, Money descontoTipificacao, Money valorBonus, const QString& tipoBonus,
                        Arredondamento regra) {
    const auto arredonda = [regra](const Exato& v) {
        return regra == Arredondamento::Janela ? v.janela(2) : v.banco(2);
    };
    // Discount and bonus are both figured on the negotiated price and rounded separately. 150.50
    // less 1 % has a discount of 1.505: Janela takes 1.50 and leaves 149.00, Banco takes 1.51 and
    // leaves 148.99.
    return negociado - arredonda(Exato(negociado) * Exato(descontoTipificacao) / kCem) +
           arredonda(valorOuPercentual(valorBonus, tipoBonus, negociado));
}

Money TotaisLista::percentualEspecie(qint64 especie) const {
    if (somaTotais.isZero()) return {};
    const auto it = totalPorEspecie.find(especie);
    // A species with no rows counts as 0 %.
    return percentualTotal(it == totalPorEspecie.end() ? Money() : it->second);
}

Money TotaisLista::percentualTotal(Money total) const {
    return somaTotais.isZero() ? Money() : (Exato(total) * kCem / Exato(somaTotais)).banco(2);
}

TotaisLista CalculaTotaisLista(const std::vector<LinhaLista>& linhas, bool porArroba, const DeducoesLista& d) {
    TotaisLista t;
    Exato produtos;
    Money funrural;
    for (const auto& l : linhas) {
        const Money total = TotalConsulta(l.pesoLiquido, l.valorUnitario, porArroba);
        t.quantidadeTotal += l.quantidade;
        t.somaTotais += total;
        t.totalPorEspecie[l.especie] += total;
        // Kept exact beside the rounded row totals, so the two sums can differ: three rows of 10
        // kg at 1.00 per arroba add up to 2.0001 in somaTotais but 2.00 in totalGeral. The
        // percentages use somaTotais, so numerator and divisor are rounded alike.
        produtos = produtos + produtoLinha(l.pesoLiquido, l.valorUnitario, porArroba);
        funrural += l.valorDescontoFunrural;
    }
    t.totalGeral = produtos.banco(2);
    // A nonzero settlement figure replaces the rows' funrural; the two are never added.
    t.valorFunrural = d.funruralAcertos.isZero() ? funrural : d.funruralAcertos;
    t.valorTotalGeral = t.totalGeral - d.despesas - d.adiantamento - t.valorFunrural - d.irrf - d.csll;
    return t;
}

// The species totals are rounded once, from the exact sum of their rows; the
// funrural is rounded per row, then summed.
ResumoLote CalculaResumoLote(const std::vector<LinhaResumo>& linhas, const ParametrosResumo& p) {
    ResumoLote r;
    r.percentualFidelidade = p.percentualFidelidade;
    r.percentualUe = p.percentualUe;
    r.percentualQualidade = p.percentualQualidade;
    std::map<qint64, Exato> porEspecie;
    Money descontoFunrural;
    for (const auto& l : linhas) {
        const Exato valor = produtoLinha(l.pesoLiquido, l.valorUnitario, p.porArroba);
        porEspecie[l.especieNota] = porEspecie[l.especieNota] + valor;
        r.totalCabecas += l.quantidadeAcerto;
        // The exemption skips only this per-row discount; a nonzero settlement figure below still
        // applies. A rate of 0 gives no discount here, unlike the fallback in FunruralLinha.
        if (p.funruralLivre != 1) descontoFunrural += (valor * Exato(p.aliquotaFunrural) / kCem).banco(2);
    }
    for (const auto& [especie, valor] : porEspecie) r.totalGeral += valor.banco(4);
    r.valorFunrural = !p.funruralAcertos.isZero() ? p.funruralAcertos : descontoFunrural;
    const Money liquido = r.totalGeral - r.valorFunrural;
    // Bonuses are taken on the total after funrural: 10000 less 230 at 1 % gives 97.70. None
    // compounds on another, and the UE bonus needs the property's flag besides the two programme
    // flags.
    const auto bonus = [&](Money percentual) { return (Exato(liquido) * Exato(percentual) / kCem).banco(2); };
    if (p.programaBonus == 1 && p.participaProgramaBonus == 1) {
        r.bonusFidelidade = bonus(p.percentualFidelidade);
        r.bonusQualidade = bonus(p.percentualQualidade);
        if (p.propriedadeHabilitadoUe == 1) r.bonusUe = bonus(p.percentualUe);
    }
    r.valorLiquido = liquido + r.bonusFidelidade + r.bonusUe + r.bonusQualidade;
    return r;
}

bool QuantidadeAcertoExcede(double somaGravada, double quantidadeAnterior, double quantidadeNova,
                            double quantidadeInicial) {
    // Taking out the row's earlier heads keeps an edited row from counting twice. With 50 stored,
    // 10 before and 15 now the sum is 55, which passes against a total of 55, since reaching the
    // limit is allowed.
    return somaGravada - quantidadeAnterior + quantidadeNova > quantidadeInicial;
}

Money RendimentoConsulta(Money pesoAbate, Money pesoFazenda, Money descontoQuilos) {
    const Money liquido = pesoFazenda - descontoQuilos;
    // A farm weight the discounts use up entirely has no yield (not a division by zero).
    if (pesoFazenda <= Money() || liquido.isZero()) return {};
    return (Exato(pesoAbate) / Exato(liquido) * kCem).banco(2);
}

// The same ratio as RendimentoConsulta but with ties to even: 260 kg from 510 less 10 gives 52.00.
// The net farm weight is returned even when a missing carcass weight leaves the yield at 0.
RendimentoLote RendimentoGravacao(Money pesoAbate, Money pesoFazenda, Money descontoQuilos) {
    RendimentoLote r;
    r.pesoFazendaLiquido = pesoFazenda <= Money() ? Money() : pesoFazenda - descontoQuilos;
    if (pesoFazenda > Money() && pesoAbate > Money() && !r.pesoFazendaLiquido.isZero())
        r.rendimento = (Exato(pesoAbate) / Exato(r.pesoFazendaLiquido) * kCem).janela(2);
    return r;
}

}  // namespace korva::purchase
