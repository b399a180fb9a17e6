// The items tab and the item editor inside the order's detail window, driven
// as a user would: the grid lists the order's items, an item is added,
// changed and deleted through the editor, and the database, the order's
// totals and instalments, the audit log and the messages follow.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/shared/RotinasBanco.h"
#include "frame/tests/Modal.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/Ganchos.h"
#include "purchase/advances/AbasAdiantamentos.h"
#include "purchase/items/AbaItens.h"
#include "purchase/items/FunruralOrdem.h"
#include "purchase/items/GrupoMercadoFuturo.h"
#include "purchase/items/ItensOrdem.h"
#include "purchase/items/LiberaNegociacao.h"
#include "purchase/items/U_OrdemCompraItens.h"
#include "purchase/items/ValorComissao.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::frame::teste::QuandoModal;

// Types into a data edit as a user does, then leaves it (its exit handler runs).
void digita(korva::widgets::DBEdit* e, const QString& texto) {
    // Sent straight to the control, so the edit gets its focus-in even when the test window is not
    // the active one.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e, &entra);  // the control remembers what it held
    e->clear();
    QTest::keyClicks(e, texto);
    // The commit moves the typed text into the field before the exit handler runs, so the handler
    // reads the new value. A failed assertion leaves only this helper: the failure is recorded and
    // the calling test goes on.
    ASSERT_TRUE(e->link()->commit());
    // A control may have no exit handler, hence the test before the call. An Abort thrown by the
    // handler passes on to the caller, so steps that expect a refusal type and leave the field by
    // hand instead of using this helper.
    if (auto saida = korva::frame::OnExitDe(e)) saida();
}

// Opens the detail window on the order held in `id` and hands each test the window with its items
// page. Setup stores a pending order there; a test that needs another one assigns `id` before it
// calls naJanela, because the value is read at that call.
class AbaItens : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        db->execute("UPDATE KORVA.CONFIG_KORVA SET ATIVA_LOG_AUDITORIA = 0");
        korva::frame::AtivaFlagAuditoria();
        id = static_cast<long long>(ordem("PE", 2));
        // Both providers are registered before any window opens: naJanela looks for the items page
        // inside "tabItens", and the include test reads the advances grid in "TabSheet5".
        RegistraAbaItens();
        RegistraAbasAdiantamentos();
    }
    void TearDown() override {
        // The providers are registered through free functions and not on the fixture, so they
        // would outlive the test. An empty provider under each name takes them out again before
        // the base class tears down.
        for (const char* aba : {"tabItens", "TabPesoVivo", "TabSheet5", "tabContaBancaria", "Panel25"})
            RegistraProvedorAba(aba, {});
        InstalaDadosNegociacao(nullptr);
        JanelaDetalheTeste::TearDown();
    }
    // Hides the base function of the same name, which takes the order as its first argument; the
    // qualified call in the body is what reaches that one. Assertions inside `fn` end only the
    // lambda, so code after naJanela still runs.
    void naJanela(const std::function<void(TF_OrdemCompraDetalhe*, PaginaItens*)>& fn) {
        JanelaDetalheTeste::naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
            auto* p = d->Aba("tabItens")->findChild<PaginaItens*>();
            ASSERT_TRUE(p);
            fn(d, p);
        });
    }
    // Clicks a button of the tab and runs `fn` on the item editor it opens.
    static bool noEditor(QToolButton* botao, const std::function<void(TF_OrdemCompraItens*)>& fn) {
        // Stays false when the click opens no dialog or one of another class, so callers assert on
        // the result. Without that check the expectations inside `fn` could be skipped without a
        // failure.
        bool visto = false;
        // Must be set up before the click: the editor is modal, so the click does not come back
        // until it closes, and `fn` has to run meanwhile. `fn` therefore has to close the editor
        // itself, by saving or leaving.
        QuandoModal([&](QWidget* w) {
            auto* e = qobject_cast<TF_OrdemCompraItens*>(w);
            ASSERT_TRUE(e);
            visto = true;
            fn(e);
        });
        botao->click();
        return visto;
    }
    // Titles of the visible columns from left to right. The loop counts visual positions and turns
    // each into the model's column, so moved columns come out as the user sees them and hidden
    // ones are skipped.
    static QStringList colunas(QTableView* g) {
        QStringList r;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const int logica = g->horizontalHeader()->logicalIndex(c);
            if (!g->isColumnHidden(logica)) r << g->model()->headerData(logica, Qt::Horizontal).toString();
        }
        return r;
    }
    // Clicks the grid's row of an item by its species code.
    static void escolhe(PaginaItens* p, const QString& especie) {
        // The species code is looked up in the first column on screen, whatever its number in the
        // model. The first matching row is taken.
        auto* m = p->DBGrid13->model();
        const int coluna = p->DBGrid13->horizontalHeader()->logicalIndex(0);
        for (int linha = 0; linha < m->rowCount(); ++linha)
            if (m->index(linha, coluna).data().toString() == especie) {
                p->DBGrid13->setCurrentIndex(m->index(linha, coluna));
                // Selecting the row has to move the dataset's cursor too, since the change and
                // delete buttons work on the dataset's current item. Checked here, a grid out of
                // step with its dataset fails at once and not later on a wrong item.
                ASSERT_EQ(p->itens->Q_Item_Ordem_Compra_Gado.FieldByName("Código").Value().toQString(), especie);
                return;
            }
        FAIL() << "no item of species " << especie.toStdString();
    }
    // Binds `id` to :ID, so the statement must use that parameter; the first value comes back as a
    // whole number.
    long long conta(const std::string& sql) { return one(sql, {{"ID", id}}).toInt(); }
    // Each row becomes "action|text", limited to the item editor's form so that audit rows of
    // other windows do not disturb the comparison.
    QStringList auditoria() {
        QStringList r;
        auto c = db->query("SELECT ACTION, OBSERVACAO FROM KORVA.LOG_KORVA WHERE FORM = 'F_OrdemCompraItens'");
        while (c.next()) r << c.value(0).toQString() + "|" + c.value(1).toQString();
        return r;
    }

    // The order under test, bound as :ID in the statements and passed to the window when it opens.
    Value id;
};

