// The bank classes: own-number digit, free field and bar code of each bank,
// and the slip box texts. Expected values are worked out from the banks'
// rules (a few worked in the comments); none is taken from this library.
#include <gtest/gtest.h>

#include <random>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsRegistro.h"
#include "bankslips/tests/CaminhosCampoLivre.h"
#include "bankslips/tests/TituloFixture.h"

using namespace korva::bankslips;
using korva::bankslips::teste::fixture;

namespace {

// One expectation: the bank, a change to make to the fixture (nullptr for none), then the
// own-number digit, the free field and the bar code's general digit. ajuste is a plain function
// pointer, so its lambdas cannot capture. dv is text because it is not always one digit: it is
// empty for bank 001 with a seven-digit agreement and has two digits for bank 021, such as "90".
struct Linha {
    const char* banco;
    void (*ajuste)(TbsTitulo&);
    const char* dv;
    const char* campoLivre;
    char dvGeral;
};

// One row per bank and per branch of its rules.
const Linha kLinhas[] = {
    {"707", nullptr, "7", "1234109012345600123456787", '4'},
    {"246", nullptr, "7", "1234109012345600123456787", '3'},
    {"212", nullptr, "7", "1234109012345600123456787", '9'},
    {"643", nullptr, "7", "1234109012345600123456787", '4'},
    {"224", nullptr, "7", "1234109012345600123456787", '2'},
    {"604", nullptr, "7", "1234109012345600123456787", '3'},
    {"237", nullptr, "8", "1234090001234567800123450", '1'},
    {"237",
     [](TbsTitulo& t) {
         // Only the own-number digit moves, from 8 to 3; the free field and the general digit
         // equal those of the row without a correspondent.
         t.Cedente.ContaBancaria->BancoCorrespondente = "320";
         t.Cedente.ContaBancaria->CodigoAgenciaCorrespondente = "45";
     },
     "3", "1234090001234567800123450", '1'},
    {"237", [](TbsTitulo& t) { t.Cedente.ContaBancaria->BancoCorrespondente = "422"; }, "7",
     "1234092612345678900123450", '5'},
    {"237", [](TbsTitulo& t) { t.Cedente.ContaBancaria->BancoCorrespondente = "229"; }, "8",
     "1234090001234567812345670", '2'},
    {"237", [](TbsTitulo& t) { t.Cedente.ContaBancaria->BancoCorrespondente = "707"; }, "8",
     "1234090001234567812345670", '2'},
    {"237", [](TbsTitulo& t) { t.Cedente.ContaBancaria->BancoCorrespondente = "999"; }, "8",
     "1234090001234567800123450", '1'},
    {"237",
     [](TbsTitulo& t) {
         // Short inputs are filled with zeros on the left: the field reads 1234, 09, 00000000001,
         // 0012345, 0. The digit comes from 1*2 + 9*7 = 65; 65 mod 11 = 10; 11 - 10 = 1.
         t.Carteira = "9";
         t.NossoNumero = "1";
     },
     "1", "1234090000000000100123450", '1'},
    {"001", [](TbsTitulo& t) { t.Cedente.CodigoConvenio = "1234567"; }, "", "0000000000000001234567809", '2'},
    {"001", [](TbsTitulo& t) { t.Cedente.CodigoConvenio = "123456"; }, "9", "0001234567812340123456709", '1'},
    {"001", [](TbsTitulo& t) { t.Cedente.CodigoConvenio = "1234"; }, "9", "0001234567812340123456709", '1'},
    {"004", nullptr, "7", "1234001234562345678709000", '7'},
    {"275", nullptr, "7", "1234001234560000012345678", '1'},
    {"356", nullptr, "7", "1234001234570000012345678", '5'},
    {"033", [](TbsTitulo& t) { t.NossoNumero = "1234567"; }, "9", "9123456700000123456790109", '3'},
    {"033", [](TbsTitulo& t) { t.NossoNumero = "12345678"; }, "9", "9123456700001234567890109", '3'},
    {"341", nullptr, "4", "1091234567841234123451000", '1'},
    {"453", nullptr, "2", "0234017654321923456782000", '5'},
    {"422", nullptr, "9", "7012340001234581234567892", '6'},
    {"399", nullptr, "5", "0012345678512341234506001", '4'},
    {"399", [](TbsTitulo& t) { t.Cedente.ContaBancaria->BancoCorrespondente = "637"; }, "5",
     "0012345678512340123456001", '3'},
    {"399",
     [](TbsTitulo& t) {
         // A two-digit account digit takes up all seven places of the account block, 1234561,
         // where the row above has 0123456 with a zero in front.
         t.Cedente.ContaBancaria->BancoCorrespondente = "637";
         t.Cedente.ContaBancaria->DigitoConta = "61";
     },
     "5", "0012345678512341234561001", '4'},
    {"399",
     [](TbsTitulo& t) {
         // Of the sixteen digits only the first thirteen reach the free field: 1234567890123
         // stands right after the leading 1234567.
         t.CobrancaRegistrada = 0;
         t.NossoNumero = "1234567890123456";
     },
     "5", "1234567123456789012335162", '4'},
    {"479", nullptr, "9", "0012345670000001234567898", '1'},
    {"409", nullptr, "9", "0426121712345001234567892", '6'},
    {"347", nullptr, "6", "1234123456760000012345678", '1'},
    {"653", nullptr, "2", "3000012345678876543210000", '1'},
    {"745", [](TbsTitulo& t) { t.Cedente.CodigoConvenio = " 123456789 "; }, "9", "3109123456789000123456789", '1'},
    {"748", nullptr, "5", "1912345678512340734567106", '3'},
    {"748",
     [](TbsTitulo& t) {
         // Against the row above, the leading digit turns from 1 to 3, the five digits 34567 give
         // way to 12345, and the own-number digit inside the field follows from 5 to 1.
         t.Cedente.CodigoCedente = "0";
         t.CobrancaRegistrada = 0;
     },
     "1", "3912345678112340712345100", '3'},
    {"756", nullptr, "1", "9123409234567823456781001", '9'},
    {"756", [](TbsTitulo& t) { t.Parcela = ""; }, "1", "9123409234567823456781001", '9'},
    {"756", [](TbsTitulo& t) { t.Cedente.CodigoCedente = "0001234567"; }, "1", "9123409234567823456781001", '9'},
    {"104", nullptr, "9", "2345678000000000123456783", '1'},
    {"104", [](TbsTitulo& t) { t.Cedente.Cedente7posicoes = true; }, "9", "1234567000000000123456781", '1'},
    {"021", nullptr, "90", "1234567800000123456402158", '3'},
    {"021", [](TbsTitulo& t) { t.NossoNumero = "00000003"; }, "53", "0000000300000123456402168", '1'},
    {"329", nullptr, "8", "1234090001234567800123450", '6'},
    {"457", nullptr, "8", "1234090001234567800123450", '8'},
    {"094", nullptr, "6", "0000012345670012345678093", '1'},
};

}  // namespace

