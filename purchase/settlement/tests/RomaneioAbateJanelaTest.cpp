/*
 * Checks the figures behind two printed slaughter lists, layout H and layout M, and the order's
 * slaughter weight in arrobas of 15 kg. A layout object is opened for a lot, or in layout H also
 * for an order, and fills its datasets; Monta then builds the report, which is rendered to PDF and
 * read back as text. The fixtures build on one another: the first adds three carcasses, LayoutM
 * adds a condemned cow, an animal slaughtered apart and prices. A changed fixture row therefore
 * shifts totals in several tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "db/Dataset.h"
#include "printing/tests/LoteFixture.h"
#include "purchase/settlement/RegrasAcerto.h"
#include "purchase/settlement/RomaneioAbateJanela.h"
#include "report/Layout.h"
#include "report/Render.h"

namespace korva::purchase::teste {
namespace {

using korva::db::Dataset;
using korva::printing::test::LoteFixture;

// One lot of three species in the order the summaries must undo: a cow, a
// steer and a bull weighed on one half only; class 91 ends above 999.98.
class RomaneioJanela : public LoteFixture {
protected:
    void SetUp() override {
        LoteFixture::SetUp();
        run("INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (11, 'VACAS')");
        run("INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (12, 'NOVILLOS')");
        run("INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (13, 'TOROS')");
        // An end of 1000 lies past the 999.98 limit, and layout H then gives 0 as the end of the
        // range; class 92 sits exactly on the limit and keeps its value.
        run("UPDATE KORVA_PEC.CLASSIFICACAO_PESAGEM SET PESO_INICIAL = 200, PESO_FINAL = 1000 WHERE "
            "ID_CLASSIFICACAO_PESAGEM = 91");
        run("UPDATE KORVA_PEC.CLASSIFICACAO_PESAGEM SET PESO_INICIAL = 0, PESO_FINAL = 999.98 WHERE "
            "ID_CLASSIFICACAO_PESAGEM = 92");
        run("INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO, GRAXARIA) VALUES (93, "
            "'C', 'CONDENADO', 1)");
        carcaca(1, 120.5, 118.25, 11, 91, 91);
        carcaca(2, 101.3, 99.9, 12, 92, 92);
        // Written out in full because PESO2 has to stay empty; the carcass still has two half
        // numbers, 5 and 6.
        run("INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, CARCACA1, CARCACA2, PESO1, "
            "ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO) VALUES "
            "(3, 9001, 5, 6, 90.4, 13, 92, 91, 91)");
        // The cow's second half gets a typification of its own, which counts when halves are
        // graded apart and in layout M.
        run("UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_TIPIFICACAO_GADO_B = 92 WHERE ID_CARCACA_PESAGEM = 1");
    }
    // Both helpers read the current row, so the caller has to position the dataset first.
    static double n(const Dataset& q, const char* c) { return q.FieldByName(c).AsFloat(); }
    static QString t(const Dataset& q, const char* c) { return QString::fromStdString(q.FieldByName(c).AsString()); }
};

TEST_F(RomaneioJanela, LayoutHListsHalvesWithTheirNumbersClassRangeAndLotTotals) {
    RomaneioLayoutH h;
    ASSERT_TRUE(h.Abre(korva::printing::test::kLote));
    auto& q = h.Q_RomaneioAbate;
    ASSERT_EQ(q.RecordCount(), 3);
    // TOTAL adds the two halves: 120.5 + 118.25 = 238.75 for the cow and 101.3 + 99.9 = 201.2 for
    // the steer.
    const struct {
        double banda1, banda2, total, pesoFinal;
        const char* especie;
    } esperado[] = {{1, 2, 238.75, 0, "VACAS"}, {3, 4, 201.2, 999.98, "NOVILLOS"}, {5, 6, 90.4, 999.98, "TOROS"}};
    q.First();
    for (const auto& e : esperado) {
        SCOPED_TRACE(e.especie);
        EXPECT_EQ(n(q, "SEQBANDA1"), e.banda1);
        EXPECT_EQ(n(q, "SEQBANDA2"), e.banda2);
        EXPECT_DOUBLE_EQ(n(q, "TOTAL"), e.total);  // a one-half carcass keeps its half
        EXPECT_DOUBLE_EQ(n(q, "PESO_FINAL"), e.pesoFinal);
        EXPECT_EQ(t(q, "DESCRICAO_ESPECIE"), e.especie);
        // The lot's figures are repeated on each row. The bull counts as a whole head, while its
        // missing half adds nothing to the second sum: 118.25 + 99.9 = 218.15.
        EXPECT_EQ(n(q, "QUANTIDADE_CABECA"), 3);
        EXPECT_DOUBLE_EQ(n(q, "PESO_TOTAL1"), 312.2);
        EXPECT_DOUBLE_EQ(n(q, "PESO_TOTAL2"), 218.15);
        EXPECT_DOUBLE_EQ(n(q, "TOTAL_GERAL"), 530.35);
        q.Next();
    }
    EXPECT_EQ(t(h.Q_RomaneioAbate, "PECUARISTA"), "José da Silva");

    // The species summary in the fixed species order, not by name or key.
    QStringList especies;
    for (h.Q_ResumoRomaneioAbate2.First(); !h.Q_ResumoRomaneioAbate2.Eof(); h.Q_ResumoRomaneioAbate2.Next())
        especies << t(h.Q_ResumoRomaneioAbate2, "DESCRICAO_ESPECIE") + "=" + t(h.Q_ResumoRomaneioAbate2, "PESO");
    EXPECT_EQ(especies.join(' ').toStdString(), "NOVILLOS=201,2 TOROS=90,4 VACAS=238,75");
}

TEST_F(RomaneioJanela, LayoutHOfTheOrderListsItsLotsOrTheChosenOnesForTheSettlementMail) {
    run("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (9002, 9001, 13)");
    run("INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2, ID_ESPECIE_GADO) "
        "VALUES (9, 9002, 100, 101, 11)");
    RomaneioLayoutH h;
    ASSERT_TRUE(h.AbreOrdem(korva::printing::test::kOrdem, false));
    ASSERT_EQ(h.Q_RomaneioAbate.RecordCount(), 4);
    h.Q_RomaneioAbate.Last();
    // Carcass 9 was inserted without half numbers; 8 matches its place as the fourth carcass of
    // the order, at two halves each. The total is 530.35 + 201.
    EXPECT_EQ(n(h.Q_RomaneioAbate, "SEQBANDA2"), 8);
    EXPECT_DOUBLE_EQ(n(h.Q_RomaneioAbate, "TOTAL_GERAL"), 731.35);
    // With true, AbreOrdem takes the lots listed under key 1 of CLAUSULA_IN instead of the whole
    // order. The key is emptied first so that rows already there cannot widen the choice.
    run("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
    run("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 9002)");
    ASSERT_TRUE(h.AbreOrdem(korva::printing::test::kOrdem, true));
    EXPECT_EQ(h.Q_RomaneioAbate.RecordCount(), 1);
    h.Q_ResumoRomaneioAbate2.First();
    EXPECT_EQ(t(h.Q_ResumoRomaneioAbate2, "DESCRICAO_ESPECIE"), "VACAS");
    QTemporaryDir dir;
    EXPECT_TRUE(GravaRomaneioLayoutHPdf(korva::printing::test::kOrdem, true,
                                        dir.filePath(NomeArquivoRomaneioH(korva::printing::test::kOrdem))));
    EXPECT_TRUE(QFile::exists(dir.filePath("ROMANEIO_DE_ABATE_ACERTO_OC9001.PDF")));
    run("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
    // When the choice is empty the function reports false and leaves no file behind.
    EXPECT_FALSE(GravaRomaneioLayoutHPdf(korva::printing::test::kOrdem, true, dir.filePath("vazio.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("vazio.pdf")));
}

TEST_F(RomaneioJanela, LayoutHSummaryCountsHalvesApartWhenTheCompanyGradesHalves) {
    auto resumo = [&] {
        // A new object for each call, so the company's parameter takes effect after the update.
        RomaneioLayoutH h;
        h.Abre(korva::printing::test::kLote);
        QStringList linhas;
        auto& r = h.Q_ResumoRomaneioAbate;
        for (r.First(); !r.Eof(); r.Next())
            if (t(r, "DESCRICAO_ESPECIE") == "VACAS")
                linhas << t(r, "TIPIFICACAO") + ":" + t(r, "QUANTIDADE") + ":" + t(r, "PESO");
        return linhas.join(' ').toStdString();
    };
    // Graded whole, the cow is one head under its first half's typification. Graded by halves it
    // becomes two rows of half a head, 120.5 and 118.25 kg.
    EXPECT_EQ(resumo(), "BOA:1:238,75");
    run("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(resumo(), "BOA:,5:120,5 NORMAL:,5:118,25");
}

// Layout M adds a condemned cow and a cow slaughtered apart, with prices.
class LayoutM : public RomaneioJanela {
protected:
    void SetUp() override {
        RomaneioJanela::SetUp();
        // Weighs 50 + 40 = 90 kg; 93 is the typification flagged GRAXARIA, which makes the cow
        // condemned.
        carcaca(4, 50, 40, 11, 93, 92);
        // This animal has no carcass row, just an average weight of 200 kg, so it enters the
        // species totals but not the lot's carcass totals.
        run("INSERT INTO KORVA_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
            "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PESO_MEDIO) VALUES (9901, 9001, 11, 92, 91, 200)");
        // Selects the price rows of type M; the V row of 700 kg is there to be left out.
        run("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 1 WHERE ID_ORDEM_COMPRA_GADO = 9001");
        const char* precos[] = {"(9901, 91, 11, 91, 'M', 2, 328.75, 300)", "(9902, 92, 11, 93, 'M', 1, 90, 100)",
                                "(9903, 91, 11, 91, 'V', 2, 700, 20)"};
        // The closing bracket of each text is replaced by the lot id and a new bracket: "300)"
        // becomes "300, 9001)".
        for (const char* p : precos)
            run(std::string("INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_CLASSIFICACAO_PESAGEM, "
                            "ID_ESPECIE_GADO, ID_TIPIFICACAO_GADO, TIPO_PESO, QUANTIDADE, PESO, VALOR_UNITARIO, "
                            "ID_LOTE_ABATE) VALUES ") +
                std::string(p).replace(std::string(p).size() - 1, 1, ", 9001)"));
    }
};

TEST_F(LayoutM, FiguresAreCutToFourPlacesThenRoundedToThree) {
    RomaneioLayoutM m;
    ASSERT_TRUE(m.Abre(korva::printing::test::kLote));
    auto& q = m.Q_LayoutM;
    ASSERT_EQ(q.RecordCount(), 4);
    q.First();
    // S = 620.35 kg over 4 heads; S / 15 = 41.35666.. cut to 41.3566.
    EXPECT_DOUBLE_EQ(n(q, "TOTAL_GERAL"), 620.35);
    EXPECT_DOUBLE_EQ(n(q, "TOTAL_GERAL_ARROBA"), 41.357);
    EXPECT_DOUBLE_EQ(n(q, "TOTAL_MEDIA_ARROBA"), 10.339);
    // 620.35 / 4 = 155.0875 has four places already, so nothing is cut and the last 5 rounds up.
    EXPECT_DOUBLE_EQ(n(q, "TOTAL_GERAL_MEDIA"), 155.088);
    EXPECT_EQ(t(q, "QUANTIDADE_CABECA"), "0004.0");
    EXPECT_DOUBLE_EQ(n(q, "PESO_ARROBA"), 8.033);
    EXPECT_DOUBLE_EQ(n(q, "PESO_ARROBA2"), 7.883);
    // 238.75 / 15 is cut to 15.9166 and rounds to 15.917; adding the two rounded halves would give
    // 15.916.
    EXPECT_DOUBLE_EQ(n(q, "TOTAL_ARROBA"), 15.917);
    // The cows: 238.75 and 90 kg; their arrobas 15.917 + 6.
    EXPECT_EQ(n(q, "QTD_ANIMAL_ESP"), 2);
    EXPECT_DOUBLE_EQ(n(q, "PESO_KG_ESP"), 328.75);
    EXPECT_DOUBLE_EQ(n(q, "MEDIA_KG_ESP"), 164.375);
    EXPECT_DOUBLE_EQ(n(q, "PESO_ARROBA_ESP"), 21.917);
    // Half of the rounded 21.917 is 10.9585, hence 10.959. The class row further down expects
    // 10.958, which is 328.75 / 30 taken from the weight.
    EXPECT_DOUBLE_EQ(n(q, "MEDIA_ARROBA_ESP"), 10.959);
    q.Next();
    q.Next();
    // The third row is the bull: its missing half stays null instead of 0, while the total is 90.4
    // / 15 from the half that was weighed.
    EXPECT_TRUE(q.FieldByName("PESO_ARROBA2").IsNull());
    EXPECT_DOUBLE_EQ(n(q, "TOTAL_ARROBA"), 6.027);  // the bull's one half

    // Species totals take the animal slaughtered apart as one head.
    ASSERT_TRUE(m.Q_TotalGeral.Locate("ID_ESPECIE_GADO", {11}));
    // 238.75 + 90 + 200 kg over three heads gives the average of 176.25, and 528.75 / 15 = 35.25.
    EXPECT_DOUBLE_EQ(n(m.Q_TotalGeral, "TOTAL_ESPECIE"), 528.75);
    EXPECT_EQ(t(m.Q_TotalGeral, "QUANTIDADE_CABECA_ESPECIE"), "0003.0");
    EXPECT_DOUBLE_EQ(n(m.Q_TotalGeral, "TOTAL_MEDIA_ESPECIE"), 176.25);
    EXPECT_DOUBLE_EQ(n(m.Q_TotalGeral, "TOTAL_ESPECIE_ARROBA"), 35.25);

    // Price rows of the order's carcass weight; rendering typifications left out of the classes.
    m.Q_TotalGeral_Classi.First();
    // Heads 2 + 1 and 328.75 + 90 kg from the two M rows; the condemned cow is still counted at
    // this level.
    EXPECT_EQ(t(m.Q_TotalGeral_Classi, "QUANTIDADE_TOTAL"), "0003.0");
    EXPECT_DOUBLE_EQ(n(m.Q_TotalGeral_Classi, "TOTAL_GERAL_PESO"), 418.75);
    EXPECT_DOUBLE_EQ(n(m.Q_TotalGeral_Classi, "TOTAL_GERAL_ARROBA"), 27.917);
    // Narrows the class and typification lists to the cows, so it has to come before they are
    // read.
    m.AbreEspecie(11);
    ASSERT_EQ(m.Q_Classificacao.RecordCount(), 1);
    m.Q_Classificacao.First();
    EXPECT_EQ(t(m.Q_Classificacao, "QUANTIDADE"), "0002.0");
    EXPECT_DOUBLE_EQ(n(m.Q_Classificacao, "TOTAL_ARROBA"), 21.917);
    EXPECT_DOUBLE_EQ(n(m.Q_Classificacao, "MEDIA"), 164.38);
    EXPECT_DOUBLE_EQ(n(m.Q_Classificacao, "MEDIA_ARROBA"), 10.958);
    m.Q_Animais_Detalhe.First();
    // Both M rows add up: 328.75 / 15 × 300 = 6,575 and 90 / 15 × 100 = 600. Cutting the arrobas
    // to four places first would give 7,174.98.
    EXPECT_DOUBLE_EQ(n(m.Q_Animais_Detalhe, "VALOR_TOTAL_ARROBA"), 7175);

    // Halves count 0.5 (the second with its own typification), the sanitary row 1; condemned halves drop out.
    QStringList tipos;
    for (m.Q_Tipificacao.First(); !m.Q_Tipificacao.Eof(); m.Q_Tipificacao.Next())
        tipos << t(m.Q_Tipificacao, "DESCRICAO") + ":" + t(m.Q_Tipificacao, "QUANTIDADE") + ":" +
                     t(m.Q_Tipificacao, "PESO");
    // NORMAL joins the cow's second half of 118.25 kg with the 200 kg of the animal slaughtered
    // apart.
    EXPECT_EQ(tipos.join(' ').toStdString(), "BOA:0000.5:120,5 NORMAL:0001.5:318,25");
    m.Q_Qualidade.First();
    EXPECT_EQ(t(m.Q_Qualidade, "QUANTIDADE"), "0003.0");
    EXPECT_DOUBLE_EQ(n(m.Q_Qualidade, "PESO"), 528.75);
    // The average runs over five weights, four halves and the sanitary row: 528.75 / 5. Per head
    // it would be 176.25. The condemned cow is included here.
    EXPECT_DOUBLE_EQ(n(m.Q_Qualidade, "MEDIA"), 105.75);
    ASSERT_EQ(m.Q_Condenados.RecordCount(), 1);
    m.Q_Condenados.First();
    EXPECT_DOUBLE_EQ(n(m.Q_Condenados, "PESO"), 90);
    EXPECT_DOUBLE_EQ(n(m.Q_Condenados, "MEDIA_ARROBA"), 6);
}

QString textoPdf(const korva::report::Report& r, const QString& nome) {
    QTemporaryDir dir;
    // With the variable set the PDF stays in that folder; otherwise it is removed with dir when
    // the function ends, after its text has been read.
    const QString pdf = qEnvironmentVariableIsSet("KORVA_SETTLE_PDF_DIR")
                            ? qEnvironmentVariable("KORVA_SETTLE_PDF_DIR") + "/" + nome
                            : dir.filePath(nome);
    // An empty text fails the callers' searches, so a PDF that could not be written does not go
    // unnoticed.
    if (!korva::report::writePdf(korva::report::layout(const_cast<korva::report::Report&>(r)), pdf)) return {};
    QProcess p;
    // The last "-" sends the text to standard output; the process has to finish before the output
    // is read, or the text could be cut short.
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(LayoutM, ReportsShowTheirCaptionsTotalsAndZeroCondemnedWithoutAny) {
    {
        RomaneioLayoutH h;
        ASSERT_TRUE(h.Abre(korva::printing::test::kLote));
        h.Monta();
        const QString texto = textoPdf(h.rbRelatorioRomaneioAbate, "layout_h.pdf");
        // 0008 is the second half of the fourth carcass, and 620,35 includes the condemned cow.
        for (const char* e : {"Romaneio de Abate", "Banda Um", "0001", "0008", "620,35", "Total VACAS",
                              "Quantidade de Animais", "Morvelan - Sistemas Corporativos"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();
    }
    // Removed before layout M is opened, so the condemned total prints as zero and the weight
    // falls to 530,35.
    run("DELETE FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = 4");
    RomaneioLayoutM m;
    ASSERT_TRUE(m.Abre(korva::printing::test::kLote));
    m.Monta();
    const QString texto = textoPdf(m.ppLayout_M, "layout_m.pdf");
    for (const char* e :
         {"Romaneio de Abate", "Peso Liquído", "Qtd. de Animais:", "0003.0", "530,35", "Total Produto:", "Tipificação",
          "Qualidade", "Total Geral:", "Total Romaneio", "Total Condenados:", "0,0", "MORVELAN Software"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();
}

TEST_F(RomaneioJanela, SlaughterWeightOfTheOrderSkipsACarcassWithAnEmptyHalf) {
    // 238.75 + 201.2 kg = 29.33 @ -> 29.3; the bull with one half weighed (90.4) adds nothing.
    EXPECT_DOUBLE_EQ(pesoAbateArroba(*db, korva::printing::test::kOrdem), 29.3);
    run("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (9002, 9001, 13)");
    run("INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2) VALUES (9, 9002, "
        "NULL, 74.65)");
    EXPECT_DOUBLE_EQ(pesoAbateArroba(*db, korva::printing::test::kOrdem), 29.3);  // PESO1 missing: nothing
    // With both halves present the carcass adds 149.65 kg, and 589.6 / 15 = 39.31 is given with
    // one decimal.
    run("UPDATE KORVA_PEC.CARCACA_PESAGEM SET PESO1 = 75, PESO2 = 74.65 WHERE ID_CARCACA_PESAGEM = 9");
    EXPECT_DOUBLE_EQ(pesoAbateArroba(*db, korva::printing::test::kOrdem), 39.3);  // 589.6 kg
    // An order without any weighing yields 0 instead of a failure.
    EXPECT_DOUBLE_EQ(pesoAbateArroba(*db, 123456), 0);
}

}  // namespace
}  // namespace korva::purchase::teste
