// The release controls driven in the detail window offscreen: the invoice
// release on the lot tab, the contract price tab with its settlement release,
// and the discount-table tab with its copy dialog, editor and rights.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <memory>
#include <vector>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Modulo.h"
#include "frame/tests/Modal.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/Ganchos.h"
#include "purchase/lotprices/PainelPrecosLote.h"
#include "purchase/release/AbasLiberacao.h"
#include "purchase/release/PrecoContratual.h"
#include "purchase/release/U_TabelaDescontoDetalhe.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::ui::Button;

// Runs the tab tests in a real detail window. The tabs come from providers registered in
// process-wide tables, so SetUp fills these tables before a window is created and TearDown empties
// them again.
class AbasLiberacaoTeste : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        InicializaAbaLotesAbate();
        InicializaPrecosLote();
        RegistraAbasLiberacao();
    }
    // Undoes the registrations of SetUp and the objects a test installed itself, since both would
    // otherwise stay in place for the next test. Empty providers and null pointers clear the
    // entries. The base class is torn down last, the reverse of the order in SetUp.
    void TearDown() override {
        for (const char* aba : {"TabSheet4", "TabSheet12", "TabSheet1", "tabTabelaDesconto"})
            RegistraProvedorAba(QString::fromLatin1(aba), {});
        for (const char* aba : {"TabSheetPrecosNegociados", "TabPesoVivoLote"})
            RegistraProvedorAba(QString::fromLatin1(aba), {});
        RegistraPainelLote({});
        InstalaTabelasDescontoItem(nullptr);
        InstalaDadosNegociacao(nullptr);
        JanelaDetalheTeste::TearDown();
    }
    // Selects the outer page first and then the inner one, because a control counts as visible
    // only when both pages that hold it are current. pai has to be the tab widget that contains
    // interna.
    static void mostra(TF_OrdemCompraDetalhe* d, QTabWidget* pai, const char* aba, const char* interna) {
        d->PageControl2->setCurrentWidget(d->Aba(QString::fromLatin1(aba)));
        pai->setCurrentWidget(d->Aba(QString::fromLatin1(interna)));
    }
    // Whether the lot-price grid hides a column.
    static bool precoOculto(TF_OrdemCompraDetalhe* d, const char* campo) {
        auto* grade = d->Aba("TabSheet4")->findChild<QTableView*>("cxGrid1");
        auto* m = grade ? qobject_cast<db::DatasetModel*>(grade->model()) : nullptr;
        EXPECT_TRUE(m && m->columnOf(campo) >= 0) << campo;
        // A missing grid or column is reported as hidden after the expectation above has already
        // failed. The test then goes on without using a null model or a column of -1.
        return !m || m->columnOf(campo) < 0 || grade->isColumnHidden(m->columnOf(campo));
    }
    // The column name is joined into the SQL text because a column cannot be a bind variable, so
    // pass literals here. The order's id is bound.
    Value colunaDaOrdem(qint64 id, const char* coluna) {
        return one(
            std::string("SELECT ") + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", id}});
    }
};

// Records what the window asked of the negotiation controls.
class NegociacaoGravada : public DadosNegociacao {
public:
    // Ownership of this object passes to the window's hook, so the calls are written to a vector
    // that belongs to the test and can still be read there. The vector must live as long as
    // windows can call Libera.
    explicit NegociacaoGravada(std::vector<bool>& chamadas) : chamadas_(chamadas) {}
    void Libera(TF_OrdemCompraDetalhe&, bool libera) override { chamadas_.push_back(libera); }

private:
    std::vector<bool>& chamadas_;
};

