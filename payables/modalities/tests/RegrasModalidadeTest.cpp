/*
 * Checks the rules a payment modality row goes through, using in-memory LinhaMapa rows instead of
 * a database. Most tests start from contexto(), change a field or two of it and pass a row through
 * RegrasAntesGravar, which returns nothing when the row may be saved and otherwise a refusal with
 * a text and a control to focus. The helper mensagem reduces that result to its text and works on
 * a copy of the row, so tests about what the rules write call RegrasAntesGravar on their own row.
 * The last two tests cover the defaults of a new row, the amount left to place and the portfolio
 * value.
 */
#include <gtest/gtest.h>

#include "modalities/RegrasModalidade.h"
#include "modalities/tests/LinhaMapa.h"
#include "tests/QStringPrint.h"

using namespace korva::payables;
using korva::Money;
using korva::db::Value;
using teste::LinhaMapa;

namespace {

// The parse result is dereferenced without a check, so pass only literals that parse, with a
// decimal comma and no thousands separator, such as "1000,00".
Money reais(const char* t) { return *Money::parse(t); }

// A title of 1000,00 with nothing placed yet; the favoured check on.
ContextoGravacao contexto() {
    // The four title amounts start out equal, so neither the net limit nor the slip comparison can
    // refuse a row over 1000,00. A test that needs them apart overwrites single fields afterwards.
    ContextoGravacao c;
    c.insercao = true;
    c.valorTitulo = c.valorAberto = c.valorAtualizado = c.valorLiquido = reais("1000,00");
    c.validarCnpjCpf = true;
    return c;
}

// The row is taken by value because the rules may write into it; the caller's row stays as it was
// and can be checked again. A row that passes gives an empty text, which is what the tests compare
// with QString().
QString mensagem(LinhaMapa l, const ContextoGravacao& c = contexto()) {
    const auto r = RegrasAntesGravar(l, c);
    return r ? r->texto : QString();
}

}  // namespace

