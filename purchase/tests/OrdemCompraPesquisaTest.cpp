// The register's search dialog on the demo data: each criterion as a user
// sets it against the orders it must list, the two rancher fields, codes of
// the wrong entity type and the register's own search afterwards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QToolButton>

#include "purchase/U_OrdemCompraPesquisa.h"
#include "purchase/tests/RegistroAbertoTeste.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"
#include "widgets/NumEdit.h"

namespace korva::purchase::teste {
namespace {

// Compares two lists of order numbers: listadas takes them from the register after a search,
// esperadas from the table with a plain SQL condition. The dialog is thus checked by its result,
// not by the SQL it builds.
class Pesquisa : public RegistroAbertoTeste {
protected:
    void SetUp() override {
        RegistroAbertoTeste::SetUp();
        // The click returns with the dialog still open, so the tests can work on it directly. If
        // an ASSERT here fails, googletest skips the test body, so the tests may use d without
        // checking it.
        registro->B_Pesquisa_Principal->click();
        d = registro->findChild<TF_OrdemCompraPesquisa*>();
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->isVisible());
    }
    // The orders the register lists, by number.
    std::vector<long long> listadas() {
        // Walking the table leaves its current row at the end. The numbers are sorted because the
        // register has its own order, while esperadas returns them ascending.
        std::vector<long long> ids;
        auto& t = *registro->MainTable;
        for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("Número Ordem Compra").AsInteger());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The orders of line 1 that a condition picks.
    std::vector<long long> esperadas(const std::string& condicao, const db::Params& p = {}) {
        std::vector<long long> ids;
        // The condition is put in brackets so that an OR inside it cannot get around the record
        // type and line filters.
        auto cur = db->query(
            "SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.ORDEM_COMPRA_GADO C WHERE C.TIPO_REGISTRO = 'C' AND "
            "C.ID_LINHA_PRODUCAO = 1 AND (" +
                condicao + ") ORDER BY 1",
            p);
        while (cur.next()) ids.push_back(cur.value(0).toInt());
        return ids;
    }
    // Setting a value from code does not count as leaving the field, so the matching exit handler
    // is called by hand. These handlers look the code up, show the name and lock or open the other
    // rancher field.
    void codigo(korva::widgets::TNumEdit* campo, double valor) {
        campo->SetValue(valor);
        if (campo == d->NumEdit4) d->NumEdit4Exit();
        if (campo == d->NumEdit5) d->NumEdit5Exit();
        if (campo == d->NumEdit1) d->NumEdit1Exit();
    }
    // Values go to the boxes in order, starting with CheckBox1. A shorter list leaves the
    // remaining boxes as they are; more than six values would run past the array.
    void situacoes(std::initializer_list<bool> marcadas) {
        QCheckBox* caixas[] = {d->CheckBox1, d->CheckBox2, d->CheckBox3, d->CheckBox4, d->CheckBox5, d->CheckBox6};
        int i = 0;
        for (bool m : marcadas) caixas[i++]->setChecked(m);
    }

