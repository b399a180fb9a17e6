/*
 * Runs the filter dialog against a real table and compares both the SQL text it writes and the
 * rows that come back. Tests add criteria rows to Q_Criterio, and most then call AplicaCriterios
 * on tabela and look at OK, the statement and the names. Messages are captured by the scripted ui,
 * so a test can also tell a silent success from a reported error. A new dialog is made wherever
 * earlier criteria must not carry over, while tabela keeps its state within a test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "db/Dataset.h"
#include "dialogs/C_FiltroGlobal2.h"
#include "dialogs/tests/PessoaTeste.h"
#include "frame/Excecoes.h"
#include "frame/tests/QStringPrint.h"
#include "shared/RotinasBanco.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using korva::db::Dataset;
using korva::frame::teste::kBase;

namespace {

class FiltroGlobal2 : public teste::PessoaTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // The two added rows carry the awkward values: MARIA has no birth date, for the null
        // cases, and D'AVILA has an apostrophe, for the quoting cases.
        criaPessoas({"INSERT INTO KORVA_PEC.PESSOA VALUES ('03', 'MARIA', 12.5, NULL)",
                     "INSERT INTO KORVA_PEC.PESSOA VALUES ('04', 'D''AVILA', 1, TO_DATE('20/12/2023','DD/MM/YYYY'))"});
        dialogo = std::make_unique<TF_FiltroGlobal2>();
    }

    // Posts one criterion. Values go in as text whatever the type of the field, so converting
    // numbers and dates is left to the dialog. v2 matters for ENTRE, the operator with two bounds.
    void criterio(const char* con, const char* campo, const char* op, const char* v1, const char* v2 = "") {
        Dataset& q = *dialogo->Q_Criterio;
        q.Append();
        q.FieldByName("CONECTOR").SetValue(con);
        q.FieldByName("CAMPO").SetValue(campo);
        q.FieldByName("OPERADOR").SetValue(op);
        q.FieldByName("VALOR1").SetValue(v1);
        q.FieldByName("VALOR2").SetValue(v2);
        q.Post();
    }

    QStringList sqlDe(const Dataset& q) {
        QStringList l;
        for (const std::string& s : q.SQL()) l << QString::fromStdString(s);
        return l;
    }

    std::unique_ptr<TF_FiltroGlobal2> dialogo;
};

TEST_F(FiltroGlobal2, TwoRowsGiveTheMarkedWhereSection) {
    criterio("E", "NOME", "INICIADO", "JO");
    criterio("OU", "VALOR", "MAIOR", "10");
    // The first row's connector is not written, only two spaces in its place; "OU" on the second
    // becomes "OR". The section is checked alone first, then as the lines that follow the base
    // statement.
    EXPECT_EQ(dialogo->SecaoWhere(tabela),
              (QStringList{"/* Clausula WHERE */", "WHERE ", "  \"NOME\" LIKE 'JO%'", "OR  \"VALOR\" > 10"}));
    dialogo->AplicaCriterios(tabela);
    EXPECT_TRUE(dialogo->OK);
    EXPECT_TRUE(tabela.Active());
    EXPECT_EQ(sqlDe(tabela),
              (QStringList{kBase, "/* Clausula WHERE */", "WHERE ", "  \"NOME\" LIKE 'JO%'", "OR  \"VALOR\" > 10"}));
    // JOAO and JOSE match 'JO%', and MARIA enters through the second condition with 12.5 > 10.
    EXPECT_EQ(nomes(), (QStringList{"JOAO", "JOSE", "MARIA"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(FiltroGlobal2, EachOperatorWritesItsConditionAndTheStatementRuns) {
    // Each case pairs typed values with the exact line expected. " 01 " is trimmed to '01', "12,5"
    // becomes 12.5, "1/2/2024" is read day first and padded to 01/02/2024, and an apostrophe is
    // doubled. In a list, a comma inside quotes does not split: 01, '04','x,y' gives three items.
    // MARIA's null date matches none of the date comparisons, only NULO.
    struct Caso {
        const char* campo;
        const char* op;
        const char* v1;
        const char* v2;
        const char* linha;
        QStringList nomes;
    } casos[] = {
        {"CODIGO", "IGUAL", " 01 ", "", "  \"CODIGO\" = '01'", {"JOAO"}},
        {"CODIGO", "IGUAL", "1", "", "  \"CODIGO\" = '1'", {}},  // a code stays text
        {"VALOR", "DIFERENTE", "5", "", "  \"VALOR\" <> 5", {"JOSE", "MARIA", "D'AVILA"}},
        {"VALOR", "MAIOR IGUAL", "12,5", "", "  \"VALOR\" >= 12.5", {"JOSE", "MARIA"}},
        {"VALOR", "MENOR", "5", "", "  \"VALOR\" < 5", {"D'AVILA"}},
        {"VALOR", "MENOR IGUAL", "5", "", "  \"VALOR\" <= 5", {"JOAO", "D'AVILA"}},
        {"NOME", "FINALIZADO", "SE", "", "  \"NOME\" LIKE '%SE'", {"JOSE"}},
        {"NOME", "CONTENDO", "'", "", "  \"NOME\" LIKE '%''%'", {"D'AVILA"}},
        {"NOME", "IGUAL", "D'AVILA", "", "  \"NOME\" = 'D''AVILA'", {"D'AVILA"}},
        {"VALOR", "CONTENDO", "2", "", "  \"VALOR\" LIKE '%2%'", {"JOSE", "MARIA"}},
        {"VALOR", "ENTRE", "5", "12,5", "  \"VALOR\" BETWEEN 5 AND 12.5", {"JOAO", "MARIA"}},
        {"VALOR", "DENTRO", "1,2,3,5", "", "  \"VALOR\" IN (1,2,3,5)", {"JOAO", "D'AVILA"}},
        {"CODIGO", "DENTRO", "01, '04','x,y'", "", "  \"CODIGO\" IN ('01','04','x,y')", {"JOAO", "D'AVILA"}},
        {"NASCIMENTO", "NULO", "", "", "  \"NASCIMENTO\" IS NULL", {"MARIA"}},
        {"NASCIMENTO", "MAIOR", "1/2/2024", "", "  \"NASCIMENTO\" > TO_DATE('01/02/2024', 'DD-MM-YYYY')", {"JOSE"}},
        {"NASCIMENTO",
         "ENTRE",
         "01/01/2024",
         "31/03/2024",
         "  \"NASCIMENTO\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/03/2024', 'DD-MM-YYYY')",
         {"JOAO", "JOSE"}},
        {"NASCIMENTO",
         "DENTRO",
         "01/02/2024,20/12/2023",
         "",
         "  \"NASCIMENTO\" IN (TO_DATE('01/02/2024', 'DD-MM-YYYY'),TO_DATE('20/12/2023', 'DD-MM-YYYY'))",
         {"JOAO", "D'AVILA"}},
    };
    for (const Caso& c : casos) {
        // A new dialog gives each case a single criterion. tabela is not reset, so every pass also
        // shows that the new WHERE section replaces the one from the case before.
        dialogo = std::make_unique<TF_FiltroGlobal2>();
        criterio("E", c.campo, c.op, c.v1, c.v2);
        const QStringList secao = dialogo->SecaoWhere(tabela);
        // Marker, "WHERE " and one condition make three lines; the assert stops the test before
        // secao[2] is read from a shorter list.
        ASSERT_EQ(secao.size(), 3) << c.op;
        EXPECT_EQ(secao[2], c.linha) << c.op;
        dialogo->AplicaCriterios(tabela);
        EXPECT_TRUE(dialogo->OK) << c.linha << " " << ui.lastMessage().toStdString();
        EXPECT_EQ(nomes(), c.nomes) << c.linha;
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(FiltroGlobal2, RefusedValuesShowTheirMessageAndLeaveTheRegister) {
    // Covers values that have the wrong form for their field. 31/02/2024 looks like a date but no
    // such day exists, ENTRE checks its second bound too, and "0 OR 1=1" is not a number. In a
    // text list, only a comma may follow a closing quote, so '01') is refused. The number and list
    // messages repeat the typed text.
    struct Caso {
        const char* campo;
        const char* op;
        const char* v1;
        const char* v2;
        QString mensagem;
    } casos[] = {
        {"NASCIMENTO", "IGUAL", "31/02/2024", "", DataInvalidaFormato},
        {"NASCIMENTO", "ENTRE", "01/01/2024", "ontem", DataInvalidaFormato},
        {"NASCIMENTO", "INICIADO", "01/02", "", DataInvalidaFormato},
        {"VALOR", "IGUAL", "0 OR 1=1", "", "Número Inválido!\n\rO campo VALOR aceita apenas números: 0 OR 1=1"},
        {"VALOR", "DENTRO", "1) OR (1=1", "", "Número Inválido!\n\rO campo VALOR aceita apenas números: 1) OR (1=1"},
        {"VALOR", "MAIOR", "", "", "Número Inválido!\n\rO campo VALOR aceita apenas números: "},
        {"CODIGO", "DENTRO", "'01') OR ('1'='1", "",
         "Lista Inválida!\n\rSepare os valores por vírgula: '01') OR ('1'='1"},
        {"\"CODIGO\" = \"CODIGO", "IGUAL", "1", "", "Erro no Critério de Seleção!"},  // not a field of the query
    };
    for (const Caso& c : casos) {
        dialogo = std::make_unique<TF_FiltroGlobal2>();
        criterio("E", c.campo, c.op, c.v1, c.v2);
        // The refusal shows its message and then throws Abort, before the register is touched: it
        // stays open with its base statement. That is why the loop can reuse tabela without
        // restoring it.
        EXPECT_THROW(dialogo->AplicaCriterios(tabela), korva::Abort) << c.v1;
        EXPECT_EQ(ui.lastMessage(), c.mensagem);
        // Calls pile up over the loop, so the last one belongs to this case.
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Error);
        EXPECT_FALSE(dialogo->OK);
        EXPECT_TRUE(tabela.Active());
        EXPECT_EQ(sqlDe(tabela), QStringList{kBase});
    }
}

TEST_F(FiltroGlobal2, ARejectedStatementLeavesTheRegisterOpenAsItWas) {
    // A statement with a WHERE of its own cannot take a second one.
    const char* const comWhere = "SELECT CODIGO, NOME, VALOR FROM KORVA_PEC.PESSOA WHERE VALOR > 0";
    tabela.SQL().setText(comWhere);
    tabela.Open();
    criterio("E", "VALOR", "MAIOR", "1");
    // Unlike a refused value, a statement that fails does not throw here; the caller learns of it
    // from the message and from OK staying false.
    dialogo->AplicaCriterios(tabela);
    EXPECT_EQ(ui.messages(), QStringList{"Erro no Critério de Seleção!"});
    EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Error);
    EXPECT_FALSE(dialogo->OK);
    EXPECT_TRUE(tabela.Active());
    EXPECT_EQ(sqlDe(tabela), QStringList{comWhere});
    // All four rows have VALOR above 0. Had the new condition been applied, D'AVILA with VALOR 1
    // would be missing and the count would be 3.
    EXPECT_EQ(tabela.RecordCount(), 4);
}

TEST_F(FiltroGlobal2, TheSortSurvivesAndNoCriteriaRemoveTheWhereSection) {
    QStringList l{kBase};
    // Gives the statement its marked ORDER BY section before the filter is applied, so the WHERE
    // section has to be inserted ahead of it instead of at the end.
    OrdenaSQL(l, "NOME");
    tabela.SQL().setText(l.join('\n').toStdString());
    tabela.Open();
    criterio("E", "VALOR", "MAIOR", "4");
    dialogo->AplicaCriterios(tabela);
    ASSERT_TRUE(dialogo->OK);
    EXPECT_EQ(sqlDe(tabela), (QStringList{kBase, "/* Clausula WHERE */", "WHERE ", "  \"VALOR\" > 4",
                                          "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    // VALOR > 4 drops only D'AVILA, whose value is 1, and the names still come sorted.
    EXPECT_EQ(nomes(), (QStringList{"JOAO", "JOSE", "MARIA"}));

    // The same filter again, now without rows.
    dialogo = std::make_unique<TF_FiltroGlobal2>();
    // With no criteria the marked WHERE section is removed and the sort section stays, so all four
    // rows return in name order.
    dialogo->AplicaCriterios(tabela);
    ASSERT_TRUE(dialogo->OK);
    EXPECT_EQ(sqlDe(tabela), (QStringList{kBase, "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    // The dialog's own query has a condition that is never true, so it returns no rows, and it
    // leaves out the sort.
    EXPECT_EQ(sqlDe(*dialogo->QryTeste), (QStringList{kBase, "WHERE 1 = 0"}));
    EXPECT_EQ(nomes(), (QStringList{"D'AVILA", "JOAO", "JOSE", "MARIA"}));
}

TEST_F(FiltroGlobal2, ParametersOfTheRegisterKeepTheirValues) {
    // The inner WHERE sits in a subquery, which leaves the outer statement free to take the
    // filter's own WHERE.
    tabela.SQL().setText("SELECT * FROM (SELECT CODIGO, NOME, VALOR FROM KORVA_PEC.PESSOA WHERE VALOR < :LIMITE) X");
    tabela.ParamByName("LIMITE").SetValue(15);
    tabela.Open();
    criterio("E", "NOME", "INICIADO", "J");
    dialogo->AplicaCriterios(tabela);
    ASSERT_TRUE(dialogo->OK);
    // Both JOAO and JOSE start with J, but JOSE is over the limit of 15. Seeing JOAO alone proves
    // that LIMITE kept its value when the statement was rewritten.
    EXPECT_EQ(nomes(), QStringList{"JOAO"});
}

TEST_F(FiltroGlobal2, TheOperatorDecidesWhichValuesCanBeTyped) {
    tabela.Close();
    tabela.Open();
    criterio("E", "VALOR", "ENTRE", "1", "2");
    auto& p = dialogo->Paineis[0];
    EXPECT_FALSE(p.DBEdit1->isReadOnly());
    EXPECT_FALSE(p.DBEdit2->isReadOnly());
    p.DBComboBox2->setCurrentIndex(p.DBComboBox2->findText("IGUAL"));
    // Changing the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the test emits it to trigger the dialog's reaction.
    emit p.DBComboBox2->activated(p.DBComboBox2->currentIndex());
    EXPECT_EQ(p.DBEdit1->text(), "1");
    // IGUAL needs one value: the first is kept, the second is cleared and locked.
    EXPECT_EQ(p.DBEdit2->text(), "");
    EXPECT_TRUE(p.DBEdit2->isReadOnly());
    p.DBComboBox2->setCurrentIndex(p.DBComboBox2->findText("NULO"));
    emit p.DBComboBox2->activated(p.DBComboBox2->currentIndex());
    EXPECT_EQ(p.DBEdit1->text(), "");
    EXPECT_TRUE(p.DBEdit1->isReadOnly());
    // NULO takes no value, and the clearing must reach the criteria row as well as the edit, or
    // the old "1" would remain stored in it.
    EXPECT_TRUE(dialogo->Q_Criterio->FieldByName("VALOR1").IsNull());
}

}  // namespace
