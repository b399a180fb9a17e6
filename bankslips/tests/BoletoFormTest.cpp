// The slip forms filled for one title: box texts, instructions, logos, the
// layouts and the differences between the four forms. Read from the form
// model, without rendering.
#include <gtest/gtest.h>

#include "bankslips/bsCodigoBarras.h"
#include "bankslips/bsPreencherBoleto.h"
#include "bankslips/tests/BoletoTitulos.h"

using namespace korva::bankslips;
using korva::bankslips::teste::PreencherTitulo;

namespace {

// Fixes the library's "today" for the processing date.
class BoletoForm : public ::testing::Test {
protected:
    // The processing date box takes its date from this clock, so the tests expect "17/12/2026"
    // whatever day they run on.
    void SetUp() override {
        DefinirRelogio([] { return QDate(2026, 12, 17); });
    }
    // The clock and the logos are set through free functions, not on a title or form, so they
    // would carry over into later tests. A bank that a test gives a logo must be in this list,
    // because other tests expect the bank's name in the place the logo would take.
    void TearDown() override {
        DefinirRelogio({});
        for (const char* b : {"341", "756", "399", "104", "021", "004"}) DefinirLogoBanco(b, QImage());
    }

    // The new QImage starts with undefined pixels, so it is filled before use. What the tests need
    // is a picture that is not null; its size and colour are not compared.
    static QImage logo() {
        QImage img(40, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    }
};

const QString kR = "";
// Suffixes of the box names on three parts of a form: none for the payer's receipt, "2" for the
// registration form and "3" for the compensation slip. The delivery receipt uses "Entrega" and is
// checked apart. The boxes with "2" are filled when ImprimeFichaRegistro is tSim, so a test that
// expects text in them sets it first.
const QStringList kRFC = {"", "2", "3"};

}  // namespace

// Goes through PrepararBoleto directly, so the general form is given and not chosen by bank. The
// texts are compared exactly, including the leading blank and the double blank in the form's
// title.
TEST_F(BoletoForm, GeneralFormBoxesOfBank341) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    t.ImprimeFichaRegistro = tSim;
    TBoleto f;
    PrepararBoleto(t, f);

    EXPECT_EQ(f.Titulo, " Cobrança - 1234/01  Banco Itaú S.A. - Sacado: João da Silva");
    for (const QString& s : kRFC) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(f.Texto("txtNomeBanco" + s), "Banco Itaú S.A.");  // no logo configured
        // The check digit weighs the bank's digits 2, 3, 4 from the right: 1*2 + 4*3 + 3*4 = 26,
        // which leaves 4 when divided by 11, and 11 - 4 = 7.
        EXPECT_EQ(f.Texto("txtCodigoBanco" + s), "341-7");
        EXPECT_EQ(f.Texto("lblLocalPagamento" + s),
                  "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)");
        EXPECT_EQ(f.Texto("txtLocalPagamento" + s), "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
        EXPECT_EQ(f.Item("txtLocalPagamento" + s).TamanhoFonte, 8);
        EXPECT_EQ(f.Texto("txtDataVencimento" + s), "31/12/2026");
        EXPECT_EQ(f.Texto("txtNomeCedente" + s), "FRIGORÍFICO KORVA LTDA");
        // Agency:4 / beneficiary:5 - digit
        EXPECT_EQ(f.Texto("txtAgenciaCodigoCedente" + s), "1234/12345-6");
        EXPECT_EQ(f.Texto("txtDataDocumento" + s), "01/12/2026");
        EXPECT_EQ(f.Texto("txtNumeroDocumento" + s), "1234/01");
        EXPECT_EQ(f.Texto("txtEspecieDocumento" + s), "DM");
        EXPECT_EQ(f.Texto("txtAceite" + s), "N");
        EXPECT_EQ(f.Texto("txtDataProcessamento" + s), "17/12/2026");
        // Portfolio:3 / own number:8 - modulus 10 of agency, account, portfolio and own number
        // (1234 67890 009 12345678: sum of digits of the products 91, so 9).
        EXPECT_EQ(f.Texto("txtNossoNumero" + s), "009/12345678-9");
        EXPECT_EQ(f.Texto("txtCarteira" + s), "009");
        EXPECT_EQ(f.Texto("txtUsoBanco" + s), "");
        EXPECT_EQ(f.Texto("txtEspecieMoeda" + s), "R$");
        EXPECT_EQ(f.Texto("txtValorDocumento" + s), "1.234,56");
        // An amount without a value leaves its box blank instead of printing "0,00".
        // Itau341UnregisteredAndValueBoxes covers the same boxes with amounts in them.
        EXPECT_EQ(f.Texto("txtValorDescontoAbatimento" + s), "");
        EXPECT_EQ(f.Texto("txtValorCobrado" + s), "");
        EXPECT_EQ(f.Texto("lblOutrasDeducoes" + s), "(-) Outras Deduções");
        EXPECT_EQ(f.Texto("txtSacadoNome" + s), "JOÃO DA SILVA");
        EXPECT_EQ(f.Texto("txtSacadoCPFCGC" + s), "CPF: 123.456.789-01");
        EXPECT_EQ(f.Texto("txtSacadoRuaNumeroComplemento" + s), "RUA DAS FLORES, 12   SALA 3");
        EXPECT_EQ(f.Texto("txtSacadoCEPBairroCidadeEstado" + s), "79800-010    CENTRO    DOURADOS    MS");
        // The write-off box repeats the own number with portfolio and digit, exactly as in
        // txtNossoNumero.
        EXPECT_EQ(f.Texto("txtCodigoBaixa" + s), "009/12345678-9");
        EXPECT_EQ(f.Texto("lblInstrucoes" + s),
                  "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                  "beneficiário.)");
        // Lines are compared as a list, so their order counts too. Here just the title's own
        // instructions appear; InstructionOrderPerForm covers the generated ones.
        EXPECT_EQ(f.Item("txtInstrucoes" + s).Linhas,
                  QStringList({"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"}));
    }
    // The compensation slip carries the title's bar code and its typeable line.
    const QString codigo = t.CodigoBarra().Codigo;
    EXPECT_TRUE(ValidarCodigoBarras(codigo));
    // The bar code opens with the three digits of the bank, 341, followed by the currency digit 9.
    EXPECT_EQ(codigo.mid(0, 4), "3419");
    // The amount takes ten digits, in cents and padded with zeros: 1.234,56 becomes 0000123456.
    EXPECT_EQ(codigo.mid(9, 10), "0000123456");
    // Both the typeable line and the bars are compared with values derived from the same code, so
    // a slip whose printed number and bars disagree would fail here.
    EXPECT_EQ(f.Texto("txtLinhaDigitavel3"), *LinhaDigitavelDoCodigoBarras(codigo));
    EXPECT_EQ(f.Item("imgCodigoBarras3").Barras, TbsCobCodBar::GerarBarras(codigo));
    // No guarantor: its caption and boxes are emptied.
    for (const QString& s : {QString(), QString("3")}) {
        EXPECT_EQ(f.Texto("lblSacadoAvalista" + s), "");
        EXPECT_EQ(f.Texto("txtSacadoAvalistaNome" + s), "");
    }
}