// Takes one lot through release and undo by clicking the real button. After each click it compares
// three things: the date stored in the database, the button's look, and the last call the
// negotiation controls received.
TEST_F(AbasLiberacaoTeste, LotTabReleasesTheFocusedLotAndUndoesIt) {
    std::vector<bool> negociacao;
    InstalaDadosNegociacao(std::make_unique<NegociacaoGravada>(negociacao));
    const qint64 id = ordem("RE", -4);
    // With carcass weight a lot has to be closed before it can be released, which is what disables
    // the button for the second lot at the end of the test.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id}});
    const qint64 lote = one("SELECT MIN(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O AND "
                            "DATA_ENCERRAMENTO IS NOT NULL",
                            {{"O", id}})
                            .toInt();
    // Reads the stored date afresh on each call, so the checks see what was written to the
    // database and not what the window shows.
    const auto liberadoEm = [&] {
        return one("SELECT DATA_LIBERACAO_FAT FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    };
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        mostra(d, d->pgContratos, "TabSheet12", "TabSheet4");
        auto* grade = d->Aba("TabSheet4")->findChild<QTableView*>("cxGrid2");
        auto* libera = d->Aba("TabSheet4")->findChild<QToolButton*>("b_LiberaFaturamento");
        ASSERT_TRUE(grade && libera);
        // Moving the current index focuses the lot, and the button's state follows the focused
        // lot. Row 0 has to be the lot whose id was read above, since liberadoEm looks only at
        // that one.
        grade->setCurrentIndex(grade->model()->index(0, 1));
        EXPECT_TRUE(libera->isVisible());
        EXPECT_EQ(libera->parentWidget()->objectName(), "Panel1");  // the lot-price tool bar
        // Without a contract the prices show the bonus, not the contract's base.
        EXPECT_FALSE(precoOculto(d, "VALOR_BONUS"));
        EXPECT_TRUE(precoOculto(d, "VALOR_BASE"));
        ASSERT_TRUE(libera->isEnabled());
        EXPECT_EQ(libera->toolTip(), "Libera Ordem de Compra para o Faturamento.");
        // A lot not yet released leaves the negotiation open.
        ASSERT_FALSE(negociacao.empty());
        EXPECT_TRUE(negociacao.back());

        // A price row being edited is stored before the release.
        auto* precos = d->Aba("TabSheet4")->findChild<db::Dataset*>("Q_LoteAbatePreco");
        ASSERT_TRUE(precos && !precos->IsEmpty());
        const Value linhaPreco = precos->FieldByName("ID_LOTE_ABATE_PRECO").Value();
        // The edit is deliberately left without a post. The release has to store it, which the
        // query after the click proves by finding the new text in the table.
        precos->Edit();
        precos->FieldByName("JUSTIFICATIVA_ALTERACAO_VALOR").SetValue("conferido");
        // The answer is queued before the click because the question is asked and answered inside
        // the click itself. Queued afterwards it would come too late.
        ui.answer(Button::Yes);
        libera->click();
        EXPECT_EQ(ui.lastMessage(), "Deseja liberar a ordem de compra para o faturamento?");
        EXPECT_EQ(one("SELECT JUSTIFICATIVA_ALTERACAO_VALOR FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE "
                      "ID_LOTE_ABATE_PRECO = :P",
                      {{"P", linhaPreco}})
                      .toText(),
                  "conferido");
        EXPECT_FALSE(liberadoEm().isNull());
        EXPECT_EQ(libera->toolTip(), "Desfaz Liberação da Ordem de Compra para o Faturamento.");
        EXPECT_EQ(libera->property("glifo").toString(), "ImageRetorna");
        EXPECT_FALSE(negociacao.back()) << "a released lot closes the negotiation";

        ui.answer(Button::Yes);
        libera->click();
        EXPECT_EQ(ui.lastMessage(), "Deseja desfazer a liberação da ordem de compra para o faturamento?");
        EXPECT_TRUE(liberadoEm().isNull());
        EXPECT_EQ(libera->toolTip(), "Libera Ordem de Compra para o Faturamento.");
        EXPECT_TRUE(negociacao.back()) << "the undo opens it again";

        // The empty cancelled lot was never closed: nothing to release.
        grade->setCurrentIndex(grade->model()->index(1, 1));
        EXPECT_FALSE(libera->isEnabled());
    });
}

