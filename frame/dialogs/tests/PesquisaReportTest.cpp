// The multi-select search of the report windows: the active/inactive filter,
// ticks in the local copy only, the result list against Null, and errors.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolButton>

#include "dialogs/C_PesquisaGlobal5Report.h"
#include "dialogs/tests/Modal.h"
#include "dialogs/tests/RacaTeste.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using namespace korva::frame::teste;
using korva::db::Value;

namespace {

class PesquisaReport : public RacaTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // Race 3 is inactive and race 5 is active but has no description. The expected rows below
        // follow from these two.
        criaRacas("(3, 'BRAHMAN', 0)", {"INSERT INTO KORVA_PEC.RACA VALUES (5, NULL, 1)"});
    }
    // Once the search of the showing ran.
    void Abre(std::function<void()> passo) {
        // Text left from an earlier showing would narrow the new search, because the same dialog
        // is opened more than once in a test.
        d.Word_Search->clear();
        // Visible and active is not enough: the WHERE on its own line appears only once the search
        // has added its condition, as the statements given by the tests have none.
        Quando(
            &d, [this] { return d.isVisible() && d.Query->Active() && d.Query->SQL().contains("\nWHERE "); },
            std::move(passo));
    }
    // Fails when a dialog closed before its step ran, since the checks inside that step would then
    // have been skipped unnoticed.
    void TearDown() override {
        EXPECT_FALSE(PassoPendente(&d));
        BancoTeste::TearDown();
    }
    // Reads the ids from the query's rows, looking the column up by name because its position
    // differs between the statements.
    QStringList linhasVisiveis() {
        QStringList l;
        for (int r = 0; r < d.Query->rowCount(); ++r)
            l << d.Query->valueAt(r, d.Query->FieldByName("ID_RACA").Index()).toQString();
        return l;
    }
    // Has to be called before each Open, since Open puts the parameters back to their defaults
    // when it ends.
    void multipla(const QString& sqlTexto) {
        d.parametrosPesquisa.Sql = sqlTexto;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.parametrosPesquisa.ResultField = 1;  // counted after SEL: ID_RACA
    }
    korva::ui::ScriptedUi ui;
    TF_PesquisaGlobal5Report d;
    // The constant SEL column gives each row a place for its tick and starts at 0, unticked.
    const QString comSel = "SELECT 0 SEL, ID_RACA, DESCRICAO, ATIVO FROM KORVA_PEC.RACA ORDER BY ID_RACA";
};

}  // namespace

TEST_F(PesquisaReport, SingleChoiceReturnsOneTextAndTheParametersGoBack) {
    d.parametrosPesquisa.Sql = "SELECT ID_RACA, DESCRICAO FROM KORVA_PEC.RACA ORDER BY ID_RACA";
    // Counted from 1, so 2 is DESCRICAO and the second row gives ANGUS instead of its id.
    d.parametrosPesquisa.ResultField = 2;
    Abre([&] {
        EXPECT_TRUE(d.pnlMultiplasSelecao->isHidden());
        EXPECT_TRUE(d.pnlAtivo->isHidden());
        EXPECT_EQ(d.ComboBox1->currentText(), "DESCRICAO");
        EXPECT_EQ(d.ComboBox2->currentText(), "Contendo");
        // The empty search at showing leaves out the row without a description.
        EXPECT_EQ(linhasVisiveis(), (QStringList{"1", "2", "3", "4"}));
        d.DBGrid1->setCurrentRow(1);
        d.B_OK->click();
    });
    EXPECT_EQ(d.Open(), (QStringList{"ANGUS"}));
    EXPECT_FALSE(d.Query->Active());
    // The parameters are cleared after use, so one search cannot inherit the settings of the one
    // before.
    EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());
    EXPECT_EQ(d.parametrosPesquisa.ResultField, Value(1));
}

