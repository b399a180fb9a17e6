/*
 * Checks the two text lists with discounts, layouts J and I, printed for a lot of carcasses that
 * have a discount rate and mostly a slaughter registration. Most tests print to a temporary file
 * through imprimeArquivo, which also checks that the printer was closed and nothing fell off the
 * page or overprinted. They then compare the file's text, or look at the pages that stay in the
 * printer object. The last test reaches the same lists through the print button and the
 * settlement.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "printing/DespachoRomaneio.h"
#include "printing/U_RomaneioDesconto.h"
#include "printing/tests/LoteFixture.h"

using namespace korva::printing;
using namespace korva::printing::test;
using korva::textprinter::Fonte;
using korva::textprinter::TextPrinter;

namespace {

class RomaneioDesconto : public LoteFixture {
protected:
    void SetUp() override {
        LoteFixture::SetUp();
        // Fixes the fixture's clock at 7 March 2026, 09:00, so what is read from it is the same on
        // every run.
        clock = korva::db::DateTime::fromParts(2026, 3, 7, 9, 0, 0);
    }

    // A carcass with its discount rate and, when `sequencia` > 0, its slaughter registration.
    void abatida(int id, double peso1, double peso2, double desconto, int sequencia, int classe = 91,
                 int tipificacao = 91) {
        // carcaca takes the species, then the typification, then the class, while abatida has the
        // class before the typification; the two are swapped here on purpose.
        carcaca(id, peso1, peso2, 1, tipificacao, classe);
        db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET PERCENTUAL_DESCONTO_PESO = :D WHERE ID_CARCACA_PESAGEM = :ID",
                    {{"D", desconto}, {"ID", id}});
        // A sequence of 0 leaves the carcass weighed but without a registration. The registration
        // reuses the carcass id as its own key, so an id can be used once per test.
        if (sequencia > 0)
            db->execute(
                "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, "
                "SEQUENCIA_ABATE) VALUES (:ID, :ID, :S)",
                {{"ID", id}, {"S", sequencia}});
    }

    // The slaughter order runs against the ids: carcass 2 was first and carcass 1 second. Carcass
    // 1 alone has a discount, 2 %, which turns its 302 kg into 295.96 kg.
    void tresCarcacas() {
        abatida(1, 150, 152, 2, 2);
        abatida(2, 140, 141, 0, 1);
        abatida(3, 130, 131, 0, 0, 92, 92);  // never registered
    }

    QString imprimeArquivo(bool j, double lote = kLote) {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("romaneio.txt");
        if (j)
            ImprimeRomaneioDescontoJ(rd, false, arquivo, lote);
        else
            ImprimeRomaneioDescontoI(rd, false, arquivo, lote);
        EXPECT_FALSE(rd.Aberto());
        EXPECT_TRUE(rd.ForaDaPagina().empty());
        EXPECT_TRUE(rd.Sobreposicoes().empty());
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll()).replace("\r\n", "\n");
    }

    TextPrinter rd;
};

}  // namespace

TEST_F(RomaneioDesconto, LayoutJPrintsTheDiscountedWeightsInBold) {
    tresCarcacas();
    EXPECT_EQ(imprimeArquivo(true).toStdString(), golden("desconto_j.txt").toStdString());
    EXPECT_EQ(rd.FonteTamanhoPadrao, korva::textprinter::FonteTamanho::S12cpp);
    int negrito = 0;
    for (const auto& e : rd.Paginas().at(0).escritas) {
        if (e.linha == 11 && e.coluna >= 36 && e.coluna <= 50) {
            EXPECT_EQ(e.fontes, korva::textprinter::Fontes(Fonte::Negrito)) << e.texto.toStdString();
            ++negrito;
        }
    }
    EXPECT_EQ(negrito, 3);
}

// The same three carcasses as for layout J, so the two expected pages differ by layout and not by
// data.
TEST_F(RomaneioDesconto, LayoutIPrintsTheGrossWeights) {
    tresCarcacas();
    EXPECT_EQ(imprimeArquivo(false).toStdString(), golden("desconto_i.txt").toStdString());
}

TEST_F(RomaneioDesconto, APageBreakRepeatsTheHeaderWithoutTheColumnHeadings) {
    for (int i = 1; i <= 56; ++i) abatida(i, 100, 101, 0, i);
    imprimeArquivo(true);
    ASSERT_EQ(rd.Paginas().size(), 2u);
    const QStringList primeira = rd.Grade(1), segunda = rd.Grade(2);
    EXPECT_EQ(primeira.at(62).toStdString(),
              "054 BOI       100,00 101,00 201,00 100,00 101,00 201,00 13,40 BOA       PESADO");
    EXPECT_EQ(segunda.mid(0, 7), primeira.mid(0, 7));
    EXPECT_EQ(segunda.at(7).toStdString(),
              "055 BOI       100,00 101,00 201,00 100,00 101,00 201,00 13,40 BOA       PESADO");
}

TEST_F(RomaneioDesconto, LayoutINamesTheRancherOfThePrintedLot) {
    run("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (9002, 9002, 'Maria Souza')");
    run("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
        "VALUES (9002, 9002, 'Sitio Santa Luzia', '79600-000')");
    run("INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
        "ID_ENTIDADE_PROPRIETARIO) VALUES (9002, 9001, 9002, 9002)");
    run("INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (9002, 9002, 1, 10)");
    run("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (9002, 9001, 13)");
    run("INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, "
        "QUANTIDADE) VALUES (9002, 9002, 9002, 10)");

    const QStringList i = imprimeArquivo(false, 9002).split('\n');
    EXPECT_EQ(i.at(3).left(49).trimmed(), "PECUARISTA: Maria Souza");
    EXPECT_EQ(i.at(4).toStdString(), "FAZENDA...: Sitio Santa Luzia                    CIDADE.....: Tres Lagoas");
    const QStringList j = imprimeArquivo(true, 9002).split('\n');
    // The rancher is stored as "José" and printed as "Jose": the list drops the accent.
    EXPECT_EQ(j.at(3).left(49).trimmed(), "PECUARISTA: Jose da Silva");
    EXPECT_EQ(j.at(4).toStdString(), "FAZENDA...: Fazenda Boa Vista                    CIDADE.....: Campo Grande");
}

TEST_F(RomaneioDesconto, ALotWithoutCarcassesPrintsHeadingsAndZeroTotals) {
    const QStringList j = imprimeArquivo(true).split('\n');
    // No carcass is added, so the page goes from the headings straight to the summary. The size is
    // checked first because at() may not be called past the end of the list.
    ASSERT_GE(j.size(), 15);
    EXPECT_EQ(j.at(9), QString(90, '-'));
    EXPECT_EQ(j.at(11).toStdString(), "                                   RESUMO DO ROMANEIO");
    EXPECT_EQ(j.at(14).toStdString(),
              "                  TOTAL:            0000 0000,00     000,00  0000,00       000,00");
}

TEST_F(RomaneioDesconto, ThePrintButtonAndTheSettlementReachTheLists) {
    tresCarcacas();
    // The layout name is given in small letters here and in capitals below; both must lead to
    // their list.
    layouts("layout_j", "");
    // An answer without a value cancels the print dialog. The pages have been built by then and
    // stay in rd to be read.
    ui.answerPrinter(std::nullopt);
    ContextoImpressao ctx = contexto(rd);
    ImprimeRomaneioLote(ctx);
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 1);
    EXPECT_TRUE(paginas(rd).contains("ROMANEIO DE ABATE"));

    layouts("LAYOUT_I", "");
    QTemporaryDir dir;
    // The settlement writes one file per lot and returns the paths, reusing the printer that the
    // print button has just used.
    const QStringList arquivos = GeraArquivosAcerto(rd, dir.path(), kOrdem, {kLote}, 1);
    ASSERT_EQ(arquivos.size(), 1);
    QFile f(arquivos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("RESUMO DO ROMANEIO"));
}