// Worked by hand, for instance:
//  341: own-number digit = Modulo10("1234" "12345" "109" "12345678"); from the right, weights 2,1:
//       8*2=16(7) 7 6*2=12(3) 5 4*2=8 3 2*2=4 1 9*2=18(9) 0 1*2=2 5 4*2=8 3 2*2=4 1 4*2=8 3 2*2=4 1
//       = 7+7+3+5+8+3+4+1+9+0+2+5+8+3+4+1+8+3+4+1 = 86; 10 - 6 = 4.
//  237 (no correspondent), base "09" "00012345678", weights 2-7 from the right:
//       8*2+7*3+6*4+5*5+4*6+3*7+2*2+1*3+0+0+0+9*7+0 = 16+21+24+25+24+21+4+3+63 = 201;
//       201 mod 11 = 3; 11 - 3 = 8.
//  422: Modulo11ZeroUm("12345678", 9): 8*2+7*3+6*4+5*5+4*6+3*7+2*8+1*9 = 156; 156 mod 11 = 2; 11 - 2 = 9.
//  756: "1234" "001234567" "8" "2345678" with weights 3,1,9,7 from the left:
//       3+2+27+28+0+0+9+14+9+4+45+42+21+8+18+21+12+5+54+49+24 = 395; 395 mod 11 = 10; 11 - 10 = 1.
TEST(Bancos, OwnNumberDigitFreeFieldAndBarCode) {
    // Each row gets a new title, so a change made by one row's ajuste cannot reach the next.
    for (const Linha& l : kLinhas) {
        TbsTitulo t;
        fixture(t, l.banco);
        // Runs after fixture because it overrides values that fixture has set.
        if (l.ajuste) l.ajuste(t);
        // Several rows share a bank code, so the expected field is part of the trace to tell which
        // one failed.
        SCOPED_TRACE(std::string(l.banco) + " " + l.campoLivre);
        const TbsBancoClasse* classe = ClasseBancoPorCodigo(QString::fromLatin1(l.banco));
        // Fatal, since classe is dereferenced below; a code without a class ends the whole test,
        // not just its row.
        ASSERT_NE(classe, nullptr);
        EXPECT_EQ(t.CalcularDigitoNossoNumero(), l.dv);
        // The field is asked of the bank class directly here and again below as the tail of the
        // bar code, so a wrong field shows apart from a wrong general digit.
        const QString campo = classe->GetCampoLivreCodigoBarra(t);
        EXPECT_EQ(campo.size(), 25);
        EXPECT_EQ(campo, l.campoLivre);
        // Bank, currency, general digit, factor 1663, value 1.234,56, free field.
        const QString esperado = QString::fromLatin1(l.banco) + "9" + QChar::fromLatin1(l.dvGeral) + "1663" +
                                 "0000123456" + QString::fromLatin1(l.campoLivre);
        // The code has 3 + 1 + 1 + 4 + 10 + 25 = 44 digits. The general digit is modulus 11 over
        // the other 43, with weights 2-9 from the right. Bank 707 sums to 766; 766 mod 11 = 7; 11
        // - 7 = 4. Bank 341 sums to 759, remainder 0, and 11 - 0 is not a single digit, so its
        // digit is 1.
        const TbsCobCodBar cb = t.CodigoBarra();
        EXPECT_EQ(cb.Codigo, esperado);
    }
}

