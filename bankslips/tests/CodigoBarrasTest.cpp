// Bar code, typeable line, check digits, due-date factor and the bar image.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsCodigoBarras.h"
#include "bankslips/bsRegistro.h"

using namespace korva::bankslips;
using korva::Money;

namespace {

// Runs f and hands back the text of the EbsErro it throws. Only that type is caught, so a
// different exception escapes and fails the test by itself. The fixed text at the end makes a call
// that should have thrown fail its comparison readably.
template <class F>
QString mensagemDe(F&& f) {
    try {
        f();
    } catch (const EbsErro& e) {
        return e.mensagem();
    }
    return QStringLiteral("(no error)");
}

// A bank whose free field is whatever the test puts in the title's SeuNumero.
class TbsBancoEco : public TbsBancoClasse {
public:
    QString GetNomeBanco() const override { return "ECO"; }
    void DigitoNossoNumero(const TbsTitulo&, TbsTexto& dv) const override { dv.append('0'); }
    // The text goes in with its length and characters unchanged, which is how the tests get fields
    // of 24 or 26 characters, or with a letter, as far as the bar code's own check.
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { campo.appendBruto(t.SeuNumero); }
};

// Every call registers the class again, so each test works when run alone or in another order. The
// date and value give factor 1000 and value digits 0000012345; tests overwrite single fields
// afterwards.
void tituloEco(TbsTitulo& t, const QString& campoLivre) {
    RegistrarClasseBanco("TbsBanco995", [] { return std::make_unique<TbsBancoEco>(); });
    t.Cedente.ContaBancaria->Banco.SetCodigo("995");
    t.SeuNumero = campoLivre;
    t.DataVencimento = QDate(2000, 7, 3);
    t.ValorDocumento = Money::fromCents(12345);
}

}  // namespace

TEST(CodigoBarras, PublishedExample) {
    // Bank 341, due 2000-07-03 (factor 1000), value 123,45, free field 1234567890123456789012345.
    const QString codigo =
        MontarCodigoBarras("341", QDate(2000, 7, 3), Money::fromCents(12345), "1234567890123456789012345");
    // Reads as bank 341, the digit 9, check digit 5, factor 1000, ten value digits and the
    // 25-digit free field. The check digit covers the other 43 digits.
    EXPECT_EQ(codigo, "34195100000000123451234567890123456789012345");
    TbsCobCodBar cb;
    cb.Codigo = codigo;
    // The first group is 3419 plus the free field's first five digits, 12345, then its own digit:
    // Modulo10 of 341912345 sums to 36 from the right, giving 4. The other two groups carry the
    // remaining twenty digits, ten each.
    EXPECT_EQ(cb.LinhaDigitavel(), "34191.23454 67890.123457 67890.123457 5 10000000012345");
    EXPECT_EQ(LinhaDigitavelDoCodigoBarras(codigo), cb.LinhaDigitavel());
    EXPECT_EQ(CodigoBarrasDaLinhaDigitavel(cb.LinhaDigitavel()), codigo);

    // The same through a title whose bank gives that free field.
    TbsTitulo t;
    tituloEco(t, "1234567890123456789012345");
    // Only the bank changes from the code above, so the weighted sum grows by 47. Its remainder
    // modulo 11 goes from 6 to 9 and the check digit from 5 to 2.
    EXPECT_EQ(t.CodigoBarra().Codigo, "99592100000000123451234567890123456789012345");
}