TEST_F(AbaItens, TheGridShowsTheItemsWithPendingPricesInRedAndTheOrdersTotals) {
    // Situation 'A' is the one waiting for a release: the grid has to show it as "Ag. Liberação"
    // and paint the row's text red.
    db->execute("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = 'A' WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", id}});
    naJanela([&](TF_OrdemCompraDetalhe*, PaginaItens* p) {
        QTableView* g = p->DBGrid13;
        ASSERT_EQ(g->model()->rowCount(), 1);
        EXPECT_EQ(colunas(g), QStringList({"Código", "Espécie", "Quantidade", "Média de Peso", "Valor Pauta",
                                           "Valor Unitário", "Situação Preço", "Comissão (%)"}));
        // Finds a cell of the first row by its column title. The title's place among the visible
        // columns is used as a visual position, which holds as long as hidden columns stand to the
        // right of the visible ones.
        const auto celula = [&](const char* titulo) {
            const int c = g->horizontalHeader()->logicalIndex(colunas(g).indexOf(titulo));
            return g->model()->index(0, c);
        };
        EXPECT_EQ(celula("Situação Preço").data().toString(), "Ag. Liberação");
        EXPECT_EQ(celula("Espécie").data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        EXPECT_TRUE(celula("Quantidade").data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(celula("Comissão (%)").data().toString(), "2,00");
        EXPECT_EQ(celula("Valor Pauta").data().toString(), "4.200,00");
        // The order has a single item, so the head total equals that item's quantity of 40.
        EXPECT_EQ(p->DBTextCabecas->text(), "40,00");
    });
    // Looking at an order changes nothing in it.
    EXPECT_FALSE(ui.messages().contains("Dados alterados. Deseja gravar o registro?"));
}

TEST_F(AbaItens, AUserAddsChangesAndDeletesAnItem) {
    // Clears the table so that the advance inserted while the editor is open is the only one, and
    // the count of 1 further down can come from nothing else.
    db->execute("DELETE FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO");
    const auto itens = [&] {
        return conta("SELECT COUNT(*) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID");
    };
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens* p) {
        // Include: the new item is stored with its defaults, tax value and commission rate.
        ASSERT_TRUE(noEditor(p->SpeedButton6, [&](TF_OrdemCompraItens* e) {
            EXPECT_EQ(e->windowTitle(), "Itens da Compra de Gado");
            EXPECT_FALSE(e->mmJustificativa->isVisible());
            // The plain height, without room for a justification. An order already approved opens
            // the same editor at 344 with the memo showing.
            EXPECT_EQ(e->height(), 256);
            // The breed is entered by its code; leaving the field looks up the name shown beside
            // it, and the stored row later carries the breed's number, 2 for "ANG".
            digita(e->DBEdit5, "ANG");
            EXPECT_EQ(e->DBText1->text(), "Angus");
            digita(e->DBEdit1, "3");
            digita(e->DBEdit2, "10");
            digita(e->DBEdit3, "18");
            digita(e->DBEditValorUnitario, "300");
            // An advance paid meanwhile shows once the item is in.
            db->execute(
                "INSERT INTO KORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
                "DATA_PAGAMENTO, VALOR, TIPO, CODIGO_BANCO, DEDUZ_ACERTO_FINAL) VALUES (9001, :ID, :D, 1500, 'D', "
                "341, 1)",
                {{"ID", id}, {"D", dia(0)}});
            e->B_Grava->click();
        }));
        EXPECT_EQ(itens(), 2);
        EXPECT_EQ(p->DBGrid13->model()->rowCount(), 2);
        auto* adiantamentos = d->Aba("TabSheet5")->findChild<QTableView*>("DBGrid15");
        // The advance was written behind the window's back while the editor was open, so one row
        // here proves that saving an item makes the window read its advances again.
        EXPECT_EQ(adiantamentos->model()->rowCount(), 1);
        {
            // Species 3 is enough to find the new row, because an order takes each species once; a
            // second item of the same species is refused.
            auto c = db->query(
                "SELECT I.FORMA_PAGAMENTO, I.SITUACAO, I.ID_RACA, I.VALOR_PAUTA, I.ALIQUOTA_COMISSAO, "
                "I.USUARIO_CRIACAO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I WHERE I.ID_ORDEM_COMPRA_GADO = :ID AND "
                "I.ID_ESPECIE_GADO = 3",
                {{"ID", id}});
            ASSERT_TRUE(c.next());
            // Payment form, situation and commission rate were never typed: "VI", "O" and 1.5 are
            // filled in by the include itself.
            EXPECT_EQ(c.value(0).toQString(), "VI");
            EXPECT_EQ(c.value(1).toQString(), "O");
            EXPECT_EQ(c.value(2).toInt(), 2);
            EXPECT_EQ(c.value(4).toDouble(), 1.5);
            EXPECT_EQ(c.value(5).toQString(), "ANA");
        }
        // The order row carries the new totals once the window saves it.
        EXPECT_EQ(p->DBTextCabecas->text(), "50,00");

        // Change: the second item's quantity.
        escolhe(p, "3");
        // The editor opens on the grid's current item, so the selection just before is required.
        // On this pending order the species may still be changed; the approved order further down
        // locks it.
        ASSERT_TRUE(noEditor(p->SpeedButton11, [&](TF_OrdemCompraItens* e) {
            EXPECT_TRUE(e->DBEdit1->isEnabled());
            digita(e->DBEdit2, "12");
            e->B_Grava->click();
        }));
        EXPECT_EQ(one("SELECT QUANTIDADE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID AND "
                      "ID_ESPECIE_GADO = 3",
                      {{"ID", id}})
                      .toInt(),
                  12);
        EXPECT_EQ(p->DBTextCabecas->text(), "52,00");
        // The table's head count is read only after this save, since until then the new total of
        // 40 + 12 = 52 lives just in the window's order row. Edit puts the row back into editing
        // for the steps that follow.
        d->Grava();
        d->Sessao.MainTable->Edit();
        EXPECT_EQ(conta("SELECT CABECA FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"), 52);

        // Delete: No keeps the item and writes nothing; Yes deletes it.
        escolhe(p, "3");
        // The answer is queued before the click because the question is asked and answered inside
        // it. After No the same item is still selected, so the second click asks about it again.
        ui.answer(korva::ui::Button::No);
        p->SpeedButton13->click();
        EXPECT_EQ(itens(), 2);
        ui.answer(korva::ui::Button::Yes);
        p->SpeedButton13->click();
        EXPECT_EQ(itens(), 1);
        EXPECT_EQ(p->DBTextCabecas->text(), "40,00");
        d->Grava();
        d->Sessao.MainTable->Edit();
    });
    const QString especie = one("SELECT DESCRICAO FROM KORVA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = 3").toQString();
    // Two rows and no more: neither the include nor the refused delete leaves one. The update row
    // carries the values from before the change, quantity 10 although 12 was saved, and the delete
    // row the values the item had when it went.
    EXPECT_EQ(auditoria(), QStringList({"update|Espécie: " + especie + " - Quantidade: 10 - Peso: 18 - Valor: 300",
                                        "delete|Espécie: " + especie + " - Quantidade: 12 - Peso: 18 - Valor: 300"}));
    // Totals and instalments follow the remaining item (40 heads of 18 @ at 310, MS pauta 4200 at 12 %).
    auto c = db->query(
        "SELECT CABECA, VALOR_TOTAL, TOTAL_PAUTA, VALOR_ICMS, VALOR_FUNRURAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
        "ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", id}});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toInt(), 40);
    // 40 heads × 18 × 310 = 223200.
    EXPECT_EQ(c.value(1).toDouble(), 223200);
    // 40 heads × 4200 = 168000. Both taxes below are taken on this figure and not on the purchase
    // total: 1.5 % of 168000 is 2520, while 1.5 % of 223200 would be 3348.
    EXPECT_EQ(c.value(2).toDouble(), 168000);  // pauta of the species in MS
    EXPECT_EQ(c.value(3).toDouble(), 20160);   // 12 % ICMS, no reduction
    EXPECT_EQ(c.value(4).toDouble(), 2520);    // 1,5 % funrural of the property
}