// Company 1 prices the received order of four days ago by a contract over the
// demo's indices, with 30 arrobas of a hedge.
TEST_F(AbasLiberacaoTeste, ContractTabComputesThePriceRemovesAHedgeAndReleasesTheSettlement) {
    // The setup gives the order a contract, closed lots and one hedge, then the window is driven
    // through removing that hedge, adding another and releasing the settlement. The expected price
    // is recomputed by hand at each stage.
    const qint64 id = ordem("RE", -4);
    // The demo gives the first received order an empty lot left open; hedges need the slaughter closed.
    db->execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = NVL(DATA, DATA_ABATE) WHERE "
        "ID_ORDEM_COMPRA_GADO = :O AND DATA_ENCERRAMENTO IS NULL",
        {{"O", id}});
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_CONTRATO_MP = 1 WHERE CODIGO_EMPRESA = 1");
    // Contract 5 is valid from 100 days ago to 100 days ahead, so it covers the slaughter date. It
    // averages the indicators over 3 days, which is why the index grid must show 3 rows and the
    // release must store 3.
    db->execute(
        "INSERT INTO KORVA_PEC.CONTRATO_MP (ID_CONTRATO_MP, CODIGO_EMPRESA, SITUACAO_APROVACAO, DATA_VIGENCIA_INICIAL, "
        "DATA_VIGENCIA_FINAL, DIAS_MEDIA_INDICADORES, AJUSTE_PRECO_MACHO_APRAZO, TP_AJUSTE_PRECO_MACHO_APRAZO, "
        "ACRESCIMO_PERCENTUAL_FUNRURAL) VALUES (5, 1, 'A', :I, :F, 3, 2, 'V', 0)",
        {{"I", dia(-100)}, {"F", dia(100)}});
    db->execute("INSERT INTO KORVA_PEC.CONTRATO_MP_INDICE_PRECO_MP VALUES (5, 1)");
    db->execute(
        "INSERT INTO KORVA_PEC.CONTRATO_MP_PROPRIEDADES (ID_CONTRATO_MP, ID_PROPRIEDADE_RURAL) SELECT 5, "
        "ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", id}});
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_CONTRATO_MP = 5 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", id}});
    // The order starts with 30 arrobas taken from hedge negotiation 1, the weight that the first
    // price check expects to be applied.
    db->execute(
        "INSERT INTO KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC (ID_CONTRATO_HEDGE_NEGOCIADO_OC, "
        "ID_CONTRATO_HEDGE_NEGOCIADO, "
        "ID_ORDEM_COMPRA_GADO, PESO_UTILIZADO) VALUES (900, 1, :O, 30)",
        {{"O", id}});
    // Hedges are taken once the slaughter is closed: the empty second lot too.
    db->execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = DATA, USUARIO_ENCERRAMENTO = 'ANA' WHERE "
        "ID_ORDEM_COMPRA_GADO = :O AND DATA_ENCERRAMENTO IS NULL",
        {{"O", id}});
    // A hedge of 2 x 10 arrobas of the rancher's supplier, for the search to offer.
    db->execute(
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, ID_ENTIDADE) SELECT 9104, "
        "'Fornecedor do pecuarista', 'F', ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
        "ID_ORDEM_COMPRA_GADO = :O",
        {{"O", id}});
    db->execute(
        "INSERT INTO KORVA_PEC.CONTRATO_HEDGE (ID_CONTRATO_HEDGE, CODIGO_EMPRESA, CODIGO_HEDGE, SITUACAO_HEDGE, "
        "CODIGO_FORNECEDOR) VALUES (5, 1, 'HDG-T', 'L', 9104)");
    // The negotiation holds 2 contracts of 10 arrobas, so 20 in total. Its two values differ, 300
    // and 305, so that the price check below can tell which one is used: it expects the released
    // value, 305.
    db->execute(
        "INSERT INTO KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO (ID_CONTRATO_HEDGE_NEGOCIADO, ID_CONTRATO_HEDGE, "
        "PESO_ARROBA_POR_CONTRATO, QUANTIDADE_CONTRATOS, VALOR_ARROBA, VALOR_ARROBA_LIBERADO, DATA_TRAVA, "
        "OBSERVACAO) VALUES (50, 5, 10, 2, 300, 305, :D, 'Trava de teste')",
        {{"D", dia(-10)}});
    korva::frame::TF_PesquisaGlobal5 pesquisa;
    auto* anterior = korva::frame::F_PesquisaGlobal5;
    korva::frame::F_PesquisaGlobal5 = &pesquisa;
    // Puts the old global search form back however the test ends, including an early return from a
    // failed ASSERT. It is declared after pesquisa and so destroyed before it, which means the
    // global never points to a destroyed form.
    struct Restaura {
        korva::frame::TF_PesquisaGlobal5* p;
        ~Restaura() { korva::frame::F_PesquisaGlobal5 = p; }
    } restaura{anterior};
    // The expected average and weight come from the same functions the module offers, called
    // outside the window. The 3 repeats the contract's averaging days and must change with them.
    const db::DateTime abate = colunaDaOrdem(id, "DATA_ABATE").toDateTime();
    const auto janela = JanelaDeIndicadores(abate, 3, DiasUteisDaEmpresa(*db, 1));
    ASSERT_TRUE(janela);
    const double media = MediaIndicadores(*db, 5, *janela);
    const double peso = PesoAbateArroba(*db, id);
    ASSERT_GT(media, 0);
    // The order has to weigh more than the 30 hedged arrobas, or no weight would be left to price
    // by the indicators and the formula below would not apply.
    ASSERT_GT(peso, 30);

    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        ASSERT_TRUE(d->AbaVisivel("TabSheet1"));
        mostra(d, d->pgContratos, "TabSheet12", "TabSheet1");
        auto* pagina = d->Aba("TabSheet1");
        auto* indices = pagina->findChild<QTableView*>("cxGridIndice");
        auto* hedges = pagina->findChild<QTableView*>("cxGridContratoHedge");
        auto* acerto = pagina->findChild<QToolButton*>("btnLiberarAcerto");
        ASSERT_TRUE(indices && hedges && acerto);
        EXPECT_EQ(indices->model()->rowCount(), 3);
        ASSERT_EQ(hedges->model()->rowCount(), 1);
        QStringList titulos;
        // Walks the columns in the order shown on screen, translating each position to its model
        // column and leaving out the hidden ones. The list therefore checks titles, order and
        // visibility together.
        for (int c = 0; c < hedges->model()->columnCount(); ++c) {
            const int logica = hedges->horizontalHeader()->logicalIndex(c);
            if (!hedges->isColumnHidden(logica))
                titulos << hedges->model()->headerData(logica, Qt::Horizontal).toString();
        }
        EXPECT_EQ(titulos, (QStringList{"ID", "Código", "Observação", "Negociação", "Macho", "Valor@", "Peso@"}));
        auto& t = *d->Sessao.MainTable;
        const double mediaHedge = 318.5;
        EXPECT_DOUBLE_EQ(t.FieldByName("PESO_APLICADO_CONTRATO").AsFloat(), 30);
        // The base price is an average weighted by arrobas: hedged weight at the hedge's value,
        // the rest at the indicators' average. With an average of 300 and 100 arrobas it would be
        // (300 * 70 + 318.5 * 30) / 100 = 305.55. The tolerance of 0.005 allows for rounding to
        // cents.
        EXPECT_NEAR(t.FieldByName("VALOR_BASE_MACHO").AsFloat(), (media * (peso - 30) + mediaHedge * 30) / peso, 0.005);
        EXPECT_EQ(acerto->text(), "Liberar Acerto");

        // Removing the hedge leaves the indicators' average alone.
        hedges->setCurrentIndex(hedges->model()->index(0, 1));
        ui.answer(Button::Yes);
        pagina->findChild<QToolButton*>("btnExcluirContrato")->click();
        EXPECT_EQ(ui.lastMessage(), "Deseja Excluir o registro?");
        EXPECT_EQ(hedges->model()->rowCount(), 0);
        EXPECT_NEAR(t.FieldByName("VALOR_BASE_MACHO").AsFloat(), media, 0.005);
        EXPECT_DOUBLE_EQ(t.FieldByName("PESO_APLICADO_CONTRATO").AsFloat(), 0);

        // The search offers the supplier's hedge; the order takes all of its 20 arrobas.
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            // This runs while the search dialog is open, so it has to be set up before the click
            // that opens it. A failed ASSERT here leaves only the lambda, not the test.
            auto* p = qobject_cast<korva::frame::TF_PesquisaGlobal5*>(w);
            ASSERT_TRUE(p);
            ASSERT_EQ(p->DBGrid1->view()->model()->rowCount(), 1);
            p->DBGrid1->setCurrentRow(0);
            p->B_OK->click();
        });
        pagina->findChild<QToolButton*>("btnAddContrato")->click();
        ASSERT_EQ(hedges->model()->rowCount(), 1);
        EXPECT_DOUBLE_EQ(t.FieldByName("PESO_APLICADO_CONTRATO").AsFloat(), 20);
        // The same weighting with the new hedge: at an average of 300 and 100 arrobas it gives
        // (300 * 80 + 305 * 20) / 100 = 301.
        EXPECT_NEAR(t.FieldByName("VALOR_BASE_MACHO").AsFloat(), (media * (peso - 20) + 305 * 20) / peso, 0.005);

        ui.answer(Button::Yes);
        acerto->click();
        EXPECT_EQ(acerto->text(), "Desfazer Liberação Acerto");
        EXPECT_EQ(t.FieldByName("LIBERADO_PARA_ACERTO").AsInteger(), 1);
        // Releasing the settlement also stores the indicators behind the price, one row for each
        // of the 3 averaged days.
        EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO_INDICADOR WHERE ID_ORDEM_COMPRA_GADO = :O",
                      {{"O", id}})
                      .toInt(),
                  3);
        // Released: the hedges are frozen.
        pagina->findChild<QToolButton*>("btnAddContrato")->click();
        EXPECT_EQ(ui.lastMessage(), "Atenção! Acerto liberado!");
        // The lot prices of a contract order: base, bonus or discount, line and enablement.
        d->pgContratos->setCurrentWidget(d->Aba("TabSheet4"));
        // This order has a contract, so the visible columns are the reverse of the lot test above:
        // the contract's base is shown and the plain bonus is hidden.
        auto* lotes = d->Aba("TabSheet4")->findChild<QTableView*>("cxGrid2");
        lotes->setCurrentIndex(lotes->model()->index(0, 1));
        for (const char* c : {"VALOR_BASE", "VALOR_BONUS_DESCONTO", "LINHA_ABATE", "HABILITACAO"})
            EXPECT_FALSE(precoOculto(d, c)) << c;
        EXPECT_TRUE(precoOculto(d, "VALOR_BONUS"));
    });
    // Read after the window has closed, straight from the table. The checks inside the window
    // looked at its dataset, and these show that the release and the last price were really
    // stored.
    EXPECT_EQ(colunaDaOrdem(id, "LIBERADO_PARA_ACERTO").toInt(), 1);
    EXPECT_NEAR(colunaDaOrdem(id, "VALOR_BASE_MACHO").toDouble(), (media * (peso - 20) + 305 * 20) / peso, 0.005);
}

