// The road from a demo advance to its payment: finance turns the advance into
// a title payable with a payment modality from the order's detail window, the
// title is paid, and its receipt is printed from the titles register.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTest>
#include <QToolButton>

#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "modalities/DadosModalidade.h"
#include "modalities/PaginaModalidadeTitulo.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/Unidades.h"
#include "module/tests/Telas.h"
#include "payables/titles/U_Titulo_Pagar.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/advances/PaginaAdiantamentos.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "report/Layout.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::modulo::teste::NaJanela;

// Types as a user would: key events replace the old content, the link commits the text to the
// bound field, and the registered exit handler, if there is one, runs after the commit and so
// finds the new value in the field.
void digita(korva::widgets::DBEdit* e, const QString& texto) {
    e->clear();
    QTest::keyClicks(e, texto);
    // A fatal assertion returns from this helper only: after a failed commit the exit handler is
    // skipped, but the caller carries on.
    ASSERT_TRUE(e->link()->commit());
    if (auto saida = korva::frame::OnExitDe(e)) saida();
}

// Adds to the order fixture a list of the exceptions reported through the frame's handler, so a
// failure inside a window's event becomes text that the test can check.
class TituloDemo : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        korva::modulo::InicializaUnidades();
        korva::frame::CarregaModulo();
        frame::DefineTratadorExcecao([this](std::exception_ptr e) { erros << frame::MensagemExcecao(e); });
    }
    void TearDown() override {
        // The handler captures this and appends to erros, so it has to be replaced before the
        // fixture goes away.
        frame::DefineTratadorExcecao({});
        OrdemCompraTeste::TearDown();
    }
    QStringList erros;
};

