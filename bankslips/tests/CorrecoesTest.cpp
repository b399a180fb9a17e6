// Rules corrected against the banks' own manuals (Itaú portfolios, Sicoob
// instalment and modality, Banco do Brasil own-number digit), both sides of
// each switch. Expected values are worked out from the banks' rules.
#include <gtest/gtest.h>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsCodigoBarras.h"
#include "bankslips/bsRegistro.h"
#include "bankslips/tests/TituloFixture.h"

using namespace korva::bankslips;
using korva::bankslips::teste::fixture;

namespace {

// One row of a table: a change to the standard title and everything expected from it. The texts
// overlap on purpose, since campoLivre is also the last 25 digits of codigo, and linha is codigo
// regrouped with its field digits.
struct Caso {
    const char* nome;
    const char* banco;
    // A plain function pointer, so the lambdas in the tables cannot capture anything.
    void (*ajuste)(TbsTitulo&);
    // Text and not a number, because a bank may give "X" or no digit at all.
    const char* dv;
    const char* campoLivre;
    const char* codigo;
    const char* linha;
};

// Starts from the fixture's title and applies the row's change on top, so a row names only what
// differs. The free field is checked twice, straight from the bank's class and as the tail of the
// finished code, and the line is then read back to the same code.
void confere(const Caso& c) {
    SCOPED_TRACE(c.nome);
    TbsTitulo t;
    fixture(t, c.banco);
    c.ajuste(t);
    EXPECT_EQ(t.CalcularDigitoNossoNumero(), c.dv);
    EXPECT_EQ(ClasseBancoPorCodigo(QString::fromLatin1(c.banco))->GetCampoLivreCodigoBarra(t), c.campoLivre);
    const TbsCobCodBar cb = t.CodigoBarra();
    EXPECT_EQ(cb.Codigo, c.codigo);
    EXPECT_EQ(cb.Codigo.mid(19), c.campoLivre);
    EXPECT_TRUE(ValidarCodigoBarras(cb.Codigo));
    EXPECT_EQ(cb.LinhaDigitavel(), c.linha);
    EXPECT_EQ(CodigoBarrasDaLinhaDigitavel(cb.LinhaDigitavel()), cb.Codigo);
}

}  // namespace