// A blank and an all-zero number get the same message with the value in parentheses, while "12A"
// already fails when it is converted to a number and so has another text.
TEST_F(BoletoForm, OwnNumberMustBeANonZeroNumber) {
    struct Caso {
        QString nn;
        QString erro;
    };
    const Caso casos[] = {{"", "Nosso Número em branco ou Inválido ()!"},
                          {"0000", "Nosso Número em branco ou Inválido (0000)!"},
                          {"12A", "'12A' não é um valor de ponto flutuante válido"}};
    for (const Caso& c : casos) {
        TbsTitulo t;
        PreencherTitulo(t, "341");
        t.NossoNumero = c.nn;
        // Declared outside the try block so that its boxes can still be read after the exception.
        TBoleto f;
        try {
            PrepararBoleto(t, f);
            // Reached when nothing was thrown. It records the failure without leaving the test, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.nn.toStdString();
        } catch (const EbsErro& e) {
            EXPECT_EQ(e.mensagem(), c.erro);
        }
        // The number has to be checked before the first box is written: a rejected title must
        // leave the form as it was, without even a window title.
        EXPECT_EQ(f.Texto("txtNossoNumero3"), "");  // nothing filled
        EXPECT_EQ(f.Titulo, "");
    }
}

// Fills the same data into different forms and compares where three groups of lines end up: the
// generated ones, the title's own and the fiduciary ones. The bank or the form decides the order
// and which fiduciary lines are present.
TEST_F(BoletoForm, InstructionOrderPerForm) {
    // Gives a title what each generated line needs. Each block calls it on a new title, so no
    // block sees changes made by another.
    const auto titulo = [](TbsTitulo& t, const QString& banco) {
        PreencherTitulo(t, banco);
        t.GeraObsevacaoPadraoVariaveis = 1;
        t.DataProtesto = QDate(2027, 1, 10);
        t.ValorAbatimento = Money::fromUnits(10);  // no rebate date: the due date
        t.ValorDesconto = Money::fromCents(123450);
        t.DataDesconto = QDate(2026, 12, 20);
        // Without a date the interest line names just the daily amount, 41 cents as "R$ 0,41",
        // with no day from which it counts.
        t.ValorMoraJuros = Money::fromCents(41);  // no date
        // The fiduciary lines come with this correspondent. The last block does not set it and
        // expects none of them.
        t.Cedente.ContaBancaria->BancoCorrespondente = "320";
    };
    // The order of these lines is fixed: protest, rebate, discount, interest. It does not follow
    // the order in which the fields are set above.
    const QStringList padrao = {
        "Protestar em 10/01/2027", "Conceder abatimento de R$ 10,00 para pagamento até 31/12/2026",
        "Conceder desconto de R$ 1.234,50 para pagamento até 20/12/2026", "Cobrar juros de R$ 0,41 por dia de atraso"};
    const QStringList proprias = {"Não receber após 30 dias do vencimento", "Multa de 2% após o vencimento"};
    const QString endereco = "Rodovia BR-163, 1000 - 79000000 Distrito Industrial Campo Grande MS";
    // The name stands here without its accent and the CNPJ without punctuation, unlike the
    // accented name in the beneficiary boxes. As the comparison is exact, these spellings must not
    // be evened out.
    const QStringList fiduciarias = {"Titulo cedido fiduciariamente, não pagar diretamente a FRIGORIFICO KORVA LTDA",
                                     "FRIGORIFICO KORVA LTDA CNPJ: 12345678000195", endereco};

    {
        TbsTitulo t;
        titulo(t, "756");
        TBoleto f;
        PrepararBoleto(t, f);
        EXPECT_EQ(f.Item("txtInstrucoes").Linhas, padrao + proprias + fiduciarias);
        // The receipt and the compensation slip must show the same instructions, so the blocks
        // below look at the slip alone.
        EXPECT_EQ(f.Item("txtInstrucoes").Linhas, f.Item("txtInstrucoes3").Linhas);
    }
    {  // bank 329 on the general form: the title's own lines first
        TbsTitulo t;
        titulo(t, "329");
        TBoleto f;
        PrepararBoleto(t, f);
        EXPECT_EQ(f.Item("txtInstrucoes3").Linhas, proprias + padrao + fiduciarias);
    }
    {  // the same bank on the form of bank 104 has no such case
        TbsTitulo t;
        titulo(t, "329");
        TBoleto104 f;
        // Calling the form's own function allows a pairing of bank and form that the choice in
        // CriarBoletoPreenchido need not produce. It shows that the order for bank 329 belongs to
        // the general form and not to the bank everywhere.
        PrepararBoleto104(t, f);
        EXPECT_EQ(f.Item("txtInstrucoes3").Linhas, padrao + proprias + fiduciarias);
    }
    {  // unregistered form: two fiduciary lines, without the blank before "CNPJ"
        TbsTitulo t;
        titulo(t, "399");
        // Bank 399 without registration is the combination for which CriarBoletoPreenchido picks
        // this form, as FormChoice shows.
        t.CobrancaRegistrada = 0;
        TBoletoSemRegistro f;
        PrepararBoletoSemRegistro(t, f);
        EXPECT_EQ(f.Item("txtInstrucoes3").Linhas,
                  padrao + proprias + QStringList({"FRIGORIFICO KORVA LTDACNPJ: 12345678000195", endereco}));
    }
    {  // bank 021's form: no fiduciary lines
        TbsTitulo t;
        titulo(t, "021");
        TBoleto021 f;
        PrepararBoleto021(t, f);
        EXPECT_EQ(f.Item("txtInstrucoes3").Linhas, padrao + proprias);
    }
    {  // nothing to say: empty boxes
        TbsTitulo t;
        PreencherTitulo(t, "756");
        t.Instrucoes.clear();
        // The switch alone adds no line: a generated line also needs its protest date or its
        // amount, and this title has neither.
        t.GeraObsevacaoPadraoVariaveis = 1;
        TBoleto f;
        PrepararBoleto(t, f);
        EXPECT_TRUE(f.Item("txtInstrucoes").Linhas.isEmpty());
        EXPECT_TRUE(f.Item("txtInstrucoes3").Linhas.isEmpty());
    }
}

