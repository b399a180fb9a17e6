// The batch's text report.
#include "bankslips/tests/ArquivosApoio.h"

using namespace korva::bankslips;
using namespace korva::bankslips::teste;

namespace {

// Batches are built in memory, GerarRelatorio turns them into a list of lines, and the lines are
// compared with literal text. The first test covers the full layout with one rich and one sparse
// title, the second varies the header, and the third prints one title for each occurrence value.
// No file is read or written; the file name is only printed. The two rulers are 80 characters
// wide: '=' frames the header and '-' closes each title.
const QString kIgual(80, '=');
const QString kTraco(80, '-');

}  // namespace

// The first title fills nearly every line of the report, and the second leaves most members unset
// to show which lines then disappear and which labels change.
TEST(Relatorio, WholeReportOfTwoTitles) {
    TbsCobranca c;
    c.NomeArquivo = "retorno.ret";
    c.NumeroArquivo = 42;
    // The time is printed because it is not midnight; HeaderVariantsAndUnknownBank shows the date
    // alone for 00:00.
    c.DataArquivo = QDateTime(QDate(2026, 3, 20), QTime(10, 30));
    c.LayoutArquivo = laCNAB400;
    c.TipoMovimento = tmRetorno;

    TbsTitulo t;
    t.TipoOcorrencia = toRetornoLiquidado;
    // A reason made of blanks counts as none, so no line for it appears in the expected text.
    t.MotivoRejeicaoComando = "  ";
    t.SeuNumero = "OC-1001";
    t.NossoNumero = "12345678";
    t.Carteira = "109";
    t.DataDocumento = QDate(2026, 3, 15);
    t.DataVencimento = QDate(2026, 4, 10);
    t.DataCredito = QDate(2026, 4, 12);
    t.ValorDocumento = reais("1234,56");
    t.ValorDespesaCobranca = reais("2,50");
    t.ValorAbatimento = reais("3");
    t.ValorDesconto = reais("10");
    // With a discount date the report prints "Desconto até" and a value per day; the second title
    // has no such date and gets the plain "Valor desconto".
    t.DataDesconto = QDate(2026, 4, 5);
    // No interest date is set, so this prints as "Valor mora/juros". The second title has one, and
    // its amount is shown per day after "Juros a partir de".
    t.ValorMoraJuros = reais("0,41");
    t.ValorOutrosCreditos = reais("1000");
    // The IOF has a line of its own but takes no part in the credit value.
    t.ValorIOF = reais("0,12");
    // Other expenses work the other way round: no line of their own, but the credit value is 0,50
    // lower because of them.
    t.ValorOutrasDespesas = reais("0,50");
    t.DataProtesto = QDate(2026, 5, 1);
    // Supplies the assignor's name and CNPJ that the report prints. It runs before the account and
    // address are set, so the values below are the ones that count.
    cedentePadrao(t, "341");
    auto& cb = *t.Cedente.ContaBancaria;
    cb.CodigoAgencia = "0123";
    cb.NumeroConta = "45678";
    cb.DigitoConta = "9";
    cb.ImprimirDigitoBoleto = 1;
    // The blanks around the code are dropped in the report, which prints "45678-9" with the digit
    // from the next line.
    t.Cedente.CodigoCedente = " 45678 ";
    t.Cedente.DigitoCodigoCedente = "9";
    t.Cedente.Endereco->Rua = "Rod. BR-153";
    // No complement is set for this address, yet its separator stays: hence the two blanks after
    // "Km 5" in the expected line.
    t.Cedente.Endereco->Numero = "Km 5";
    t.Cedente.Endereco->Bairro = "Zona Industrial";
    t.Cedente.Endereco->Cidade = "Goiânia";
    t.Cedente.Endereco->Estado = "GO";
    t.Cedente.Endereco->CEP = "74000000";
    sacado(t, tiPessoaFisica, "12345678901", "José da Silva", "Rua A", "10", "Apto 2", "Centro", "74110010", "Goiânia",
           "GO");
    // Both instructions end up in a single element of the report, joined by a line feed, so they
    // count as one line when the sizes are compared.
    t.Instrucoes = QStringList{"Não receber após 30 dias", "Multa de 2%"};
    c.Titulos.Add(t);

    // Sets no assignor at all. Its block shrinks to one line with an empty name and a CPF mask
    // whose digits are blanks; the address, bank and code lines are left out.
    TbsTitulo m;
    // This value has no text of its own, so the general "não identificada" wording is expected.
    m.TipoOcorrencia = toRetornoLiquidadoParcialmente;
    // A rebate date without an amount prints just the date line; the document value, in contrast,
    // is printed even at 0,00.
    m.DataAbatimento = QDate(2026, 4, 1);
    m.ValorDesconto = reais("1");
    m.ValorMoraJuros = reais("5");
    m.DataMoraJuros = QDate(2026, 4, 11);
    m.DataBaixa = QDate(2026, 6, 1);
    // An inscription of another kind is labelled "Inscrição" and printed as it stands, without a
    // mask.
    m.Sacado.TipoInscricao = tiOutro;
    m.Sacado.NumeroCPFCGC = "ABC";
    m.Sacado.Nome = "X";
    c.Titulos.Add(m);

    // A blank line, the dashed ruler and another blank line separate the titles; after the last
    // title the report ends with the ruler.
    const QStringList esperado = {
        kIgual,
        "",
        "Nome do arquivo  : retorno.ret",
        "Número do arquivo: 42",
        "Data do arquivo  : 20/03/2026 10:30:00",
        "Layout do arquivo: CNAB400",
        "Tipo de movimento: Retorno",
        "",
        kIgual,
        "",
        "Tipo ocorrência  : O título foi liquidado",
        "Seu número       : OC-1001",
        // 341's digit: Modulo10 of 0123 45678 109 12345678 = 7
        "Nosso número     : 12345678-7",
        "Carteira         : 109",
        "Data documento   : 15/03/2026",
        "Data vencimento  : 10/04/2026",
        "Data crédito     : 12/04/2026",
        "Valor documento  : 1.234,56",
        "Despesa cobrança : 2,50",
        "Valor abatimento : 3,00",
        "Desconto até     : 05/04/2026",
        "Vr. desconto/dia : 10,00",
        "Valor mora/juros : 0,41",
        "Outros acréscimos: 1.000,00",
        "Valor IOF        : 0,12",
        // 1234,56 - 2,50 - 3,00 - 10,00 + 0,41 + 1000,00 - 0,50
        "Valor do crédito : 2.218,97",
        "Protestar em     : 01/05/2026",
        "CEDENTE",
        " Nome / CNPJ     : Frigorífico Boi Gordo Ltda / 12.345.678/0001-95",
        " Endereço        : Rod. BR-153 Km 5  - Zona Industrial - Goiânia - GO - 74000-000",
        " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0123 / 45678-9",
        " Código cedente  : 45678-9",
        "SACADO",
        " Nome / CPF      : José da Silva / 123.456.789-01",
        " Endereço        : Rua A 10 Apto 2 - Centro - Goiânia - GO - 74110-010",
        "<INSTRUÇÕES>     :",
        "Não receber após 30 dias\nMulta de 2%",
        "",
        kTraco,
        "",
        "Tipo ocorrência  : Outra ocorrência não identificada",
        "Valor documento  : 0,00",
        "Abatimento até   : 01/04/2026",
        "Valor desconto   : 1,00",
        "Juros a partir de: 11/04/2026",
        "Valor juros/dia  : 5,00",
        "Baixar em        : 01/06/2026",
        "CEDENTE",
        " Nome / CPF      :  /    .   .   -  ",
        "SACADO",
        " Nome / Inscrição: X / ABC",
        "",
        kTraco,
    };
    const QStringList r = c.GerarRelatorio();
    // Stops at the shorter list, so a report with missing lines is not indexed past its end. The
    // size is checked afterwards, once the differing lines have been listed.
    for (int i = 0; i < std::min(r.size(), esperado.size()); ++i) EXPECT_EQ(r[i], esperado[i]) << "line " << i + 1;
    EXPECT_EQ(r.size(), esperado.size());
    // The batch keeps the lines it generated last, and Relatorio hands them back.
    EXPECT_EQ(c.Relatorio(), r);
}

