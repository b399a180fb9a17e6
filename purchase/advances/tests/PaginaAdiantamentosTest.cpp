/*
 * Tests the page that lists a purchase order's advances: its totals, buttons, receipt, pop-up menu
 * and sorting. The fixture leaves the current order with two known advances, and each test first
 * calls Ativa_Adiantamento to load them before it uses a button or menu item. The page follows the
 * order selected in the session, so after a change made by SQL the search, the selection and the
 * activation have to be repeated in that order.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "purchase/advances/PaginaAdiantamentos.h"
#include "purchase/advances/U_OrdemCompraAdiantamento.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "report/Layout.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

class Pagina : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        // Clears the seeded advances of all orders, so that the counts and totals below come only
        // from the two rows inserted here.
        db->execute("DELETE FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO");
        busca();
        ASSERT_GT(tabela->RecordCount(), 0);
        tabela->First();
        id = tabela->FieldByName("Número Ordem Compra").AsInteger();
        // In this state adding is allowed; the first test later moves the order to 'RE' to see
        // those buttons close.
        db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'PE' WHERE ID_ORDEM_COMPRA_GADO = :O",
                    {{"O", id}});
        sessao->AbreParametros();
        // The deduction flag also serves as the day offset: 1000 is deductible and paid yesterday,
        // 500 is not and is paid today. A list by payment date therefore starts with 1000.
        for (const auto& [valor, deduz] : {std::pair{1000, 1}, std::pair{500, 0}})
            db->execute(
                "INSERT INTO KORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                "ID_ORDEM_COMPRA_GADO, DATA_PAGAMENTO, VALOR, TIPO, FAVORECIDO, CODIGO_BANCO, AGENCIA, "
                "CONTA_CORRENTE, DEDUZ_ACERTO_FINAL, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA_LOCAL) "
                "VALUES (KORVA_PEC.SQ_ADIANTAMENTO_COMPRA_GADO.NEXTVAL, :O, :D, :V, 'COMPRA', 'FULANO', 237, "
                "'1', '2', :DED, 3, 1)",
                {{"O", id}, {"D", dia(-deduz)}, {"V", valor}, {"DED", deduz}});
        pagina = std::make_unique<QWidget>();
        p = new PaginaAdiantamentos(*sessao, pagina.get());
    }
    void TearDown() override {
        // The page holds a reference to the session, so it has to go before the base class takes
        // its own objects down.
        pagina.reset();
        OrdemCompraTeste::TearDown();
    }
    long long id = 0;
    std::unique_ptr<QWidget> pagina;
    // Created with pagina as its parent and not deleted separately; it is not to be used after
    // pagina is reset.
    PaginaAdiantamentos* p = nullptr;
};

TEST_F(Pagina, ListTotalsButtonsAndTheReceipt) {
    p->Ativa_Adiantamento();
    EXPECT_EQ(p->adiantamentos.Q_Adiantamento.RecordCount(), 2);
    EXPECT_EQ(p->lblValorTotal->text(), "1.500,00");
    // Adds up only the advances marked for deduction, here 1000 of the 1500.
    EXPECT_EQ(p->lblTotalSim->text(), "1.000,00");
    EXPECT_TRUE(p->SpeedButton18->isEnabled());
    EXPECT_TRUE(p->SpeedButton7->isEnabled());
    EXPECT_EQ(p->SpeedButton7->toolTip(), "Gera Título");
    auto* modelo = p->DBGrid15->model();
    auto* cabecalho = p->DBGrid15->horizontalHeader();
    QStringList visiveis;
    for (int v = 0; v < modelo->columnCount(); ++v) {
        // Walks the columns as they stand on screen and maps each to its model column, so the
        // expected text checks the visible order as well as which columns are hidden.
        const int c = cabecalho->logicalIndex(v);
        if (!p->DBGrid15->isColumnHidden(c)) visiveis << modelo->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(visiveis.join(',').toStdString(),
              "Data,Tipo,Favorecido,Banco,Agência,Conta Corrente,Valor,Deduzir,Chave");

    // Received: add, change and delete closed; title and receipt still open.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'RE' WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id}});
    // The orders already loaded do not know of the SQL update. The search reads them again, and
    // vaiPara returns to the same order before the page is activated.
    sessao->Busca(hoje.addDays(-14), hoje.addDays(14));
    vaiPara(id);
    p->Ativa_Adiantamento();
    EXPECT_FALSE(p->SpeedButton18->isEnabled());
    EXPECT_FALSE(p->SpeedButton20->isEnabled());
    EXPECT_TRUE(p->SpeedButton8->isEnabled());

    QStringList textos;
    p->mostraRelatorio = [&](report::Report& r) {
        for (const auto& pg : report::layout(r).pages)
            for (const auto& op : pg.ops) textos << op.text;
    };
    p->SpeedButton8->click();
    EXPECT_GE(textos.count("R$ 1.000,00") + textos.count("R$ 500,00"), 2) << textos.join('|').toStdString();
}

TEST_F(Pagina, ChangeOpensTheEditorAndTheListIsRefreshedAfterwards) {
    p->Ativa_Adiantamento();
    bool abriu = false;
    // Queued before the click because the editor runs its own event loop and the click returns
    // only when it closes.
    QTimer::singleShot(0, [&] {
        abriu = p->editor->isVisible();
        p->adiantamentos.Q_Adiantamento.FieldByName("Favorecido").SetValue("BELTRANO");
        p->editor->B_Grava->click();
        // If the save was refused, closes the editor anyway so that the test fails instead of
        // hanging.
        if (p->editor->isVisible()) p->editor->done(0);
    });
    ui.answer(ui::Button::No);  // not registering the account
    p->SpeedButton19->click();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE FAVORECIDO = 'BELTRANO'").toInt(), 1);
    // Still two rows: the save changed the advance and did not add another.
    EXPECT_EQ(p->adiantamentos.Q_Adiantamento.RecordCount(), 2);
}

// The list's pop-up menu answers its keys, and a title click sorts the list.
TEST_F(Pagina, PopupMenuAndTitleSort) {
    p->Ativa_Adiantamento();
    const std::tuple<QAction*, const char*, QKeySequence> itens[] = {
        {p->Adiciona1, "&Adiciona", QKeySequence(Qt::Key_Insert)},
        {p->Modifica1, "&Modifica", QKeySequence(Qt::Key_Return)},
        {p->Exclui1, "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
    };
    for (const auto& [acao, texto, tecla] : itens) {
        EXPECT_EQ(acao->text(), texto);
        EXPECT_TRUE(acao->shortcuts().contains(tecla)) << texto;
        // An action's shortcut works only through a widget it has been added to, so being in the
        // menu would not be enough for the keys to answer in the grid.
        EXPECT_TRUE(p->DBGrid15->actions().contains(acao)) << texto;
    }
    // "&Exclui" asks like the button; No keeps the advance.
    ui.answer(ui::Button::No);
    p->Exclui1->trigger();
    EXPECT_EQ(ui.lastMessage(), "Deseja excluir registro?");
    EXPECT_EQ(p->adiantamentos.Q_Adiantamento.RecordCount(), 2);

    // Listed by payment date (1,000.00 paid the day before), then sorted by the value's title.
    auto& t = p->adiantamentos.Q_Adiantamento;
    // Reads the amounts from the dataset row by row, so the check is on the order of the data
    // itself and not on how the grid paints it.
    auto valores = [&] {
        std::vector<double> v;
        for (int r = 0; r < t.rowCount(); ++r) v.push_back(t.valueAt(r, t.FieldByName("Valor").Index()).toDouble());
        return v;
    };
    EXPECT_EQ(valores(), (std::vector<double>{1000, 500}));
    auto* modelo = p->DBGrid15->model();
    int coluna = -1;
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == "Valor") coluna = c;
    ASSERT_GE(coluna, 0);
    // Emits the signal a mouse click on the title would send. Sorting by value puts 500 before
    // 1000, the reverse of the order by date, so a click that did nothing would be noticed.
    emit p->DBGrid15->horizontalHeader()->sectionClicked(coluna);
    EXPECT_EQ(valores(), (std::vector<double>{500, 1000}));
    // The sort must not leave a mark in the title text, by which the column was found above.
    EXPECT_EQ(modelo->headerData(coluna, Qt::Horizontal).toString(), "Valor");
    // The totals stay.
    EXPECT_EQ(p->lblValorTotal->text(), "1.500,00");
}

}  // namespace
}  // namespace korva::purchase::teste