TEST_F(AbaItens, TheEditorTakesNegotiatedPricesAndRefusesAnInactiveSpecies) {
    // With these two parameters prices are judged by the origination table and the order must
    // bring its own negotiated prices. They are set before the window opens.
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 2, INFORMAR_PRECO_TABELA_OC = 1");
    // Gives species 3 a base price of 300 with a margin of 10. The negotiated price added later
    // refers to this row by its number, 501, and reaches the species only through it.
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM (ID_PRECO_ORIGINACAO_ITEM, ID_PRECO_ORIGINACAO, ID_ESPECIE_GADO, "
        "VALOR_BASE, VALOR_MARGEM_NEGOCIACAO) VALUES (501, 1, 3, 300, 10)");
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens* p) {
        // Without negotiated prices the include stops at the warning.
        if (d->AbaVisivel("TabSheetPrecosNegociados")) {
            p->SpeedButton6->click();
            EXPECT_EQ(ui.lastMessage(), "Atenção! Preços negociados não informados!");
        }
        // Written with the window already open, so the next click on include has to look up the
        // order's negotiated prices afresh instead of relying on what it found before.
        db->execute(
            "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC (ID_PRECO_ORIGINACAO_ITEM_OC, ID_ORDEM_COMPRA_GADO, "
            "ID_PRECO_ORIGINACAO_ITEM, VALOR_TABELA, VALOR_NEGOCIADO) VALUES (1, :ID, 501, 300, 305)",
            {{"ID", id}});
        ASSERT_TRUE(noEditor(p->SpeedButton6, [&](TF_OrdemCompraItens* e) {
            // The unit price comes from the negotiated row, so the user cannot type one.
            EXPECT_FALSE(e->DBEditValorUnitario->isEnabled());
            // An unknown code reads as an inactive species and keeps the user in the field.
            e->DBEdit1->clear();
            // Typed without the helper because the exit handler is expected to throw: EXPECT_THROW
            // has to wrap that call alone. The commit still comes first, so the handler sees code
            // 99.
            QTest::keyClicks(e->DBEdit1, "99");
            ASSERT_TRUE(e->DBEdit1->link()->commit());
            EXPECT_THROW(korva::frame::OnExitDe(e->DBEdit1)(), korva::Abort);
            // The two spaces in the text stand around an empty species name, since code 99 finds
            // no species.
            EXPECT_EQ(ui.lastMessage(), "Atenção! Esta espécie  está inativado no sistema!");
            // A species without a negotiated price is refused; one with a price takes it.
            e->DBEdit1->clear();
            QTest::keyClicks(e->DBEdit1, "2");
            ASSERT_TRUE(e->DBEdit1->link()->commit());
            EXPECT_THROW(korva::frame::OnExitDe(e->DBEdit1)(), korva::Abort);
            EXPECT_EQ(ui.lastMessage(), "Atenção! Espécie não informada em \"Preços Negociados\"");
            digita(e->DBEdit1, "3");
            // Nobody typed this price: leaving the species field copied the negotiated 305 into
            // the item.
            EXPECT_EQ(p->itens->Q_Item_Ordem_Compra_Gado.FieldByName("Valor Arroba").AsMoney(), Money::fromUnits(305));
            digita(e->DBEdit5, "NEL");
            digita(e->DBEdit2, "5");
            digita(e->DBEdit3, "17");
            e->B_Grava->click();
        }));
    });
    // 305 is above the table's 300 but not above 300 + 10, hence "DM", a price within the margin.
    EXPECT_EQ(one("SELECT SITUACAO || '|' || VALOR_ARROBA FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE "
                  "ID_ORDEM_COMPRA_GADO = :ID AND ID_ESPECIE_GADO = 3",
                  {{"ID", id}})
                  .toQString(),
              "DM|305");
}

