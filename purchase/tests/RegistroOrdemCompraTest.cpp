// The register window offscreen on the demo data, driven as a user would:
// the calendar around the base date, the status buttons by status and
// approval right, line changes, double-click and drag on the calendar.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "planner/Planner.h"
#include "purchase/Ganchos.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

// Drives the register window with synthetic mouse events and button clicks, then checks what the
// calendar shows and what the database holds. SetUp builds the demo data before the window and
// keeps a pointer to the planner inside it. The helpers turn an order id into a card rectangle and
// then into events on the planner's viewport. Tests look up an order by status and day offset, act
// on its card and read the result from the buttons, the planner's items or a query. An answer to a
// question has to be queued in ui before the click that asks it.
class Registro : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        janela = std::make_unique<TF_OrdemCompra>();
        janela->show();
        planner = janela->findChild<korva::planner::Planner*>("DBPlanner2");
        ASSERT_TRUE(planner);
    }
    // The window goes first, in the reverse of SetUp, so it does not outlive what the base fixture
    // prepared.
    void TearDown() override {
        janela.reset();
        OrdemCompraTeste::TearDown();
    }
    // The planner's key is the order id as a qlonglong variant. The index goes straight to
    // itemRect, so the order must be among the loaded cards.
    QRect item(qint64 id) { return planner->itemRect(planner->indexOfKey(QVariant::fromValue<qlonglong>(id))); }
    void clica(qint64 id) { QTest::mouseClick(planner->viewport(), Qt::LeftButton, {}, item(id).center()); }
    // Moves a card by whole day columns: press at its centre, then move and release colunas *
    // columnWidth() pixels to the right at the same height, so 3 columns means three days later.
    void arrasta(qint64 id, int colunas) {
        const QPoint de = item(id).center(), para = de + QPoint(colunas * planner->columnWidth(), 0);
        QTest::mousePress(planner->viewport(), Qt::LeftButton, {}, de);
        QTest::mouseMove(planner->viewport(), para);
        QTest::mouseRelease(planner->viewport(), Qt::LeftButton, {}, para);
    }
    QToolButton* botao(const char* nome) { return janela->findChild<QToolButton*>(nome); }
    db::Value dataAbate(qint64 id) {
        return one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                   {{"ID", static_cast<long long>(id)}});
    }

    std::unique_ptr<TF_OrdemCompra> janela;
    // Not owned: it is a child of janela and is invalid once TearDown resets the window.
    korva::planner::Planner* planner = nullptr;
};

TEST_F(Registro, OpensOnTheBaseDateWithTheLinesOrders) {
    EXPECT_EQ(janela->windowTitle(), "Ordens de Compra de Matéria Prima");
    // 14 days before the base date, the date itself and 14 after give 29 columns. The first
    // visible one is today, so the view opens scrolled past the earlier days.
    EXPECT_EQ(planner->columnCount(), 29);
    EXPECT_EQ(planner->columnDate(planner->firstVisibleColumn()), hoje);
    EXPECT_EQ(planner->periodStart(), hoje.addDays(-14));
    const auto linhas = janela->findChild<QComboBox*>("DBLookupComboBox1");
    ASSERT_EQ(linhas->count(), 3);
    EXPECT_EQ(linhas->currentText(), "Abate Bovinos");
    const auto n =
        one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_LINHA_PRODUCAO = 1 AND DATA_ABATE "
            "BETWEEN :A AND :B",
            {{"A", dia(-14)}, {"B", dia(14)}});
    EXPECT_EQ(planner->items().size(), n.toInt());
    // Colours by status; the day whose forecast is closed is greyed.
    const auto& itens = planner->items();
    const auto cor = [&](qint64 id) { return itens[planner->indexOfKey(QVariant::fromValue<qlonglong>(id))].color; };
    EXPECT_EQ(cor(ordem("FE", 0)), QColor(Qt::red));
    EXPECT_EQ(cor(ordem("AP", 5)), QColor(Qt::blue));
    EXPECT_EQ(cor(ordem("CA", 13)), QColor(Qt::magenta));
    EXPECT_FALSE(janela->findChild<QToolButton*>("btnFecharPrevisao")->isVisibleTo(janela.get()));
}