TEST(CodigoBarras, CheckDigitRoutines) {
    // From the right with weights 2 and 1, the non-zero terms are 5+3+5+3+9+1 = 26, and 4
    // completes the next ten. Products above 9 count as the sum of their digits, so 7*2 = 14 adds
    // 5.
    EXPECT_EQ(Modulo10("0019373700"), "4");
    EXPECT_EQ(Modulo10("000000000"), "0");
    // The last argument picks the result: true returns the remainder itself, false returns 11
    // minus it, with 10 and 11 turned into 0. A zero sum gives 11, hence "0".
    EXPECT_EQ(Modulo11("0000", 9, false), "0");
    // 1*2 + 2*3 = 8; 8 mod 11 = 8
    EXPECT_EQ(Modulo11("21", 9, true), "8");
    // weights 2..9: 9*2 + 9*3 = 45; 45 mod 11 = 1 -> 0 (pesos 2a9); ZeroUm: remainder 1 -> 0, remainder 0 -> 1
    EXPECT_EQ(Modulo11Pesos2a9("99"), "0");
    EXPECT_EQ(Modulo11ZeroUm("99", 9, false), "0");
    EXPECT_EQ(Modulo11ZeroUm("0", 9, false), "1");
    // 1*0 + 2*1 + 3*9 = 29 -> 9
    EXPECT_EQ(Modulo10Pesos1973("123"), "9");
    EXPECT_EQ(mensagemDe([] { Modulo10("12A4"); }), "'A' não é um valor inteiro válido");
}

// The sums read whole rows of 16 digits and mask the rest: every length
// around the row edges, with a non-digit at either end or in the middle,
// against the plain definitions.
TEST(CodigoBarras, CheckDigitsMatchPlainSumsAtEveryLength) {
    const auto mod10 = [](const QString& d) {
        int soma = 0;
        for (qsizetype i = 0; i < d.size(); ++i) {
            const int v = d[d.size() - 1 - i].unicode() - '0';
            // The last digit is always doubled, whatever the length, because i counts from the
            // right. Subtracting 9 from a two-digit product equals adding its digits.
            soma += i % 2 == 0 ? (2 * v > 9 ? 2 * v - 9 : 2 * v) : v;
        }
        // The outer modulo turns 10 into 0 when the sum is already a multiple of ten.
        return QString::number((10 - soma % 10) % 10);
    };
    // Weights start at 2 on the last digit and climb to base before starting over: 2 to 9 for base
    // 9, 2 to 7 for base 7.
    const auto mod11 = [](const QString& d, int base) {
        int soma = 0;
        for (qsizetype i = 0; i < d.size(); ++i)
            soma += (d[d.size() - 1 - i].unicode() - '0') * (2 + static_cast<int>(i) % (base - 1));
        // r lies between 1 and 11; 10 and 11 have no single digit and become 0.
        const int r = 11 - soma % 11;
        return QString::number(r >= 10 ? 0 : r);
    };
    // From the empty string, whose digit is "0" in both routines, to three full rows of 16 and a
    // tail of 12.
    for (int n = 0; n <= 60; ++n) {
        QString d;
        // A step of 7 visits all ten digits before repeating, and n shifts the start: length 3
        // gives 307.
        for (int i = 0; i < n; ++i) d += QChar('0' + (i * 7 + n) % 10);
        SCOPED_TRACE(d.toStdString());
        EXPECT_EQ(Modulo10(d), mod10(d));
        // Base 9 repeats its weights every 8 digits and so fits a row of 16 evenly. Base 7 repeats
        // every 6, so its weights start at a different point in each row.
        for (int base : {7, 9}) EXPECT_EQ(Modulo11(d, base, false), mod11(d, base));
        // An empty string has no character to replace, and the last index below would be -1.
        if (n == 0) continue;
        for (const qsizetype onde : {qsizetype(0), d.size() / 2, d.size() - 1}) {
            // '/' and ':' are the character codes just before '0' and just after '9', where a
            // range check that is off by one would let them through.
            for (const char letra : {'/', ':', ' '}) {
                QString x = d;
                x[onde] = QChar(letra);
                const QString esperado = QStringLiteral("'%1' não é um valor inteiro válido").arg(QChar(letra));
                EXPECT_EQ(mensagemDe([&] { Modulo10(x); }), esperado);
                EXPECT_EQ(mensagemDe([&] { Modulo11(x, 9, false); }), esperado);
            }
        }
    }
}