TEST_F(AbaItens, AnApprovedOrderTakesItemsWithAJustificationAndLocksTheSpeciesOfItsItems) {
    // Stands in for the login dialog and confirms ANA at once, so no second window waits for
    // input.
    struct Login : Relogin {
        ResultadoLogin Entra(QWidget*) override { return {true, QStringLiteral("ANA")}; }
    };
    InstalaRelogin(std::make_unique<Login>());
    // There is no WHERE clause, so the permission holds whichever employee the login returns.
    db->execute("UPDATE KORVA_RH.FUNCIONARIO SET ALTERAR_VALOR_NEGOCIADO = 1");
    // Method 'F' lets an item that fails the quota check be saved as waiting for release, which is
    // the 'A' read back at the end. Method 'G' would refuse the item with a message and nothing
    // would be stored.
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 1, VALIDAR_COTA_METODO = 'F'");
    // Replaces the pending order from the setup with an approved one before the window opens.
    id = static_cast<long long>(ordem("AP", 1));
    naJanela([&](TF_OrdemCompraDetalhe*, PaginaItens* p) {
        ASSERT_TRUE(noEditor(p->SpeedButton6, [&](TF_OrdemCompraItens* e) {
            EXPECT_TRUE(e->mmJustificativa->isVisible());
            EXPECT_EQ(e->height(), 344);
            digita(e->DBEdit5, "NEL");
            digita(e->DBEdit1, "1");
            digita(e->DBEdit2, "2");
            digita(e->DBEdit3, "17");
            digita(e->DBEditValorUnitario, "280");
            // Saving without a justification must only warn: the editor stays open with what was
            // typed, so the text can be added and the same button pressed again.
            e->B_Grava->click();
            EXPECT_EQ(ui.lastMessage(), "É necessário informar uma Justificativa para a inclusão do item!");
            EXPECT_TRUE(e->isVisible());
            QTest::keyClicks(e->mmJustificativa, "Lote complementar");
            e->B_Grava->click();
        }));
        escolhe(p, "3");
        ASSERT_TRUE(noEditor(p->SpeedButton11, [&](TF_OrdemCompraItens* e) {
            // On an approved order the species and average weight of an existing item are closed,
            // while quantity and price stay open.
            EXPECT_FALSE(e->DBEdit1->isEnabled());
            EXPECT_FALSE(e->DBEdit3->isEnabled());
            EXPECT_TRUE(e->DBEdit2->isEnabled());
            EXPECT_TRUE(e->DBEditValorUnitario->isEnabled());
            e->B_Sair->click();
        }));
    });
    // The login stub is installed outside the fixture, so it is removed here. A failed assertion
    // in the lambdas above does not skip this line, because it leaves only the lambda.
    InstalaRelogin(nullptr);
    EXPECT_EQ(one("SELECT JUSTIFICATIVA || '|' || SITUACAO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE "
                  "ID_ORDEM_COMPRA_GADO = :ID AND ID_ESPECIE_GADO = 1",
                  {{"ID", id}})
                  .toQString(),
              "Lote complementar|A");
    // The item included above leaves no audit row either, so the list is empty and not merely free
    // of updates.
    EXPECT_TRUE(auditoria().isEmpty()) << "a change left without saving writes no audit row";
}