TEST_F(PesquisaReport, CancelGivesNullAndResetsTheParameters) {
    multipla(comSel);
    d.parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    Abre([&] { d.B_Cancela->click(); });
    // Null means cancelled; an empty list, tested further down, means that OK was pressed with
    // nothing ticked.
    EXPECT_FALSE(d.Open().has_value());
    EXPECT_FALSE(d.parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_TRUE(d.parametrosPesquisa.nomeCampoAtivo.isEmpty());
    EXPECT_FALSE(d.Query->Active());
}

TEST_F(PesquisaReport, TicksSelectAllNoneAndInvertAndOnlyTheLocalCopyChanges) {
    multipla(comSel);
    d.parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    Abre([&] {
        EXPECT_FALSE(d.pnlMultiplasSelecao->isHidden());
        // Active ones at first; the empty search leaves out the Null description.
        EXPECT_EQ(linhasVisiveis(), (QStringList{"1", "2", "4"}));
        d.DBGrid1->setCurrentRow(2);
        d.b_SelecionarTodos->click();
        // RecNo counts from 1 and setCurrentRow from 0, so row 2 is record 3. Ticking all rows
        // walks through them and must come back here.
        EXPECT_EQ(d.Query->RecNo(), 3);  // back where it was
        // The user unticks the second row in the grid, then inverts.
        QAbstractItemModel* m = d.DBGrid1->view()->model();
        // Writes the check state through the view's model, as a click on the tick box would.
        m->setData(m->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        d.b_InverterSelecao->click();
        // Only the second row was unticked, so after inverting it is the only one ticked.
        EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole), Qt::Checked);
        EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole), Qt::Unchecked);
        // All then inverted leaves none, a known start for ticking the first and third visible
        // rows, ids 1 and 4.
        d.b_SelecionarTodos->click();
        d.b_InverterSelecao->click();  // none
        m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        d.B_OK->click();
    });
    EXPECT_EQ(d.Open(), (QStringList{"1", "4"}));

    multipla(comSel);
    Abre([&] {
        d.b_SelecionarTodos->click();
        d.b_DesmarcarTodos->click();
        d.B_OK->click();
    });
    // Kept in a variable because the next checks must tell an empty list from no list at all.
    const auto nenhum = d.Open();
    ASSERT_TRUE(nenhum.has_value());  // a choice of none, not a cancel
    EXPECT_TRUE(nenhum->isEmpty());
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_PEC.RACA"), Value(5));
}

TEST_F(PesquisaReport, OneRowIsChosenEvenUntickedAndADoubleClickTicks) {
    multipla(comSel);
    Abre([&] {
        d.Word_Search->setText("ang");
        // The search ignores case, so "ang" finds ANGUS alone; the dialog then closes by itself
        // and returns id 2 without a tick.
        Tecla(d.Word_Search, Qt::Key_Return);  // one row: OK on the user's behalf
    });
    EXPECT_EQ(d.Open(), (QStringList{"2"}));

    multipla(comSel);
    Abre([&] {
        d.Word_Search->setText("nel");
        d.B_Localiza->click();
        ASSERT_EQ(d.Query->RecordCount(), 2);
        d.DBGrid1->setCurrentRow(1);
        // No OK follows: the double click both ticks the second of the two rows found and accepts
        // the dialog.
        emit d.DBGrid1->view()->doubleClicked(d.DBGrid1->view()->model()->index(1, 2));
    });
    EXPECT_EQ(d.Open(), (QStringList{"4"}));
}