// Uses two orders: a pending one to copy the discount table and edit a row, and a closed one to
// see that the employee's right decides whether the buttons work.
TEST_F(AbasLiberacaoTeste, DiscountTabCopiesEditsAndFollowsTheRight) {
    const qint64 pendente = ordem("PE", 8), fechada = ordem("PE", 3);
    ASSERT_NE(pendente, fechada);
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTROLE_DESCONTO = 1 WHERE CODIGO_EMPRESA = 1");
    // Gives company 1 a copy of company 2's discount rows. Adding 1000 to the ids keeps the copies
    // apart from their sources, which stay in the same table.
    db->execute(
        "INSERT INTO KORVA_PEC.TABELA_DESCONTO (ID_TABELA_DESCONTO, CODIGO_EMPRESA, ID_CLASSIFICACAO_PESAGEM, "
        "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PERCENTUAL_DESCONTO) SELECT ID_TABELA_DESCONTO + 1000, 1, "
        "ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PERCENTUAL_DESCONTO FROM "
        "KORVA_PEC.TABELA_DESCONTO WHERE CODIGO_EMPRESA = 2");
    // Counted after the insert, so it includes rows company 1 may already have had. More than one
    // is needed for the later check to show that the edit changed a single row and not the whole
    // copy.
    const std::int64_t linhas = one("SELECT COUNT(*) FROM KORVA_PEC.TABELA_DESCONTO WHERE CODIGO_EMPRESA = 1").toInt();
    ASSERT_GT(linhas, 1);
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'FE' WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", fechada}});

    naJanela(Value(static_cast<long long>(pendente)), [&](TF_OrdemCompraDetalhe* d) {
        ASSERT_TRUE(d->AbaVisivel("tabTabelaDesconto"));
        mostra(d, d->pageControlItens, "TabSheet2", "tabTabelaDesconto");
        auto* pagina = d->Aba("tabTabelaDesconto");
        auto* grade = pagina->findChild<QTableView*>("cxGridTabelaDesconto");
        auto* inclui = pagina->findChild<QToolButton*>("btnIncluirTabelaDesconto");
        auto* altera = pagina->findChild<QToolButton*>("btnAlterarTabelaDesconto");
        ASSERT_TRUE(grade && inclui && altera);
        ASSERT_TRUE(inclui->isEnabled());
        EXPECT_EQ(grade->model()->rowCount(), 0);

        // Two prompts are nested here: the copy dialog opens on the click, and confirming it asks
        // a question. The answer is therefore queued inside the lambda, just before the confirm
        // button is pressed. No filter is filled in, so the whole table is expected.
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Ordem Compra Inserir Tabela Desconto");
            EXPECT_EQ(w->findChild<QLabel*>("lblEspecie")->text(), "< Todas >");
            ui.answer(Button::Yes);
            w->findChild<QToolButton*>("B_Confirma")->click();
        });
        inclui->click();
        EXPECT_EQ(ui.lastMessage(),
                  "Existem " + QString::number(linhas) + " registro(s) a ser(em) gerados. Deseja continuar?");
        ASSERT_EQ(grade->model()->rowCount(), linhas);

        grade->setCurrentIndex(grade->model()->index(0, 1));
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* editor = qobject_cast<TF_TabelaDescontoDetalhe*>(w);
            ASSERT_TRUE(editor);
            // The row already exists, so its classification is locked and the percentage is the
            // input left open.
            EXPECT_FALSE(editor->DBEdtClassificacao->isEnabled());
            EXPECT_TRUE(editor->DBEdtPercentual->isEnabled());
            // The value is set on the dataset and not typed, so what is tested is the save button
            // and what it writes.
            editor->MainTable->FieldByName("PERCENTUAL_DESCONTO").SetValue(7.5);
            editor->B_Grava->click();
        });
        altera->click();
    });
    // Exactly one row may carry 7.5, and it must also have the user and date of the change. A
    // higher count would mean the edit reached other rows of the order.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO WHERE ID_ORDEM_COMPRA_GADO = :O AND "
                  "PERCENTUAL_DESCONTO = 7.5 AND USUARIO_ALTERACAO = 'ANA' AND DATA_ALTERACAO IS NOT NULL",
                  {{"O", pendente}})
                  .toInt(),
              1);

    // A closed order: the discount right decides.
    for (int direito : {0, 1}) {
        SCOPED_TRACE(direito);
        // The right is changed before the window is opened, because the button states are checked
        // on a window opened anew for each of the two values.
        db->execute("UPDATE KORVA_RH.FUNCIONARIO SET ALTERA_TAB_DESCONTO_GADO = :D WHERE USERNAME = 'ANA'",
                    {{"D", direito}});
        registro.reset();
        naJanela(Value(static_cast<long long>(fechada)), [&](TF_OrdemCompraDetalhe* d) {
            mostra(d, d->pageControlItens, "TabSheet2", "tabTabelaDesconto");
            auto* pagina = d->Aba("tabTabelaDesconto");
            EXPECT_EQ(pagina->findChild<QToolButton*>("btnIncluirTabelaDesconto")->isEnabled(), direito == 1);
            EXPECT_EQ(pagina->findChild<QToolButton*>("btnAlterarTabelaDesconto")->isEnabled(), direito == 1);
        });
    }
}

}  // namespace
}  // namespace korva::purchase::teste