TEST(Bancos, Bank237Digits0AndP) {
    // Base "09" + own number:11. Own number 2: 2*2 + 9*7 = 67, 67 mod 11 = 1 -> "P";
    // own number 7: 7*2 + 63 = 77, 77 mod 11 = 0 -> "0".
    TbsTitulo t;
    fixture(t, "237");
    t.Carteira = "9";
    t.NossoNumero = "2";
    // Remainders 1 and 0 are the two cases where 11 minus the remainder, 10 or 11, is not one
    // digit. One-digit own numbers leave just two terms in the sum that are not zero, which makes
    // both cases easy to reach.
    EXPECT_EQ(t.CalcularDigitoNossoNumero(), "P");
    t.NossoNumero = "7";
    EXPECT_EQ(t.CalcularDigitoNossoNumero(), "0");
}

TEST(Bancos, Bank237With422TakesTheYearOfTheDocument) {
    TbsTitulo t;
    fixture(t, "237");
    t.Cedente.ContaBancaria->BancoCorrespondente = "422";
    // The clock says 2030 while the fixture's document is of 2026, so a field built from the clock
    // would show "30" and not "26".
    DefinirRelogio([] { return QDate(2030, 1, 2); });
    const QString emitido = t.CodigoBarra().Codigo;
    // Free field 7-8 is the document's year, whatever the clock says.
    EXPECT_EQ(emitido.mid(19 + 6, 2), "26");
    DefinirRelogio([] { return QDate(2031, 6, 1); });
    // Comparing the whole code, not just the year, shows that no other part of it follows the
    // clock either.
    EXPECT_EQ(t.CodigoBarra().Codigo, emitido);
    // Without a document date, today's year.
    t.DataDocumento = QDate();
    // The offset 19 skips bank, currency, general digit, factor and value (3 + 1 + 1 + 4 + 10),
    // and 6 more skip the agency and portfolio in front of the year. The clock set to 2031 is
    // still in force.
    EXPECT_EQ(t.CodigoBarra().Codigo.mid(19 + 6, 2), "31");
    // The clock is not tied to the title, so it is emptied here; otherwise the 2031 date would
    // reach tests that run later.
    DefinirRelogio({});
}