TEST_F(AbaItens, LeavingATypedLiveWeightFigureRecomputesTheYieldFromTheWeighings) {
    // Set before the window opens, since the live weight tab has to be visible for the test to go
    // on.
    db->execute(
        "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VISUALIZA_NEGOCIACAO_PESO_VIVO = 1, "
        "NEGOCIACAO_PESO_VIVO_LOTE = 0");
    // 990 kg on the scale against the 1000 kg typed below as origin weight: a loss of 10 kg on the
    // way.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PESO_LIQUIDO_BALANCAO = 990 WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", id}});
    db->execute("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO) VALUES (99001, :ID)",
                {{"ID", id}});
    // Two carcasses of two weighings each: 130 + 131 = 261 and 126 + 125 = 251, together 512 kg.
    for (const auto& [carcaca, peso1, peso2] : {std::tuple{1, 130.0, 131.0}, std::tuple{2, 126.0, 125.0}})
        db->execute(
            "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2) VALUES (:C, "
            "99001, :P1, :P2)",
            {{"C", 99000 + carcaca}, {"P1", peso1}, {"P2", peso2}});
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        ASSERT_TRUE(d->AbaVisivel("TabPesoVivo"));
        QWidget* aba = d->Aba("TabPesoVivo");
        digita(aba->findChild<korva::widgets::DBEdit*>("DBEditPesoOrigem"), "1000");
        digita(aba->findChild<korva::widgets::DBEdit*>("DBEditRendimentoNegociado"), "52");
        const auto& t = *d->Sessao.MainTable;
        // 512 kg of carcass from 1000 kg live over two heads.
        EXPECT_EQ(t.FieldByName("RENDIMENTO_REAL").AsMoney(), Money::fromUnits(51) + *Money::parse("0,2"));
        // The 10 kg lost on the way, shared by two heads, make 5 per head.
        EXPECT_EQ(t.FieldByName("QUEBRA_PESO_VIAGEM_CB").AsMoney(), Money::fromUnits(5));
        // The negotiated 52 % of 1000 kg is 520 kg, 8 more than the 512 weighed; over two heads
        // that is 4 per head.
        EXPECT_EQ(t.FieldByName("QUEBRA_SOBRA_CB").AsMoney(), Money::fromUnits(4));
        EXPECT_TRUE(aba->findChild<korva::widgets::DBEdit*>("DBEditRendimentoReal")->isReadOnly());
    });
}