TEST(Relatorio, HeaderVariantsAndUnknownBank) {
    const struct {
        TLayoutArquivo layout;
        TTipoMovimento movimento;
        const char* linhaLayout;
        const char* linhaMovimento;
    } casos[] = {
        {laCNAB240, tmRemessa, "Layout do arquivo: CNAB240", "Tipo de movimento: Remessa"},
        {laOutro, tmRemessaTeste, "Layout do arquivo: Outro", "Tipo de movimento: Remessa - Teste"},
        {laCNAB400, tmRetornoTeste, "Layout do arquivo: CNAB400", "Tipo de movimento: Retorno - Teste"},
        {laCNAB400, tmOutro, "Layout do arquivo: CNAB400", "Tipo de movimento: Outro"},
    };
    for (const auto& caso : casos) {
        TbsCobranca c;
        c.LayoutArquivo = caso.layout;
        c.TipoMovimento = caso.movimento;
        c.DataArquivo = QDateTime(QDate(2026, 1, 2), QTime(0, 0));
        const QStringList r = c.GerarRelatorio();
        // A batch without titles gives the header only: ruler, blank, five lines, blank, ruler,
        // which makes 9. The assertion also protects the indexes used below.
        ASSERT_EQ(r.size(), 9);
        EXPECT_EQ(r[4], "Data do arquivo  : 02/01/2026");
        EXPECT_EQ(r[5], caso.linhaLayout);
        EXPECT_EQ(r[6], caso.linhaMovimento);
    }

    TbsCobranca c;
    TbsTitulo t;
    // The unknown bank sits in the payer's account, not the assignor's: the report resolves that
    // name too and passes the error on instead of leaving the line out.
    t.Sacado.ContaBancaria->Banco.SetCodigo("996");
    c.Titulos.Add(t);
    esperaErro([&] { c.GerarRelatorio(); }, "O banco 996 não está disponível");
}