TEST(Bancos, Bank021KeepsItsKeyOnTheTitle) {
    TbsTitulo t;
    fixture(t, "021");
    t.NossoNumero = "00000003";
    // Base 00000003 00000123456 4 021: d1 = 5, but the remainder of base+5 is 1, so d1 = 6 and d2 = 8.
    t.CodigoBarra();
    // The modulus-10 sum of the base is 35, so d1 starts as 5. With weights 2-7 the base and that
    // 5 sum to 155; 155 mod 11 = 1, which would need a second digit of 10. With d1 = 6 the sum is
    // 157; 157 mod 11 = 3; 11 - 3 = 8. The key ends in 68.
    EXPECT_EQ(t.ChaveASBACE, "0000000300000123456402168");
    // The same title moves to a bank without such a key: computing its bar code has to empty
    // ChaveASBACE, or the title would keep the key of bank 021.
    t.Cedente.ContaBancaria->Banco.SetCodigo("341");
    t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "");
}

TEST(Bancos, NamesOfTheBanks) {
    // The names are compared character by character, so the blank in front of " Banco Original
    // S/A" and the full stops count. They are read as UTF-8 because of the accent in "Itaú".
    const std::pair<const char*, const char*> nomes[] = {{"707", "DAYCOVAL"},
                                                         {"237", "BRADESCO S.A."},
                                                         {"001", "Banco do Brasil SA"},
                                                         {"004", "BANCO DO NORDESTE"},
                                                         {"275", "Banco Real S.A."},
                                                         {"356", "Banco Real ABN AMRO"},
                                                         {"033", "Santander"},
                                                         {"341", "Banco Itaú S.A."},
                                                         {"453", "BANCO RURAL"},
                                                         {"422", "Banco Safra"},
                                                         {"399", "HSBC"},
                                                         {"479", "Bank Boston"},
                                                         {"409", "UNIBANCO"},
                                                         {"347", "SUDAMERIS"},
                                                         {"653", "Banco Indusval S. A. - Voiter"},
                                                         {"745", "CITIBANK"},
                                                         {"748", "SICREDI"},
                                                         {"756", "SICOOB"},
                                                         {"104", "Caixa Econ. Federal"},
                                                         {"246", "ABC do Brasil"},
                                                         {"212", " Banco Original S/A"},
                                                         {"643", "Banco Pine S/A"},
                                                         {"224", "BANCO FIBRA"},
                                                         {"021", "BANESTES"},
                                                         {"604", "BANCO INDUSTRIAL DO BRASIL"},
                                                         {"329", "QI SCD"},
                                                         {"457", "UY3"},
                                                         {"094", "Banco FINAXIS"}};
    for (const auto& [codigo, nome] : nomes) {
        TbsBanco b;
        b.SetCodigo(codigo);
        EXPECT_EQ(b.Nome(), QString::fromUtf8(nome)) << codigo;
    }
}