TEST_F(AbaItens, ANewAdviserGivesTheItemsOfAnOrderUnderModificationTheRatesOfItsType) {
    db->execute(
        "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, UF) VALUES (202, 202, "
        "'Campo Forte Assessoria', 'J', 'MS')");
    db->execute("INSERT INTO KORVA_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (202, 6)");
    // The rates are reached step by step: the adviser's row names a commission type, and the type
    // holds one rate per species. Adviser 202 gets a type of its own so that its 3.25 cannot be
    // mistaken for a rate of adviser 201.
    db->execute(
        "INSERT INTO KORVA_PEC.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, METODO_CALCULO, TIPO_VALOR_PERCENTUAL) "
        "VALUES (2, 'Por espécie', 'P', 'E')");
    // Every species from 1 to 4 gets the rate, because an item whose species has none in the type
    // makes the refresh fail.
    for (int especie = 1; especie <= 4; ++especie)
        db->execute(
            "INSERT INTO KORVA_PEC.TIPO_COMISSAO_ESPECIE (ID_TIPO_COMISSAO, ID_ESPECIE_GADO, ALIQUOTA_COMISSAO) "
            "VALUES (2, :E, 3.25)",
            {{"E", especie}});
    db->execute("INSERT INTO KORVA_PEC.ASSESSOR_PECUARIO (ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (202, 2)");
    id = static_cast<long long>(ordem("FE", 4));
    // Status "FE" alone is not enough: the order counts as under modification only with
    // ID_MODIFICA_OC filled in as well, and otherwise its items keep their rates.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_MODIFICA_OC = 1 WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", id}});
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0");  // the header stays open
    const auto taxa = [&] {
        return one("SELECT ALIQUOTA_COMISSAO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                   {{"ID", id}})
            .toDouble();
    };
    const double antes = taxa();
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens* p) {
        ASSERT_TRUE(d->DBEdit1->isEnabled());
        digita(d->DBEdit1, "201");  // the same adviser changes nothing
        EXPECT_EQ(taxa(), antes);
        digita(d->DBEdit1, "202");
        EXPECT_EQ(d->Sessao.MainTable->FieldByName("Assessor Pecuário").Value().toQString(), "Campo Forte Assessoria");
        EXPECT_EQ(taxa(), 3.25);
        // Position 7 is "Comissão (%)", the eighth title in the grid's list. It has to stay in
        // view for a type with rates per species.
        EXPECT_FALSE(p->DBGrid13->isColumnHidden(p->DBGrid13->horizontalHeader()->logicalIndex(7)));
    });
}

TEST_F(AbaItens, TheFuturesCheckBoxStartsAPendingAnswerAndUntickingClearsIt) {
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACEITE_NEGOCIACAO_FUTURA = 1");
    // Starts from a refused negotiation with its date and reason filled in, so that all three
    // fields have something to lose when the box is unticked.
    db->execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET NEGOCIACAO_MERCADO_FUTURO = 1, SITUACAO_NEGOCIACAO_M_FUTURO = 'R', "
        "RESPOSTA_NEGOCIACAO_M_FUTURO = :D, JUSTIFICA_RECUSA_NEGOCIACAO = 'Prazo curto' WHERE ID_ORDEM_COMPRA_GADO = "
        ":ID",
        {{"ID", id}, {"D", dia(-1)}});
    // Situation, reason and answer date in one string, with "-" for an empty column: "-|-|-" means
    // all cleared, "P|-|-" pending with nothing left of the old refusal.
    const auto futuro = [&] {
        return one("SELECT NVL(SITUACAO_NEGOCIACAO_M_FUTURO, '-') || '|' || NVL(JUSTIFICA_RECUSA_NEGOCIACAO, '-') || "
                   "'|' || NVL(TO_CHAR(RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY'), '-') FROM "
                   "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                   {{"ID", id}})
            .toQString();
    };
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        auto* g = d->findChild<GrupoMercadoFuturo*>();
        ASSERT_TRUE(g);
        ASSERT_TRUE(g->pnlNegociacaoMercadoFuturo->isVisible());
        QLabel* rotulo = g->txtDescricaoSituacaoMercadoFuturo;
        EXPECT_TRUE(rotulo->text().startsWith("Recusada"));
        EXPECT_EQ(rotulo->palette().color(QPalette::Window), QColor(0xBD, 0x71, 0x76));
        EXPECT_TRUE(g->edtJustificativaMercadoFuturo->isReadOnly());
        // The order was loaded with the box ticked, so this first click unticks it.
        g->ckbNegociacaoMercadoFuturo->click();
        EXPECT_FALSE(rotulo->isVisible());
        EXPECT_FALSE(g->edtJustificativaMercadoFuturo->isVisible());
        // The string is read from the table, so the window has to save first; Edit then reopens
        // the row for the next click.
        d->Grava();
        d->Sessao.MainTable->Edit();
        EXPECT_EQ(futuro(), "-|-|-");
        g->ckbNegociacaoMercadoFuturo->click();
        EXPECT_EQ(rotulo->text(), "Pendente");
        EXPECT_EQ(rotulo->palette().color(QPalette::Window), QColor(0xFF, 0xF4, 0x93));
        d->Grava();
        d->Sessao.MainTable->Edit();
        // Ticking again starts afresh: the earlier refusal's date and reason do not come back.
        EXPECT_EQ(futuro(), "P|-|-");
    });
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACEITE_NEGOCIACAO_FUTURA = 0");
    // A new window, because the parameter was changed after the first one had closed. The panel
    // stays away although the order was saved with the box ticked.
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        EXPECT_FALSE(d->findChild<GrupoMercadoFuturo*>()->pnlNegociacaoMercadoFuturo->isVisible());
    });
}