// Each row carries just enough columns to get past the rules that would refuse it earlier, so the
// message shows which rule answered. The three bill rows of bank 756 show this: with no barcode
// the barcode is asked for, with a barcode the due date, and with both the payment date. A new
// rule placed before an existing one can therefore change the message several rows get.
TEST(RegrasModalidade, EachSaveRuleRefusesItsMinimalRow) {
    // Both documents have correct check digits. The refused ones differ from them in the last
    // digit only: 52998224724 against 52998224725, and 11222333000182 against 11222333000181. The
    // row for bank 237 instead gives the valid CPF to a favoured party of type J, which must still
    // fail as a CNPJ.
    const Value cpf("52998224725"), cnpj("11222333000181");
    struct Caso {
        const char* nome;
        LinhaMapa linha;
        // Compared character for character, with the trailing blank, the line breaks and the
        // spelling as they stand, so any edit to a rule's text has to be made here as well.
        QString mensagem;
    } casos[] = {
        {"no bank", {{"VALOR", 10.0}}, "É necessário informar o Banco! "},
        {"bad CPF on 001",
         {{"CODIGO_BANCO_MODALIDADE", 1},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"RAZAO_SOCIAL_FAVORECIDO", "JOSE"},
          {"CNPJ_CPF_FAVORECIDO", "52998224724"}},
         "CPF do Favorecido inválido !"},
        {"bad CNPJ on 237",
         {{"CODIGO_BANCO_MODALIDADE", 237},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"TIPO_PESSOA_FAVORECIDO", "J"},
          {"CNPJ_CPF_FAVORECIDO", cpf}},
         "CNPJ do Favorecido inválido !"},
        {"275 checks the favoured",
         {{"CODIGO_BANCO_MODALIDADE", 275}, {"MODALIDADE_PAGAMENTO", "31"}, {"RAZAO_SOCIAL_FAVORECIDO", "JOSE"}},
         "CPF do Favorecido inválido !"},
        {"PIX key missing",
         {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "01"}},
         "O tipo de chave está marcado, necessário informar a chave pix."},
        {"PIX e-mail",
         {{"CODIGO_BANCO_MODALIDADE", 237},
          {"MODALIDADE_PAGAMENTO", "45"},
          {"TIPO_CHAVE", "02"},
          {"CHAVE_PIX", "X.COM"}},
         "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
        {"PIX document",
         {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "123"}},
         "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."},
        {"237 PIX fields",
         {{"CODIGO_BANCO_MODALIDADE", 237},
          {"MODALIDADE_PAGAMENTO", "45"},
          {"TIPO_CHAVE", "04"},
          {"CHAVE_PIX", "ABC"},
          {"FINALIDADE_DOC", "01"}},
         "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade "
         "45.\r\nFavor Verificar!"},
        {"341 PIX fields",
         {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "04"}, {"CHAVE_PIX", "ABC"}},
         "Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45.\r\nFavor "
         "Verificar!"},
        {"237 QR code",
         {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "47"}, {"TIPO_CONTA", "1"}},
         "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor "
         "Verificar!"},
        {"341 QR code",
         {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "47"}, {"PIX_QRCODE", "X"}},
         "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!"},
        {"above the net value",
         {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "16"}, {"VALOR", 1000.01}},
         "O valor a pagar não pode ser maior que o valor do título!"},
        {"slip value",
         {{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "16"}, {"VALOR_DOCUMENTO", 999.99}},
         "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"},
        {"Bradesco account",
         {{"CODIGO_BANCO_MODALIDADE", 1},
          {"MODALIDADE_PAGAMENTO", "31"},
          {"CODIGO_BANCO_FORNECEDOR", 237},
          {"CONTA_CORRENTE_FORNECEDOR", "123-4"}},
         "Atenção! A Conta Corrente informada(123-4) possui caracteres especiais. Verifique o cadastro de Entidades!"},
        {"HSBC same bank",
         {{"CODIGO_BANCO_MODALIDADE", 399},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"FINALIDADE_DOC", "22"},
          {"CODIGO_BANCO_FORNECEDOR", 1}},
         "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"},
        {"HSBC other bank",
         {{"CODIGO_BANCO_MODALIDADE", 399},
          {"MODALIDADE_PAGAMENTO", "03"},
          {"FINALIDADE_DOC", "22"},
          {"CODIGO_BANCO_FORNECEDOR", 399}},
         "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"},
        {"Unibanco own accounts",
         {{"CODIGO_BANCO_MODALIDADE", 409}, {"MODALIDADE_PAGAMENTO", "02"}, {"CODIGO_BANCO_FORNECEDOR", 1}},
         "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."},
        {"bill without barcode",
         {{"CODIGO_BANCO_MODALIDADE", 756}, {"MODALIDADE_PAGAMENTO", "11"}},
         "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."},
        {"bill without due date",
         {{"CODIGO_BANCO_MODALIDADE", 756}, {"MODALIDADE_PAGAMENTO", "11"}, {"CODIGO_BARRA_BOLETO", "8"}},
         "Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."},
        {"bill without payment date",
         {{"CODIGO_BANCO_MODALIDADE", 756},
          {"MODALIDADE_PAGAMENTO", "11"},
          {"CODIGO_BARRA_BOLETO", "8"},
          {"DATA_VENCIMENTO_BOLETO", korva::db::DateTime::fromParts(2026, 1, 2)}},
         "Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."},
        {"SICOOB favoured",
         {{"CODIGO_BANCO_MODALIDADE", 756},
          {"MODALIDADE_PAGAMENTO", "01"},
          {"TIPO_PESSOA_FAVORECIDO", "J"},
          {"CNPJ_CPF_FAVORECIDO", "11222333000182"}},
         "CNPJ do Favorecido inválido !"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed name
    // tells which row it was.
    for (const auto& c : casos) EXPECT_EQ(mensagem(c.linha), c.mensagem) << c.nome;

    // One passing row per bank.
    struct Passa {
        // The bank is kept outside the row because it serves twice: the loop below writes it into
        // the row and prints it when the row fails.
        int banco;
        LinhaMapa linha;
    } passam[] = {
        {1, {{"MODALIDADE_PAGAMENTO", "01"}, {"RAZAO_SOCIAL_FAVORECIDO", "JOSE"}, {"CNPJ_CPF_FAVORECIDO", cpf}}},
        {33, {{"MODALIDADE_PAGAMENTO", "01"}}},
        {41, {{"MODALIDADE_PAGAMENTO", "45"}}},
        {237,
         {{"MODALIDADE_PAGAMENTO", "45"},
          {"TIPO_CHAVE", "03"},
          {"CHAVE_PIX", "52998224725"},
          {"TIPO_CONTA", "2"},
          {"FINALIDADE_DOC", "01"}}},
        {341, {{"MODALIDADE_PAGAMENTO", "16"}, {"RAZAO_SOCIAL_FAVORECIDO", "X"}}},  // taxes skip the favoured
        {356, {{"MODALIDADE_PAGAMENTO", "22"}}},
        {356, {{"MODALIDADE_PAGAMENTO", "01"}, {"RAZAO_SOCIAL_FAVORECIDO", "JOSE"}}},  // only 275 is checked
        {399, {{"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_BANCO_FORNECEDOR", 399}, {"FINALIDADE_DOC", "22"}}},
        {409, {{"MODALIDADE_PAGAMENTO", "05"}, {"RAZAO_SOCIAL_FAVORECIDO", "X"}}},
        {422, {{"MODALIDADE_PAGAMENTO", "CC"}}},
        {637, {{"MODALIDADE_PAGAMENTO", "45"}}},
        {745, {{"MODALIDADE_PAGAMENTO", "071"}}},
        {756, {{"MODALIDADE_PAGAMENTO", "01"}, {"TIPO_PESSOA_FAVORECIDO", "J"}, {"CNPJ_CPF_FAVORECIDO", cnpj}}},
    };
    // Taken by non-const reference since define changes the row.
    for (auto& p : passam) {
        p.linha.define("CODIGO_BANCO_MODALIDADE", p.banco);
        // 1000,00 is exactly the net value of the title, so these rows also prove that the amount
        // limit is inclusive; the refused row above exceeds it by one cent.
        p.linha.define("VALOR", 1000.0);
        EXPECT_EQ(mensagem(p.linha), QString()) << p.banco;
    }
}

