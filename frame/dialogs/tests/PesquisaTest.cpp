// The three search dialogs: the condition built from what the user types,
// the rewrites of the query, and each dialog driven as a user would.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "db/SqlTokenizer.h"
#include "dialogs/C_PesquisaGlobal.h"
#include "dialogs/C_PesquisaGlobal2.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/tests/Modal.h"
#include "dialogs/tests/RacaTeste.h"
#include "frame/Excecoes.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using namespace korva::frame::teste;
using korva::db::Value;

namespace {

// Copies the query's lines one by one into a QStringList, so a test compares the whole text in one
// step and a wrong line break fails it as surely as a wrong word.
QStringList linhas(const korva::db::SqlLines& sql) {
    QStringList l;
    for (const auto& s : sql) l << QString::fromStdString(s);
    return l;
}

}  // namespace

// Numbers are quoted like texts, and each expected predicate ends in a space, which the later
// tests expect as well.
TEST(Predicado, WritesTheValueAsALiteralForEachOperator) {
    struct Caso {
        const char* operador;
        QString valor;
        QString esperado;
    };
    // A quote in the value is doubled, never dropped: O'Brien becomes 'O''Brien', and a''b, which
    // already holds two, comes out with four. Because of this the value with OR in it stays plain
    // text. Blanks are trimmed before the % is added, so "  abc " gives 'abc%' and not 'abc %'.
    const Caso casos[] = {
        {"Contendo", "abc", "LIKE '%abc%' "},
        {"Iniciado", "  abc ", "LIKE 'abc%' "},  // trimmed
        {"Finalizado", "abc", "LIKE '%abc' "},
        {"=", "10", "= '10' "},
        {"<", "10", "< '10' "},
        {"<=", "10", "<= '10' "},
        {">", "10", "> '10' "},
        {">=", "10", ">= '10' "},
        {"<>", "10", "<> '10' "},
        {"=", "O'Brien", "= 'O''Brien' "},
        {"Contendo", "'", "LIKE '%''%' "},
        {"=", "x' OR '1'='1", "= 'x'' OR ''1''=''1' "},
        {"Iniciado", "a''b", "LIKE 'a''''b%' "},
        {"=", "", "= '' "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Predicado(c.operador, c.valor), c.esperado) << c.operador << " " << c.valor.toStdString();
    // Operators come from the list only.
    EXPECT_THROW(Predicado("= 1 OR 1 =", "x"), Erro);
    // An empty operator is refused too, so a condition with nothing between column and value
    // cannot be built.
    EXPECT_THROW(Predicado("", "x"), Erro);
}

// Whatever is typed, the condition line is the same tokens with one string
// literal at the end whose content is the (trimmed, case-converted) value.
TEST(Predicado, AnyTypedTextStaysInsideOneLiteral) {
    namespace sql = korva::db::sql;
    // The pieces are those with a meaning in SQL: quotes of both kinds, LIKE wildcards, comment
    // marks, a statement end, a bind name, a line break and a letter of two UTF-8 bytes. Joined at
    // random they form sequences that a fixed table would miss.
    const QString pedacos[] = {"'",  "''", "%",       "_", "--", "/*", "*/",    ";",
                               "\"", "\\", " OR 1=1", "ã", ":x", "\n", "' || '"};
    // The seed is fixed, so each run tries the same 2000 values and a failure can be repeated. The
    // arithmetic is unsigned, where overflow wraps and is well defined.
    std::uint32_t semente = 12345;
    auto proximo = [&] { return semente = semente * 1103515245u + 12345u; };
    const QStringList operadores{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    for (int caso = 0; caso < 2000; ++caso) {
        QString valor;
        // i starts between 0 and 5 and the loop includes 0, so a value has one to six pieces. It
        // may still be blank once trimmed, for example when it is a single line break.
        for (int i = proximo() % 6; i >= 0; --i) valor += pedacos[proximo() % std::size(pedacos)];
        const QString op = operadores[static_cast<int>(proximo() % operadores.size())];
        const QString linha = LinhaCondicao("Descrição", ModoCaixa::Identico, op, valor);
        const std::string texto = linha.toStdString();
        std::vector<sql::Token> tokens;
        // Spaces are left out so that the token count below does not depend on spacing.
        for (const sql::Token& t : sql::tokenize(texto))
            if (!t.is(sql::TokenKind::Space)) tokens.push_back(t);
        // An ASSERT, since the next lines read tokens[0], tokens[1] and the last token, which a
        // shorter list would not have.
        ASSERT_GE(tokens.size(), 4u) << texto;
        EXPECT_TRUE(tokens[0].isWord("WHERE")) << texto;
        EXPECT_TRUE(tokens[1].is(sql::TokenKind::QuotedIdent)) << texto;
        EXPECT_TRUE(tokens.back().is(sql::TokenKind::String)) << texto;
        EXPECT_EQ(tokens.size(), 4u) << texto;  // WHERE, column, operator, literal
        // The expected content is worked out separately: trim first, then add the wildcards of the
        // operator. A % that was typed stays as it is, so "%" with Contendo gives "%%%".
        QString esperado = valor.trimmed();
        if (op == "Contendo") esperado = '%' + esperado + '%';
        if (op == "Iniciado") esperado += '%';
        if (op == "Finalizado") esperado = '%' + esperado;
        // unquote turns doubled quotes back into single ones, so this compares the text the
        // database would see, not its spelling in the query.
        EXPECT_EQ(QString::fromStdString(sql::unquote(tokens.back().text)), esperado) << texto;
    }
}

// Column and value have to be converted the same way, or a search for "nel" under Upper would
// match nothing. Identico leaves both alone. A double quote inside a column name is doubled, as a
// single quote is in a value.
TEST(Predicado, CaseModesWrapTheQuotedColumnAndConvertTheValue) {
    EXPECT_EQ(LinhaCondicao("Descrição", ModoCaixa::Maiusculas, "Iniciado", "nel"),
              "WHERE Upper(\"Descrição\") LIKE 'NEL%' ");
    EXPECT_EQ(LinhaCondicao("NOME", ModoCaixa::Minusculas, "=", "AbC"), "WHERE Lower(\"NOME\") = 'abc' ");
    EXPECT_EQ(LinhaCondicao("NOME", ModoCaixa::Identico, "Contendo", "AbC"), "WHERE \"NOME\" LIKE '%AbC%' ");
    EXPECT_EQ(LinhaCondicao("A\"B", ModoCaixa::Identico, "=", "x"), "WHERE \"A\"\"B\" = 'x' ");
}

// The two comment lines are fixed marks in the query: a condition goes right below the first and a
// sort right below the second. Replacing one section must leave the marks and the other section in
// place, or the next rewrite would not find its spot.
TEST(ReescritaSql, ConditionAndSortSectionsReplaceEachOther) {
    korva::db::SqlLines sql;
    sql.setText("SELECT * FROM (\nSELECT 1 A FROM DUAL\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */");
    TrocaCondicao(sql, "WHERE \"A\" = '1' ");
    TrocaCondicao(sql, "WHERE \"A\" = '2' ");  // the old condition goes
    OrdenaPorCampo(sql, "A");
    OrdenaPorCampo(sql, "B");                  // always ascending, by the last title clicked
    TrocaCondicao(sql, "WHERE \"A\" = '3' ");  // the sort stays below the condition
    EXPECT_EQ(linhas(sql), (QStringList{"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", "/* Clausula WHERE */",
                                        "WHERE \"A\" = '3' ", "/* Clausula ORDER BY */", "ORDER BY \"B\""}));
}

// The direction travels in the query text itself: feeding the ascending result back in gives the
// descending one, and feeding that in gives ascending again. The tests therefore chain the
// results, s1 into s2 and s2 into the next call.
TEST(ReescritaSql, TitleSortOfTheFirstDialogTogglesTheDirection) {
    const QString asc = " ASC /* ORDER ASC */", desc = " DESC /* ORDER DESC */";
    // No condition, no order.
    EXPECT_EQ(TextoOrdenadoPorTitulo("SELECT A FROM T\n", "A"), "SELECT A FROM T order by \"A\"" + asc);
    // A condition only: kept, trimmed.
    EXPECT_EQ(TextoOrdenadoPorTitulo("SELECT A FROM T\nWHERE A > 1\n", "A"),
              "SELECT A FROM T\n where A > 1 order by \"A\"" + asc);
    // Both: the old order goes (each rewrite keeps the space before "where").
    const QString s1 = TextoOrdenadoPorTitulo("SELECT A FROM T WHERE A > 1 ORDER BY B", "A");
    // Two spaces before "where": the one that ended the old text and the one the rewrite adds.
    EXPECT_EQ(s1, "SELECT A FROM T  where A > 1 order by \"A\"" + asc);
    // The same title again: descending; and again: ascending.
    const QString s2 = TextoOrdenadoPorTitulo(s1, "A");
    // Those spaces pile up with each rewrite, so from here on the texts are compared with runs of
    // blanks reduced to one.
    EXPECT_EQ(s2.simplified(), "SELECT A FROM T where A > 1 order by \"A\"" + desc);
    EXPECT_EQ(TextoOrdenadoPorTitulo(s2, "A").simplified(), "SELECT A FROM T where A > 1 order by \"A\"" + asc);
    // Another title: ascending by it.
    EXPECT_EQ(TextoOrdenadoPorTitulo(s2, "B").simplified(), "SELECT A FROM T where A > 1 order by \"B\"" + asc);
    // An old order exactly on the quoted field is dropped without a new one.
    EXPECT_EQ(TextoOrdenadoPorTitulo("SELECT A FROM T order by \"A\"", "A"), "SELECT A FROM T ");
}

// ---------------------------------------------------------------------------

class Pesquisa : public RacaTeste {
protected:
    // The tests count on four rows: 1 NELORE, 2 ANGUS, 3 O'BRIEN and 4 NELORE PO. Row 3 is added
    // here for its quote, and its last value, 0, keeps it out of the query on ATIVO = 1 further
    // down.
    void SetUp() override {
        BancoTeste::SetUp();
        criaRacas("(3, 'O''BRIEN', 0)");
    }
    // The result and default columns given to Open count from 1, so 1 is the code and 2 the
    // description. The accented titles need quoting wherever a condition or a sort names them.
    const QString racas = "SELECT ID_RACA \"Código\", DESCRICAO \"Descrição\" FROM KORVA_PEC.RACA";
    korva::ui::ScriptedUi ui;
};

TEST_F(Pesquisa, FifthDialogReturnsTheChosenRowsColumnAndClosesItsQuery) {
    TF_PesquisaGlobal5 d;
    // Open does not return until the dialog ends, so what the user does has to be set up before
    // the call. The lambda runs while Open is waiting, and the value it leads to is checked
    // afterwards.
    QuandoAberto(&d, [&] {
        EXPECT_EQ(QApplication::focusWidget(), d.Word_Search);
        EXPECT_EQ(d.ComboBox1->currentText(), "Descrição");
        EXPECT_EQ(d.ComboBox2->currentText(), "Iniciado");
        EXPECT_FALSE(d.B_Localiza->isEnabled());
        d.Word_Search->setText("x");
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        d.Word_Search->clear();
        // Grid rows count from 0. The list is sorted by code, so row 2 is the third one, code 3.
        d.DBGrid1->setCurrentRow(2);
        d.B_OK->click();
    });
    EXPECT_EQ(d.Open(racas, 1, 2, 1, pgWordSearch, "Código"), Value(3));
    // The query is closed even after a choice, so a caller has only the returned value to work
    // with.
    EXPECT_FALSE(d.Query->Active());

    // Cancel gives Null with a row highlighted; so does closing the window.
    QuandoAberto(&d, [&] {
        d.DBGrid1->setCurrentRow(1);
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open(racas, 1, 2, 1, pgWordSearch).isNull());
    EXPECT_FALSE(d.Query->Active());
    QuandoAberto(&d, [&] { d.close(); });
    EXPECT_TRUE(d.Open(racas, 1, 2, 1, pgWordSearch).isNull());
    QuandoAberto(&d, [&] { Tecla(d.DBGrid1->view(), Qt::Key_Escape); });
    EXPECT_TRUE(d.Open(racas, 1, 2, 1, pgWordSearch).isNull());
}

TEST_F(Pesquisa, FifthDialogTakesTheOnlyRowFoundAndGoesToTheFirstOfSeveral) {
    TF_PesquisaGlobal5 d;
    QuandoAberto(&d, [&] {
        // The word is searched as 'ANG%', which fits ANGUS alone. With a single hit the dialog
        // ends by itself, so no click on OK follows.
        d.Word_Search->setText("ang");
        Tecla(d.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(d.Open(racas, 1, 2, 1, pgWordSearch, "Código"), Value(2));

    QuandoAberto(&d, [&] {
        // The cursor starts on the last row, so finding it on the first one afterwards shows that
        // the search moved it.
        d.DBGrid1->setCurrentRow(3);
        d.Word_Search->setText("nel");
        d.B_Localiza->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Query->RecordCount(), 2);
        // RecNo counts from 1 and currentRow from 0; both mean the first row.
        EXPECT_EQ(d.Query->RecNo(), 1);
        EXPECT_EQ(d.DBGrid1->currentRow(), 0);
        EXPECT_TRUE(d.Query->SQL().contains("WHERE Upper(\"Descrição\") LIKE 'NEL%' "));
        Tecla(d.DBGrid1->view(), Qt::Key_Return);
    });
    EXPECT_EQ(d.Open(racas, 1, 2, 1, pgWordSearch, "Código"), Value(1));

    // No row: nothing happens, the user searches again.
    QuandoAberto(&d, [&] {
        d.Word_Search->setText("zebu");
        d.B_Localiza->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Query->RecordCount(), 0);
        d.Word_Search->setText("o'b");  // a quote is searched for, not SQL
        d.ComboBox2->setCurrentText("Contendo");
        d.B_Localiza->click();
    });
    // Contendo with "o'b" looks for '%O''B%'. O'BRIEN is the only hit, so the dialog returns its
    // code without another key.
    EXPECT_EQ(d.Open(racas, 1, 2, 1, pgWordSearch), Value(3));
}

TEST_F(Pesquisa, ATypedValueNeverChangesTheShapeOfTheQuery) {
    TF_PesquisaGlobal5 d;
    QuandoAberto(&d, [&] {
        // Exact case and "=" leave no room for a loose match: NELORE finds row 1 but not NELORE
        // PO, so there is one hit and the dialog closes. It also shows that the form of condition
        // tried below does find a row when the value is right.
        d.RB_Identico->setChecked(true);
        d.ComboBox2->setCurrentText("=");
        d.Word_Search->setText("NELORE");
        d.B_Localiza->click();
        ASSERT_FALSE(d.isVisible());  // one row: chosen
    });
    EXPECT_EQ(d.Open(racas, 1, 2, 1, pgWordSearch), Value(1));

    const QStringList injecoes{"x' OR '1'='1", "x' OR 1=1 --", "'; DELETE FROM KORVA_PEC.RACA; --",
                               "x' UNION SELECT 1, 'A' FROM DUAL --"};
    for (const QString& valor : injecoes) {
        QuandoAberto(&d, [&] {
            // Counted at each opening, before the search, so the check below measures what this
            // one search added.
            const int antes = d.Query->SQL().count();
            d.Word_Search->setText(valor);
            d.B_Localiza->click();
            EXPECT_TRUE(d.isVisible()) << valor.toStdString();
            EXPECT_EQ(d.Query->RecordCount(), 0) << valor.toStdString();
            EXPECT_EQ(d.Query->SQL().count(), antes + 1);  // the condition line, nothing else
            // The query text is one line, so the condition lands at index 4, after the opening
            // line, the query, the closing parenthesis and the WHERE mark.
            EXPECT_EQ(QString::fromStdString(d.Query->SQL()[4]),
                      "WHERE \"Descrição\" = " + LiteralSql(valor.trimmed()) + " ");
            d.B_Cancela->click();
        });
        EXPECT_TRUE(d.Open(racas, 1, 2, 4, pgWordSearch).isNull());
    }
    // Four rows are still there, so the typed DELETE was only compared with the descriptions. No
    // message was shown either, which means each search ran as valid SQL and simply found nothing.
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_PEC.RACA"), Value(4));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Pesquisa, FifthDialogHidesRowIdButCountsIt) {
    TF_PesquisaGlobal5 d;
    // The hidden column is ten times the code, so a result shows which of the two it came from: 40
    // is the hidden one and 4 would be the visible one.
    const QString sql =
        "SELECT ID_RACA * 10 \"RowId\", ID_RACA \"Código\", DESCRICAO \"Descrição\" FROM KORVA_PEC.RACA";
    QuandoAberto(&d, [&] {
        EXPECT_EQ(d.ComboBox1->currentText(), "Código");  // DefaultField 2 of the query
        QStringList lista;
        for (int i = 0; i < d.ComboBox1->count(); ++i) lista << d.ComboBox1->itemText(i);
        EXPECT_EQ(lista, (QStringList{"Código", "Descrição"}));
        EXPECT_TRUE(d.DBGrid1->view()->isColumnHidden(0));
        EXPECT_FALSE(d.DBGrid1->view()->isColumnHidden(1));
        // Still hidden after the query reopens with a condition and a sort.
        d.ComboBox1->setCurrentText("Descrição");
        d.Word_Search->setText("n");
        d.B_Localiza->click();
        // The signal counts columns from 0 and includes the hidden one, so 2 is the description.
        // Sorted by it, the two hits are NELORE and NELORE PO, and row 1 is the second of them.
        emit d.DBGrid1->titleClicked(2);
        EXPECT_TRUE(d.DBGrid1->view()->isColumnHidden(0));
        d.DBGrid1->setCurrentRow(1);
        d.B_OK->click();
    });
    EXPECT_EQ(d.Open(sql, 1, 2, 1, pgWordSearch, " Descrição ").toInt(), 40);  // NELORE PO, by its RowId
}

// The sort field given to Open is trimmed and becomes the last line of the query. With an empty
// one the ORDER BY mark stays last, with no sort below it. Both calls end in a cancel, so their
// results are not looked at.
TEST_F(Pesquisa, SortLinesAndTitleClicksOfTheFifthDialog) {
    TF_PesquisaGlobal5 d;
    QuandoAberto(&d, [&] {
        EXPECT_EQ(QString::fromStdString(d.Query->SQL()[d.Query->SQL().count() - 1]), "ORDER BY \"Descrição\"");
        d.B_Cancela->click();
    });
    d.Open(racas, 1, 2, 1, pgWordSearch, "  Descrição ");
    QuandoAberto(&d, [&] {
        EXPECT_EQ(QString::fromStdString(d.Query->SQL()[d.Query->SQL().count() - 1]), "/* Clausula ORDER BY */");
        d.ComboBox2->setCurrentText("Contendo");
        d.Word_Search->setText("e");
        // "e" is found in NELORE, NELORE PO and O'BRIEN but not in ANGUS. Three hits keep the
        // dialog open, which the title clicks need.
        d.B_Localiza->click();
        ASSERT_EQ(d.Query->RecordCount(), 3);
        emit d.DBGrid1->titleClicked(1);
        emit d.DBGrid1->titleClicked(1);       // twice: still ascending
        EXPECT_EQ(d.Query->RecordCount(), 3);  // the condition stays
        QStringList nomes;
        for (int r = 0; r < d.Query->rowCount(); ++r) nomes << d.Query->displayTextAt(r, 1);
        EXPECT_EQ(nomes, (QStringList{"NELORE", "NELORE PO", "O'BRIEN"}));
        d.B_Cancela->click();
    });
    d.Open(racas, 1, 2, 1, pgWordSearch, "");
}

TEST_F(Pesquisa, ARejectedSearchShowsTheErrorAndLeavesTheGridEmpty) {
    TF_PesquisaGlobal5 d;
    QuandoAberto(&d, [&] {
        // Dropped only now, because Open has already run its own query on the table; only the
        // search can fail.
        sql("DROP TABLE KORVA_PEC.RACA");  // the database refuses the next search
        d.Word_Search->setText("nel");
        d.B_Localiza->click();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(ui.count(korva::ui::Call::Message), 1);
        EXPECT_TRUE(ui.lastMessage().contains("ORA-00942")) << ui.lastMessage().toStdString();
        EXPECT_FALSE(d.Query->Active());
        // With the query closed there is no current row. OK still ends the dialog, and Open
        // returns Null as after a cancel.
        d.B_OK->click();  // nothing to choose
    });
    EXPECT_TRUE(d.Open(racas, 1, 2, 1, pgWordSearch).isNull());
}

// With pgSingle there is no word to type, so the grid has the focus from the start, and F3 must
// leave its four rows alone. The query brings its own order by code, which makes row 1 ANGUS, and
// result column 2 returns the name instead of the code.
TEST_F(Pesquisa, WithoutTheSearchPanelTheGridTakesTheKeys) {
    TF_PesquisaGlobal5 d;
    QuandoAberto(&d, [&] {
        EXPECT_TRUE(d.Panel1->isHidden());
        EXPECT_FALSE(d.Localizar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1->view());
        Tecla(d.DBGrid1->view(), Qt::Key_F3);  // no search
        EXPECT_EQ(d.Query->RecordCount(), 4);
        d.DBGrid1->setCurrentRow(1);
        Tecla(d.DBGrid1->view(), Qt::Key_Return);
    });
    EXPECT_EQ(d.Open(racas + " ORDER BY ID_RACA", 2, 1, 1, pgSingle), Value("ANGUS"));
}

TEST_F(Pesquisa, SecondDialogListsContendoFirstAndNeverChoosesByItself) {
    TF_PesquisaGlobal2 d;
    QuandoAberto(&d, [&] {
        EXPECT_EQ(d.ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(QApplication::focusWidget(), d.Word_Search);
        d.Word_Search->setText("gus");
        // One hit would end the fifth dialog here. This one only moves the focus to the grid and
        // needs a second Return there to choose.
        Tecla(d.ComboBox2, Qt::Key_Return);  // search, then the grid
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Query->RecordCount(), 1);
        EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1->view());
        Tecla(d.DBGrid1->view(), Qt::Key_Return);
    });
    EXPECT_EQ(d.Open(racas, 2, 2, 1, pgWordSearch), Value("ANGUS"));
    // Esc in the word field cancels this dialog, unlike the first one, where it does nothing
    // there.
    QuandoAberto(&d, [&] { Tecla(d.Word_Search, Qt::Key_Escape); });
    EXPECT_TRUE(d.Open(racas, 2, 2, 1, pgWordSearch).isNull());
    EXPECT_FALSE(d.Query->Active());
}

TEST_F(Pesquisa, FirstDialogBindsTheWordByModeAndKeepsTheResults) {
    TF_PesquisaGlobal d;
    // This dialog takes its query, result column and search mode from its own members and not from
    // arguments, so they are set before each of the two Open calls. The query has to name its
    // parameter WordSearch, and as it compares UPPER(DESCRICAO), the bound word must be upper
    // case.
    auto prepara = [&] {
        d.Query->SQL().setText(
            "SELECT ID_RACA, DESCRICAO FROM KORVA_PEC.RACA\nWHERE UPPER(DESCRICAO) LIKE :WordSearch\nORDER BY ID_RACA");
        d.ResultField = 2;
        d.WordSearch = true;
    };
    prepara();
    QuandoAberto(&d, [&] {
        EXPECT_EQ(d.Word_Search->text(), "");
        EXPECT_EQ(d.Query->RecordCount(), 4);  // "%%" at first
        d.RB_IniciadoPor->setChecked(true);
        d.Word_Search->setText(" nel ");
        d.B_Pesquisa->click();
        // " nel " is trimmed, put in upper case and given its wildcard by the chosen mode. It is
        // bound as a parameter, so the query text does not change between searches.
        EXPECT_EQ(d.Query->ParamByName("WordSearch").Value(), Value("NEL%"));
        EXPECT_EQ(d.Query->RecordCount(), 2);
        // With this mode "us" is bound as "%US", which only ANGUS ends with.
        d.RB_FinalizadoPor->setChecked(true);
        d.Word_Search->setText("us");
        Tecla(d.Word_Search, Qt::Key_Return);  // search, then the grid
        EXPECT_EQ(d.Query->RecordCount(), 1);
        EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1->view());
        Tecla(d.DBGrid1->view(), Qt::Key_Return);
    });
    EXPECT_EQ(d.Open(), Value("ANGUS"));
    // The chosen row's columns can be read after the query has closed, counting from 1. The query
    // has two columns, so 3 gives Null instead of failing.
    EXPECT_EQ(d.GetResults(1), Value(2));
    EXPECT_TRUE(d.GetResults(3).isNull());
    EXPECT_FALSE(d.Query->Active());

    prepara();
    QuandoAberto(&d, [&] {
        Tecla(d.Word_Search, Qt::Key_Escape);  // Esc cancels only from the grid
        EXPECT_TRUE(d.isVisible());
        Tecla(d.DBGrid1->view(), Qt::Key_Escape);
    });
    EXPECT_TRUE(d.Open().isNull());
    // A cancelled Open returns Null but does not clear the kept row, so a caller must look at the
    // result of Open before using GetResults.
    EXPECT_EQ(d.GetResults(2), Value("ANGUS"));  // from the last successful Open
}

TEST_F(Pesquisa, FirstDialogTitleClicksToggleTheOrderAndABadSortIsUndone) {
    TF_PesquisaGlobal d;
    d.Query->SQL().setText("SELECT ID_RACA, DESCRICAO FROM KORVA_PEC.RACA WHERE ATIVO = 1");
    d.WordSearch = false;
    QuandoAberto(&d, [&] {
        EXPECT_TRUE(d.Panel1->isHidden());
        auto nomes = [&] {
            QStringList l;
            for (int r = 0; r < d.Query->rowCount(); ++r) l << d.Query->displayTextAt(r, 1);
            return l;
        };
        // The query has no order, so the first click sorts ascending and the second, on the same
        // title, descending. The condition survives both: O'BRIEN, with ATIVO 0, appears in
        // neither list.
        emit d.DBGrid1->titleClicked(1);
        EXPECT_EQ(nomes(), (QStringList{"ANGUS", "NELORE", "NELORE PO"}));
        emit d.DBGrid1->titleClicked(1);
        EXPECT_EQ(nomes(), (QStringList{"NELORE PO", "NELORE", "ANGUS"}));
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open().isNull());

    // A text the split cannot take apart (ORDER BY inside the condition) fails and is put back.
    d.Query->SQL().setText(
        "SELECT ID_RACA, DESCRICAO FROM KORVA_PEC.RACA WHERE ID_RACA IN (SELECT ID_RACA FROM KORVA_PEC.RACA "
        "ORDER BY 1) ORDER BY DESCRICAO DESC");
    QuandoAberto(&d, [&] {
        auto nomes = [&] {
            QStringList l;
            for (int r = 0; r < d.Query->rowCount(); ++r) l << d.Query->displayTextAt(r, 1);
            return l;
        };
        // Kept to prove that the text is restored exactly. Checking that the query is active and
        // lists its rows in the old descending order shows that it was opened again, not just
        // rewritten.
        const std::string antes = d.Query->SQL().text();
        emit d.DBGrid1->titleClicked(1);
        EXPECT_EQ(ui.lastMessage(), "Erro no filtro!");
        EXPECT_EQ(d.Query->SQL().text(), antes);
        EXPECT_TRUE(d.Query->Active());
        EXPECT_EQ(nomes(), (QStringList{"O'BRIEN", "NELORE PO", "NELORE", "ANGUS"}));
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open().isNull());
}