    // Belongs to the register, where it was found as a child, so the tests must not delete it.
    TF_OrdemCompraPesquisa* d = nullptr;
};

TEST_F(Pesquisa, EachCriterionListsTheOrdersItNames) {
    EXPECT_EQ(d->windowTitle(), "Pesquisa Ordem de Compra");
    EXPECT_EQ(d->DBLookupComboBox1->currentText(), "<Todas>");
    EXPECT_FALSE(d->CheckBox7->isChecked());
    EXPECT_FALSE(d->RadioGroup1->isEnabled());
    const qint64 numero = ordem("AP", 5);
    // Starts with AND so that it can be appended to a case's own condition. It repeats the first
    // three boxes, which the loop ticks before each case.
    const std::string kPadrao = " AND C.SITUACAO IN ('PE', 'FE', 'RE')";
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::string condicao;
        db::Params p;
    };
    // The lambdas are only stored here. Each runs in the loop once the dialog is back at its
    // starting state, so the cases do not depend on one another.
    const Caso casos[] = {
        {"defaults: first three statuses, any date", [] {}, "C.SITUACAO IN ('PE', 'FE', 'RE')", {}},
        {"no status",
         [&] {
             // With no box ticked the search must list nothing, rather than drop the status filter
             // and list everything.
             situacoes({false, false, false, false, false, false});
         },
         "1 = 0",
         {}},
        {"only cancelled and calculated",
         [&] {
             situacoes({false, false, false, true, false, true});
         },
         "C.SITUACAO IN ('AC', 'CA')",
         {}},
        {"order number",
         [&] {
             // The order looked for is 'AP', which the three default statuses leave out, so all
             // six boxes are ticked to let the number alone decide.
             situacoes({true, true, true, true, true, true});
             d->NumEdit6->SetValue(static_cast<double>(numero));
         },
         "C.ID_ORDEM_COMPRA_GADO = :N",
         {{"N", static_cast<long long>(numero)}}},
        {"adviser", [&] { codigo(d->NumEdit4, 201); }, "C.ID_ENTIDADE_ACESSOR = 201" + kPadrao, {}},
        {"order's rancher", [&] { codigo(d->NumEdit5, 104); }, "C.ID_ENTIDADE_PROPRIETARIO = 104" + kPadrao, {}},
        {"species",
         [&] { d->DBLookupComboBox1->setCurrentIndex(d->DBLookupComboBox1->findText("VACA")); },
         "EXISTS (SELECT 1 FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I WHERE I.ID_ORDEM_COMPRA_GADO = "
         "C.ID_ORDEM_COMPRA_GADO AND I.ID_ESPECIE_GADO = 2)" +
             kPadrao,
         {}},
        {"slaughter dates",
         [&] {
             // The switch is clicked first because turning it on fills in today's date, which
             // would overwrite dates set earlier.
             d->CheckBox7->click();
             d->edtDataInicial->setDate(hoje);
             d->edtDataFinal->setDate(hoje.addDays(5));
         },
         "C.DATA_ABATE BETWEEN :A AND :B" + kPadrao,
         {{"A", dia(0)}, {"B", dia(5)}}},
        {"purchase dates",
         [&] {
             d->CheckBox7->click();
             // Index 0 searches by purchase date, index 1 by slaughter date. The expected
             // condition cuts the time off DATA_COMPRA, since a purchase made during the last day
             // would otherwise fall after the upper limit.
             d->RadioGroup1->setItemIndex(0);
             d->edtDataInicial->setDate(hoje.addDays(-20));
             d->edtDataFinal->setDate(hoje.addDays(-8));
         },
         "TRUNC(C.DATA_COMPRA) BETWEEN :A AND :B" + kPadrao,
         {{"A", dia(-20)}, {"B", dia(-8)}}},
        // Both dates cleared with the switch on: the server's day.
        {"empty dates",
         [&] {
             d->CheckBox7->click();
             d->edtDataInicial->setDate({});
             d->edtDataFinal->setDate({});
         },
         "C.DATA_ABATE = :A" + kPadrao,
         {{"A", dia(0)}}},
    };
    for (const auto& c : casos) {
        // Hiding comes first because show() on a dialog that is already visible would not open it
        // anew, and the reset would not happen.
        d->hide();
        d->show();  // the show resets codes, species and dates; the rest stays
        // Statuses, date switch and date kind survive the reopening, so they are put back by hand.
        // Otherwise the "no status" case would leave the following ones without a single box
        // ticked.
        situacoes({true, true, true, false, false, false});
        if (d->CheckBox7->isChecked()) d->CheckBox7->click();
        d->RadioGroup1->setItemIndex(1);
        c.prepara();
        d->SpeedButton1->click();
        EXPECT_EQ(listadas(), esperadas(c.condicao, c.p)) << c.nome;
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();

    // The register's own search restores its defaults: all statuses of the calendar's period.
    registro->B_Localiza->click();
    // The last case left a one-day filter and three statuses in the dialog. The expected list has
    // neither, only the 14 days on both sides of today, so nothing of the dialog's search may
    // linger.
    EXPECT_EQ(listadas(), esperadas("C.DATA_ABATE BETWEEN :A AND :B", {{"A", dia(-14)}, {"B", dia(14)}}));
}

// Code 104 in one field locks the other field and its button; 0 means all ranchers and opens them
// again. The second half does the same from the other side with 101, then with 201, which is
// refused and so counts as 0.
TEST_F(Pesquisa, TheTwoRancherFieldsExcludeEachOther) {
    codigo(d->NumEdit5, 104);
    EXPECT_EQ(d->Label7->text(), "Sebastião Ferreira de Almeida Neto");
    EXPECT_FALSE(d->NumEdit1->isEnabled());
    EXPECT_FALSE(d->SpeedButton4->isEnabled());
    codigo(d->NumEdit5, 0);
    EXPECT_EQ(d->Label7->text(), "<Todos>");
    EXPECT_TRUE(d->NumEdit1->isEnabled());
    EXPECT_TRUE(d->SpeedButton4->isEnabled());

    codigo(d->NumEdit1, 101);
    EXPECT_FALSE(d->NumEdit5->isEnabled());
    EXPECT_FALSE(d->SpeedButton3->isEnabled());
    // A refused code clears the field, so the other one opens again.
    codigo(d->NumEdit1, 201);
    EXPECT_EQ(d->NumEdit1->Value(), 0);
    EXPECT_TRUE(d->NumEdit5->isEnabled());
}

// Code 201 is a valid adviser but no rancher, and 101 a rancher but no adviser, so a code that
// exists is still refused in the wrong field.
TEST_F(Pesquisa, CodesOfTheWrongTypeAreRefusedAndCleared) {
    struct Caso {
        korva::widgets::TNumEdit* campo;
        korva::widgets::Label* nome;
        double codigo;
        const char* mensagem;
    } casos[] = {
        {d->NumEdit4, d->Label6, 101, "O Código selecionado não é um assessor válido! "},
        {d->NumEdit4, d->Label6, 99999, "O Código selecionado não é um assessor válido! "},
        {d->NumEdit5, d->Label7, 201, "O Código selecionado não é um pecuarista válido! "},
        {d->NumEdit1, d->Label8, 201, "O Código selecionado não é um pecuarista válido! "},
    };
    for (const auto& c : casos) {
        codigo(c.campo, c.codigo);
        EXPECT_EQ(ui.lastMessage(), c.mensagem);
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Information);
        EXPECT_EQ(c.campo->Value(), 0);
        EXPECT_TRUE(c.nome->text().isEmpty());
    }
    // The codes kept in the dialog must be 0 as well as the fields on screen. The valid 201 that
    // follows shows that an earlier refusal does not block the field.
    EXPECT_EQ(d->assessor, 0);
    EXPECT_EQ(d->proprietario, 0);
    codigo(d->NumEdit4, 201);
    EXPECT_EQ(d->assessor, 201);
    EXPECT_EQ(d->Label6->text(), "Pedro Henrique Assessoria Pecuária");
}

// Two clicks, on and off. On, the date kind is usable and the first date is today; off, the dates
// are emptied and locked, so an old period cannot stay in view.
TEST_F(Pesquisa, TheDateSwitchSetsTodayAndClearsTheDates) {
    d->CheckBox7->click();
    EXPECT_TRUE(d->RadioGroup1->isEnabled());
    EXPECT_EQ(d->edtDataInicial->date(), hoje);
    EXPECT_EQ(d->RadioGroup1->itemIndex(), 1);  // "Abate"
    d->CheckBox7->click();
    EXPECT_FALSE(d->edtDataFinal->isEnabled());
    EXPECT_TRUE(d->edtDataInicial->isEmpty());
}

}  // namespace
}  // namespace korva::purchase::teste