// The windows nest: order register, order detail, title editor, modality window. Each inner one is
// driven by a lambda that runs while its opener is still open, so the lambdas are written
// innermost first and the click that starts the chain comes last.
TEST_F(TituloDemo, AnAdvanceBecomesAPaidTitleWithItsReceipt) {
    // The demo's advance still without a title, and its rancher's supplier.
    const Value adiantamento =
        one("SELECT MIN(ID_ADIANTAMENTO_COMPRA_GADO) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE "
            "SEQUENCIAL_TITULO_PAGAR IS NULL AND SEQUENCIAL_ESPECIE_TITULO IS NOT NULL");
    // MIN over no rows gives NULL, so this stops the test when the demo has no advance that
    // carries a title kind and still lacks a title.
    ASSERT_FALSE(adiantamento.isNull());
    const Value ordem = one(
        "SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ADIANTAMENTO_COMPRA_GADO = :A",
        {{"A", adiantamento}});
    const Value fornecedor = one(
        "SELECT F.CODIGO_FORNECEDOR FROM KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = "
        "O.ID_ENTIDADE_PROPRIETARIO WHERE O.ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    ASSERT_FALSE(fornecedor.isNull()) << "the rancher is a supplier in the demo";
    // Every rancher of the demo's orders can be paid through a title.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ENTIDADE_PROPRIETARIO IS NOT NULL AND "
                  "NOT EXISTS (SELECT 1 FROM "
                  "KORVA_MAT.FORNECEDOR F WHERE F.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO)")
                  .toInt(),
              0);

    auto registro = std::make_unique<TF_OrdemCompra>();
    registro->show();
    ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {ordem}));
    // Set by the two inner lambdas to show that they ran. Otherwise a window that did not open
    // would skip its expectations without a word.
    bool editor = false, modalidade = false;
    auto preencheModalidade = [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade* m,
                                  payables::PaginaModalidadeTitulo* provedor) {
        modalidade = true;
        // The bank goes through the edit so that its exit handler runs; the payee is written
        // straight to the dataset behind the page. F marks a natural person, so the document is an
        // eleven-digit CPF.
        digita(m->findChild<korva::widgets::DBEdit*>("DBEdit2"), "237");
        auto& linha = *provedor->dados->Q_Titulo_Modalidade;
        linha.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue("F");
        linha.FieldByName("CNPJ_CPF_FAVORECIDO").SetValue("529.982.247-25");
        m->B_Grava->click();
        // A hidden window is the sign that the save was accepted. If it is still open, the
        // messages gathered so far tell why.
        EXPECT_FALSE(m->isVisible()) << ui.messages().join("|").toStdString();
    };
    auto completaTitulo = [&](payables::TF_Titulo_Pagar_Detalhe* ed) {
        editor = true;
        // The supplier comes from the rancher, locked.
        EXPECT_EQ(ed->DBEdit2->text().toStdString(), fornecedor.toText());
        EXPECT_FALSE(ed->DBEdit2->isEnabled());
        EXPECT_FALSE(ed->Titulo().FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString().empty());
        korva::modulo::teste::Retrato(ed, QStringLiteral("titulo_adiantamento_demo"));
        QWidget* modalidades = ed->Pagina(QStringLiteral("TabSheet4"));
        ed->PageControl1->setCurrentWidget(modalidades);
        auto* provedor = dynamic_cast<payables::PaginaModalidadeTitulo*>(ed->Provedor("TabSheet4"));
        // The cast gives null when the sheet's provider is of another type. The return leaves only
        // this lambda, so the title is not saved here and the check on modalidade further down
        // fails.
        ASSERT_TRUE(provedor);
        // The modality window has to be saved before the title's own B_Grava below, since the
        // later query expects one modality row for the title.
        NaJanela<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
            [&] { modalidades->findChild<QToolButton*>("SpeedButton1")->click(); },
            [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade* m) { preencheModalidade(m, provedor); });
        ed->B_Grava->click();
        EXPECT_FALSE(ed->isVisible()) << ui.messages().join("|").toStdString();
    };
    auto geraTitulo = [&](TF_OrdemCompraDetalhe* d) {
        QWidget* aba = d->Aba("TabSheet5");
        d->PageControl2->setCurrentWidget(aba);
        auto* pagina = aba->findChild<PaginaAdiantamentos*>();
        ASSERT_TRUE(pagina);
        // The button takes no argument, so the page's dataset has to stand on the chosen advance
        // before the click.
        ASSERT_TRUE(pagina->adiantamentos.Q_Adiantamento.Locate("ID_ADIANTAMENTO_COMPRA_GADO", {adiantamento}));
        NaJanela<payables::TF_Titulo_Pagar_Detalhe>([&] { pagina->SpeedButton7->click(); }, completaTitulo);
    };
    EXPECT_TRUE(
        NaJanela<TF_OrdemCompraDetalhe>([&] { registro->findChild<QToolButton*>("B_Altera")->click(); }, geraTitulo));
    EXPECT_TRUE(editor) << ui.messages().join("|").toStdString();
    EXPECT_TRUE(modalidade);
    // Destroying the register first lets whatever its closing reports reach erros before the
    // check.
    registro.reset();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_FALSE(ui.messages().contains("Fornecedor inexistente ou inativo!"));
    const Value titulo = one(
        "SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ADIANTAMENTO_COMPRA_GADO = :A",
        {{"A", adiantamento}});
    ASSERT_FALSE(titulo.isNull()) << ui.messages().join("|").toStdString();
    EXPECT_EQ(one("SELECT ORIGEM || '|' || CODIGO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR WHERE "
                  "SEQUENCIAL_TITULO_PAGAR = :T",
                  {{"T", titulo}})
                  .toText(),
              "A|" + fornecedor.toText());
    // Count and bank travel in one string: 1|237 means a single modality row, holding the bank
    // typed earlier.
    EXPECT_EQ(one("SELECT COUNT(*) || '|' || MIN(CODIGO_BANCO_MODALIDADE) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE "
                  "WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                  {{"T", titulo}})
                  .toText(),
              "1|237");

    // Finance pays it in full by transfer.
    db->execute(
        "INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
        "VALOR_BRUTO, ESTORNO, CODIGO_BANCO, ESPECIE, DOCUMENTO, CODIGO_TIPO_BAIXA, USUARIO) SELECT 9901, "
        "SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE), VALOR, 0, 237, 'TED', '880011', 1, 'ANA' FROM "
        "KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T",
        {{"T", titulo}});
    db->execute(
        "UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE), VALOR_PAGO = VALOR WHERE "
        "SEQUENCIAL_TITULO_PAGAR = :T",
        {{"T", titulo}});
    const QString valor = QString::fromStdString(
        one("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T", {{"T", titulo}})
            .toMoney()
            .format(2, true));

    // The receipt, from the titles register.
    report::Document doc;
    payables::TF_Titulo_Pagar janela;
    // The report is laid out into doc instead of being displayed, so its text can be inspected.
    janela.MostraRelatorio = [&](report::Report& r) { doc = report::layout(r); };
    janela.show();
    QApplication::processEvents();
    for (QCheckBox* c : {janela.CheckBox1, janela.CheckBox2, janela.CheckBox3}) c->setChecked(true);
    janela.B_Pesquisa->click();
    auto& t = janela.Registro.Q_TituloPagar;
    ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {titulo}));
    // RecNo counts from 1 and the model's rows from 0, so record 3 is row 2.
    const auto linha = janela.DBGrid1->model()->index(t.RecNo() - 1, 0);
    janela.DBGrid1->selectionModel()->select(linha, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    janela.DBGrid1->setCurrentIndex(linha);
    // Located again because the change of grid selection can move the dataset's cursor; the
    // receipt is asked for with grid and dataset both on the title.
    ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {titulo}));
    janela.B_Recibo->click();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    ASSERT_GE(doc.pageCount(), 1) << ui.messages().join("|").toStdString();
    QStringList textos;
    // Only the first page's text is collected. The amount and the number 880011, inserted with the
    // payment, must both be in it.
    for (const auto& op : doc.pages.front().ops)
        if (op.kind == report::DrawOp::Text) textos << op.text;
    EXPECT_TRUE(textos.join('|').contains(valor)) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.join('|').contains("880011")) << textos.join('|').toStdString();
}

}  // namespace
}  // namespace korva::purchase::teste