// Each row gives a bank and its correspondent, then the bank code with digit and the payment place
// caption expected on both the receipt and the compensation slip.
TEST_F(BoletoForm, BankCodeAndPaymentPlaceOnTheGeneralForm) {
    struct Caso {
        QString banco, correspondente, codigo, legenda;
    };
    const QString qualquer = "Local de Pagamento (Pagável preferencialmente em qualquer Agência ";
    // Under the rule of weights 2, 3, 4 from the right, 748 sums to 56, which leaves 1 and gives
    // 10, printed as X; 409 sums to 34 and also gives 10, but is printed as 0. The digits of 094
    // and of 237 with correspondent 707 do not come from this sum, which would give 9 and 2, so
    // they must stay cases of their own. For 237, both correspondents also drop the bank's name
    // from the caption.
    const Caso casos[] = {
        {"001", "", "001-9", "Local de Pagamento"},
        {"237", "229", "237-2", "Local de Pagamento"},
        {"237", "707", "237-4", "Local de Pagamento"},
        {"237", "", "237-2", qualquer + "BRADESCO S.A.)"},
        {"094", "", "094-1", qualquer + "Banco FINAXIS)"},
        {"748", "", "748-X", qualquer + "SICREDI)"},
        {"329", "", "329-8", "Local de Pagamento"},
        {"399", "", "399-9", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
        {"409", "", "409-0", "Local de Pagamento:   Até o vencimento pagável em qualquer Banco."},
        {"756", "", "756-0", qualquer + "SICOOB)"},
    };
    for (const Caso& c : casos) {
        // Bank 237 has three rows, so a failure is traced with the correspondent too, for example
        // "237/707".
        SCOPED_TRACE((c.banco + "/" + c.correspondente).toStdString());
        TbsTitulo t;
        PreencherTitulo(t, c.banco);
        t.Cedente.ContaBancaria->BancoCorrespondente = c.correspondente;
        // Typed in mixed case so that the test can tell a text put in capitals from one printed as
        // typed.
        t.LocalPagamento = "Pagável em qualquer banco";
        TBoleto f;
        PrepararBoleto(t, f);
        for (const QString& s : {QString(), QString("3")}) {
            EXPECT_EQ(f.Texto("txtCodigoBanco" + s), c.codigo);
            EXPECT_EQ(f.Texto("lblLocalPagamento" + s), c.legenda);
            // Bank 409 prints the payment place as typed; the others in capitals.
            EXPECT_EQ(f.Texto("txtLocalPagamento" + s),
                      c.banco == "409" ? "Pagável em qualquer banco" : "PAGÁVEL EM QUALQUER BANCO");
            EXPECT_EQ(f.Item("txtLocalPagamento" + s).TamanhoFonte, c.banco == "001" ? 7 : 8);
        }
        // Bank 399 has its own words for the currency and the document kind, even for the same
        // title data.
        EXPECT_EQ(f.Texto("txtEspecieMoeda3"), c.banco == "399" ? "REAL" : "R$");
        EXPECT_EQ(f.Texto("txtEspecieDocumento3"), c.banco == "399" ? "PD" : "DM");
    }
}

// The first block must run before a logo is set for bank 756, since a logo stays in force for each
// form filled after it until TearDown.
TEST_F(BoletoForm, LogosReplaceTheNameOnlyWhenConfigured) {
    {
        TbsTitulo t;
        PreencherTitulo(t, "756");
        TBoleto f;
        PrepararBoleto(t, f);
        EXPECT_EQ(f.Texto("txtNomeBanco3"), "SICOOB");
        EXPECT_FALSE(f.Item("imgNomeBancoSicoob3").Visivel);
    }
    DefinirLogoBanco("756", logo());
    TbsTitulo t;
    PreencherTitulo(t, "756");
    // With both options on, all four parts are filled, so the logo can be checked on each of them.
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    TBoleto f;
    PrepararBoleto(t, f);
    for (const char* img :
         {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}) {
        EXPECT_TRUE(f.Item(img).Visivel) << img;
        EXPECT_FALSE(f.Item(img).Imagem.isNull());
    }
    // Each slip has a picture item per bank of this kind, and the one of another bank must stay
    // hidden or two logos would share the place.
    EXPECT_FALSE(f.Item("imgNomeBancoItau3").Visivel);
    for (const QString s : {"Entrega", "", "2", "3"}) {
        // The picture takes the place of the name, so the label must be emptied or both would
        // print.
        EXPECT_EQ(f.Texto("txtNomeBanco" + s), "");
        // The caption names the bank from the (now empty) name label.
        EXPECT_EQ(f.Texto("lblLocalPagamento" + s),
                  "Local de Pagamento (Pagável preferencialmente em qualquer Agência )");
    }

    // Bank 399 shows the general picture and keeps its name; bank 004 has no
    // picture and a smaller name.
    DefinirLogoBanco("399", logo());
    TbsTitulo h;
    PreencherTitulo(h, "399");
    TBoleto fh;
    PrepararBoleto(h, fh);
    // This picture item is the general one, named with "03", and it does not follow the suffix of
    // the parts. Unlike bank 756, the name stays beside the picture.
    EXPECT_TRUE(fh.Item("imgNomeBanco03").Visivel);
    EXPECT_EQ(fh.Texto("txtNomeBanco3"), "HSBC");
    TbsTitulo n;
    PreencherTitulo(n, "004");
    TBoleto fn;
    PrepararBoleto(n, fn);
    EXPECT_EQ(fn.Item("txtNomeBanco").TamanhoFonte, 8);
    EXPECT_EQ(fn.Texto("txtNomeBanco"), "BANCO DO NORDESTE");
}

// The beneficiary's address decides between two layouts. With it, the name moves right, to 48,
// onto the row of its caption, and the address goes below; without it, the name starts at 8 under
// the caption and the address is hidden.
TEST_F(BoletoForm, BeneficiaryLayoutAndName) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.EnderecoCedente = "Rodovia BR-163, 1000 - Campo Grande/MS";
    t.Cedente.ContaBancaria->BancoCorrespondente = "637";
    // Switches the delivery receipt on, because its boxes are otherwise left empty and its name
    // could not be compared below.
    t.ImprimeComprovanteEntrega = aSim;
    TBoleto f;
    PrepararBoleto(t, f);
    // Expected places in form units for the part with suffix s: the tops of name, address and
    // caption, and in esquerda the left edge of the name.
    struct Pos {
        QString s;
        double nome, endereco, esquerda, legenda;
    };
    // For the compensation slip, suffix "3", the name stands at (48, 63), its caption at top 65
    // and the address at top 76.
    for (const Pos& p : {Pos{"", 61, 74, 48, 63}, Pos{"2", 59, 72, 48, 61}, Pos{"3", 63, 76, 48, 65}}) {
        SCOPED_TRACE(p.s.toStdString());
        EXPECT_EQ(f.Item("txtNomeCedente" + p.s).Retangulo.topLeft(), QPointF(p.esquerda, p.nome));
        EXPECT_EQ(f.Item("txtEnderecoCedente" + p.s).Retangulo.top(), p.endereco);
        EXPECT_EQ(f.Item("lblNomeCedente" + p.s).Retangulo.top(), p.legenda);
        EXPECT_TRUE(f.Item("txtEnderecoCedente" + p.s).Visivel);
        EXPECT_EQ(f.Texto("txtEnderecoCedente" + p.s), "Rodovia BR-163, 1000 - Campo Grande/MS");
        // Correspondent 637 adds the beneficiary's CNPJ to the name ...
        EXPECT_EQ(f.Texto("txtNomeCedente" + p.s), "FRIGORÍFICO KORVA LTDA      CNPJ: 12345678000195");
    }
    // ... but not on the delivery receipt.
    EXPECT_EQ(f.Texto("txtNomeCedenteEntrega"), "FRIGORÍFICO KORVA LTDA");

    TbsTitulo sem;
    PreencherTitulo(sem, "341");
    sem.ImprimeFichaRegistro = tSim;
    TBoleto g;
    PrepararBoleto(sem, g);
    // On the same slip the name now stands at (8, 72), below its caption at top 61. The address is
    // hidden, so its place is not compared.
    for (const Pos& p : {Pos{"", 71, 74, 8, 61}, Pos{"2", 68, 72, 8, 59}, Pos{"3", 72, 76, 8, 61}}) {
        SCOPED_TRACE(p.s.toStdString());
        EXPECT_EQ(g.Item("txtNomeCedente" + p.s).Retangulo.topLeft(), QPointF(p.esquerda, p.nome));
        EXPECT_EQ(g.Item("lblNomeCedente" + p.s).Retangulo.top(), p.legenda);
        EXPECT_FALSE(g.Item("txtEnderecoCedente" + p.s).Visivel);
        // sent behind the name (it was placed in front of it)
        EXPECT_LT(g.Ordem("txtEnderecoCedente" + p.s), g.Ordem("txtNomeCedente" + p.s));
    }
}

