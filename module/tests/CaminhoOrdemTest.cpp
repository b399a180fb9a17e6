// One order's whole road on the demo database, driven through the windows
// as a buyer and a finance clerk do: recorded from the register with its
// items and terms, closed and approved, weighed on its slaughter lot, priced,
// released, settled, its statement shown and queued for e-mail, and an
// advance turned into a title payable with its payment modality. The
// database is checked after each step. When KORVA_SCREENSHOTS (or
// KORVA_TELAS) names a folder, every window met is saved there as a PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "dialogs/C_Login.h"
#include "forms/SaidaControle.h"
#include "forms/SaidasFormulario.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "frame/tests/Modal.h"
#include "hostdb/DemoCaminho.h"
#include "modalities/DadosModalidade.h"
#include "modalities/PaginaModalidadeTitulo.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/Unidades.h"
#include "module/tests/Telas.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/advances/PaginaAdiantamentos.h"
#include "purchase/advances/U_OrdemCompraAdiantamento.h"
#include "purchase/items/AbaItens.h"
#include "purchase/items/U_OrdemCompraItens.h"
#include "purchase/lotprices/PainelPrecosLote.h"
#include "purchase/settlement/U_Acerto.h"
#include "purchase/settlement/U_AcertoDetalhe.h"
#include "purchase/statement/U_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "purchase/weighings/U_GeraPesagemCarcaca.h"
#include "purchase/weighings/U_ReclassificacaoPesagens.h"
#include "report/Layout.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/NumEdit.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::frame::teste::QuandoModal;
using korva::ui::Button;

using korva::modulo::teste::NaJanela;

// The prefix keeps this test's pictures apart from those that other tests save in the same folder.
void retrato(QWidget* w, const QString& nome) { korva::modulo::teste::Retrato(w, QStringLiteral("caminho_") + nome); }

// Types into a data edit as a user does, then leaves it.
void digita(korva::widgets::DBEdit* e, const QString& texto) {
    // The keys change only the edit's text; commit() carries it to the field. Focus does not move,
    // so the exit handler, if there is one, is fetched and run by hand. A failed assertion here
    // returns from this helper only, not from the test.
    e->clear();
    QTest::keyClicks(e, texto);
    ASSERT_TRUE(e->link()->commit());
    if (auto saida = korva::frame::OnExitDe(e)) saida();
}
// For edits with no data link: the old text is selected so that the first key replaces it. No exit
// handler is called here, so a caller that needs one runs it itself, as with NumEdit3Exit below.
void digita(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// Carries the register window and the keys of the order and its lot from one stage to the next.
// Both keys start out null and are filled as the stages create their rows.
class Caminho : public OrdemCompraTeste {
protected:
    void SetUp() override {
        // The order matters: the base fixture first, then the units' installers, then the module
        // load, and the register only once all of that is in place.
        OrdemCompraTeste::SetUp();
        korva::modulo::InicializaUnidades();
        korva::frame::CarregaModulo();
        registro = std::make_unique<TF_OrdemCompra>();
        registro->show();
        retrato(registro.get(), "01_registro");
    }
    void TearDown() override {
        // Members are destroyed only after TearDown has ended, so without this reset the register
        // would outlive what the base fixture takes down.
        registro.reset();
        OrdemCompraTeste::TearDown();
    }

    // Opens the order in the detail window from the register, as "Altera" does.
    void abre(const std::function<void(TF_OrdemCompraDetalhe*)>& fn) {
        // A new register each time reads the database afresh. The reset comes first because a
        // plain assignment would build the new window while the old one still exists.
        registro.reset();
        registro = std::make_unique<TF_OrdemCompra>();
        registro->show();
        ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {idOrdem}));
        // Locate reporting success is not enough: the click on B_Altera works on the current row,
        // so the test checks that the cursor really stands on this order.
        ASSERT_EQ(registro->MainTable->FieldByName("Número Ordem Compra").Value(), idOrdem);
        // The first function opens the window and the second drives it while it is open.
        // Assertions inside fn leave only fn, so later stages still run after a failure there.
        ASSERT_TRUE(
            NaJanela<TF_OrdemCompraDetalhe>([&] { registro->findChild<QToolButton*>("B_Altera")->click(); }, fn));
    }
    // A bind cannot stand for a column name, so the name is joined into the text and callers pass
    // literals; the key itself is bound. Each call queries again, so it sees what the last click
    // wrote.
    Value daOrdem(const char* coluna) {
        return one(
            std::string("SELECT ") + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", idOrdem}});
    }
    // Useful only once idLote is set; with a null key the condition matches no row.
    Value doLote(const char* coluna) {
        return one(std::string("SELECT ") + coluna + " FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L",
                   {{"L", idLote}});
    }
    // Brings the outer page forward before the inner one, then lets pending events run so that the
    // page has reacted before a caller looks for its controls. A null paginas means there is no
    // inner level to select.
    static void mostraAba(TF_OrdemCompraDetalhe* d, const char* externa, QTabWidget* paginas, const char* interna) {
        d->PageControl2->setCurrentWidget(d->Aba(QString::fromLatin1(externa)));
        if (paginas) paginas->setCurrentWidget(d->Aba(QString::fromLatin1(interna)));
        QCoreApplication::processEvents();
    }

    // Replaced by each abre(), so pointers into an earlier register must not be kept.
    std::unique_ptr<TF_OrdemCompra> registro;
    // Set from the database after the first save; nearly every later query binds it.
    Value idOrdem;
    // Set when the slaughter schedule creates the lot, after the approval.
    Value idLote;
};

