/*
 * Checks the slaughter report form from its queries up to its printed page, on one lot with two
 * carcasses that weigh 583 kg together. A test puts its data in the database first, then calls
 * AbreConsultas to open the form's queries for the lot, and the field tests read those datasets
 * directly. The page tests go on to MontaRelatorio, lay the report out, write it as a PDF and turn
 * that back into text with the pdftotext program. One test enters through the print button instead
 * and closes the modal preview from a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "db/Dataset.h"
#include "format/DisplayFormat.h"
#include "printing/DespachoRomaneio.h"
#include "printing/U_OrdemCompraDetalheRomaneioAbate.h"
#include "printing/tests/LoteFixture.h"
#include "report/Layout.h"
#include "report/Render.h"

using namespace korva::printing;
using namespace korva::printing::test;

namespace {

class RomaneioAbate : public LoteFixture {
protected:
    // The base SetUp has to run first: it opens the database and inserts lot 9001 and the class,
    // quality and typification rows that the inserts below refer to.
    void SetUp() override {
        LoteFixture::SetUp();
        carcaca(1, 150, 152);
        // Species 2, typification 92 and class 92, so the two carcasses differ in each of these.
        // Their weights are 150 + 152 = 302 kg and 140 + 141 = 281 kg.
        carcaca(2, 140, 141, 2, 92, 92);
        run("INSERT INTO KORVA_PEC.IDADE (ID_IDADE, CODIGO, DESCRICAO) VALUES (91, '2D', 'Dois dentes')");
        run("INSERT INTO KORVA_MAT.CAMARA (ID_CAMARA, CODIGO, DESCRICAO) VALUES (91, 'C1', 'Camara 1')");
        run("INSERT INTO KORVA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA) VALUES (91, 91)");
        run("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, SEQUENCIA_ABATE, SEXO, "
            "ID_IDADE, ID_ENDERECO_ALMOXARIFADO) VALUES (9001, 1, 1, 'M', 91, 91)");
        // Leaves out the storage address, so this registration leads to no chamber, while the one
        // above reaches chamber C1 through address 91.
        run("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, SEQUENCIA_ABATE, SEXO, "
            "ID_IDADE) VALUES (9002, 2, 2, 'F', 91)");
        run("INSERT INTO KORVA_PEC.TIPO_OCORRENCIA_QUALIDADE (ID_TIPO_OCORRENCIA_QUALIDADE, DESCRICAO) VALUES (91, "
            "'Hematoma')");
        run("INSERT INTO KORVA_PEC.OCORRENCIA_QUALIDADE (ID_OCORRENCIA_QUALIDADE, ID_TIPO_OCORRENCIA_QUALIDADE, "
            "CODIGO, DESCONTO_QUILO) VALUES (91, 91, 'H1', 2.5)");
        // Ties the occurrence to registration 9002 alone, so the second carcass is the one that
        // must show "Sim" and the first must show "Não".
        run("INSERT INTO KORVA_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE, "
            "ID_OCORRENCIA_QUALIDADE) VALUES (9001, 9002, 91)");
        // A dead-weight row and a live-weight row of the lot's prices.
        run("INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, "
            "VALOR_UNITARIO, ID_ESPECIE_GADO, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ID_IDADE, TIPO_PESO, "
            "QUANTIDADE, PESO, DESCONTO_PESO, PESO_LIQUIDO) VALUES (9001, 9001, 91, 20, 1, 91, 91, 91, 'M', 1, 300, "
            "6, 294)");
        // Quality, typification and age stay null here; only the class and the species are set on
        // the live-weight price.
        run("INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, "
            "VALOR_UNITARIO, ID_ESPECIE_GADO, TIPO_PESO, QUANTIDADE, PESO, DESCONTO_PESO, PESO_LIQUIDO) VALUES "
            "(9002, 9001, 91, 300, 1, 'V', 1, 500, 0, 500)");
        run("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 1, ALIQUOTA_FUNRURAL = 1.5 WHERE "
            "ID_ORDEM_COMPRA_GADO = 9001");
        // Turns on grouping by unit value, without which the negotiation query gives no rows, and
        // sets a Fundesa charge of 2.5 a head.
        run("UPDATE KORVA_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = 1, VALOR_FUNDESA_CABECA = 2.5 WHERE "
            "CODIGO_EMPRESA = 1");
        run("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = 'KG' WHERE CODIGO_EMPRESA = 1");
    }

    // The arguments are pasted into the statement as SQL text, not bound as parameters, so "NULL"
    // stores a real null and a number must be written with a decimal point.
    void pesos(const char* fazenda, const char* desconto, const char* bruto, const char* liquido) {
        run(std::string("UPDATE KORVA_PEC.LOTE_ABATE SET PESO_FAZENDA = ") + fazenda +
            ", DESCONTO_QUILOS_LOTE = " + desconto + ", BALANCAO_LOTE_BRUTO = " + bruto +
            ", BALANCAO_LOTE_LIQUIDO = " + liquido + " WHERE ID_LOTE_ABATE = 9001");
    }

    static QString campo(korva::db::Dataset* q, const char* nome) {
        return QString::fromStdString(q->FieldByName(nome).AsString());
    }
    // Amounts as the report shows them (cents): a quotient times a price may
    // differ from the exact value in the 15th digit, as it does in the database.
    static QString valor(korva::db::Dataset* q, const char* nome) {
        // The pattern rounds to two decimals and drops trailing zeros, so 5880 stays "5880" and
        // 5789.30 becomes "5789,3".
        return korva::format::formatFloat("0.##", q->FieldByName(nome).AsFloat());
    }
};

}  // namespace

// The first case gives the formulas. The loss is 1000 - 980 = 20 kg, or 2 % of the farm weight.
// The farm yield divides by the farm weight less its discount, 583 / (1000 - 20) = 59.49 %, and
// the plant yield by the net scale weight, 583 / 970 = 60.1 %. The farm mean is 980 / 2 = 490. A
// null or zero divisor must give 0 and not an error.
TEST_F(RomaneioAbate, LossesAndYieldsGuardTheirDivisors) {
    struct Caso {
        const char *fazenda, *desconto, *bruto, *liquido;
        const char *quebra, *rendPropriedade, *rendFrigorifico, *percentual, *mediaPropriedade;
    };
    // 583 kg of carcasses, two heads.
    const Caso casos[] = {
        {"1000", "20", "980", "970", "20", "59,49 %", "60,1 %", "2 %", "490"},
        {"NULL", "NULL", "980", "970", "0", "0 %", "60,1 %", "0 %", "0"},  // no farm weight
        {"500", "500", "480", "0", "20", "0 %", "0 %", "4 %", "0"},        // nothing net at farm or plant
    };
    for (const auto& c : casos) {
        pesos(c.fazenda, c.desconto, c.bruto, c.liquido);
        // A new form on each pass opens its queries after pesos has written the weights, so no
        // result of the case before is read.
        TF_OrdemCompraDetalheRomaneioAbate form;
        form.AbreConsultas(kLote);
        auto* q = form.QRelatorio;
        ASSERT_EQ(q->RecordCount(), 2);
        EXPECT_EQ(campo(q, "quebra"), c.quebra) << c.fazenda;
        EXPECT_EQ(campo(q, "rendimento_propriedade"), c.rendPropriedade) << c.fazenda;
        EXPECT_EQ(campo(q, "rendimento_frigorifico"), c.rendFrigorifico) << c.fazenda;
        EXPECT_EQ(campo(q, "percentual_quebra"), c.percentual) << c.fazenda;
        EXPECT_EQ(campo(q, "media_propriedade"), c.mediaPropriedade) << c.fazenda;
        // These three depend on the carcasses alone and stay the same in every case: 302 + 281 =
        // 583 kg, and 583 / 2 = 291.5 kg a head.
        EXPECT_EQ(campo(q, "peso_carcacas"), "583");
        EXPECT_EQ(campo(q, "media_abate"), "291,5");
        EXPECT_EQ(campo(q, "cabecas"), "2");
    }
}

// Uses the rows of SetUp as they are. The first record must be registration 9001 and the second
// 9002, so the order of the query is checked along with its texts.
TEST_F(RomaneioAbate, EachRegistrationWithItsSexAgeOccurrenceAndChamber) {
    TF_OrdemCompraDetalheRomaneioAbate form;
    form.AbreConsultas(kLote);
    auto* q = form.QRelatorio;
    q->First();
    EXPECT_EQ(campo(q, "sexo"), "MACHO");
    EXPECT_EQ(campo(q, "idade"), "2D - Dois dentes");
    EXPECT_EQ(campo(q, "Ocorrencia"), "Não");
    EXPECT_EQ(campo(q, "Camara"), "C1 - Camara 1");
    // The supplier code is padded with zeros to eight digits, so 9001 reads 00009001.
    EXPECT_EQ(campo(q, "nome_fornecedor"), "00009001 - José da Silva");
    q->Next();
    EXPECT_EQ(campo(q, "sexo"), "FÊMEA");
    EXPECT_EQ(campo(q, "Ocorrencia"), "Sim");
    // Both the code and the description are empty here and only the separator is left. The row
    // itself must still be listed, so a registration may not drop out for want of an address.
    EXPECT_EQ(campo(q, "Camara"), " - ");  // no chamber
    EXPECT_EQ(form.Q_Ocorrencias->RecordCount(), 1);
    EXPECT_EQ(campo(form.Q_Ocorrencias, "desconto_quilos"), "2,5");
    EXPECT_EQ(form.Q_ResumoAbate->RecordCount(), 1);  // dead-weight rows only
}

TEST_F(RomaneioAbate, NegotiationByUnitAndWeightType) {
    struct Caso {
        int pesoMorto;
        const char* unidade;
        int agrupa;
        const char* titulo;
        const char* bruto;
        const char* liquido;
    };
    // The net value takes 1.5 % Funrural off the gross and then 2.5 for the one head. In kilos
    // that is 5880 - 88.20 - 2.50 = 5789.30. For unit "A" the weight is divided by 15 first: 294 /
    // 15 = 19.6, times 20 is 392, less 5.88 and 2.50 is 383.62. Live weight gives 10000 - 150 -
    // 2.50 = 9847.50.
    const Caso casos[] = {
        {1, "KG", 1, "Negociação Peso de Carcaça (Morto)", "5880",
         "5789,3"},                                                          // 294 kg x 20; Funrural 1.5 %, Fundesa 2.5
        {1, "A", 1, "Negociação Peso de Carcaça (Morto)", "392", "383,62"},  // 294 / 15 x 20
        {0, "A", 1, "Negociação Peso Vivo", "10000", "9847,5"},              // 500 / 15 x 300
        {1, "KG", 0, nullptr, nullptr, nullptr},                             // not grouped: no rows
    };
    // The three settings live in three tables, and each pass writes all of them before the form
    // opens, so a case never inherits a value from the one before.
    for (const auto& c : casos) {
        db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = :P WHERE ID_ORDEM_COMPRA_GADO = 9001",
                    {{"P", c.pesoMorto}});
        db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = :U WHERE CODIGO_EMPRESA = 1",
                    {{"U", c.unidade}});
        db->execute("UPDATE KORVA_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = :A WHERE CODIGO_EMPRESA = 1",
                    {{"A", c.agrupa}});
        TF_OrdemCompraDetalheRomaneioAbate form;
        form.AbreConsultas(kLote);
        auto* n = form.Q_Negociacao;
        // A null title marks the case that expects no rows; the field checks below have nothing to
        // read then.
        if (!c.titulo) {
            EXPECT_TRUE(n->IsEmpty());
            continue;
        }
        // The lot has two price rows, one of type 'M' and one of type 'V'. Just one may come
        // through, the one that matches the order's PESO_MORTO flag.
        ASSERT_EQ(n->RecordCount(), 1) << c.unidade << c.pesoMorto;
        EXPECT_EQ(campo(n, "descricao_negociacao"), c.titulo);
        EXPECT_EQ(valor(n, "valor_bruto"), c.bruto) << c.unidade << c.pesoMorto;
        EXPECT_EQ(valor(n, "valor_liquido"), c.liquido) << c.unidade << c.pesoMorto;
    }
}

// Checks that each block of the report reaches the PDF, by looking for pieces of its text and not
// for their positions. The yield of 59,49 % depends on the weights written by pesos.
TEST_F(RomaneioAbate, TheReportAsPdf) {
    pesos("1000", "20", "980", "970");
    TF_OrdemCompraDetalheRomaneioAbate form;
    form.AbreConsultas(kLote);
    form.MontaRelatorio();
    const auto doc = korva::report::layout(form.ppReport);
    QTemporaryDir dir;
    // Setting KORVA_ROMANEIO_PDF keeps the file for viewing; without it the PDF goes away with the
    // temporary directory when the test ends.
    const QString pdf = qEnvironmentVariableIsSet("KORVA_ROMANEIO_PDF") ? qEnvironmentVariable("KORVA_ROMANEIO_PDF")
                                                                        : dir.filePath("romaneio.pdf");
    ASSERT_TRUE(korva::report::writePdf(doc, pdf));
    QProcess p;
    // The last "-" sends the text to standard output. The program must be installed where QProcess
    // can find it, otherwise waitForFinished returns false and the test stops there.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado :
         {"Romaneio Abate", "00009001 - José da Silva", "FÊMEA", "2D - Dois dentes", "C1 - Camara 1", "583,00",
          "Resumo", "59,49 %", "Ocorrências Abate", "Hematoma", "Resumo do Abate", "Negociação Peso de Carcaça (Morto)",
          "Valor (KG)", "1.50%", "R$ 2.50", "5.789,30", "MORVELAN Software"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(RomaneioAbate, ThePrintButtonShowsThePreview) {
    layouts("LAYOUT_N", "");
    korva::textprinter::TextPrinter rd;
    ContextoImpressao ctx = contexto(rd);
    QString titulo;
    // ImprimeRomaneioLote does not return while the modal preview is open, so the timer must be
    // running before the call. Its ticks are delivered by the dialog's own event loop.
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, &titulo] {
        QWidget* w = QApplication::activeModalWidget();
        // Until the window is up, the tick does nothing and the timer tries again 5 ms later.
        if (!w || !w->isVisible()) return;
        // Stopped before the dialog is closed, so that it is handled once. The timer has no
        // parent, hence the deleteLater.
        t->stop();
        t->deleteLater();
        // The class name is copied while the window still exists; after done the call returns and
        // only the name is left to check.
        titulo = w->metaObject()->className();
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Accepted);
    });
    t->start();
    ImprimeRomaneioLote(ctx);
    EXPECT_EQ(titulo, "korva::frame::TF_Preview");
    EXPECT_TRUE(rd.Paginas().empty());  // not a text list
}

// The whole first page as a reader sees it, against its expected page. The
// lot's own property, invoices and transit permits head it (another lot of
// the same order has its own), and the labels stand without colons.
TEST_F(RomaneioAbate, TheWholePageMatchesItsExpectedPage) {
    pesos("1000", "20", "980", "970");
    // Splits the order over two properties. The receipt of lot 9001 moves to property 9002, while
    // the order itself stays at 9001 and a second receipt and lot are added there. A heading taken
    // from the order would therefore name "Fazenda Boa Vista" and not "Sítio Novo".
    run("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) VALUES (9002, 9001, "
        "'Sítio Novo')");
    run("UPDATE KORVA_PEC.RECEBIMENTO_GADO SET ID_PROPRIEDADE_RURAL = 9002 WHERE ID_RECEBIMENTO_GADO = 9001");
    run("INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
        "ID_ENTIDADE_PROPRIETARIO) VALUES (9002, 9001, 9001, 9001)");
    run("INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (9002, 9002, 1, 10)");
    run("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) VALUES (9002, "
        "9001, 13, 4)");
    run("INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, "
        "QUANTIDADE) VALUES (9002, 9002, 9002, 10)");
    // One invoice belongs to the printed lot, one to the other lot of the order and one to no lot
    // at all.
    for (const char* nota : {"(99101, 9001, 9001, '501')", "(99102, 9001, 9002, '777')", "(99103, 9001, NULL, '900')"})
        run(std::string("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                        "ID_LOTE_ABATE, NUMERO_NOTA) VALUES ") +
            nota);
    // Permits hang on a receipt and not on a lot, so the report has to reach them through the
    // pens: MS-1001 leads to lot 9001 and MS-2002 to lot 9002.
    run("INSERT INTO KORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA) VALUES (9001, 9001, 'MS-1001')");
    run("INSERT INTO KORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA) VALUES (9002, 9002, 'MS-2002')");

    TF_OrdemCompraDetalheRomaneioAbate form;
    form.AbreConsultas(kLote);
    form.MontaRelatorio();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("romaneio_n.pdf");
    ASSERT_TRUE(korva::report::writePdf(korva::report::layout(form.ppReport), pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished());
    QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, which is taken out before the comparison.
    texto.remove('\f');
    // Setting KORVA_GOLDEN_OUT saves the page as it was produced. This comes before the
    // comparison, so the file is written even when the page does not match.
    if (const QString saida = qEnvironmentVariable("KORVA_GOLDEN_OUT"); !saida.isEmpty()) {
        QFile f(saida);
        if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
    }
    // golden reads the file as Latin-1, one character per byte. Going back through toLatin1
    // restores the bytes, which are then decoded as UTF-8; without this an "é" would arrive as two
    // characters.
    EXPECT_EQ(texto.toStdString(), QString::fromUtf8(golden("romaneio_abate_n.txt").toLatin1()).toStdString());
}