// By default the receipt has no typeable line and is headed by lblReciboSacado. The beneficiary's
// setting adds the line and swaps that heading for lblReciboPagador.
TEST_F(BoletoForm, ReceiptTypeableLine) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    TBoleto f;
    PrepararBoleto(t, f);
    EXPECT_FALSE(f.Item("txtLinhaDigitavel").Visivel);
    EXPECT_EQ(f.Texto("txtLinhaDigitavel"), "");
    EXPECT_TRUE(f.Item("lblReciboSacado").Visivel);
    EXPECT_FALSE(f.Item("lblReciboPagador").Visivel);

    t.Cedente.LinhaDigitavelRecibPagador = "1";
    // A new form is filled from the changed title, so nothing that the first filling hid or showed
    // can affect the result.
    TBoleto g;
    PrepararBoleto(t, g);
    EXPECT_TRUE(g.Item("txtLinhaDigitavel").Visivel);
    EXPECT_EQ(g.Texto("txtLinhaDigitavel"), g.Texto("txtLinhaDigitavel3"));
    // A higher order means nearer the front: the line must lie over the old heading, which is also
    // hidden.
    EXPECT_GT(g.Ordem("txtLinhaDigitavel"), g.Ordem("lblReciboSacado"));
    EXPECT_FALSE(g.Item("lblReciboSacado").Visivel);
    EXPECT_TRUE(g.Item("lblReciboPagador").Visivel);
    EXPECT_EQ(g.Texto("lblReciboPagador"), "Recibo Pagador");
}