// Portfolios 107, 122, 142, 143, 196, 198: portfolio + own number + SeuNumero:7 +
// client code:5 (CodigoCedente) + Modulo10 of those 23 digits + "0".
//  107: Modulo10("107" "12345678" "0000123" "12345"): from the right, weights 2,1:
//       1+4+6+2+2+3+4+1 + 0+0+0+0 + 7+7+3+5+8+3+4+1 + 5+0+2 = 68 -> 2.
// Portfolios 126, 131, 145, 146, 150, 168: own-number digit over portfolio + own number:
//  126: Modulo10("126" "12345678") = 7+7+3+5+8+3+4+1+3+2+2 = 45 -> 5.
TEST(Correcoes, ItauPortfolios) {
    // Portfolio 112 shows what the switch does. With agency 1234 and account 12345 in front, the
    // digit's sum is 82, giving 8; over portfolio and own number alone it would be 45, giving 5.
    // Rows 126 and 168 use the short form. The factor 1663 and the value 0000123456 are common to
    // all rows.
    const Caso casos[] = {
        {"107 with SeuNumero and client code", "341",
         [](TbsTitulo& t) {
             // The free field splits as 107, 12345678, 0000123, 12345, 2 and 0. The own-number
             // digit 8 is still calculated, but has no place in this layout.
             t.Carteira = "107";
             t.SeuNumero = "123";
             t.Cedente.CodigoCedente = "12345";
         },
         "8", "1071234567800001231234520", "34195166300001234561071234567800001231234520",
         "34191.07127 34567.800007 12312.345205 5 16630000123456"},
        {"198 with SeuNumero and client code", "341",
         [](TbsTitulo& t) {
             // A SeuNumero of full length needs no filling: 198, 12345678, 7654321, 98765, then
             // the digit 4 (the sum is 116) and 0.
             t.Carteira = "198";
             t.SeuNumero = "7654321";
             t.Cedente.CodigoCedente = "98765";
         },
         "7", "1981234567876543219876540", "34198166300001234561981234567876543219876540",
         "34191.98126 34567.876544 32198.765409 8 16630000123456"},
        {"109 keeps agency and account", "341",
         [](TbsTitulo& t) {
             // Sets the same two fields as the 107 row to show that they are ignored here: the
             // free field holds 109, 12345678, its digit 4, then agency 1234, account 12345 and
             // 1000.
             t.SeuNumero = "123";
             t.Cedente.CodigoCedente = "12345";
         },
         "4", "1091234567841234123451000", "34191166300001234561091234567841234123451000",
         "34191.09123 34567.841233 41234.510000 1 16630000123456"},
        {"126 digit without agency and account", "341", [](TbsTitulo& t) { t.Carteira = "126"; }, "5",
         "1261234567851234123451000", "34191166300001234561261234567851234123451000",
         "34191.26127 34567.851232 41234.510000 1 16630000123456"},
        {"168 digit without agency and account", "341", [](TbsTitulo& t) { t.Carteira = "168"; }, "7",
         "1681234567871234123451000", "34191166300001234561681234567871234123451000",
         "34191.68129 34567.871230 41234.510000 1 16630000123456"},
        {"112 digit with agency and account", "341", [](TbsTitulo& t) { t.Carteira = "112"; }, "8",
         "1121234567881234123451000", "34198166300001234561121234567881234123451000",
         "34191.12127 34567.881239 41234.510000 8 16630000123456"},
    };
    for (const Caso& c : casos) confere(c);

    // The slip prints the same digit after the own number.
    TbsTitulo t;
    // confere keeps its titles to itself, so the printed text needs a new one. The slip shows
    // portfolio, slash, own number, dash and digit, and the 5 is the one expected in the 126 row
    // above.
    fixture(t, "341");
    t.Carteira = "126";
    EXPECT_EQ(t.TextosBoleto().NossoNumero, "126/12345678-5");
}

// Instalment at 23-25 zero-filled on the left ("001" when empty); modality at
// 6-7 from ModalidadeCobranca, else the portfolio's last two digits.
TEST(Correcoes, SicoobInstalmentAndModality) {
    // The own-number digit is "1" in all five rows, so neither the instalment nor the modality
    // enters it. Instalment "12" becomes 012 at the end of the free field, which moves the third
    // group's digit from 4 to 1 and the general digit from 9 to 4. A modality of one blank counts
    // as not given and falls back to 09.
    const Caso casos[] = {
        {"instalment empty", "756", [](TbsTitulo& t) { t.Parcela = ""; }, "1", "9123409234567823456781001",
         "75699166300001234569123409234567823456781001", "75699.12343 09234.567825 34567.810014 9 16630000123456"},
        {"instalment 1", "756", [](TbsTitulo& t) { t.Parcela = "1"; }, "1", "9123409234567823456781001",
         "75699166300001234569123409234567823456781001", "75699.12343 09234.567825 34567.810014 9 16630000123456"},
        {"instalment 12", "756", [](TbsTitulo& t) { t.Parcela = "12"; }, "1", "9123409234567823456781012",
         "75694166300001234569123409234567823456781012", "75699.12343 09234.567825 34567.810121 4 16630000123456"},
        {"modality given", "756", [](TbsTitulo& t) { t.Cedente.ContaBancaria->ModalidadeCobranca = "02"; }, "1",
         "9123402234567823456781001", "75694166300001234569123402234567823456781001",
         "75699.12343 02234.567820 34567.810014 4 16630000123456"},
        {"modality not given", "756", [](TbsTitulo& t) { t.Cedente.ContaBancaria->ModalidadeCobranca = " "; }, "1",
         "9123409234567823456781001", "75699166300001234569123409234567823456781001",
         "75699.12343 09234.567825 34567.810014 9 16630000123456"},
    };
    for (const Caso& c : casos) confere(c);

    // The modality travels with the account.
    TbsTitulo a;
    a.Cedente.ContaBancaria->ModalidadeCobranca = "02";
    TbsTitulo b;
    // Without this field in the copy, b would fall back to the portfolio's digits and get a
    // different bar code from a.
    b.Assign(a);
    EXPECT_EQ(b.Cedente.ContaBancaria->ModalidadeCobranca, "02");
}

