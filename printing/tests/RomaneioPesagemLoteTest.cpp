#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "printing/DespachoRomaneio.h"
#include "printing/U_RomaneioPesagemLote.h"
#include "printing/tests/LoteFixture.h"

using namespace korva::printing;
using namespace korva::printing::test;
using korva::textprinter::TextPrinter;

namespace {

class RomaneioPesagens : public LoteFixture {
protected:
    void SetUp() override {
        LoteFixture::SetUp();
        run("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (9003, 9003, 'Carlos "
            "Assessor')");
        run("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ENTIDADE_ACESSOR = 9003 WHERE ID_ORDEM_COMPRA_GADO = 9001");
        run("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_FIM = TO_DATE('05/03/2026 11:45', 'DD/MM/YYYY HH24:MI') "
            "WHERE ID_LOTE_ABATE = 9001");
        run("INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO, CONDENACAO, DESCONTO, "
            "GRAXARIA) VALUES (93, 'T', 'TF', 1, 1, 1)");
    }

    // `n` carcasses of quality NORMAL, class PESADO, weights falling with the id.
    void carcacas(int n) {
        for (int i = 1; i <= n; ++i) carcaca(i, 100 + (n - i) * 0.1, 100);
    }

    // The print button under LAYOUT_G; the dialog is cancelled, the pages stay.
    QString imprime() {
        layouts("LAYOUT_G", "");
        ui.answerPrinter(std::nullopt);
        ContextoImpressao ctx = contexto(rd);
        ImprimeRomaneioLote(ctx);
        EXPECT_EQ(rd.Colunas(), 80);
        EXPECT_TRUE(rd.ForaDaPagina().empty());
        EXPECT_TRUE(rd.Sobreposicoes().empty());
        return paginas(rd);
    }

    // Lines of a page holding carcass lines in the left and right columns.
    static std::pair<int, int> colunas(const QStringList& pagina) {
        int esquerda = 0, direita = 0;
        for (const auto& l : pagina) {
            if (l.size() > 3 && l[0].isDigit() && l.mid(5, 3) == "BOI") ++esquerda;
            if (l.contains(QRegularExpression(" \\d{3}  BOI"))) ++direita;
        }
        return {esquerda, direita};
    }

    TextPrinter rd;
};

}  // namespace

TEST_F(RomaneioPesagens, SevenCarcassesFourLeftThreeRightAndTheClosingRule) {
    carcacas(5);
    carcaca(6, 120, 121, 1, 91, 91, 92);  // REGULAR: after the NORMAL ones
    carcaca(7, 90, 91, 1, 93, 92);        // condemned with a discount: last, and in its own summary
    EXPECT_EQ(imprime().toStdString(), golden("pesagens_g.txt").toStdString());
}

TEST_F(RomaneioPesagens, PagesHold56PerColumnAndTheLastPageSplitsInHalves) {
    struct Caso {
        int carcacas;
        std::vector<std::pair<int, int>> porPagina;
    };
    const Caso casos[] = {{120, {{56, 56}, {4, 4}}}, {113, {{56, 56}, {1, 0}}}};
    for (const auto& c : casos) {
        run("DELETE FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 9001");
        carcacas(c.carcacas);
        imprime();
        ASSERT_GE(rd.Paginas().size(), c.porPagina.size()) << c.carcacas;
        for (std::size_t p = 0; p < c.porPagina.size(); ++p)
            EXPECT_EQ(colunas(rd.Grade(static_cast<int>(p) + 1)), c.porPagina[p]) << c.carcacas << " p" << p + 1;
        const QStringList segunda = rd.Grade(2);
        EXPECT_EQ(segunda.at(0).trimmed(), "RELATORIO DE PESAGENS");  // the header again
        // 113: no right-hand heading on page 2; the closing rule right under the one carcass.
        const int titulos = segunda.at(6).count("SEQ  PRODUTO");
        EXPECT_EQ(titulos, c.carcacas == 113 ? 1 : 2) << c.carcacas;
        if (c.carcacas == 113) {
            EXPECT_EQ(segunda.at(9), QString(80, '='));
        }
    }
}

TEST_F(RomaneioPesagens, TheSettlementFileCountsWholeAnimals) {
    carcacas(3);
    layouts("LAYOUT_G", "");
    QTemporaryDir dir;
    const QStringList arquivos = GeraArquivosAcerto(rd, dir.path(), kOrdem, {kLote}, 1);
    ASSERT_EQ(arquivos.size(), 1);
    QFile f(arquivos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(texto.contains("TOTAL GERAL:            0003")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("00600,3            0200,1")) << texto.toStdString();  // averages keep their decimal
    EXPECT_EQ(rd.Colunas(), 80);
}

// 112 carcasses fill page 1 exactly: the closing rule goes under the next
// page's header, never past the last line.
TEST_F(RomaneioPesagens, AFullLastPageKeepsTheClosingRuleOnAPage) {
    carcacas(112);
    imprime();
    ASSERT_EQ(rd.Paginas().size(), 2u);
    EXPECT_EQ(colunas(rd.Grade(1)), std::make_pair(56, 56));
    const QStringList segunda = rd.Grade(2);
    EXPECT_EQ(segunda.at(6), QString(80, '='));
    EXPECT_EQ(segunda.at(7).trimmed(), "RESUMO DE PESAGENS");
}