// The blocks share one title and switch on one more part each, so their order matters: two parts,
// then three, then four.
TEST_F(BoletoForm, OptionalBandsAndPages) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    {
        TBoleto f;
        PrepararBoleto(t, f);
        EXPECT_FALSE(f.Banda("QRBandComprovanteEntrega").Habilitada);
        EXPECT_FALSE(f.Banda("QRFichaRegistro").Habilitada);
        EXPECT_EQ(f.Texto("txtNossoNumeroEntrega"), "");  // disabled parts are not filled
        EXPECT_EQ(f.Texto("txtNossoNumero2"), "");
        const auto paginas = f.Paginas();
        // The sizes are asserted, not just expected, because the lines below index into the pages
        // and would read out of range on a shorter result.
        ASSERT_EQ(paginas.size(), 1u);
        ASSERT_EQ(paginas[0].size(), 2u);
        EXPECT_EQ(paginas[0][0].Banda->Nome, "QRSubDetail1");
        EXPECT_EQ(paginas[0][0].Topo, 19);
        EXPECT_EQ(paginas[0][1].Banda->Nome, "bandDetalhe");
        // Bands are stacked without a gap: the receipt starts at 19 and is 367 high, so the
        // compensation slip starts at 386.
        EXPECT_EQ(paginas[0][1].Topo, 19 + 367);
    }
    {  // with the registration form the compensation slip starts at 19 + 367 + 339
        t.ImprimeFichaRegistro = tSim;
        TBoleto f;
        PrepararBoleto(t, f);
        EXPECT_EQ(f.Texto("txtNossoNumero2"), "009/12345678-9");
        const auto paginas = f.Paginas();
        ASSERT_EQ(paginas.size(), 1u);
        // The compensation slip is the last band on the page, and 19 + 367 + 339 = 725.
        EXPECT_EQ(paginas[0].back().Topo, 725);
    }
    {  // all four parts do not fit one A4 page: the compensation slip goes to a second one
        // The registration form is still on from the block before, which makes this the case with
        // all four parts.
        t.ImprimeComprovanteEntrega = aSim;
        TBoleto f;
        PrepararBoleto(t, f);
        EXPECT_EQ(f.Texto("txtNossoNumeroEntrega"), "009/12345678-9");
        EXPECT_EQ(f.Texto("txtSacadoNomeEntrega"), "JOÃO DA SILVA");
        EXPECT_EQ(f.Texto("txtValorDocumentoEntrega"), "1.234,56");
        const auto paginas = f.Paginas();
        ASSERT_EQ(paginas.size(), 2u);
        EXPECT_EQ(paginas[0].size(), 3u);
        EXPECT_EQ(paginas[1][0].Banda->Nome, "bandDetalhe");
        // A band that moves to a new page starts again at the top margin instead of going on from
        // the height already used.
        EXPECT_EQ(paginas[1][0].Topo, 19);
    }
}