TEST_F(AbaItens, TheFunruralRateFollowsTheRancherAndAFreeOrderCarriesNone) {
    // Two different general rates, 2.3 for a natural person and 1.5 for a legal entity, so the
    // label shows which of them was chosen.
    db->execute(
        "UPDATE KORVA_PEC.PARAMETROS SET IMPRIME_INSS = 1, UTILIZA_ALIQUOTA_DESCONTO = 1, FUNRURAL_PESSOA_FISICA = "
        "2.3, FUNRURAL_PESSOA_JURIDICA = 1.5, DESCRICAO_FUNRURAL = 'INSS Rural'");
    id = static_cast<long long>(ordem("PE", 3));  // rancher 102, a legal entity that highlights funrural
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET FUNRURAL_LIVRE = 0 WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", id}});
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        auto* f = d->findChild<FunruralOrdem*>();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->DBCheckBox4->text(), "Funrural Livre");
        EXPECT_EQ(f->Label27->text(), "INSS Rural");
        EXPECT_EQ(f->lblFunrural->text(), "1,50");
        // The label and this member of the window have to agree at each step: the label is what
        // the user reads, the member is the rate handed on.
        EXPECT_EQ(d->v_aliquota_funrural, 1.5);
        // Charged at the rancher's own rate.
        db->execute(
            "UPDATE KORVA_PEC.PECUARISTA SET INCIDENCIA_FUNRURAL = 'F', ALIQUOTA_FUNRURAL = 3 WHERE "
            "ID_ENTIDADE = 102");
        // The rancher's row was changed by SQL under the open window, which cannot notice it, so
        // the display is refreshed by hand. The rancher's own 3 now takes the place of the general
        // 1.5.
        f->MostraFunrural();
        EXPECT_EQ(f->lblFunrural->text(), "3,00");
        EXPECT_EQ(d->v_aliquota_funrural, 3);
        // Free of funrural: the labels go and the lots get no rate.
        f->DBCheckBox4->click();
        EXPECT_EQ(d->Sessao.MainTable->FieldByName("Funrural").Value().toInt(), 1);
        // isHidden asks for the label's own state. isVisible would also be false whenever the
        // label's tab is not the current one, and would prove nothing here.
        EXPECT_TRUE(f->lblFunrural->isHidden());
        EXPECT_TRUE(f->Label27->text().isEmpty());
        // The rate falls to 0 although the rancher still has 3 on record: the order's own mark
        // comes before the rancher's rate.
        EXPECT_EQ(d->v_aliquota_funrural, 0);
    });
}

TEST_F(AbaItens, TheCommissionValueShowsForAFixedValueTypeAndFollowsTheLock) {
    const auto valor = [&](TF_OrdemCompraDetalhe* d) { return d->findChild<ValorComissao*>(); };
    const auto painel = [](TF_OrdemCompraDetalhe* d) { return d->findChild<QWidget*>("pnlValorComissao"); };
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        EXPECT_FALSE(valor(d)->DBE_Comissao->isVisible());
        // Tested through the panel's own hidden state, which does not depend on the tab that
        // happens to be in front.
        EXPECT_TRUE(painel(d)->isHidden());  // no empty frame left under the tab's rows
    });
    // Turns every commission type into a fixed value, whichever the order's adviser has; the
    // window is then opened anew to read it.
    db->execute("UPDATE KORVA_PEC.TIPO_COMISSAO SET METODO_CALCULO = 'F'");
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        // A widget counts as visible only when all its parents are shown, so the tab has to be
        // brought to the front before the checks below.
        d->PageControl1->setCurrentWidget(d->Aba("TabGeral"));
        auto* v = valor(d);
        ASSERT_TRUE(v->DBE_Comissao->isVisible());
        EXPECT_TRUE(v->lb_Comissao->isVisible());
        EXPECT_TRUE(painel(d)->isVisible());
        v->HabilitaValorComissao(false);
        EXPECT_FALSE(v->DBE_Comissao->isEnabled());
        v->HabilitaValorComissao(true);
        EXPECT_TRUE(v->DBE_Comissao->isEnabled());
    });
}

