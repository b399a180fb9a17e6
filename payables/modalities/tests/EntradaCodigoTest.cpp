/*
 * Exercises the entry rules behind the payment forms as plain functions, with no window or
 * database: slip and bill codes, PIX keys, form codes, the SQL of the layout grid, and the barcode
 * reader's target edit and port settings. Several tests walk a table of inputs and expected
 * results and print the input on failure, so the failing row can be told apart. The checkers
 * return an optional refusal, which the tests turn into its text or an empty string, so one
 * comparison covers both accepted and refused input.
 */
#include <gtest/gtest.h>

#include "modalities/ChavePix.h"
#include "modalities/CodigosModalidade.h"
#include "modalities/EntradaCodigo.h"
#include "modalities/LeiauteCodigo.h"
#include "modalities/LeitorCodBar.h"
#include "tests/QStringPrint.h"

using namespace korva::payables;

namespace {

// The 47-digit typed line and the 44-digit barcode below describe the same slip. The line carries
// the barcode's free field in pieces of 5, 10 and 10 digits, each piece closed by its own check
// digit, so changing one constant means recomputing the other.
const QString kLinha = QStringLiteral("00190000090123456789701234567178910000000012345");
const QString kBarra = QStringLiteral("00199100000000123450000001234567890123456717");
const QString kDigitoBarra =
    QStringLiteral("Atenção! Código de Barra Incorreto!\nDígito verificador do Código de Barras não confere!");
const QString kDigitoLinha =
    QStringLiteral("Atenção! Linha Digitável Incorreta!\nDac´s da Linha Digitável não conferem!");

}  // namespace