TEST_F(BoletoForm, GuarantorLabelFollowsItsKind) {
    struct Caso {
        TTipoInscricao tipo;
        QString numero, esperado;
    };
    // The kind of registration picks both the prefix and the mask. For tiOutro the number is
    // printed as it stands, since it need not consist of digits.
    const Caso casos[] = {{tiPessoaFisica, "98765432100", "CPF: 987.654.321-00"},
                          {tiPessoaJuridica, "12345678000195", "CNPJ: 12.345.678/0001-95"},
                          {tiOutro, "EX-123", "EX-123"}};
    for (const Caso& c : casos) {
        TbsTitulo t;
        PreencherTitulo(t, "341");
        t.SacadoAvalista->Nome = "Maria Souza";
        t.SacadoAvalista->TipoInscricao = c.tipo;
        t.SacadoAvalista->NumeroCPFCGC = c.numero;
        TBoleto f;
        PrepararBoleto(t, f);
        for (const QString& s : {QString(), QString("3")}) {
            // The caption ends in a blank that is part of the text. It appears only with a
            // guarantor; without one it is emptied, as GeneralFormBoxesOfBank341 checks.
            EXPECT_EQ(f.Texto("lblSacadoAvalista" + s), "Sacador / Avalista ");
            EXPECT_EQ(f.Texto("txtSacadoAvalistaNome" + s), "MARIA SOUZA");
            EXPECT_EQ(f.Texto("txtSacadoAvalistaCPFCGC" + s), c.esperado);
        }
    }
}

TEST_F(BoletoForm, Itau341UnregisteredAndValueBoxes) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    t.ImprimeFichaRegistro = tSim;
    t.DescontoAbatimento = Money::fromCents(500);
    // Amounts are given in cents: 1.234,56 less the 5,00 above gives 1.229,56, which is 122956.
    t.ValorCobrado = Money::fromCents(122956);
    t.ValorOutrosCreditos = Money::fromCents(1);
    {
        TBoleto f;
        PrepararBoleto(t, f);
        for (const QString& s : kRFC) {
            EXPECT_EQ(f.Texto("txtValorDescontoAbatimento" + s), "5,00");
            EXPECT_EQ(f.Texto("txtValorCobrado" + s), "1.229,56");
            // The other credits, one cent here, go to the box with the "B". The two boxes checked
            // next stay blank, which shows that no amount slips into a neighbouring box.
            EXPECT_EQ(f.Texto("txtValorMoraMultaB" + s), "0,01");
            EXPECT_EQ(f.Texto("txtValorDescontoAbatimentoB" + s), "");
            EXPECT_EQ(f.Texto("txtValorMoraMulta" + s), "");
        }
    }
    // The amounts stay on the title, yet without registration their boxes must be blank, along
    // with the portfolio and two of the captions. The test would prove nothing if the amounts were
    // cleared as well.
    t.CobrancaRegistrada = 0;
    TBoleto f;
    PrepararBoleto(t, f);
    for (const QString& s : kRFC) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(f.Texto("txtCarteira" + s), "");
        EXPECT_EQ(f.Texto("txtValorDescontoAbatimento" + s), "");
        EXPECT_EQ(f.Texto("txtValorCobrado" + s), "");
        EXPECT_EQ(f.Texto("txtValorMoraMultaB" + s), "");
        EXPECT_EQ(f.Texto("lblOutrasDeducoes" + s), "");
        EXPECT_EQ(f.Texto("lblOutrosAcrescimos" + s), "");
        EXPECT_EQ(f.Texto("lblMoraMulta" + s), "(+) Mora/Multa");
    }
}

// For bank 033 the box shows a code in place of portfolio number 101. The registration form is not
// switched on here, so just the receipt and the slip are compared.
TEST_F(BoletoForm, Santander101PrintsRCR) {
    TbsTitulo t;
    PreencherTitulo(t, "033");
    t.Carteira = "101";
    TBoleto f;
    PrepararBoleto(t, f);
    EXPECT_EQ(f.Texto("txtCarteira"), "RCR");
    EXPECT_EQ(f.Texto("txtCarteira3"), "RCR");
}