TEST(RegrasModalidade, FavouredCheckNeedsTheSettingAndSomethingTyped) {
    ContextoGravacao c = contexto();
    // The document "1" is no valid CPF, so this one row is refused while the setting is on and
    // accepted once it is off, with nothing else changed.
    LinhaMapa ruim{{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"CNPJ_CPF_FAVORECIDO", "1"}};
    EXPECT_FALSE(mensagem(ruim, c).isEmpty());
    c.validarCnpjCpf = false;
    EXPECT_EQ(mensagem(ruim, c), QString());
    // A name made of blanks counts as nothing typed, so the missing document is not complained
    // about. In the first test a real name without a document is refused for code 275.
    LinhaMapa vazio{{"CODIGO_BANCO_MODALIDADE", 1}, {"MODALIDADE_PAGAMENTO", "01"}, {"RAZAO_SOCIAL_FAVORECIDO", "  "}};
    // Uses a fresh context on purpose: the check is on there, while c has it switched off by now.
    EXPECT_EQ(mensagem(vazio), QString());
}

TEST(RegrasModalidade, AmountLimitReplacesTheOldValueWhenEditing) {
    // 600,00 already placed of a 1000,00 title, 100,00 of it paid.
    ContextoGravacao c = contexto();
    // What counts against the limit is the placed amount less its paid part, 600 - 100 = 500,
    // which leaves 500,00 of the 1000,00 for a new row.
    c.valorTotal = reais("600,00");
    c.valorModalidadeBaixada = reais("100,00");
    LinhaMapa linha{{"CODIGO_BANCO_MODALIDADE", 33}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 500.0}};
    EXPECT_EQ(mensagem(linha, c), QString());  // 500 + 500
    // One cent more makes 500 + 500,01 = 1000,01, just over the net value.
    linha.define("VALOR", 500.01);
    EXPECT_FALSE(mensagem(linha, c).isEmpty());
    // The same row changed from 300,00 to 800,00: 500 - 300 + 800 = 1000.
    c.insercao = false;
    // When a row is edited its old amount is already inside valorTotal. It has to come off before
    // the new one is added, or the row would be counted twice and 800,00 refused.
    c.valorAntigo = reais("300,00");
    linha.define("VALOR", 800.0);
    EXPECT_EQ(mensagem(linha, c), QString());
    // The amount is rounded to cents before it is compared, so the total becomes 500 - 300 +
    // 800,01 = 1000,01 and the row is refused.
    linha.define("VALOR", 800.006);  // cents: 800,01
    // Calls the rules directly because mensagem drops everything but the text, and this check
    // needs foco. The lambda hands over its own copy, as the rules want a row they can change.
    const auto r = [&] {
        LinhaMapa l = linha;
        return RegrasAntesGravar(l, c);
    }();
    // ASSERT stops here if the row passed, since the next line dereferences the result.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->foco, QStringLiteral("DBEdit1"));
}