// The position in the array is the numeric value of the occurrence, so a new value in the middle
// of TTipoOcorrencia needs its text, or "?", at the same place.
TEST(Relatorio, EveryOccurrenceText) {
    // In the order of TTipoOcorrencia; "?" marks the values without a text.
    const char* textos[] = {
        "Registrar o título no banco",
        "Baixar o título no banco",
        "Debitar em conta",
        "Conceder abatimento",
        "Cancelar abatimento",
        "Conceder desconto",
        "Cancelar desconto",
        "Alterar vencimento",
        "Protestar o título",
        "Cancelar instrução de protesto",
        "Dispensar juros",
        "Alterar nome e endereço do sacado",
        "?",
        "Outras ocorrências de remessa",
        "Registro do título foi confirmado",
        "Registro do título foi recusado",
        "Comando recusado",
        "O título foi liquidado",
        "?",
        "?",
        "?",
        "?",
        "?",
        "?",
        "O título foi baixado",
        "?",
        "?",
        "?",
        "Recebimento de instrução para baixar título",
        "Baixa / liquidação estornada",
        "Título em ser",
        "Recebimento de instrução para conceder abatimento",
        "Abatimento concedido",
        "Recebimento de instrução para cancelar abatimento",
        "Abatimento cancelado",
        "Recebimento de instrução para conceder desconto",
        "Desconto concedido",
        "Recebimento de instrução para cancelar desconto",
        "Desconto cancelado",
        "Recebimento de instrução para alterar dados",
        "Dados alterados",
        "Recebimento de instrução para alterar vencimento",
        "Vencimento alterado",
        "?",
        "?",
        "Recebimento de instrução para protestar título",
        "Título protestado",
        "Recebimento de instrução para sustar protesto",
        "Protesto sustado",
        "?",
        "Debitado em conta",
        "Recebimento de instrução para alterar nome do sacado",
        "Nome do sacado alterado",
        "Recebimento instrução para alterar endereço do sacado",
        "Endereço do sacado alterado",
        "Título encaminhado para cartório",
        "Título retirado do cartório",
        "Recebimento de instrucão para dispensar juros",
        "Juros dispensados",
        "Manutenção de título vencido",
        "Recebimento de instrução para alterar tipo de cobrança",
        "Tipo de cobrança alterado",
        "Despesas com protesto",
        "Despesas com sustação de protesto",
        "?",
        "?",
        "?",
        "Protesto ou sustação estornado",
        "Débito de tarifas",
        "?",
        "Outra ocorrência de retorno",
    };
    // Breaks the build when values and texts differ in number. It relies on the enumeration
    // starting at 0 and on toRetornoOutrasOcorrencias being its last value.
    static_assert(std::size(textos) == toRetornoOutrasOcorrencias + 1);
    TbsCobranca c;
    for (int v = 0; v <= toRetornoOutrasOcorrencias; ++v) {
        TbsTitulo t;
        t.TipoOcorrencia = static_cast<TTipoOcorrencia>(v);
        c.Titulos.Add(t);
    }
    // A single report holds all the titles in order, so the n-th occurrence line belongs to value
    // n.
    const QStringList r = c.GerarRelatorio();
    QStringList obtidos;
    // The label is 19 characters long once decoded, though the accent makes it 20 bytes in UTF-8.
    // That is why the prefix is compared, and mid(19) counted, on a QString.
    for (const QString& l : r)
        if (l.startsWith(QString::fromUtf8("Tipo ocorrência  : "))) obtidos << l.mid(19);
    ASSERT_EQ(obtidos.size(), static_cast<qsizetype>(std::size(textos)));
    for (int v = 0; v <= toRetornoOutrasOcorrencias; ++v) {
        const QString esperado = qstrcmp(textos[v], "?") == 0 ? QStringLiteral("Outra ocorrência não identificada")
                                                              : QString::fromUtf8(textos[v]);
        EXPECT_EQ(obtidos[v], esperado) << "value " << v;
    }
}