// The slip box texts; each expectation is the bank's rule applied to the fixture.
TEST(Bancos, SlipBoxTexts) {
    // One title's expected box texts after ajuste, which works as in Linha. An empty text means
    // that the box has to stay empty, not that it is left unchecked.
    struct Caso {
        const char* banco;
        void (*ajuste)(TbsTitulo&);
        const char* agencia;
        const char* nossoNumero;
        const char* carteira;
        const char* especie;
        const char* uso;
    };
    const Caso casos[] = {
        {"237", nullptr, "1234-5/1234567-8", "09/00012345678-8", "09", "DM", ""},
        {"237",
         [](TbsTitulo& t) {
             // With this rule set to 1 the own number is printed as portfolio, agency and seven
             // digits, 109/1234/2345678-8, and the portfolio box shows 109 instead of 09. " 12 "
             // is trimmed and filled with zeros to seven places.
             t.Cedente.ContaBancaria->NossoNumeroRegraPadrao = 1;
             t.Cedente.ContaBancaria->UsoBanco = " 12 ";
         },
         "1234-5/1234567-8", "109/1234/2345678-8", "109", "DM", "0000012"},
        {"237", [](TbsTitulo& t) { t.Cedente.ContaBancaria->BancoCorrespondente = "422"; }, "1234-5/1234567-8",
         "09/26123456789-7", "09", "DM", "CIP130"},
        {"643", nullptr, "1234/1234567", "1234/109/00123456787", "109", "DM", ""},
        {"224", nullptr, "1234/0012345678", "1234/109/0012345678-7", "109", "DM", ""},
        // 356: agency box ends with Modulo10("2345678" "1234" "0012345") = 9; no own-number digit.
        {"356", nullptr, "1234/0012345-9", "2345678", "09", "DM", ""},
        // 347: Modulo10("0000012345678" "1234" "1234567") = 6; receipt kind "05".
        {"347", nullptr, "1234.1234567.6", "0000012345678", "10", "05", ""},
        // 745 leaves the portfolio and (for a receipt) the kind as handed in.
        {"745", nullptr, "1234/000123456", "0012345678-9", "109", "", ""},
        {"399", [](TbsTitulo& t) { t.CobrancaRegistrada = 0; }, "1234567", "12345678", "109", "", ""},
        {"399", nullptr, "1234/12345-06", "0012345678-5", "109", "", ""},
        {"104", [](TbsTitulo& t) { t.EspecieDocumento = edOutros; }, "1234/234567-8", "00000000012345678-9", "10", "",
         ""},
        {"001",
         [](TbsTitulo& t) {
             // A seven-digit agreement prints the own number in 17 places. Its own-number digit is
             // empty, so nothing follows the number even though ImprimirDigitoBoleto is set.
             t.Cedente.CodigoConvenio = "1234567";
             t.Cedente.ContaBancaria->ImprimirDigitoBoleto = 1;
         },
         "1234-5/01234567-8", "00000000012345678", "09", "DM", ""},
        {"001", nullptr, "1234-5/01234567-8", "00012345678", "09", "DM", ""},
        {"756", nullptr, "1234/2345678", "2345678", "9", "DM", ""},
        {"341", nullptr, "1234/34567-8", "109/12345678-4", "109", "DM", ""},
        {"748", nullptr, "1234.07.34567", "12/345678-5", "109", "DM", ""},
        {"409", nullptr, "1234-5/234567-8", "1/00123456789/2", "109", "DM", ""},
        {"479", nullptr, "1234/1234567", "      12345678-9", "109", "DM", ""},
    };
    for (const Caso& c : casos) {
        TbsTitulo t;
        fixture(t, c.banco);
        if (c.ajuste) c.ajuste(t);
        SCOPED_TRACE(std::string(c.banco) + " " + c.nossoNumero);
        // The five boxes are taken from one call, and none of the checks is fatal, so a failing
        // case reports each of its wrong boxes.
        const TbsTextosBoleto x = t.TextosBoleto();
        EXPECT_EQ(x.AgenciaCodigoCedente, c.agencia);
        EXPECT_EQ(x.NossoNumero, c.nossoNumero);
        EXPECT_EQ(x.Carteira, c.carteira);
        EXPECT_EQ(x.EspecieDocumento, c.especie);
        EXPECT_EQ(x.UsoBanco, c.uso);
    }
}