// The digits are drawn in pairs, the first as bars and the second as spaces, with 1 for wide. For
// "12", 10001 and 01001 interleave to 1001000011, between the start 0000 and the stop 100. An odd
// count gets a leading zero, so "1" is drawn as "01". A non-digit returns the text "Erro" instead
// of throwing.
TEST(CodigoBarras, GerarBarrasPattern) {
    EXPECT_EQ(TbsCobCodBar::GerarBarras("12"), "00001001000011100");
    EXPECT_EQ(TbsCobCodBar::GerarBarras("1"), "00000100101001100");
    EXPECT_EQ(TbsCobCodBar::GerarBarras("1a"), "Erro");
}

// The factor counts days from 1997-10-07. After 9999 it goes back to 1000, not 0000, so one cycle
// is 9,000 days. 2026-12-17 is 663 days after the restart, hence 1663.
TEST(CodigoBarras, DueDateFactor) {
    const std::pair<QDate, const char*> casos[] = {
        {QDate(), "0000"},  // no due date
        {QDate(1997, 10, 8), "0001"},
        {QDate(2000, 7, 3), "1000"},
        {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"},  // the federation's restart
        {QDate(2026, 12, 17), "1663"},
        {QDate(2049, 10, 13), "9999"},  // 9,000 days after 2025-02-21
        {QDate(2049, 10, 14), "1000"},
    };
    for (const auto& [data, fator] : casos) EXPECT_EQ(FatorVencimento(data), fator) << data.toString().toStdString();
    // The base day itself would count as zero and is refused; "0000" is left to titles with no
    // date. Only the start of the message is compared.
    EXPECT_EQ(mensagemDe([] { FatorVencimento(QDate(1997, 10, 7)); }).left(28), "A data de vencimento 07/10/1");
    // The raw day count.
    EXPECT_EQ(CalcularFatorVencimento(QDate()), "-35710");
    // This routine neither wraps nor refuses: the restart day is still 10000 here, and a missing
    // date gives a negative count. FatorVencimento is the one that yields the four digits of the
    // bar code.
    EXPECT_EQ(CalcularFatorVencimento(QDate(2025, 2, 22)), "10000");
}

TEST(CodigoBarras, TitleWithoutDueDateGetsFactorZero) {
    TbsTitulo t;
    tituloEco(t, "1234567890123456789012345");
    t.DataVencimento = QDate();
    const QString c = t.CodigoBarra().Codigo;
    // The factor follows the bank's three digits, the 9 and the check digit, so it starts at index
    // 5.
    EXPECT_EQ(c.mid(5, 4), "0000");
    EXPECT_TRUE(ValidarCodigoBarras(c));
}

TEST(CodigoBarras, ValueLimits) {
    TbsTitulo t;
    tituloEco(t, "1234567890123456789012345");
    t.ValorDocumento = Money();
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), "0000000000");
    // The largest amount that fills the ten value digits; one cent more needs eleven.
    t.ValorDocumento = Money::fromCents(9'999'999'999LL);
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), "9999999999");
    t.ValorDocumento = *Money::parse("0,005");  // half a cent rounds away from zero
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(9, 10), "0000000001");
    t.ValorDocumento = Money::fromUnits(100'000'000);
    EXPECT_EQ(
        mensagemDe([&] { t.CodigoBarra(); }),
        "O valor do documento 100.000.000,00 não cabe no código de barras do banco 995 (de 0,00 a 99.999.999,99)");
    // Negative amounts are refused too. The test asks only for some error and leaves its wording
    // open.
    t.ValorDocumento = Money::fromCents(-1);
    EXPECT_NE(mensagemDe([&] { t.CodigoBarra(); }), "(no error)");
}

// One digit short, one digit long, and the right length with a letter inside. All three give the
// same message, quoting the field as the bank returned it.
TEST(CodigoBarras, FreeFieldMustBe25Digits) {
    for (const char* ruim : {"123456789012345678901234", "12345678901234567890123456", "12345678901234567890123X5"}) {
        TbsTitulo t;
        tituloEco(t, ruim);
        EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
                  QString("O campo livre do código de barras do banco 995 não tem 25 dígitos: \"%1\"").arg(ruim));
    }
    // MontarCodigoBarras checks the free field itself, so callers that go round the title are
    // covered as well.
    EXPECT_THROW(MontarCodigoBarras("341", QDate(2000, 7, 3), Money(), "123"), EbsErro);
}

