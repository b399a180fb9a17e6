/*
 * Writes an amount of money in Portuguese words. Extenso rounds to cents, splits them into reais
 * and centavos, and adds the currency words in singular or plural. inteiro cuts a whole number
 * into groups of thousands, and ate999 words each group from three tables that are indexed by the
 * digits themselves.
 */
#include "format/Extenso.h"

#include <QStringList>
#include <cstdint>

namespace korva::format {

namespace {

// Indexed by the number itself, 0 to 19; the entry for 0 is blank and ate999 skips it.
const char* const kUnidades[] = {"",         "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                 "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Indexed by the tens digit; 0 and 1 are blank because numbers below 20 come from kUnidades.
const char* const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1..999
QString ate999(int n) {
    // Exactly 100 is "cem"; "cento" from the table serves 101 to 199.
    if (n == 100) return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100) partes << QString::fromUtf8(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[resto / 10]);
        if (resto % 10) partes << QString::fromUtf8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

// Whole number in words (0 gives "").
QString inteiro(std::int64_t n) {
    struct Escala {
        std::int64_t valor;
        const char* singular;
        const char* plural;
    };
    // Must go from largest to smallest, since each scale divides what the one before it left. n
    // has to stay below 10^15, or the first quotient exceeds the 999 that ate999 takes.
    static const Escala escalas[] = {{1000000000000LL, "trilhão", "trilhões"},
                                     {1000000000LL, "bilhão", "bilhões"},
                                     {1000000LL, "milhão", "milhões"},
                                     {1000LL, "mil", "mil"}};
    QStringList grupos;
    std::int64_t resto = n;
    for (const auto& e : escalas) {
        const int q = static_cast<int>(resto / e.valor);
        resto %= e.valor;
        if (q == 0) continue;
        if (e.valor == 1000 && q == 1)
            grupos << QStringLiteral("mil");
        else
            grupos << ate999(q) + QLatin1Char(' ') + QString::fromUtf8(q == 1 ? e.singular : e.plural);
    }
    if (resto > 0) grupos << ate999(static_cast<int>(resto));
    if (grupos.isEmpty()) return {};
    // "e" before the last group when it is below 100 or a round hundred.
    QString out = grupos.first();
    // 12345 leaves resto 345 and joins with a space; 1500 leaves 500 and gives "mil e quinhentos".
    // With resto 0 the last group carries a scale word and also gets a space, as in "um milhão
    // duzentos e cinquenta mil".
    for (int i = 1; i < grupos.size(); ++i) {
        const bool ultimo = i == grupos.size() - 1;
        out += (ultimo && (resto < 100 || resto % 100 == 0) && resto > 0) ? QStringLiteral(" e ") : QStringLiteral(" ");
        out += grupos[i];
    }
    return out;
}

}  // namespace

QString Extenso(korva::Money valor) {
    // Rounding comes before the division, which by itself would just cut off the fraction of a
    // cent.
    std::int64_t centavosTotal = valor.roundHalfEven(2).raw() / 100;
    if (centavosTotal < 0) centavosTotal = -centavosTotal;
    const std::int64_t reais = centavosTotal / 100;
    const int centavos = static_cast<int>(centavosTotal % 100);
    QString out;
    if (reais > 0) {
        out = inteiro(reais);
        // "um milhão de reais", "dois mil reais"
        const bool redondoMilhao = reais >= 1000000 && reais % 1000000 == 0;
        out += redondoMilhao ? QStringLiteral(" de") : QString();
        out += reais == 1 ? QStringLiteral(" real") : QStringLiteral(" reais");
    }
    if (centavos > 0) {
        if (!out.isEmpty()) out += QStringLiteral(" e ");
        out += inteiro(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    // Zero, or an amount that rounds to no cents, has produced no words up to here.
    if (out.isEmpty()) out = QStringLiteral("zero reais");
    return out;
}

QString MaiusculasAZ(const QString& texto) {
    QString out = texto;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

}  // namespace korva::format