TEST_F(AbaItens, AnotherPropertyReadsTheItemsTaxValuesOfItsStateAndKeepsTheGridsColumns) {
    // The second property belongs to the order's own rancher, so only the property changes. Its
    // row names no state; "PA" has to come out of what is given here, such as the postal code and
    // the registration number.
    db->execute(
        "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, NUMERO_CAR) "
        "SELECT 61, ID_ENTIDADE_PROPRIETARIO, 'Fazenda Beira Rio', '68500-000', 'PA-1504208-00112233' FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", id}});
    // A heifer item: Pará has no tax value for heifers.
    db->execute(
        "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, VALOR_PAUTA, SITUACAO, FORMA_PAGAMENTO, ID_RACA) "
        "VALUES (99002, :ID, 3, 5, 14, 280, 2900, 'O', 'VI', 1)",
        {{"ID", id}});
    // Sorted by species, so the strings can be compared as a list in a fixed order.
    const auto pautas = [&] {
        QStringList r;
        auto c = db->query(
            "SELECT ID_ESPECIE_GADO || '=' || VALOR_PAUTA FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE "
            "ID_ORDEM_COMPRA_GADO = :ID ORDER BY ID_ESPECIE_GADO",
            {{"ID", id}});
        while (c.next()) r << c.value(0).toQString();
        return r;
    };
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens* p) {
        const QStringList antes = colunas(p->DBGrid13);
        const QStringList guardadas = pautas();
        digita(d->DBEdit3, d->DBEdit3->text());  // the same property typed again: nothing changes
        EXPECT_EQ(pautas(), guardadas);
        digita(d->DBEdit3, "61");
        EXPECT_EQ(d->MainTable->FieldByName("UF").AsString(), "PA");
        // The first item goes from 4200 to 3800, Pará's value for its species. The heifer item
        // drops to 0 instead of keeping the 2900 of the former state.
        EXPECT_EQ(pautas(), QStringList({"1=3800", "3=0"}));
        EXPECT_EQ(colunas(p->DBGrid13), antes) << "no internal column shows after the items are read again";
        EXPECT_EQ(p->DBGrid13->model()->rowCount(), 2);
    });
}

TEST_F(AbaItens, ReleasingTheNegotiationKeepsTheRancherClosedWhileTheOrderIsScheduled) {
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        auto* pesoOrigem = d->Aba("TabPesoVivo")->findChild<QWidget*>("DBEditPesoOrigem");
        auto* funrural = d->Aba("TabGeral")->findChild<QWidget*>("DBCheckBox4");
        liberaDadosNegociacao(*d, false);
        // The casts give the braced list a single element type; with the different widget classes
        // as they are the compiler could not deduce one.
        for (QWidget* w : {static_cast<QWidget*>(d->DBEdit1), static_cast<QWidget*>(d->DBEdit4), pesoOrigem, funrural})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d->DBEdit2->isEnabled()) << "no closed schedule: the rancher stays open";
        liberaDadosNegociacao(*d, true);
        for (QWidget* w : {static_cast<QWidget*>(d->DBEdit1), static_cast<QWidget*>(d->DBEdit4), pesoOrigem, funrural})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // A lot in a closed slaughter schedule closes the rancher and property.
        db->execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA_FECHAMENTO) VALUES (99002, "
            ":ID, :D)",
            {{"ID", id}, {"D", dia(0)}});
        // The same call as before now gives another result for the rancher: the schedule is looked
        // up on each call, and a filled DATA_FECHAMENTO outweighs the release. The adviser's field
        // still opens.
        liberaDadosNegociacao(*d, true);
        EXPECT_FALSE(d->DBEdit2->isEnabled());
        EXPECT_FALSE(d->SpeedButton10->isEnabled());
        EXPECT_TRUE(d->DBEdit1->isEnabled());
    });
}

TEST_F(AbaItens, ANewOrderFromTheDetailWindowOpensTheNegotiation) {
    naJanela([&](TF_OrdemCompraDetalhe* d, PaginaItens*) {
        auto* pesoOrigem = d->Aba("TabPesoVivo")->findChild<QWidget*>("DBEditPesoOrigem");
        const QList<QWidget*> controles{d->DBEdit1, d->DBEdit4, d->b_moeda, pesoOrigem};
        // Closing the controls first gives the later checks their meaning: that they are enabled
        // at the end can then only come from starting the new order.
        liberaDadosNegociacao(*d, false);  // as a released lot leaves them
        for (QWidget* w : controles) ASSERT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        d->B_Novo->click();
        ASSERT_EQ(d->MainTable->State(), db::DatasetState::Insert) << ui.messages().join("|").toStdString();
        for (QWidget* w : controles) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    });
}

}  // namespace
}  // namespace korva::purchase::teste
