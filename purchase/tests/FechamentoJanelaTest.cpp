// Closing an order from the detail window stores the close, the approval
// attachment and the futures PDF together: a failure in any of them leaves
// the order open and nothing written.
#include <gtest/gtest.h>

#include "purchase/tests/JanelaDetalheTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

class FechamentoJanela : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        db->execute("UPDATE KORVA_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 1");
        db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACEITE_NEGOCIACAO_FUTURA = 1");
        id = static_cast<long long>(ordem("PE", 8));
        db->execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET NEGOCIACAO_MERCADO_FUTURO = 1, "
            "PDF_ACEITE_NEGOCIACAO_M_FUTURO = NULL WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", id}});
        db->execute("DELETE FROM KORVA_GER.WORKFLOW_ANEXO");
    }
    // Clicks "Fechar" in the order's window answering Yes; returns the status the window shows.
    QString fechaPelaJanela() {
        QString situacao;
        naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
            ui.answer(korva::ui::Button::Yes);
            d->SpeedButton25->click();
            situacao = QString::fromStdString(d->Sessao.MainTable->FieldByName("Situação").AsString());
        });
        return situacao;
    }
    Value guardado(const char* coluna) {
        return one(
            std::string("SELECT ") + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", id}});
    }
    long long anexos() {
        return one("SELECT COUNT(*) FROM KORVA_GER.WORKFLOW_ANEXO WHERE ID_TABELA_BASE = 8 AND CHAVE = :ID",
                   {{"ID", id}})
            .toInt();
    }

    Value id;
};

TEST_F(FechamentoJanela, AFailedAttachmentLeavesTheOrderOpenAndAGoodCloseWritesOneRow) {
    // The attachment cannot take a key: the close is undone with it.
    db->execute("DROP SEQUENCE KORVA_GER.SQ_WORKFLOW_ANEXO");
    QString naJanela = fechaPelaJanela();
    EXPECT_EQ(guardado("SITUACAO").toText(), "PE");
    EXPECT_TRUE(guardado("DATA_FECHAMENTO").isNull());
    EXPECT_EQ(naJanela, "PE") << "the window shows the stored status";
    EXPECT_EQ(anexos(), 0);
    EXPECT_TRUE(guardado("PDF_ACEITE_NEGOCIACAO_M_FUTURO").isNull());
    EXPECT_FALSE(db->inTransaction());

    db->execute("CREATE SEQUENCE KORVA_GER.SQ_WORKFLOW_ANEXO START WITH 1");
    naJanela = fechaPelaJanela();
    EXPECT_EQ(guardado("SITUACAO").toText(), "FE");
    EXPECT_EQ(naJanela, "FE") << ui.messages().join(" / ").toStdString();
    EXPECT_EQ(anexos(), 1);
    const auto pdf = guardado("PDF_ACEITE_NEGOCIACAO_M_FUTURO").toBlob();
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
}

}  // namespace
}  // namespace korva::purchase::teste