// The stages form a chain in which each needs the rows of the one before: SITUACAO goes from PE on
// saving to FE on closing and AP on approval, and only then come the lot, its weighings, its
// prices and the settlement. A failure early on therefore tends to bring others after it, and the
// first one reported is the one to look at.
TEST_F(Caminho, OneOrderFromItsRecordToItsStatementAndItsAdvanceToATitle) {
    // ---- the buyer records the order: header, items and terms; closes and approves it ----
    ASSERT_TRUE(NaJanela<TF_OrdemCompraDetalhe>([&] { registro->findChild<QToolButton*>("B_Novo")->click(); },
                                                [&](TF_OrdemCompraDetalhe* d) {
                                                    auto& t = *d->Sessao.MainTable;
                                                    // Setting fields needs a row being inserted or
                                                    // edited, so the test first makes sure that B_Novo
                                                    // left the table in Insert.
                                                    ASSERT_EQ(t.State(), db::DatasetState::Insert);
                                                    t.FieldByName("Código Pecuarista").SetValue(101);
                                                    // SetValue bypasses the edits, so what the window
                                                    // does on leaving each of them is called by hand,
                                                    // straight after its value and in the order a user
                                                    // would fill the header.
                                                    d->Cabecalho.SaiPecuarista();
                                                    t.FieldByName("ID_PROPRIEDADE_RURAL").SetValue(1);
                                                    d->Cabecalho.SaiPropriedade(QString());
                                                    t.FieldByName("Código Assessor").SetValue(201);
                                                    d->Cabecalho.SaiAssessor();
                                                    retrato(d, "02_detalhe_novo");
                                                    d->B_Grava->click();
                                                    // A refused save would speak through a message, so
                                                    // an empty list is the sign that it went through,
                                                    // and the text is printed if not.
                                                    ASSERT_TRUE(ui.messages().isEmpty())
                                                        << ui.messages().join("|").toStdString();
                                                }));
    // The highest key is the new order's as long as keys ascend and nothing else inserts orders
    // during the test.
    idOrdem = one("SELECT MAX(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO");
    // Back in the register, the new order is the current one.
    EXPECT_EQ(registro->MainTable->FieldByName("Número Ordem Compra").Value(), idOrdem);
    EXPECT_EQ(daOrdem("SITUACAO").toText(), "PE");
    EXPECT_EQ(daOrdem("ID_ENTIDADE_PROPRIETARIO").toInt(), 101);

    abre([&](TF_OrdemCompraDetalhe* d) {
        // Items: 20 steers of 18 arrobas at 310 the arroba.
        mostraAba(d, "TabSheet2", d->pageControlItens, "tabItens");
        auto* itens = d->Aba("tabItens")->findChild<PaginaItens*>();
        ASSERT_TRUE(itens);
        // click() on a disabled button does nothing, so this is checked first, with any message
        // that may tell why.
        ASSERT_TRUE(itens->SpeedButton6->isEnabled()) << ui.messages().join("|").toStdString();
        ASSERT_TRUE(NaJanela<TF_OrdemCompraItens>([&] { itens->SpeedButton6->click(); },
                                                  [&](TF_OrdemCompraItens* e) {
                                                      digita(e->DBEdit5, "NEL");
                                                      digita(e->DBEdit1, "1");
                                                      digita(e->DBEdit2, "20");
                                                      digita(e->DBEdit3, "18");
                                                      digita(e->DBEditValorUnitario, "310");
                                                      retrato(e, "03_item");
                                                      e->B_Grava->click();
                                                  }));
        retrato(d, "04_itens");
        // 20 x 18 makes 360 arrobas, and 360 x 310 makes 111600, shown with a point for thousands
        // and a comma for decimals.
        EXPECT_EQ(itens->DBTextTotalCompra->text(), "111.600,00");  // 20 x 18 @ x 310, as the field displays it
        // Joining the row count and the sum lets one query check both: one item row, holding all
        // 20 heads.
        EXPECT_EQ(one("SELECT COUNT(*) || '|' || SUM(QUANTIDADE) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE "
                      "ID_ORDEM_COMPRA_GADO = :O",
                      {{"O", idOrdem}})
                      .toText(),
                  "1|20");

        // Terms: the whole value at thirty days, typed in the grid.
        mostraAba(d, "TabSheet2", d->pageControlItens, "tabFormaPagamento");
        QWidget* aba = d->Aba("tabFormaPagamento");
        auto* grade = aba->findChild<QTableView*>("grd_FormaPagamento");
        ASSERT_TRUE(grade);
        aba->findChild<QToolButton*>("SpeedButton15")->click();
        // Finds a column by its title, so the test does not depend on column order. The row is
        // read from the grid at each call, so it follows the current one, and a title that is not
        // there gives an invalid index.
        const auto celula = [&](const char* titulo) {
            for (int c = 0; c < grade->model()->columnCount(); ++c)
                if (grade->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo))
                    return grade->model()->index(grade->currentIndex().row(), c);
            return QModelIndex();
        };
        // Only the first pair spells out its type; the other two take theirs from it.
        for (const auto& [titulo, valor] :
             {std::pair<const char*, QVariant>{"Código", 2}, {"Espécie", QStringLiteral("DUP")}, {"Percentual", 100}}) {
            grade->setCurrentIndex(celula(titulo));
            // Written through the model, with no cell editor opened.
            grade->model()->setData(celula(titulo), valor);
        }
        // Focus never leaves the grid here, so its exit handler is run by hand. The sum below is
        // read before d->Grava(), so the row must already be in the database by then.
        korva::frame::Protege(korva::frame::OnExitDe(grade));
        retrato(d, "05_condicoes");
        EXPECT_EQ(one("SELECT SUM(PORCENTAGEM) FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE "
                      "ID_ORDEM_COMPRA_GADO = :O",
                      {{"O", idOrdem}})
                      .toDouble(),
                  100);
        d->Grava();

        // Closed: the advance and the approval follow.
        ui.answer(Button::Yes);
        // The Yes is queued before the click because the question is asked, and must find its
        // answer, while the click is still running.
        d->SpeedButton25->click();
        EXPECT_EQ(daOrdem("SITUACAO").toText(), "FE") << ui.messages().join("|").toStdString();
        retrato(d, "06_fechada");
    });
    // ---- finance pays the rancher an advance and turns it into a title with its modality ----
    abre([&](TF_OrdemCompraDetalhe* d) {
        QWidget* aba = d->Aba("TabSheet5");
        d->PageControl2->setCurrentWidget(aba);
        auto* pagina = aba->findChild<PaginaAdiantamentos*>();
        ASSERT_TRUE(pagina);
        ASSERT_TRUE(NaJanela<TF_OrdemCompraAdiantamento>(
            [&] { pagina->SpeedButton18->click(); },
            [&](TF_OrdemCompraAdiantamento* e) {
                // The window edits the page's own dataset, so values set here are the ones that
                // B_Grava saves.
                auto& t = pagina->adiantamentos.Q_Adiantamento;
                t.FieldByName("Tipo").SetValue("COMPRA");
                // Stands in for leaving the combo, which SetValue does not do. It comes right
                // after the type and before the other fields are filled.
                e->DBComboBox1Exit();
                // Whole units, not cents: the same 5000 must come back as the title's VALOR in the
                // query further down.
                t.FieldByName("Valor").SetValue(korva::Money::fromUnits(5000));
                t.FieldByName("Banco").SetValue(237);
                t.FieldByName("Agência").SetValue("0456");
                t.FieldByName("Conta Corrente").SetValue("123456");
                t.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(3);
                t.FieldByName("Deduzir").SetValue("Sim");
                t.FieldByName("DEDUZ_ACERTO_FINAL").SetValue(1);
                retrato(e, "07_adiantamento");
                e->B_Grava->click();
                // The window closes only when the save is accepted, so one still visible means a
                // refusal, and the messages tell why.
                EXPECT_FALSE(e->isVisible()) << ui.messages().join("|").toStdString();
            }));
        EXPECT_EQ(pagina->DBGrid15->model()->rowCount(), 1);
        retrato(d, "08_adiantamentos");

        ASSERT_TRUE(NaJanela<payables::TF_Titulo_Pagar_Detalhe>(
            [&] { pagina->SpeedButton7->click(); },
            [&](payables::TF_Titulo_Pagar_Detalhe* ed) {
                retrato(ed, "09_titulo");
                QWidget* modalidades = ed->Pagina(QStringLiteral("TabSheet4"));
                ASSERT_TRUE(modalidades);
                ed->PageControl1->setCurrentWidget(modalidades);
                // The page's widget and its provider are separate objects: the widget is searched
                // for buttons to click, while the provider gives access to the dataset behind
                // them. The cast yields null if another kind of provider serves this page.
                auto* provedor = dynamic_cast<payables::PaginaModalidadeTitulo*>(ed->Provedor("TabSheet4"));
                ASSERT_TRUE(provedor);
                ASSERT_TRUE(NaJanela<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
                    [&] { modalidades->findChild<QToolButton*>("SpeedButton1")->click(); },
                    [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade* m) {
                        auto* banco = m->findChild<korva::widgets::DBEdit*>("DBEdit2");
                        ASSERT_TRUE(banco);
                        // Typed through digita and not set on the field, so that the edit's exit
                        // handler runs as it would for a user.
                        digita(banco, "237");
                        // The payee's document, typed on the bank's tab.
                        auto& linha = *provedor->dados->Q_Titulo_Modalidade;
                        linha.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue("F");
                        // A CPF with valid check digits. The first nine digits weighted 10 down to
                        // 2 give 295, and 2950 mod 11 is 2; the first ten weighted 11 down to 2
                        // give 347, and 3470 mod 11 is 5. Another number put here should keep its
                        // digits consistent in the same way.
                        linha.FieldByName("CNPJ_CPF_FAVORECIDO").SetValue("529.982.247-25");
                        retrato(m, "10_modalidade");
                        m->B_Grava->click();
                        EXPECT_FALSE(m->isVisible()) << ui.messages().join("|").toStdString();
                    }));
                retrato(ed, "11_titulo_modalidade");
                // Saved only after the modality window has closed, so the two queries after this
                // stage look at both the title and its modality.
                ed->B_Grava->click();
            }));
    });
    // The advance's row holds the key of the title made from it. A null means that the title was
    // never linked back, and the checks below would have nothing to look up.
    const Value titulo =
        one("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE "
            "ID_ORDEM_COMPRA_GADO = :O",
            {{"O", idOrdem}});
    ASSERT_FALSE(titulo.isNull()) << ui.messages().join("|").toStdString();
    EXPECT_EQ(one("SELECT ORIGEM || '|' || VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                  {{"T", titulo}})
                  .toText(),
              "A|5000");
    // The count guards against a second modality row, which MIN alone would hide.
    EXPECT_EQ(one("SELECT COUNT(*) || '|' || MIN(CODIGO_BANCO_MODALIDADE) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE "
                  "WHERE SEQUENCIAL_TITULO_PAGAR = :T",
                  {{"T", titulo}})
                  .toText(),
              "1|237");

    // ---- the approver approves it after logging in again (the demo's webhook has no URL) ----
    abre([&](TF_OrdemCompraDetalhe* d) {
        // Answers the question that the approval asks; the login that follows is a window and is
        // driven separately.
        ui.answer(Button::Yes);
        ASSERT_TRUE(NaJanela<korva::frame::TCF_Login>([&] { d->SpeedButton38->click(); },
                                                      [&](korva::frame::TCF_Login* l) {
                                                          retrato(l, "12_relogin");
                                                          l->Edit2->setText(korva::hostdb::test::kDemoPassword);
                                                          l->B_Ok->click();
                                                      }));
        EXPECT_EQ(daOrdem("SITUACAO").toText(), "AP") << ui.messages().join("|").toStdString();
        retrato(d, "13_aprovada");
    });
    EXPECT_EQ(daOrdem("USUARIO_APROVACAO").toText(), "ANA");
    // Exactly one row: an approval recorded twice would fail here even though the order's status
    // looked right.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.HISTORICO_APROVACAO_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O AND "
                  "TIPO = 'AP'",
                  {{"O", idOrdem}})
                  .toInt(),
              1);

    // ---- the slaughter schedule gives the order its lot ----
    idLote = hostdb::AgendaLoteDemo(*db, idOrdem, daOrdem("DATA_ABATE").toDateTime());
    // From here on doLote() has a key to work with.
    ASSERT_FALSE(idLote.isNull());

    abre([&](TF_OrdemCompraDetalhe* d) {
        // This TabSheet4 is a page of the order's window; the title editor used above has another
        // page of the same name.
        mostraAba(d, "TabSheet12", d->pgContratos, "TabSheet4");
        QWidget* lotes = d->Aba("TabSheet4");
        auto* grade = lotes->findChild<korva::widgets::CxGrid*>("cxGrid2");
        ASSERT_TRUE(grade);
        ASSERT_EQ(grade->model()->rowCount(), 1);
        // The lot must be the grid's current row before the panel's buttons are used, as they work
        // on the focused lot.
        grade->setCurrentIndex(grade->model()->index(0, 1));
        auto* precos = lotes->findChild<PainelPrecosLote*>();
        ASSERT_TRUE(precos);

        // The generator hides until the billing login of the hidden "Visualizar Tudo" item shows it.
        EXPECT_TRUE(precos->SpeedButton2->isHidden());
        // The action is triggered directly because a hidden menu item cannot be clicked.
        ASSERT_TRUE(NaJanela<korva::frame::TCF_Login>([&] { d->findChild<QAction*>("Visualizar1")->trigger(); },
                                                      [&](korva::frame::TCF_Login* l) {
                                                          l->Edit2->setText(korva::hostdb::test::kDemoPassword);
                                                          l->B_Ok->click();
                                                      }));
        // Fatal, unlike the check before the login, because the next step clicks this very button.
        ASSERT_FALSE(precos->SpeedButton2->isHidden());

        // Weighings generated for the 20 heads, then reclassified, which closes the lot.
        ASSERT_TRUE(NaJanela<weighings::TF_GeraPesagemCarcaca>([&] { precos->SpeedButton2->click(); },
                                                               [&](weighings::TF_GeraPesagemCarcaca* g) {
                                                                   // The window opens with the order's 20 heads already
                                                                   // filled in.
                                                                   EXPECT_EQ(g->NumEdit1->Value(), 20);
                                                                   digita(g->NumEdit3, "1");
                                                                   // The label checked next is filled on leaving the
                                                                   // edit, which the plain digita does not do.
                                                                   g->NumEdit3Exit();
                                                                   EXPECT_EQ(g->Label9->text(), "BOI");
                                                                   digita(g->NumEdit2, "135");
                                                                   // click() does not move the focus, so it is taken
                                                                   // off NumEdit2 here to let that edit be left before
                                                                   // the buttons are used.
                                                                   g->NumEdit1->setFocus();
                                                                   retrato(g, "14_gera_pesagens");
                                                                   ui.answer(Button::Yes);
                                                                   g->B_Sair->click();
                                                                   g->SpeedButton1->click();
                                                               }));
        // One weighing for each of the 20 heads.
        EXPECT_EQ(
            one("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L", {{"L", idLote}}).toInt(), 20)
            << ui.messages().join("|").toStdString();
        ASSERT_TRUE(NaJanela<weighings::TF_ReclassificacaoPesagens>([&] { precos->SpeedButton4->click(); },
                                                                    [&](weighings::TF_ReclassificacaoPesagens* r) {
                                                                        retrato(r, "15_reclassificacao");
                                                                        r->B_Confirma->click();
                                                                    }));
        EXPECT_FALSE(doLote("DATA_ENCERRAMENTO").isNull()) << ui.messages().join("|").toStdString();

        // The lot's price rows came from its weighings at the order's price.
        EXPECT_EQ(one("SELECT SUM(QUANTIDADE) || '|' || MIN(VALOR_UNITARIO) FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE "
                      "ID_LOTE_ABATE = :L",
                      {{"L", idLote}})
                      .toText(),
                  "20|310");
        // The lot is focused again and events are run, so the panel has caught up with the new
        // price rows before the picture is taken and the tool bar is used.
        grade->setCurrentIndex(grade->model()->index(0, 1));
        QCoreApplication::processEvents();
        retrato(d, "16_lote_precos");

        // Released for invoicing from the lot-price tool bar.
        auto* libera = lotes->findChild<QToolButton*>("b_LiberaFaturamento");
        // A click on a disabled button is silently ignored, and the failure would then show only
        // as a missing date further down.
        ASSERT_TRUE(libera && libera->isEnabled());
        ui.answer(Button::Yes);
        libera->click();
        EXPECT_FALSE(doLote("DATA_LIBERACAO_FAT").isNull()) << ui.messages().join("|").toStdString();
    });

    // ---- the database settles the order; the clerk adjusts and prints it ----
    const Value acerto = hostdb::AcertoDemo(*db, idOrdem);
    // Without a settlement the list opened below would have no row to alter.
    ASSERT_FALSE(acerto.isNull());
    abre([&](TF_OrdemCompraDetalhe* d) {
        mostraAba(d, "TabSheet12", d->pgContratos, "TabSheet4");
        QWidget* lotes = d->Aba("TabSheet4");
        // This is a new detail window, so the grid is looked up and its lot focused again; nothing
        // carries over from the window of the previous stage.
        auto* grade = lotes->findChild<korva::widgets::CxGrid*>("cxGrid2");
        grade->setCurrentIndex(grade->model()->index(0, 1));
        // No record count can be -1, so this value tells a detail window that never opened from
        // one with no payment rows. It matters because the result of the inner NaJanela is not
        // checked.
        int formas = -1;
        ASSERT_TRUE(NaJanela<TF_Acerto>([&] { d->findChild<QToolButton*>("btnAcerto")->click(); },
                                        [&](TF_Acerto* lista) {
                                            retrato(lista, "17_acertos");
                                            EXPECT_EQ(lista->MainTable->RecordCount(), 1);
                                            NaJanela<TF_AcertoDetalhe>([&] { lista->B_AlteraClick(); },
                                                                       [&](TF_AcertoDetalhe* detalhe) {
                                                                           retrato(detalhe, "18_acerto_detalhe");
                                                                           formas =
                                                                               detalhe->Q_FormaPagamento.RecordCount();
                                                                       });
                                        }));
        EXPECT_EQ(formas, 2);

        // The statement of the focused lot: shown, then queued for the rancher's e-mail.
        int paginas = 0;
        // The current outputs are copied, one is replaced and the set is installed again, so the
        // others go on working as before.
        korva::frame::SaidasFormulario saidas = korva::frame::Saidas();
        // Lays the report out and counts its pages without showing a preview. It writes to a local
        // by reference, so it is valid only while this callback is running.
        saidas.visualiza = [&](korva::report::Report& r) { paginas = korva::report::layout(r).pageCount(); };
        korva::frame::DefineSaidasFormulario(saidas);
        ASSERT_TRUE(NaJanela<acerto::TF_OrdemCompraDetalheRelAdiantamento>(
            [&] { d->findChild<QToolButton*>("SpeedButton5")->click(); },
            [&](acerto::TF_OrdemCompraDetalheRelAdiantamento* j) {
                retrato(j, "19_extrato_acerto");
                j->B_Visualiza->click();
                // Ticked after the preview and before the sending, so it is the queued message
                // that must carry the second attachment.
                j->CheckBoxRomaneio->setChecked(true);  // the lot's weighing list goes with it
                ui.answer(Button::Yes);
                j->B_Envia->click();
            }));
        // Stays at 0 if the preview was never asked for, so this also proves that B_Visualiza
        // reached the replaced output.
        EXPECT_GE(paginas, 1) << ui.messages().join("|").toStdString();
    });
    // Queued for the rancher, with the statement and the lot's weighing list.
    const Value notificacao = one("SELECT MAX(ID_NOTIFICACAO) FROM KORVA.NOTIFICACAO");
    ASSERT_FALSE(notificacao.isNull()) << ui.messages().join("|").toStdString();
    // The 0 says that the message is waiting and not yet sent. The address is that of entity 101,
    // the rancher entered in the first stage.
    EXPECT_EQ(one("SELECT ENVIADO || '|' || DESTINATARIO FROM KORVA.NOTIFICACAO WHERE ID_NOTIFICACAO = :N",
                  {{"N", notificacao}})
                  .toText(),
              "0|pecuarista101@exemplo.com.br");
    QStringList anexos;
    auto c = db->query(
        "SELECT NOME_ARQUIVO FROM KORVA.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = :N ORDER BY ID_NOTIFICACAO_ANEXO",
        {{"N", notificacao}});
    while (c.next()) anexos << c.value(0).toQString();
    // The order counts as well, since the query sorts by attachment key: the statement first, then
    // the weighing list. For order 7 and lot 3 the names would be ACERTO_OC7.PDF and
    // ROMANEIO_DE_ABATE_ACERTO_OC7LOTE_3.txt.
    EXPECT_EQ(
        anexos,
        (QStringList{
            QStringLiteral("ACERTO_OC%1.PDF").arg(idOrdem.toQString()),
            QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC%1LOTE_%2.txt").arg(idOrdem.toQString(), idLote.toQString())}));
}

}  // namespace
}  // namespace korva::purchase::teste
