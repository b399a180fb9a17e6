#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "titles/AdiantamentoTitulo.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace korva::payables::teste {
namespace {

using db::Value;

class Editor : public TitulosFixture {
protected:
    void SetUp() override {
        TitulosFixture::SetUp();
        frame::DefineTratadorExcecao([this](std::exception_ptr e) { erros << frame::MensagemExcecao(e); });
    }
    void TearDown() override {
        frame::DefineTratadorExcecao({});
        TitulosFixture::TearDown();
    }
    // Runs `fn` once the editor is on screen; fails and closes it when it stays open.
    static void durante(QDialog& janela, std::function<void()> fn) {
        QTimer::singleShot(0, &janela, std::move(fn));
        QTimer::singleShot(5000, &janela, [&janela] {
            if (janela.isVisible()) {
                ADD_FAILURE() << "editor left open";
                janela.done(0);
            }
        });
    }
    // Saves a picture of the editor when KORVA_TELAS names a folder.
    static void retrato(QWidget& w, const QString& nome) {
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        if (!pasta.isEmpty()) w.grab().save(QDir(pasta).filePath(nome + ".png"));
    }
    QStringList erros;
};

TEST_F(Editor, AdvanceRoadShowsSavesAndCloses) {
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    NovoTituloAdiantamento(r, adiantamento());
    bool viu = false;
    durante(ed, [&] {
        viu = true;
        EXPECT_FALSE(ed.RG_Origem->isEnabled());
        EXPECT_FALSE(ed.DBEdit2->isEnabled());
        EXPECT_FALSE(ed.B_Novo->isEnabled());
        EXPECT_TRUE(ed.DBEdit7->isReadOnly());
        const int nota = ed.PageControl1->indexOf(ed.Pagina("TabSheet6"));
        EXPECT_EQ(ed.PageControl1->tabText(nota), "Compensação");
        EXPECT_EQ(ed.DBEdit1->text(), "OC-77");
        retrato(ed, "titulo_adiantamento");
        ed.B_Grava->click();
    });
    EditaTituloAdiantamento(ed);
    EXPECT_TRUE(viu);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    const Value chave = ChaveTitulo(r);
    EXPECT_EQ(um("SELECT ORIGEM || '/' || VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                 {{"K", chave}})
                  .toText(),
              "A/2500");
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(Editor, RefusedCheckKeepsTheEditorOpenAndTheRowUnchanged) {
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    auto d = adiantamento();
    d.codigoFornecedor = 11;  // an inactive supplier the editor does not let the user change
    NovoTituloAdiantamento(r, d);
    const Value chave = ChaveTitulo(r);
    durante(ed, [&] {
        ed.B_Grava->click();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ui.lastMessage().toStdString(), "ATENÇÃO: Este fornecedor está inativo !");
        EXPECT_EQ(r.Q_TituloPagar.State(), db::DatasetState::Insert);
        EXPECT_EQ(r.Q_TituloPagar.FieldByName("NUMERO_TITULO").AsString(), "OC-77");
        EXPECT_EQ(r.Q_TituloPagar.FieldByName("CODIGO_FORNECEDOR").AsInteger(), 11);
        EXPECT_TRUE(erros.isEmpty());
        EXPECT_FALSE(db->inTransaction());
        ui.answer(ui::Button::No);  // "Dados alterados. Deseja gravar o registro?"
        ed.B_Sair->click();
    });
    EditaTituloAdiantamento(ed);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(
        um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", chave}}).toInt(),
        0);
}

TEST_F(Editor, AppliesThePlanOfAReadOnlyVisaedTitle) {
    titulo({.chave = 1});
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V', PEDIDO_CHEQUE = 1");
    sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO VALUES (1, 1, 'V', 'ANA', NULL)");
    sql("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    bool viu = false;
    durante(ed, [&] {
        viu = true;
        EXPECT_EQ(ui.lastMessage().toStdString(), "ATENÇÃO: Já foi efetuado um pedido de cheque para este título !");
        for (QWidget* w :
             {static_cast<QWidget*>(ed.DBEdit1), static_cast<QWidget*>(ed.DBEdit15), static_cast<QWidget*>(ed.DBEdit2),
              static_cast<QWidget*>(ed.DBEdit7), static_cast<QWidget*>(ed.DBEdit20),
              static_cast<QWidget*>(ed.b_parcela), static_cast<QWidget*>(ed.DBDateEdit3)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(ed.DBMemo1->isReadOnly());
        EXPECT_FALSE(ed.Plano.habilitado("DBEdit1"));
        retrato(ed, "titulo_vistado");
        ed.B_Sair->click();
    });
    r.B_AlteraClick();  // company 1 does not allow changing a visaed title: view only
    EXPECT_TRUE(viu);
    EXPECT_FALSE(ed.AtivaOuDesativa);
    // Closing gives the controls back for the next title.
    EXPECT_TRUE(ed.DBEdit1->isEnabled());
}

TEST_F(Editor, FieldExitsNormaliseTheNumberAndKeepChargesExclusive) {
    titulo({.chave = 1, .valor = 200});
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    auto& t = r.Q_TituloPagar;
    durante(ed, [&] {
        t.FieldByName("NUMERO_TITULO").SetValue("NFº1$Á");
        ed.DBEdit1Exit();
        EXPECT_EQ(t.FieldByName("NUMERO_TITULO").AsString(), "NF.1.A");
        t.FieldByName("JUROS_MORA").SetValue(1);
        ed.EncargoExit(SaidaMoraPercentual);
        EXPECT_EQ(t.FieldByName("MORA_DIARIA").AsMoney(), Money::fromUnits(2));
        t.FieldByName("VALOR_JUROS").SetValue(5);
        ed.EncargoExit(SaidaValorJuros);
        EXPECT_TRUE(t.FieldByName("MORA_DIARIA").AsMoney().isZero());
        EXPECT_TRUE(t.FieldByName("JUROS_MORA").AsMoney().isZero());
        // A discount date after the due date is refused and cleared; the same day passes.
        t.FieldByName("DATA_DESCONTO").SetValue(t.FieldByName("DATA_VENCIMENTO").AsDateTime().addDays(1));
        ed.DBDateEdit4Exit();
        EXPECT_TRUE(t.FieldByName("DATA_DESCONTO").IsNull());
        EXPECT_EQ(ui.lastMessage().toStdString(),
                  "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de "
                  "Vencimento do Título!");
        t.FieldByName("DATA_DESCONTO").SetValue(t.FieldByName("DATA_VENCIMENTO").Value());
        ed.DBDateEdit4Exit();
        EXPECT_FALSE(t.FieldByName("DATA_DESCONTO").IsNull());
        // An empty species is refused and cleared.
        t.FieldByName("CODIGO_ESPECIE").Clear();
        EXPECT_THROW(ed.DBEdit15Exit(), korva::Abort);
        EXPECT_TRUE(t.FieldByName("DESCRICAO_ESPECIE_TITULO").IsNull());
        ui.answer(ui::Button::No);
        ed.B_Sair->click();
    });
    r.B_AlteraClick();
    EXPECT_EQ(um("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toText(), "T1");
}

}  // namespace
}  // namespace korva::payables::teste
