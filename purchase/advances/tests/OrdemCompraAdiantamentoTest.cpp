#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <QToolButton>

#include "frame/widgets/DataControls.h"
#include "purchase/advances/U_OrdemCompraAdiantamento.h"
#include "purchase/advances/tests/AdiantamentosTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

class Editor : public AdiantamentosTeste {
protected:
    // Runs `fn` once the editor is shown; closes it if `fn` left it open.
    void durante(TF_OrdemCompraAdiantamento& ed, std::function<void()> fn) {
        QTimer::singleShot(0, &ed, [this, &ed, fn] {
            viu = true;
            fn();
            if (ed.isVisible()) ed.done(0);
        });
    }
    static void retrato(QWidget& w, const QString& nome) {
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        if (!pasta.isEmpty()) w.grab().save(QDir(pasta).filePath(nome + ".png"));
    }
    std::string fornecedor() {
        return one("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR FROM "
                   "KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 101")
            .toText();
    }
    bool viu = false;
};

TEST_F(Editor, NewAdvanceProposesTheRegisteredAccountAndSavesWithTheSupplier) {
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, NOME, ATIVA, TIPO) VALUES (1, 101, 341, '0123', '777', 'TRANSPORTES "
        "RODOBOI', 1, 'FRETE')");
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        auto& t = a->Q_Adiantamento;
        EXPECT_FALSE(ed.B_Imprimir->isEnabled());  // new advance: no voucher
        EXPECT_TRUE(ed.DBEdit7->isEnabled());
        EXPECT_EQ(ed.lblEmpenho->text(), "Empenho");
        // Payee typed: choosing a kind proposes nothing.
        t.FieldByName("Tipo").SetValue("FRETE");
        ed.DBComboBox1Exit();
        EXPECT_EQ(t.FieldByName("Banco").IsNull(), true);
        // Empty payee fields: the rancher's FRETE account comes, the agency with its zero.
        t.FieldByName("Favorecido").Clear();
        ed.DBComboBox1Exit();
        EXPECT_EQ(t.FieldByName("Favorecido").AsString(), "TRANSPORTES RODOBOI");
        EXPECT_EQ(t.FieldByName("Agência").AsString(), "0123");
        EXPECT_TRUE(ed.DBText2->text().startsWith("Itaú")) << ed.DBText2->text().toStdString();
        t.FieldByName("Valor").SetValue(Money::fromCents(99000));
        ed.DBLookupComboBox1->setCurrentIndex(0);
        ed.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
        retrato(ed, "adiantamento_novo");
        ed.B_Grava->click();
        EXPECT_FALSE(ed.isVisible()) << ui.messages().join('|').toStdString();
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE TIPO = 'FRETE' AND VALOR = 990"), 1);
    EXPECT_FALSE(one("SELECT SEQUENCIAL_ESPECIE_TITULO FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO").isNull());
    EXPECT_EQ(fornecedor(), "341/0123/777");
    EXPECT_FALSE(db->inTransaction());
}

// The supplier's bank data are written with the advance: a refused advance leaves them.
TEST_F(Editor, RefusedAdvanceLeavesTheSupplierAsItWas) {
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_ADIANTAMENTO) "
        "VALUES (9001, :O, 0, 10)",
        {{"O", idOrdem}});
    const std::string antes = fornecedor();
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        preenche("COMPRA", 5000);
        a->Q_Adiantamento.FieldByName("Banco").SetValue(341);
        ed.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
        ed.B_Grava->click();
        EXPECT_TRUE(ed.isVisible());  // stays open with the entered values
        EXPECT_TRUE(ui.lastMessage().startsWith("ATENÇÃO: É necessário desfazer os acertos"));
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
    EXPECT_EQ(fornecedor(), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO"), 0);
}

TEST_F(Editor, InactiveAccountIsRefusedBeforeAnyOtherCheck) {
    novo("COMPRA", 1000);
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA) VALUES (1, 101, 237, '0456', '123456', 0)");
    a->Abre(o);
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        EXPECT_TRUE(ed.B_Imprimir->isEnabled());
        EXPECT_FALSE(ed.DBEdit7->isEnabled());
        a->Q_Adiantamento.FieldByName("Favorecido").Clear();  // would fail later checks too
        ui.calls.clear();
        ed.B_Grava->click();
        EXPECT_EQ(ui.messages(),
                  QStringList{"Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! Não "
                              "pode ser utilizada, por favor verifique."});
        EXPECT_TRUE(ed.isVisible());
    });
    ed.AlteraRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
    EXPECT_FALSE(one("SELECT FAVORECIDO FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO").isNull());
}

TEST_F(Editor, IcmsKindFillsTheValueAndCostAccountFromTheDatabase) {
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET VALOR_ICMS = 1234.56 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", idOrdem}});
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET EMPENHO_ADIANTAMENTO_ICMS = 4321 WHERE CODIGO_EMPRESA = 1");
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        auto& t = a->Q_Adiantamento;
        t.FieldByName("Tipo").SetValue("ICMS COMPRA");
        ed.DBComboBox1Exit();
        EXPECT_EQ(t.FieldByName("Valor").AsMoney(), Money::fromCents(123456));
        EXPECT_EQ(t.FieldByName("CODIGO_EMPENHO").AsInteger(), 4321);
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
}

}  // namespace
}  // namespace korva::purchase::teste
