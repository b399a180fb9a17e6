// A title's bar code against plain definitions: the value's ten digits and
// their rounding, the free field's digit check at every position, and bank
// 021's key kept on the title.
#include <gtest/gtest.h>

#include <vector>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsCodigoBarras.h"
#include "bankslips/bsRegistro.h"
#include "bankslips/tests/TituloFixture.h"

using namespace korva::bankslips;
using korva::Money;
using korva::bankslips::teste::fixture;

namespace {

// Builds the bar code only for its error; the result is dropped. Exceptions other than EbsErro
// pass through and fail the test.
QString erroDe(TbsTitulo& t) {
    try {
        t.CodigoBarra();
    } catch (const EbsErro& e) {
        return e.mensagem();
    }
    return QStringLiteral("(no error)");
}

// Free field: the title's SeuNumero as stored.
class TbsBancoCampoDoTitulo : public TbsBancoClasse {
public:
    QString GetNomeBanco() const override { return "CAMPO"; }
    void DigitoNossoNumero(const TbsTitulo&, TbsTexto& dv) const override { dv.append('0'); }
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { campo.appendBruto(t.SeuNumero); }
};

}  // namespace

TEST(CodigoBarrasTitulo, ValueDigitsMatchThePlainNumber) {
    std::vector<std::int64_t> centavos;
    // Takes the neighbours of each power of ten and of five times it, where the number of digits
    // or a carry changes: p = 1000 gives 999, 1000, 1001, 4999 and 5000. At the last power only p
    // - 1, ten nines, passes the limit below.
    for (std::int64_t p = 1; p <= 10'000'000'000LL; p *= 10)
        for (std::int64_t c : {p - 1, p, p + 1, 5 * p - 1, 5 * p})
            if (c < 10'000'000'000LL) centavos.push_back(c);
    for (std::int64_t c : {99'999LL, 100'001LL, 99'999'999LL, 1'234'567'890LL, 9'876'543'210LL, 9'999'999'999LL})
        centavos.push_back(c);
    std::uint64_t x = 88172645463325252ULL;  // a spread over the whole range
    for (int i = 0; i < 2000; ++i) {
        // A shift generator with a fixed non-zero start, so runs repeat; from zero it would yield
        // only zeros. The remainder is taken unsigned, which keeps each value between 0 and ten
        // nines.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        centavos.push_back(static_cast<std::int64_t>(x % 10'000'000'000ULL));
    }
    TbsTitulo t;
    // One title serves all the values, so this also shows that each call reads the current
    // ValorDocumento and keeps nothing from the previous one.
    fixture(t, "341");
    for (std::int64_t c : centavos) {
        t.ValorDocumento = Money::fromCents(c);
        const QString codigo = t.CodigoBarra().Codigo;
        // The reference is the number in base 10, padded with zeros to ten places. The check stops
        // at the first mismatch instead of repeating it thousands of times.
        ASSERT_EQ(codigo.mid(9, 10), QString("%1").arg(c, 10, 10, QChar('0'))) << c;
        ASSERT_TRUE(ValidarCodigoBarras(codigo)) << c;
    }
}

TEST(CodigoBarrasTitulo, ValueRoundsHalfACentAwayFromZero) {
    // Raw values are ten-thousandths of the unit: 50 is half a cent.
    const std::pair<std::int64_t, const char*> casos[] = {
        {-49, "0000000000"},
        {0, "0000000000"},
        {49, "0000000000"},
        {50, "0000000001"},
        {149, "0000000001"},
        {150, "0000000002"},
        {999'999'999'949LL, "9999999999"},
    };
    // Rounding comes before the range check. -49 rounds to zero and is accepted, and
    // 999,999,999,949 still rounds down to ten nines.
    TbsTitulo t;
    fixture(t, "341");
    for (const auto& [raw, campo] : casos) {
        t.ValorDocumento = Money::fromRaw(raw);
        EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), campo) << raw;
    }
    // The near misses of the table above: -50 becomes minus one cent, and 999,999,999,950 rounds
    // up to an eleventh digit. The two largest magnitudes show that extreme amounts are refused
    // and do not wrap into the valid range.
    for (std::int64_t raw : std::initializer_list<std::int64_t>{
             -50, -51, -1'000'000, 999'999'999'950, -1'000'000'000'000'000'000, 1'000'000'000'000'000'000}) {
        t.ValorDocumento = Money::fromRaw(raw);
        EXPECT_TRUE(erroDe(t).startsWith("O valor do documento ")) << raw;
    }
}

TEST(CodigoBarrasTitulo, FreeFieldWithANonDigitAnywhereIsRefused) {
    RegistrarClasseBanco("TbsBanco994", [] { return std::make_unique<TbsBancoCampoDoTitulo>(); });
    TbsTitulo t;
    fixture(t, "994");
    const QString bom = "0123456789012345678909876";
    t.SeuNumero = bom;
    // The free field starts at index 19 and runs to the end. This accepted case shows that the
    // refusals below come from the one changed character.
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(19), bom);
    // Next to the digits ('/' and ':'), blanks, letters, control and high bytes.
    for (char16_t ruim : {u'/', u':', u' ', u'A', u'\0', u'\x7f', u'\x80', u'\xb9', u'\xff'}) {
        // Nine characters at 25 positions. Each round starts again from the good field, so exactly
        // one position is wrong.
        for (int i = 0; i < 25; ++i) {
            QString campo = bom;
            campo[i] = QChar(ruim);
            t.SeuNumero = campo;
            // The message must quote the field in full, including a null character in its middle.
            ASSERT_EQ(erroDe(t),
                      QString("O campo livre do código de barras do banco 994 não tem 25 dígitos: \"%1\"").arg(campo))
                << i << " " << int(ruim);
        }
    }
}

TEST(CodigoBarrasTitulo, Bank021KeyIsReplacedWhenAnyCharacterDiffers) {
    TbsTitulo t;
    fixture(t, "021");
    // Called for its side effect: for this bank, building the code stores the 25-digit key in the
    // title.
    t.CodigoBarra();
    const QString chave = t.ChaveASBACE;
    ASSERT_EQ(chave.size(), 25);
    // Stale keys that differ as a whole: empty, one character short, one too long, and the right
    // length with no digit in it. The loop adds two more for each position.
    std::vector<QString> velhas = {"", chave.left(24), chave + "0", QString(25, QChar(u'\x2014'))};
    for (int i = 0; i < 25; ++i) {
        QString outra = chave;
        // The next digit, with 9 going round to 0, so it always differs from the real one.
        outra[i] = QChar(u'0' + (chave[i].unicode() - u'0' + 1) % 10);
        velhas.push_back(outra);
        // '3' (0x33) becomes U+0133, which would pass as equal if the comparison looked at only
        // eight bits of each character.
        outra[i] = QChar(0x100 + chave[i].unicode());  // the same low byte
        velhas.push_back(outra);
    }
    // The same key is kept as it is, not built again.
    t.ChaveASBACE = chave;
    t.CodigoBarra();
    // The assignment made both strings share one buffer. A rebuilt key would have equal text in a
    // buffer of its own, which plain equality could not tell apart.
    EXPECT_TRUE(t.ChaveASBACE.isSharedWith(chave));
    for (const QString& velha : velhas) {
        t.ChaveASBACE = velha;
        t.CodigoBarra();
        ASSERT_EQ(t.ChaveASBACE, chave) << velha.toStdString();
    }
}