TEST_F(PesquisaReport, ActiveAndInactiveBoxesFilterTheRows) {
    // No flag column named by the caller: a text mentioning INATIVO still
    // makes ATIVO the flag.
    d.parametrosPesquisa.Sql =
        "SELECT ID_RACA, DESCRICAO, ATIVO, DECODE(ATIVO, 1, 'ATIVA', 'INATIVA') SITUACAO FROM KORVA_PEC.RACA "
        "ORDER BY ID_RACA";
    // With this default field the empty search no longer runs on the description, so race 5 stays
    // in the list.
    d.parametrosPesquisa.DefaultField = 1;
    Abre([&] {
        EXPECT_FALSE(d.pnlAtivo->isHidden());
        EXPECT_TRUE(d.chkAtivos->isChecked());
        EXPECT_FALSE(d.chkInativos->isChecked());
        EXPECT_EQ(linhasVisiveis(), (QStringList{"1", "2", "4", "5"}));
        d.chkAtivos->click();  // neither: a message, the rows stay
        EXPECT_EQ(ui.lastMessage(), "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Information);
        EXPECT_EQ(linhasVisiveis(), (QStringList{"1", "2", "4", "5"}));
        // Active is already off, so this leaves only race 3, and a single row closes the dialog
        // with it.
        d.chkInativos->click();  // only inactive: one row, chosen at once
    });
    EXPECT_EQ(d.Open(), (QStringList{"3"}));
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 1);

    d.parametrosPesquisa.Sql = "SELECT ID_RACA, DESCRICAO, ATIVO FROM KORVA_PEC.RACA ORDER BY ID_RACA";
    d.parametrosPesquisa.DefaultField = 1;
    Abre([&] {
        d.chkInativos->click();  // both: every row
        EXPECT_EQ(linhasVisiveis(), (QStringList{"1", "2", "3", "4", "5"}));
        // Inactive rows are painted red, the highlighted one white on dark blue.
        d.DBGrid1->setCurrentRow(0);
        // The same option object goes through the three calls, so the painter must set black for
        // an active row and not leave the red of the call before.
        QStyleOptionViewItem o;
        // Row 2 holds race 3, the inactive one. The current row is 0, so the highlight does not
        // interfere.
        d.DBGrid1->cellPainter()(2, 1, o);
        EXPECT_EQ(o.palette.color(QPalette::Text), QColor(Qt::red));
        d.DBGrid1->cellPainter()(1, 1, o);
        EXPECT_EQ(o.palette.color(QPalette::Text), QColor(Qt::black));
        d.DBGrid1->cellPainter()(0, 1, o);
        EXPECT_EQ(o.palette.color(QPalette::Text), QColor(Qt::white));
        EXPECT_EQ(o.backgroundBrush.color(), QColor(10, 36, 106));
        d.B_Cancela->click();
    });
    EXPECT_FALSE(d.Open().has_value());
}

TEST_F(PesquisaReport, TheFlagColumnIsNeverShownInPlaceOfADataColumn) {
    // ATIVO stands between the two data columns, so filling the grid by plain position would show
    // it in place of DESCRICAO.
    multipla("SELECT 0 SEL, ID_RACA, ATIVO, DESCRICAO FROM KORVA_PEC.RACA");
    Abre([&] {
        QStringList lista, visiveis;
        for (int i = 0; i < d.ComboBox1->count(); ++i) lista << d.ComboBox1->itemText(i);
        // Neither the tick column nor the flag is offered as a field to search by.
        EXPECT_EQ(lista, (QStringList{"ID_RACA", "DESCRICAO"}));
        for (int c = 0; c < d.DBGrid1->columnCount(); ++c)
            if (d.DBGrid1->column(c).visible) visiveis << d.DBGrid1->column(c).name + "=" + d.DBGrid1->column(c).field;
        // The tick column is bound to no field, hence nothing after its equals sign.
        EXPECT_EQ(visiveis, (QStringList{"grdColunSelecionado=", "grdColuna1=ID_RACA", "grdColuna2=DESCRICAO"}));
        EXPECT_FALSE(d.DBGrid1->view()->isColumnHidden(d.DataSource1->columnOf("DESCRICAO")));
        EXPECT_TRUE(d.DBGrid1->view()->isColumnHidden(d.DataSource1->columnOf("ATIVO")));
        d.B_Cancela->click();
    });
    EXPECT_FALSE(d.Open().has_value());
}

TEST_F(PesquisaReport, AnErrorInsideOpenIsShownAndGivesNullNeverAPartialList) {
    d.parametrosPesquisa.Sql = "SELECT ID_RACA FROM KORVA_PEC.NAO_EXISTE";
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // No step is registered because the query fails before there is anything to operate; the error
    // is shown and not thrown to the caller.
    EXPECT_FALSE(d.Open().has_value());
    ASSERT_EQ(ui.count(korva::ui::Call::Message), 1);
    EXPECT_TRUE(ui.lastMessage().contains("ORA-00942"));
    EXPECT_FALSE(d.parametrosPesquisa.utilizaMultiplasSelecao);

    // A result column past the query's: the choice cannot be built.
    multipla(comSel);
    // The query has four columns, so 9 points at none. The rows are ticked first so that there is
    // a list to build when OK is pressed.
    d.parametrosPesquisa.ResultField = 9;
    Abre([&] {
        d.b_SelecionarTodos->click();
        d.B_OK->click();
    });
    EXPECT_FALSE(d.Open().has_value());
    // Counted over the whole test: one message for the missing table and one for the bad column.
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 2);
    // The failing path cleans up like the normal one, closing the query and restoring the
    // parameters.
    EXPECT_FALSE(d.Query->Active());
    EXPECT_EQ(d.parametrosPesquisa.ResultField, Value(1));
}