TEST_F(BoletoForm, UnregisteredForm) {
    // The logo is set so that the test can show that this form keeps the bank's name beside it.
    DefinirLogoBanco("399", logo());
    TbsTitulo t;
    PreencherTitulo(t, "399");
    t.CobrancaRegistrada = 0;
    // Asks for the digit on purpose: the own number must still print as 12345678 on this form.
    t.Cedente.ContaBancaria->ImprimirDigitoBoleto = 1;
    t.Parcela = "2/3";
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.Endereco->Complemento = "79000-000 MS";
    const auto form = CriarBoletoPreenchido(t);
    // The boxes checked below belong to this form, so the test stops here if another one was
    // chosen.
    ASSERT_EQ(form->NomeClasse(), "TBoletoSemRegistro");
    const TbsFormularioBoleto& f = *form;
    // This form joins the parts of its title with " - " and has no leading blank, unlike the
    // general form and that of bank 104.
    EXPECT_EQ(f.Titulo, "Cobrança - 1234/01 - HSBC - Sacado: João da Silva");
    for (const QString& s : kRFC) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(f.Texto("txtAgenciaCodigoCedente" + s), "12345");  // beneficiary code alone
        EXPECT_EQ(f.Texto("txtNossoNumero" + s), "12345678");        // never with its digit
        EXPECT_EQ(f.Texto("txtEspecieDocumento" + s), "");
        EXPECT_EQ(f.Texto("txtAceite" + s), "");
        EXPECT_EQ(f.Texto("txtDataProcessamento" + s), "");
        EXPECT_EQ(f.Texto("txtCodigoBaixa" + s), "");
        EXPECT_EQ(f.Texto("txtEspecieMoeda" + s), "REAL");
        EXPECT_EQ(f.Texto("txtParcela" + s), "2/3");
        EXPECT_EQ(f.Texto("txtCodigoBanco" + s), "399-9");
        EXPECT_EQ(f.Texto("lblLocalPagamento" + s), "Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
        EXPECT_EQ(f.Texto("lblNomeCedente" + s), "Cedente");
        EXPECT_EQ(f.Texto("lblSacado" + s), "Sacado");
        EXPECT_EQ(f.Texto("txtNomeBanco" + s), "HSBC");  // never emptied, even beside the logo
        // Asks whether the box exists at all, which differs from a box that is present but hidden,
        // as on the general form without an address.
        EXPECT_FALSE(f.Existe("txtEnderecoCedente" + s));
    }
    EXPECT_TRUE(f.Item("imgNomeBanco03").Visivel);
    EXPECT_FALSE(f.Existe("txtCIP3"));
    EXPECT_EQ(f.Texto("lblReciboSacado"), "Recibo do Sacado");
    EXPECT_EQ(f.Texto("txtCedenteRuaNumeroComplementoBairro"), "Rodovia BR-163");
    EXPECT_EQ(f.Texto("txtCedenteCEPEstado"), "79000-000 MS");
    EXPECT_EQ(f.Item("imgCodigoBarras3").Retangulo.width(), 389);
    EXPECT_EQ(f.Banda("QRFichaRegistro").Topo, 594);
    // The registration form above is 339 high: 594 + 339 = 933. If its top or height changes, this
    // value has to follow.
    EXPECT_EQ(f.Banda("bandDetalhe").Topo, 933);
}

TEST_F(BoletoForm, Form104) {
    TbsTitulo t;
    PreencherTitulo(t, "104");
    t.ImprimeFichaRegistro = tSim;
    // "S" puts the responsibility for the instructions on the drawer or guarantor. The field is
    // emptied further down to get the beneficiary's text.
    t.Cedente.ContaBancaria->BoletoResponsabilidade = "S";
    // Set although this form has no box for it, so that the check below proves the box is missing
    // even when there is a value to print.
    t.Cedente.ContaBancaria->CIP = "123";
    const auto form = CriarBoletoPreenchido(t);
    ASSERT_EQ(form->NomeClasse(), "TBoleto104");
    const TbsFormularioBoleto& f = *form;
    EXPECT_EQ(f.Titulo, " Cobrança - 1234/01  Caixa Econ. Federal - Sacado: João da Silva");
    for (const QString& s : kRFC) {
        EXPECT_EQ(f.Texto("txtCodigoBanco" + s), "104-0");  // 4*2 + 0*3 + 1*4 = 12: 11 - 1 = 10 gives 0
        EXPECT_EQ(f.Texto("lblLocalPagamento" + s), "Local de Pagamento");
        EXPECT_EQ(f.Texto("lblMoraMulta" + s), "(+) Mora/Multa/Juros");
        EXPECT_EQ(f.Texto("lblValorMoeda" + s), "xValor");
        EXPECT_FALSE(f.Existe("txtCIP" + s));
        EXPECT_EQ(f.Texto("txtNomeBanco" + s), "Caixa Econ. Federal");
    }
    EXPECT_EQ(f.Texto("lblInstrucoes"), "Instruções (Texto de Responsabilidade do Sacador/Avalista)");
    // The registration form has a full stop before the closing parenthesis and the other two parts
    // do not, so the three texts are compared one by one.
    EXPECT_EQ(f.Texto("lblInstrucoes2"), "Instruções (Texto de Responsabilidade do Sacador/Avalista.)");
    EXPECT_EQ(f.Texto("lblInstrucoes3"), "Instruções (Texto de Responsabilidade do Sacador/Avalista)");
    // The typeable line is always on the payer's receipt.
    EXPECT_EQ(f.Texto("txtLinhaDigitavel4"), f.Texto("txtLinhaDigitavel3"));
    // Two empty boxes would also be equal, so this makes sure that the comparison above was made
    // on a real line.
    EXPECT_FALSE(f.Texto("txtLinhaDigitavel3").isEmpty());
    EXPECT_EQ(f.Item("QRMemo1").Linhas.size(), 3);
    EXPECT_EQ(f.Banda("QRFichaRegistro").Topo, 596);
    EXPECT_EQ(f.Banda("bandDetalhe").Topo, 935);
    EXPECT_EQ(f.Item("imgCodigoBarras3").Retangulo, QRectF(21, 316, 413, 50));

    t.Cedente.ContaBancaria->BoletoResponsabilidade = "";
    const auto g = CriarBoletoPreenchido(t);
    EXPECT_EQ(g->Texto("lblInstrucoes2"), "Instruções (Texto de Responsabilidade do Beneficiário)");

    // A configured logo of bank 104 takes the place of its name.
    DefinirLogoBanco("104", logo());
    const auto h = CriarBoletoPreenchido(t);
    EXPECT_EQ(h->Texto("txtNomeBanco3"), "");
    EXPECT_TRUE(h->Item("imgNomeBanco3").Visivel);
}