TEST(RegrasModalidade, SlipValueMatchesAnyTitleAmountAndSantanderIsNeverCompared) {
    ContextoGravacao c = contexto();
    c.valorAberto = reais("900,00");
    c.valorAtualizado = reais("950,00");
    // The first three values equal the title's own, open and updated amounts in turn. The 0,00
    // equals none of them and still passes.
    for (double v : {1000.0, 900.0, 950.0, 0.0}) {
        LinhaMapa l{{"CODIGO_BANCO_MODALIDADE", 33}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR_DOCUMENTO", v}};
        EXPECT_EQ(mensagem(l, c), QString()) << v;
    }
    // 12,00 matches no amount of the title. The same bank and modality refuse 999,99 in the first
    // test, so it is the supplier's bank 33 that lifts the comparison here.
    LinhaMapa santander{{"CODIGO_BANCO_MODALIDADE", 1},
                        {"MODALIDADE_PAGAMENTO", "16"},
                        {"CODIGO_BANCO_FORNECEDOR", 33},
                        {"VALOR_DOCUMENTO", 12.0}};
    EXPECT_EQ(mensagem(santander, c), QString());
}

TEST(RegrasModalidade, WhatTheRulesWriteIntoTheRow) {
    ContextoGravacao c = contexto();
    // PIX account types widen; "03" stays.
    for (auto [banco, codigo, antes, depois] :
         std::initializer_list<std::tuple<int, const char*, const char*, const char*>>{
             {237, "45", "2", "02"}, {341, "47", "1", "01"}, {237, "47", "03", "03"}}) {
        // One row serves both codes: it fills the key type and key that 45 requires and the QR
        // code that 47 requires, along with the account type and service type, so no
        // required-field rule stops it.
        LinhaMapa l{{"CODIGO_BANCO_MODALIDADE", banco},
                    {"MODALIDADE_PAGAMENTO", codigo},
                    {"TIPO_CONTA", antes},
                    {"TIPO_CHAVE", "04"},
                    {"CHAVE_PIX", "K"},
                    {"FINALIDADE_DOC", "01"},
                    {"PIX_QRCODE", "Q"}};
        EXPECT_EQ(RegrasAntesGravar(l, c), std::nullopt);
        EXPECT_EQ(l.texto("TIPO_CONTA"), QString(depois));
    }
    // A Bradesco slip gets the modulus-11 digits of branch and account.
    LinhaMapa brad{{"CODIGO_BANCO_MODALIDADE", 1},
                   {"MODALIDADE_PAGAMENTO", "31"},
                   {"CODIGO_BANCO_FORNECEDOR", 237},
                   {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
                   {"CONTA_CORRENTE_FORNECEDOR", "56789"}};
    // The row itself is passed, not a copy, so that the digits written by the rules can be read
    // back below.
    EXPECT_EQ(RegrasAntesGravar(brad, c), std::nullopt);
    // Weights 2, 3, 4, 5 from the right give 4*2 + 3*3 + 2*4 + 1*5 = 30; 30 mod 11 is 8 and 11 - 8
    // = 3.
    EXPECT_EQ(brad.texto("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("3"));
    // In the same way 9*2 + 8*3 + 7*4 + 6*5 + 5*6 = 130; 130 mod 11 is 9 and 11 - 9 = 2.
    EXPECT_EQ(brad.texto("DIGITO_CONTA_FORNECEDOR"), QStringLiteral("2"));
    // Santander keeps the barcode only on its slip and bill forms.
    for (auto [codigo, fica] : {std::pair{"01", false}, {"11", true}, {"31", true}}) {
        LinhaMapa l{{"CODIGO_BANCO_MODALIDADE", 33}, {"MODALIDADE_PAGAMENTO", codigo}, {"CODIGO_BARRA_BOLETO", "1"}};
        EXPECT_EQ(RegrasAntesGravar(l, c), std::nullopt);
        EXPECT_EQ(l.nulo("CODIGO_BARRA_BOLETO"), !fica) << codigo;
    }
    // Bradesco CNAB 240 and SICOOB default the slip bank; SICOOB drops the INSS columns but for 16.
    c.leiauteCnab240 = true;
    // CODIGO_BANCO is left out of the row, so the 237 read back can only come from the rules.
    LinhaMapa cnab{{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "01"}};
    EXPECT_EQ(RegrasAntesGravar(cnab, c), std::nullopt);
    EXPECT_EQ(cnab.numero("CODIGO_BANCO"), 237);
    for (auto [codigo, fica] : {std::pair{"16", true}, {"17", false}}) {
        // Both INSS columns are filled beforehand; otherwise a null after the call would not show
        // that the rules cleared them.
        LinhaMapa l{{"CODIGO_BANCO_MODALIDADE", 756},
                    {"MODALIDADE_PAGAMENTO", codigo},
                    {"CODIGO_PARAMETRO_PAG_INSS", 2100},
                    {"NUMERO_REFERENCIA_TRIBUTO", "R"}};
        EXPECT_EQ(RegrasAntesGravar(l, c), std::nullopt);
        EXPECT_EQ(l.nulo("CODIGO_PARAMETRO_PAG_INSS"), !fica) << codigo;
        EXPECT_EQ(l.nulo("NUMERO_REFERENCIA_TRIBUTO"), !fica) << codigo;
        EXPECT_EQ(l.numero("CODIGO_BANCO"), 756);
    }
}

TEST(RegrasModalidade, NewRowDefaultsAndWhatIsLeftToPlace) {
    LinhaMapa l;
    // The expected VALOR follows from the three amounts: 1000 - 700 + 200 = 500.
    AplicaDefaultsNovaLinha(l, {7, 42, reais("1000,00"), reais("700,00"), reais("200,00"), "2"});
    EXPECT_EQ(l.numero("ID_TITULO_PAGAR_MODALIDADE"), 7);
    EXPECT_EQ(l.numero("SEQUENCIAL_TITULO_PAGAR"), 42);
    EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
    EXPECT_EQ(l.texto("DESCRICAO_MODALIDADE"), QStringLiteral("Crédito Conta Corrente"));
    EXPECT_EQ(l.dinheiro("VALOR"), reais("500,00"));
    EXPECT_EQ(l.texto("TIPO_CONTA"), QStringLiteral("2"));
    EXPECT_EQ(l.numero("CODIGO_INDICE"), 1);
    // Reuses the row whose TIPO_CONTA is "2" by now, so the "1" shows that an empty account type
    // is replaced by the default and does not leave the old value in place.
    AplicaDefaultsNovaLinha(l, {8, 42, reais("10,00"), {}, {}, ""});
    EXPECT_EQ(l.texto("TIPO_CONTA"), QStringLiteral("1"));

    EXPECT_EQ(ValorDisponivel(reais("1000,00"), reais("100,00"), reais("900,00"), reais("50,00")), reais("50,00"));
}

TEST(RegrasModalidade, PortfolioValueAfterTheRowsOpen) {
    struct Caso {
        bool baixado, linhas;
        const char *atualizado, *pago, *disponivel;
        // An absent value means the function must return nothing; otherwise the pair holds the
        // expected valorCarteira and atualizaModalidade. Without rows the value is updated less
        // paid, 1000 - 100 = 900, and with rows it is the available amount; both stop at zero, as
        // 100 - 150 and -50 show.
        std::optional<std::pair<const char*, bool>> esperado;
    } casos[] = {
        {true, false, "1000,00", "0,00", "1000,00", std::nullopt},               // settled: untouched
        {false, false, "1000,00", "100,00", "0,00", std::pair{"900,00", true}},  // no rows: flag raised
        {false, false, "100,00", "150,00", "0,00", std::pair{"0,00", true}},     // never negative
        {false, true, "1000,00", "100,00", "-50,00", std::pair{"0,00", false}},
        {false, true, "1000,00", "100,00", "300,00", std::pair{"300,00", false}},
        {false, true, "100,00", "100,00", "300,00", std::nullopt},  // nothing open
    };
    for (const auto& c : casos) {
        const auto r = CarteiraAposAbrir(c.baixado, c.linhas, reais(c.atualizado), reais(c.pago), reais(c.disponivel));
        // Presence is compared first and ends the test on a mismatch, because the lines below
        // dereference both the result and the expectation.
        ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.atualizado << " " << c.disponivel;
        if (!r) continue;
        EXPECT_EQ(r->valorCarteira, reais(c.esperado->first));
        EXPECT_EQ(r->atualizaModalidade, c.esperado->second);
    }
}