TEST(CodigoBarras, ValidatorsAndParsers) {
    const QString codigo = "34195100000000123451234567890123456789012345";
    EXPECT_TRUE(ValidarCodigoBarras(codigo));
    QString errado = codigo;
    // Index 30 lies in the free field and held '2'. Length and characters stay valid, so only the
    // check digit can expose the change.
    errado[30] = '0';
    EXPECT_FALSE(ValidarCodigoBarras(errado));
    EXPECT_FALSE(ValidarCodigoBarras(codigo.left(43)));
    EXPECT_FALSE(LinhaDigitavelDoCodigoBarras(errado).has_value());

    const QString linha = "34191.23454 67890.123457 67890.123457 5 10000000012345";
    EXPECT_TRUE(ValidarLinhaDigitavel(linha));
    // Dots and spaces are optional: the 47 bare digits are accepted as well.
    EXPECT_TRUE(ValidarLinhaDigitavel(QString(linha).remove('.').remove(' ')));
    QString campo1 = linha;
    // Index 10 is the last character of the first group, after five digits, a dot and four more
    // digits.
    campo1[10] = '5';  // field 1's digit
    EXPECT_FALSE(ValidarLinhaDigitavel(campo1));
    QString geral = linha;
    geral[38] = '6';  // the general digit
    EXPECT_FALSE(ValidarLinhaDigitavel(geral));
    EXPECT_FALSE(ValidarLinhaDigitavel(linha + "1"));
    EXPECT_FALSE(ValidarLinhaDigitavel(u"34191-23454"));

    TbsCobCodBar cb;
    cb.Codigo = "123";
    // The member throws on a code of the wrong length, while the free function above returns an
    // empty optional for a code it rejects.
    EXPECT_EQ(mensagemDe([&] { (void)cb.LinhaDigitavel(); }), "O código de barras \"123\" não tem 44 dígitos");

    // Lines of many codes read back to their code: each field's digit agrees
    // with the plain modulus 10 the reader checks.
    std::uint32_t x = 12345;
    // The start value is fixed, so a failure repeats with the same codes. Bank, date and value
    // move with i, the value starting at zero.
    for (int i = 0; i < 300; ++i) {
        QString livre;
        for (int k = 0; k < 25; ++k) {
            x = x * 1103515245u + 12345u;
            // Takes the upper half of x because the low bits of this kind of generator repeat
            // after very few steps.
            livre += QChar('0' + static_cast<int>(x >> 16) % 10);
        }
        const QString c = MontarCodigoBarras(QString::number(100 + i % 900), QDate(2026, 1, 1).addDays(i),
                                             Money::fromCents(i * 997), livre);
        const auto l = LinhaDigitavelDoCodigoBarras(c);
        // Has to stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(l.has_value()) << c.toStdString();
        EXPECT_EQ(CodigoBarrasDaLinhaDigitavel(*l), c) << l->toStdString();
    }
}

TEST(CodigoBarras, ImageGeometry) {
    TbsCobCodBar cb;
    cb.Codigo = "34195100000000123451234567890123456789012345";
    const QImage img = cb.Imagem();
    // A narrow element is 1 pixel and a wide one 3. A pair of digits has 6 narrow and 4 wide
    // elements, 18 pixels; 22 pairs make 396, and start (4) and stop (5) bring it to 405.
    EXPECT_EQ(img.width(), 405);
    EXPECT_EQ(img.height(), 50);
    // Start "0000": narrow bar, narrow space, narrow bar, narrow space.
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(1, 25), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(2, 49), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(3, 0), qRgb(255, 255, 255));
    // Stop "100": wide bar, narrow space, narrow bar at the right edge.
    EXPECT_EQ(img.pixel(400, 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(403, 10), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(404, 10), qRgb(0, 0, 0));
    cb.Codigo = "12X";
    // Unlike the typeable line, the image of an unusable code raises no error and is still not
    // null.
    EXPECT_FALSE(cb.Imagem().isNull());
}