TEST_F(BoletoForm, Form021ShowsTheCurrentASBACEKeyOnEveryPart) {
    TbsTitulo t;
    PreencherTitulo(t, "021");
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.EnderecoCedente = "Rodovia BR-163, 1000";
    t.Cedente.ContaBancaria->BancoCorrespondente = "707";
    // An old key is planted to show that it is replaced by one taken from the bar code before the
    // boxes are filled.
    t.ChaveASBACE = "stale";
    const auto form = CriarBoletoPreenchido(t);
    ASSERT_EQ(form->NomeClasse(), "TBoleto021");
    const TbsFormularioBoleto& f = *form;
    const QString codigo = t.CodigoBarra().Codigo;
    // The free field is the last 25 of the 44 digits of the bar code, positions 19 to 43 counted
    // from zero.
    ASSERT_EQ(t.ChaveASBACE, codigo.mid(19, 25));  // the free field
    for (const char* n : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
        EXPECT_EQ(f.Texto(n), "CHAVE ASBACE: " + codigo.mid(19, 25)) << n;
    EXPECT_EQ(f.Texto("txtCodigoBanco3"), "021-3");  // 1*2 + 2*3 = 8: 11 - 8
    EXPECT_EQ(f.Texto("lblLocalPagamento3"),
              "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)");
    EXPECT_EQ(f.Item("txtLocalPagamento3").TamanhoFonte, 8);
    // Names: upper-cased on R and C, the correspondent's rule on F.
    EXPECT_EQ(f.Texto("txtNomeCedente3"), "FRIGORÍFICO KORVA LTDA");
    EXPECT_EQ(f.Texto("txtNomeCedente"), "FRIGORÍFICO KORVA LTDA");
    EXPECT_EQ(f.Texto("txtNomeCedente2"), "FRIGORÍFICO KORVA LTDA / BANCO DAYCOVAL S.A");
    // The compensation slip always takes the layout without the address.
    EXPECT_TRUE(f.Item("txtEnderecoCedente").Visivel);
    // The title does have an address and the receipt shows it, but the slip hides it. The name
    // then stands at (8, 72), the same place as on the general form without an address.
    EXPECT_FALSE(f.Item("txtEnderecoCedente3").Visivel);
    EXPECT_EQ(f.Item("txtNomeCedente3").Retangulo.topLeft(), QPointF(8, 72));
    EXPECT_EQ(f.Texto("txtNomeBanco3"), "BANESTES");  // no logo configured
    EXPECT_EQ(f.Item("txtInstrucoes3").Retangulo.height(), 95);
}

TEST_F(BoletoForm, FormChoice) {
    struct Caso {
        QString banco;
        int registrada;
        QString form;
    };
    // Registration matters to the choice for bank 399: unregistered it gets TBoletoSemRegistro,
    // registered the general form. Bank 104 keeps its own form either way, and an unregistered
    // title of bank 341 stays on the general one.
    for (const Caso& c : {Caso{"399", 0, "TBoletoSemRegistro"}, Caso{"399", 1, "TBoleto"}, Caso{"104", 1, "TBoleto104"},
                          Caso{"104", 0, "TBoleto104"}, Caso{"021", 1, "TBoleto021"}, Caso{"341", 0, "TBoleto"}}) {
        TbsTitulo t;
        PreencherTitulo(t, c.banco);
        t.CobrancaRegistrada = c.registrada;
        EXPECT_EQ(CriarBoletoPreenchido(t)->NomeClasse(), c.form) << c.banco.toStdString();
    }
}