// The banks whose free field has a fast path give, over many generated
// titles, what the general path gives: the same field, code, kept key and
// messages. Fields run through empty, short, longest and over-long digit
// runs, blanks, letters, characters beyond ASCII, the special portfolios
// and correspondents, and texts that end at a memory page's last bytes.
TEST(Bancos, FastFreeFieldMatchesGeneralPath) {
    // The order matters: texto() draws mostly from the first sixteen entries, which are empty or
    // digits only, up to 40 of them. A text with blanks, letters or other characters belongs after
    // those. The runs of 64 and 65 digits lie on either side of the longest text the fast reader
    // accepts.
    static const QString kTextos[] = {"",
                                      QString(),  // null: no data at all
                                      "0",
                                      "7",
                                      "12",
                                      "109",
                                      "1234",
                                      "12345",
                                      "00000",
                                      "1234567",
                                      "12345678",
                                      "1234567890",
                                      "123456789012",
                                      "12345678901234567",
                                      "1234567890123456789012",
                                      QString(40, '9'),
                                      QString(64, '3'),
                                      QString(65, '3'),
                                      QString(120, '5'),
                                      " 12",
                                      "12 ",
                                      "   ",
                                      "1A",
                                      "ab",
                                      "-5",
                                      QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92"),  // full-width digits
                                      QString::fromUtf8("12\xC2\xA0"),                // no-break space
                                      "107",
                                      "126",
                                      "422",
                                      "229",
                                      "707",
                                      "637",
                                      "320"};
    constexpr int kN = sizeof(kTextos) / sizeof(kTextos[0]);
    // Due dates around the turns of the bar code's date factor: it counts from 7 October 1997,
    // reaches 9999 on 21 February 2025 and starts again at 1000 the next day. The null date has
    // nothing to count, and 2100 lies beyond the end of the second count.
    static const QDate kDatas[] = {
        QDate(), QDate(1997, 10, 7), QDate(1997, 10, 8), QDate(2025, 2, 21), QDate(2025, 2, 22), QDate(2100, 1, 1)};
    // The bar code has ten digits for the value: 9'999'999'999 cents is the largest amount that
    // fits and the next one needs eleven. Zero and a negative amount are the other edges.
    static const qint64 kCentavos[] = {0, 1, 123456, 9'999'999'999LL, 10'000'000'000LL, -1};
    // Two pages; a text copied to the end of the first one is read near the page's edge.
    alignas(4096) static char16_t pagina[4096];

    // The seed is fixed and the draws use a plain remainder, so each run builds the same titles.
    // The generator is not restarted for each bank, so repeating a reported title means running
    // the loops from their start.
    std::mt19937 rng(46);
    const auto um = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto texto = [&]() -> QString {
        // Mostly digit runs, so that most titles take the fast path.
        const int i = um(3) == 0 ? um(kN) : um(16);
        return kTextos[i];
    };
    // The count starts again for each bank, so one bank's valid titles cannot make up for
    // another's lack of them.
    for (const char* banco : teste::kBancosRapidos) {
        int rapidos = 0;
        for (int k = 0; k < 3000; ++k) {
            TbsTitulo t;
            auto& cb = *t.Cedente.ContaBancaria;
            cb.Banco.SetCodigo(banco);
            // Pointers to the text fields of t, good for this pass only. um(14) below picks one of
            // them, so at least fourteen are needed.
            const auto campos = teste::camposLidos(t);
            for (QString* c : campos) *c = texto();
            // In about one title out of four, one field is replaced by a text lying at the page's
            // edge.
            if (um(4) == 0) {
                QString* c = campos[um(14)];
                const QString origem = kTextos[um(16)];
                // 2048 characters of two bytes make 4096 bytes, so the text ends exactly where the
                // second page begins; "12345" starts at element 2043.
                char16_t* p = pagina + 2048 - origem.size();
                // fromRawData, used below, does not copy: the field points into pagina, which has
                // to stay unchanged until the three results are compared. One such text per title
                // keeps a second copy from overwriting the first.
                std::copy(origem.utf16(), origem.utf16() + origem.size(), p);
                *c = QString::fromRawData(reinterpret_cast<const QChar*>(p), origem.size());
            }
            t.Cedente.Cedente7posicoes = um(2) == 0;
            // Takes 0, 1 and 2, so a value other than the usual 0 and 1 is tried as well.
            t.CobrancaRegistrada = um(3);
            // A valid date keeps the clock out of the field of bank 237 with correspondent 422,
            // which falls back on today's year without one.
            t.DataDocumento = QDate(2026, 1, 10);
            t.DataVencimento = kDatas[um(6)];
            t.ValorDocumento = korva::Money::fromCents(kCentavos[um(6)]);

            // The three results are compared as whole texts, with the general path as the
            // reference, and a mismatch ends the test at once with the bank and the title's
            // number.
            const auto [rapido, plano, geral] = teste::pelosCaminhos(t);
            ASSERT_EQ(rapido, geral) << "bank " << banco << ", title " << k;
            ASSERT_EQ(plano, geral) << "bank " << banco << ", title " << k;
            // Titles whose result is an error are compared above too but not counted here.
            rapidos += !geral.startsWith("erro");
        }
        // If nearly all titles ended in an error, the comparisons would hold while saying little
        // about the fields; more than 100 of the 3000 have to give one.
        EXPECT_GT(rapidos, 100) << banco;  // enough titles with a free field to compare
    }
}