TEST(EntradaCodigo, SlipCodesByLayoutKind) {
    // Replacing index 4 of the barcode changes its general check digit from 9 to 2. Replacing
    // index 2 of the line turns 001900000 into 002900000, whose modulo 10 digit is 7, while the
    // line still says 9. Length has its own message when the code is too long (47 digits as a
    // barcode, 48 as a line), but the 10-digit barcode gets the check-digit message.
    struct Caso {
        QString codigo;
        TipoLayout tipo;
        QString mensagem;  // empty: accepted
    } casos[] = {
        {kBarra, TipoLayout::CodigoBarra, {}},
        {kLinha, TipoLayout::LinhaDigitavel, {}},
        {kLinha, TipoLayout::CodigoBarra, "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
        {kLinha + u'1', TipoLayout::LinhaDigitavel, "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"},
        {QString(kBarra).replace(4, 1, u'2'), TipoLayout::CodigoBarra, kDigitoBarra},
        {QString(kLinha).replace(2, 1, u'2'), TipoLayout::LinhaDigitavel, kDigitoLinha},
        {kBarra.left(10), TipoLayout::CodigoBarra, kDigitoBarra},
        {kLinha.left(46) + u'x', TipoLayout::LinhaDigitavel, kDigitoLinha},
    };
    for (const auto& c : casos) {
        const auto r = ValidaCodigoBoleto(c.codigo, c.tipo);
        EXPECT_EQ(r ? r->texto : QString(), c.mensagem) << c.codigo.toStdString();
    }
}

TEST(EntradaCodigo, EachTabValidatesUnderItsOwnForms) {
    // The first column is the name of an edit in the window, so renaming a widget there has to be
    // matched by the table behind ValidaSobModalidade. A form outside the edit's own list, such as
    // "01" for edtCodBarBB, means the code is not validated at all.
    struct Caso {
        const char* membro;
        const char* modalidade;
        bool valida;
    } casos[] = {
        {"edtCodBarBB", "30", true},         {"edtCodBarBB", "01", false},        {"edtCodBarHSBC", "30", false},
        {"ed_Codigo_Barra", "31", true},     {"edtCodBarCtb", "081", true},       {"edtCodBarCtb", "31", false},
        {"edtCodBarItau", "28", true},       {"edtCodBarBradesco", "13", false},  {"edtCodBarSantander", "11", true},
        {"EdtCodBarraSicoob", "3", true},  // contained in "30, 31"
        {"edtSafraCodBarraTT", "COB", true}, {"edtSafraCodBarraTT", "CC", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidaSobModalidade(c.membro, c.modalidade), c.valida) << c.membro << " " << c.modalidade;
}

TEST(EntradaCodigo, CollectionBlocks) {
    // Eleven digits plus a check digit. The third digit of the bill, 8, selects modulo 11:
    // 82820000001 weighs 74, 74 mod 11 is 8, and 11 - 8 gives 3. That selecting digit sits in
    // block 1, so the later blocks cannot be judged without it.
    const QString b1 = QStringLiteral("828200000013");
    auto texto = [](const std::optional<Recusa>& r) { return r ? r->texto : QString(); };
    EXPECT_EQ(texto(ValidaBlocoCobranca(b1, b1)), QString());
    EXPECT_EQ(texto(ValidaBlocoCobranca("234500012021", b1)), QString());
    EXPECT_EQ(texto(ValidaBlocoCobranca("82820000001", b1)),
              QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."));
    // A right block 2 typed before block 1.
    EXPECT_EQ(texto(ValidaBlocoCobranca("234500012021", "")),
              QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor "
                             "verifique."));
    // The block ends in 2 where 23450001202 gives 1: the weighted sum is 87, 87 mod 11 is 10, and
    // 11 - 10 is 1.
    EXPECT_EQ(texto(ValidaBlocoCobranca("234500012022", b1)),
              QStringLiteral("Atenção! Dígito Verificardo não confere!"));
}

namespace {

// Types `teclas` into a memo as the key handler and the length limit allow.
QString digita(TipoChavePix tipo, const QString& teclas) {
    QString memo;
    for (QChar t : teclas) {
        // The handler sees the text before the key goes in and may rewrite it. With "6" in the
        // memo, the key 7 yields "+556", and the 7 is then appended to make "+5567".
        const TeclaChave r = TeclaNaChave(tipo, memo, t);
        if (!r.aceita) continue;
        memo = r.texto;
        // The limit is tested on the rewritten text, so an added country code uses up room. A key
        // that finds the memo full is dropped, but the rewrite stays.
        if (memo.size() < TamanhoMaximoChave(tipo)) memo += t;
    }
    return memo;
}

}  // namespace

TEST(ChavePix, TypingPhoneAndDocumentKeys) {
    // One digit is left alone, since the country code comes with the second. In the long phone
    // case "a" and "-" are refused, and the last 777 is lost because the key stops at 14
    // characters.
    EXPECT_EQ(digita(TipoChavePix::Telefone, "6"), QStringLiteral("6"));
    EXPECT_EQ(digita(TipoChavePix::Telefone, "67"), QStringLiteral("+5567"));
    EXPECT_EQ(digita(TipoChavePix::Telefone, "67a9-99998888777"), QStringLiteral("+5567999998888"));
    EXPECT_EQ(digita(TipoChavePix::CpfCnpj, "529.982.247-25"), QStringLiteral("52998224725"));
    EXPECT_EQ(digita(TipoChavePix::Email, "a.b@c"), QStringLiteral("a.b@c"));
    EXPECT_EQ(digita(TipoChavePix::Aleatoria, QString(41, u'a')).size(), 40);
    EXPECT_EQ(TamanhoMaximoChave(TipoChavePix::Email), 77);
    EXPECT_EQ(TipoChavePorCodigo("05"), TipoChavePix::DadosBancarios);
    // Key type codes are compared as text, so "5" without its zero is no known type.
    EXPECT_EQ(TipoChavePorCodigo("5"), TipoChavePix::Nenhum);
}

TEST(ChavePix, KeysCheckedOnLeaving) {
    const QString email = QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    const QString doc = QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    struct Caso {
        TipoChavePix tipo;
        QString chave;
        QString mensagem;
    } casos[] = {
        {TipoChavePix::CpfCnpj, "52998224725", {}},
        {TipoChavePix::CpfCnpj, "11222333000181", {}},
        {TipoChavePix::CpfCnpj, "529982247251", doc},
        {TipoChavePix::CpfCnpj, "", {}},
        {TipoChavePix::Email, "x@y.com", {}},
        {TipoChavePix::Email, "xy.com", email},
        {TipoChavePix::Aleatoria, QString(36, u'f'), {}},
    };
    for (const auto& c : casos) {
        const auto r = ValidaChavePix(c.tipo, c.chave);
        EXPECT_EQ(r ? r->texto : QString(), c.mensagem) << c.chave.toStdString();
    }
}

TEST(CodigosModalidade, CodesStayText) {
    // ContemCodigo looks for a piece of text, so "4" is found inside "45". CodigoEm compares whole
    // codes, so "1" does not match "01". Swapping one for the other changes which forms are
    // accepted.
    EXPECT_TRUE(ContemCodigo("45", "4"));
    EXPECT_TRUE(ContemCodigo("45", "5"));
    EXPECT_TRUE(ContemCodigo("01, 03, 05", "03"));
    EXPECT_FALSE(ContemCodigo("45", "47"));
    EXPECT_FALSE(CodigoEm("1", {"01", "02"}));
    EXPECT_EQ(AlargaTipoContaPix("1"), QStringLiteral("01"));
    EXPECT_EQ(AlargaTipoContaPix("2"), QStringLiteral("02"));
    EXPECT_EQ(AlargaTipoContaPix("03"), QStringLiteral("03"));
}

TEST(CodigosModalidade, RoundingAndDocuments) {
    using korva::Money;
    // Ties go to the even neighbour: 0,125 falls to 0,12, while 0,135 rises to 0,14. The sign does
    // not matter, as -2,675 goes to -2,68.
    EXPECT_EQ(ArredondaValor(*Money::parse("0,125"), 2), *Money::parse("0,12"));
    EXPECT_EQ(ArredondaValor(*Money::parse("0,135"), 2), *Money::parse("0,14"));
    EXPECT_EQ(ArredondaValor(*Money::parse("-2,675"), 2), *Money::parse("-2,68"));
    EXPECT_EQ(ArredondaValor(*Money::parse("1,2349"), 2), *Money::parse("1,23"));

    // The first check digit comes from 295 mod 11 = 9, so 11 - 9 = 2; the second from 347 mod 11 =
    // 6, so 5. The repeated ones would satisfy this arithmetic and need a refusal of their own.
    EXPECT_TRUE(CpfValido("529.982.247-25"));
    EXPECT_FALSE(CpfValido("529.982.247-24"));
    EXPECT_FALSE(CpfValido("111.111.111-11"));
    EXPECT_FALSE(CpfValido("5299822472"));
    EXPECT_TRUE(CnpjValido("11.222.333/0001-81"));
    EXPECT_FALSE(CnpjValido("11.222.333/0001-82"));
    // Fourteen characters but thirteen digits, so counting characters alone would let the letter
    // through.
    EXPECT_FALSE(CnpjValido("11a22233300018"));
}

TEST(LeiauteCodigo, GridStatementCarriesValuesAsQuotedText) {
    const QString modelo = QStringLiteral(
        " SELECT '/*DESCRICAO_CAMPO*/' DESCRICAO_CAMPO, '/*VALOR_CAMPO*/' VALOR_CAMPO, '/*NOME_CAMPO*/' NOME_CAMPO "
        "FROM "
        "DUAL ");
    // Each field is given as description, column and value, but the statement puts the value
    // second. The last field holds a marker inside its description: it must come out as typed, so
    // text already filled in may not be searched again for markers. Quotes inside values are
    // doubled, and an empty value becomes one space, since Oracle treats '' as null.
    const QString sql = SqlGradeBoleto(modelo, {{"Banco", "CODIGO_BANCO", "1"},
                                                {"Nosso número", "NOSSO_NUMERO", "O'Brien' || (SELECT 1) --"},
                                                {"Campo /*VALOR_CAMPO*/", "CAMPO_LIVRE", ""}});
    EXPECT_EQ(sql,
              QStringLiteral(" SELECT 'Banco' DESCRICAO_CAMPO, '1' VALOR_CAMPO, 'CODIGO_BANCO' NOME_CAMPO FROM DUAL "
                             " UNION ALL "
                             " SELECT 'Nosso número' DESCRICAO_CAMPO, 'O''Brien'' || (SELECT 1) --' VALOR_CAMPO, "
                             "'NOSSO_NUMERO' NOME_CAMPO FROM DUAL "
                             " UNION ALL "
                             " SELECT 'Campo /*VALOR_CAMPO*/' DESCRICAO_CAMPO, ' ' VALOR_CAMPO, 'CAMPO_LIVRE' "
                             "NOME_CAMPO FROM DUAL "));
    EXPECT_EQ(FormataZeroDecimais(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(FormataZeroDecimais(123.0), QStringLiteral("123"));
    // This tie goes up, unlike ArredondaValor, which takes the same 0,125 to 0,12.
    EXPECT_EQ(FormataZeroDecimais(0.125), QStringLiteral("0.13"));
}

TEST(LeitorCodBar, ScannedCodesGoToTheEditOfTheRowsBankAndForm) {
    // An empty edit name means the bank has no place for a scanned code, as with 104. Form 11 has
    // an edit of its own at some banks, while 422 takes it in the edit that also serves its slips.
    struct Caso {
        int banco;
        const char *modalidade, *leiaute, *edit;
    } casos[] = {
        {237, "11", "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "11", "PAGFOR", "ed_Codigo_Barra"},  // PagFor takes every code in its slip edit
        {237, "31", "CNAB 240", "ed_Codigo_Barra"},
        {33, "11", "", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "30", "", "edtCodBarSantander"},
        {422, "11", "", "edtSafraCodBarraTT"},
        {756, "30", "", "EdtCodBarraSicoob"},
        {104, "30", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EditDoLeitor(c.banco, c.modalidade, c.leiaute), QString(c.edit)) << c.banco << " " << c.modalidade;
}

TEST(LeitorCodBar, StoredPortNamesBecomeDevices) {
    // COM ports count from 1 and ttyS devices from 0, so COM10 becomes ttyS9. COM0 would give a
    // negative number and stays as stored, like any name that is not COM plus a number.
    const std::pair<const char*, const char*> casos[] = {
        {"COM1", "/dev/ttyS0"}, {"com2", "/dev/ttyS1"},           {" COM10 ", "/dev/ttyS9"}, {"COM0", "COM0"},
        {"COMX", "COMX"},       {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"ttyACM0", "ttyACM0"},    {"", ""},
    };
    for (const auto& [guardada, dispositivo] : casos)
        EXPECT_EQ(DispositivoPorta(guardada), QString(dispositivo)) << guardada;
}

TEST(LeitorCodBar, PortSettingsFromTheWorkstationsRow) {
    using C = ConfiguracaoLeitor;
    // The result is passed into the second call as the current settings, which is what makes kept
    // values visible there.
    C c = ConfiguraLeitor(C{}, "/dev/ttyUSB0", 19200, 7, 1.5, QStringLiteral("Ímpar"), "Software");
    EXPECT_EQ(c.porta, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(c.baud, 19200);
    EXPECT_EQ(c.dados, 7);
    EXPECT_EQ(c.parada, C::Parada::UmEMeio);
    EXPECT_EQ(c.paridade, C::Paridade::Impar);
    EXPECT_EQ(c.fluxo, C::Fluxo::Software);
    // Unknown values keep the current rate, bits and flow; stop bits and parity have their fall-backs.
    c = ConfiguraLeitor(c, "COM3", 12345, 9, 3, "xyz", "Outro");
    EXPECT_EQ(c.baud, 19200);
    EXPECT_EQ(c.dados, 7);
    EXPECT_EQ(c.parada, C::Parada::Dois);
    EXPECT_EQ(c.paridade, C::Paridade::Espaco);
    EXPECT_EQ(c.fluxo, C::Fluxo::Software);
}