TEST_F(Registro, StatusButtonsFollowTheOrderAndTheLinesApprovalRight) {
    db->execute("DELETE FROM KORVA_PEC.PERMISSAO_APROVACAO WHERE CODIGO_EMPRESA = 2");
    clica(ordem("FE", 0));
    EXPECT_TRUE(botao("SpeedButton1")->isEnabled());
    EXPECT_EQ(botao("SpeedButton1")->toolTip(), "Desfazer fechamento");
    EXPECT_FALSE(botao("SpeedButton2")->isEnabled());
    EXPECT_FALSE(botao("SpeedButton3")->isEnabled());
    EXPECT_TRUE(botao("SpeedButton4")->isEnabled());

    // Choosing a line searches at once and reads the right for that line's company.
    auto* linhas = janela->findChild<QComboBox*>("DBLookupComboBox1");
    const int norte = linhas->findText("Abate Bovinos Norte");
    linhas->setCurrentIndex(norte);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test emits it
    // itself to start the search.
    emit linhas->activated(norte);
    const qint64 fechadaNorte = ordem("FE", 4, 3);
    // Confirms that the search brought in the other line's orders before one of their cards is
    // clicked.
    ASSERT_GE(planner->indexOfKey(QVariant::fromValue<qlonglong>(fechadaNorte)), 0);
    clica(fechadaNorte);
    EXPECT_TRUE(botao("SpeedButton1")->isEnabled());
    EXPECT_FALSE(botao("SpeedButton4")->isEnabled());

    const int primeira = linhas->findText("Abate Bovinos");
    linhas->setCurrentIndex(primeira);
    emit linhas->activated(primeira);
    clica(ordem("AP", 5));
    EXPECT_TRUE(botao("SpeedButton4")->isEnabled());
    EXPECT_EQ(botao("SpeedButton4")->toolTip(), "Desfazer aprovação");
    EXPECT_FALSE(botao("SpeedButton1")->isEnabled());
}

TEST_F(Registro, DoubleClickOpensTheOrderAndDragMovesItWithTheChecks) {
    struct Acoes : AcoesRegistro {
        std::vector<std::pair<AcaoDetalhe, qint64>> chamadas;
        bool AbreDetalhe(TF_OrdemCompra& r, AcaoDetalhe a) override {
            // The id is read from the current row at the moment of the call, so it shows that the
            // double-click had already moved the register to the clicked order.
            chamadas.emplace_back(a, r.MainTable->FieldByName("Número Ordem Compra").AsInteger());
            return true;
        }
    };
    auto a = std::make_unique<Acoes>();
    // Ownership moves to the register's actions on the next line. This raw pointer is used only
    // until they are replaced by nullptr below.
    auto* acoes = a.get();
    InstalaAcoesRegistro(std::move(a));
    const qint64 id = ordem("PE", 2);
    QTest::mouseDClick(planner->viewport(), Qt::LeftButton, {}, item(id).center());
    ASSERT_EQ(acoes->chamadas.size(), 1u);
    EXPECT_EQ(acoes->chamadas[0], std::make_pair(AcaoDetalhe::Altera, id));
    InstalaAcoesRegistro(nullptr);

    // A window of five days: moving four days ahead is refused and nothing changes.
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET DIAS_LIMITE_ABATE = 5");
    // The order stands at day +2, so four columns would take it to +6, past the limit of +5.
    arrasta(id, 4);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              ("A Data do Abate deve estar entre: " + hoje.addDays(-5).toString("dd/MM/yyyy") + " A " +
               hoje.addDays(5).toString("dd/MM/yyyy"))
                  .toStdString());
    EXPECT_EQ(dataAbate(id), dia(2));
    EXPECT_EQ(planner->items()[planner->indexOfKey(QVariant::fromValue<qlonglong>(id))].date, hoje.addDays(2));
    EXPECT_FALSE(janela->MainTable->UpdatesPending());

    // From +2, three columns reach +5, the limit itself, which is accepted. It also shows that the
    // refused drag left the card at its old place.
    arrasta(id, 3);
    EXPECT_EQ(dataAbate(id), dia(5));
    EXPECT_EQ(planner->items()[planner->indexOfKey(QVariant::fromValue<qlonglong>(id))].date, hoje.addDays(5));
}

TEST_F(Registro, DeleteAsksFirstAndTheKeysRefuseAnOrderWithItems) {
    const qint64 id = ordem("PE", 2);
    clica(id);
    ui.answer(korva::ui::Button::No);
    botao("B_Exclui")->click();
    EXPECT_EQ(ui.messages(), QStringList{"Deseja excluir registro?"});
    EXPECT_GE(planner->indexOfKey(QVariant::fromValue<qlonglong>(id)), 0);
    ui.answer(korva::ui::Button::Yes);
    botao("B_Exclui")->click();
    // Even after a Yes the row is still in the table, and its card stays on the calendar.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(id)}}),
              db::Value(1));
    EXPECT_GE(planner->indexOfKey(QVariant::fromValue<qlonglong>(id)), 0);
}

}  // namespace
}  // namespace korva::purchase::teste