// Own number 6: 6*2 = 12, 12 mod 11 = 1, 11 - 1 = 10: "X" with 4- and 6-digit
// agreements, no digit at all with 7 digits, the plain modulo 11 ("0") with 5 digits.
TEST(Correcoes, BancoDoBrasilOwnNumberDigit) {
    // The digit is not part of the free field: the rows expecting "X" and the 5-digit row
    // expecting "0" share one bar code.
    const Caso casos[] = {
        {"4-digit agreement, 10", "001",
         [](TbsTitulo& t) {
             // The free field is the own number filled to 11 digits, then 1234, 01234567 and 09.
             t.Cedente.CodigoConvenio = "1234";
             t.NossoNumero = "6";
         },
         "X", "0000000000612340123456709", "00193166300001234560000000000612340123456709",
         "00190.00009 00000.612341 01234.567095 3 16630000123456"},
        {"6-digit agreement, 10", "001", [](TbsTitulo& t) { t.NossoNumero = "6"; }, "X", "0000000000612340123456709",
         "00193166300001234560000000000612340123456709", "00190.00009 00000.612341 01234.567095 3 16630000123456"},
        {"7-digit agreement", "001",
         [](TbsTitulo& t) {
             // A 7-digit agreement changes the layout as well: six zeros, the own number filled to
             // 17 digits, and 09.
             t.Cedente.CodigoConvenio = "1234567";
             t.NossoNumero = "6";
         },
         "", "0000000000000000000000609", "00196166300001234560000000000000000000000609",
         "00190.00009 00000.000000 00000.006098 6 16630000123456"},
        {"5-digit agreement, plain modulo 11", "001",
         [](TbsTitulo& t) {
             // The remainder is 1 here too, but plain modulo 11 turns the resulting 10 into "0"
             // where the 4-digit and 6-digit agreements print "X".
             t.Cedente.CodigoConvenio = "12345";
             t.NossoNumero = "6";
         },
         "0", "0000000000612340123456709", "00193166300001234560000000000612340123456709",
         "00190.00009 00000.612341 01234.567095 3 16630000123456"},
        {"4-digit agreement, ordinary digit", "001", [](TbsTitulo& t) { t.Cedente.CodigoConvenio = "1234"; }, "9",
         "0001234567812340123456709", "00191166300001234560001234567812340123456709",
         "00190.00124 34567.812341 01234.567095 1 16630000123456"},
    };
    for (const Caso& c : casos) confere(c);

    // What the slip prints with ImprimirDigitoBoleto = 1.
    TbsTitulo t;
    fixture(t, "001");
    t.NossoNumero = "6";
    // With the flag on, the 7-digit case below shows that the agreement alone can suppress the
    // digit.
    t.Cedente.ContaBancaria->ImprimirDigitoBoleto = 1;
    t.Cedente.CodigoConvenio = "1234";
    // The slip fills the own number to the width used in the free field, 11 digits here and 17 for
    // a 7-digit agreement. NossoNumeroImpresso leaves it as typed.
    EXPECT_EQ(t.TextosBoleto().NossoNumero, "00000000006-X");
    EXPECT_EQ(t.NossoNumeroImpresso(), "6-X");
    t.Cedente.CodigoConvenio = "1234567";
    // With no digit to print, the dash goes too.
    EXPECT_EQ(t.TextosBoleto().NossoNumero, "00000000000000006");
    EXPECT_EQ(t.NossoNumeroImpresso(), "6");
}