// An independent decoder reads the rendered bars back to the same digits.
TEST(CodigoBarras, DecoderReadsTheImage) {
    if (!QFile::exists(ZBARIMG_PATH)) GTEST_SKIP() << "zbarimg is not installed";
    TbsTitulo t;
    t.Cedente.ContaBancaria->Banco.SetCodigo("341");
    t.Cedente.ContaBancaria->CodigoAgencia = "1234";
    t.Cedente.ContaBancaria->NumeroConta = "12345";
    t.Carteira = "109";
    t.NossoNumero = "12345678";
    t.DataVencimento = QDate(2026, 12, 17);
    t.ValorDocumento = Money::fromCents(123456);
    const TbsCobCodBar cb = t.CodigoBarra();
    const QImage barras = cb.Imagem();
    // Quiet zone of 20 narrow widths on each side, then scaled up so that
    // the decoder's scanner sees clean edges.
    QImage pagina(barras.width() + 40, barras.height() + 20, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the margins must be painted before the bars are
    // copied in.
    pagina.fill(Qt::white);
    for (int y = 0; y < barras.height(); ++y)
        for (int x = 0; x < barras.width(); ++x) pagina.setPixel(x + 20, y + 10, barras.pixel(x, y));
    // A whole factor with the default unsmoothed scaling keeps the 1 to 3 width ratio exact and
    // the edges sharp.
    pagina = pagina.scaled(pagina.width() * 3, pagina.height() * 3);
    // The directory and the picture go when dir leaves scope, so it has to outlive the decoder's
    // run.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("boleto.png");
    ASSERT_TRUE(pagina.save(arquivo));
    QProcess zbar;
    // All symbologies are switched off and only Interleaved 2 of 5 back on, so no other reading
    // can be reported. --raw prints the digits without a type prefix.
    zbar.start(ZBARIMG_PATH, {"--raw", "-q", "-Sdisable", "-Si25.enable", arquivo});
    ASSERT_TRUE(zbar.waitForFinished(20000));
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), cb.Codigo);
}

// The batch form gives each title's own bar code and line, in order.
TEST(CodigoBarras, BatchOfTitlesMatchesOneByOne) {
    TbsTituloList lista;
    const char* bancos[] = {"341", "237", "001", "104", "756", "021"};
    for (int i = 0; i < 40; ++i) {
        auto t = std::make_unique<TbsTitulo>();
        t->Cedente.ContaBancaria->Banco.SetCodigo(bancos[i % 6]);
        t->Cedente.ContaBancaria->CodigoAgencia = "1234";
        t->Cedente.ContaBancaria->NumeroConta = "12345";
        t->Cedente.CodigoCedente = "1234567";
        t->Carteira = "109";
        t->NossoNumero = QString::number(1000 + i);
        t->DataVencimento = QDate(2026, 12, 17).addDays(i);
        t->ValorDocumento = Money::fromCents(100 * i);
        // Inserting at Count() appends, so title i sits at index i, and the list takes ownership
        // of it.
        lista.Insert(lista.Count(), std::move(t));
    }
    int vistos = 0;
    // The expected values come from the single-title route, called inside the callback on the same
    // title. Lengths are passed explicitly: 44 digits for the code, and 54 characters for the
    // line, which are 47 digits, 3 dots and 4 spaces.
    lista.GerarCodigosBarras([&](int i, const char* codigo, const char* linha) {
        const TbsCobCodBar um = lista[i].CodigoBarra();
        EXPECT_EQ(QString::fromLatin1(codigo, 44), um.Codigo);
        EXPECT_EQ(QString::fromLatin1(linha, 54), um.LinhaDigitavel());
        // Fails if a title is skipped, repeated or delivered out of order; the count after the
        // loop catches a batch that ends early.
        EXPECT_EQ(i, vistos++);
    });
    EXPECT_EQ(vistos, 40);
    // A single title whose value does not fit makes the whole call throw. Nothing is asserted
    // about titles delivered before it.
    lista[7].ValorDocumento = Money::fromUnits(100'000'000);
    EXPECT_THROW(lista.GerarCodigosBarras([](int, const char*, const char*) {}), EbsErro);
}
