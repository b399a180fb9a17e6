// The editor bases on a real table: save, failed save, delete, close question,
// rights and the read-only view, in both generations.
#include <QAction>
#include <QTest>
#include <QToolButton>

#include "db/Error.h"
#include "forms/C_DetailGrid2.h"
#include "forms/C_DetailGrid5.h"
#include "forms/Idioma.h"
#include "forms/SaidaControle.h"
#include "forms/tests/BasesTeste.h"
#include "frame/Excecoes.h"
#include "shared/RotinasBanco.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::frame::teste {
namespace {

using korva::db::DatasetState;
using korva::ui::Button;
using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;

// An editor of KORVA.T_BASE as a descendant writes one: an edit per field and a grid.
template <class Base>
class Editor : public Base {
public:
    // The edits and the grid are created as children of the client area, so Qt destroys them with
    // the form and the class needs no destructor. Each edit reaches the dataset through its own
    // binding, by field name. FirstTabField is set last, once the edit it points to exists.
    explicit Editor(korva::db::Dataset& q) {
        this->setWindowTitle(QStringLiteral("Cadastro de teste"));
        id = new DBEdit(this->areaCliente());
        id->setObjectName(QStringLiteral("DBEdit1"));
        id->setBinding(new DatasetFieldBinding(q, QStringLiteral("ID")));
        nome = new DBEdit(this->areaCliente());
        nome->setObjectName(QStringLiteral("DBEdit2"));
        nome->setBinding(new DatasetFieldBinding(q, QStringLiteral("NOME")));
        grade = new korva::widgets::DBGrid(this->areaCliente());
        grade->setObjectName(QStringLiteral("DBGrid1"));
        this->FirstTabField = id;
    }
    int mostras = 0;

protected:
    // Counts the runs of the show handler. The base runs first, so a base handler that throws is
    // not counted. Tests compare differences of this count, because opening the editor may already
    // have raised it.
    void FormShow() override {
        Base::FormShow();
        ++mostras;
    }

public:
    DBEdit* id;
    DBEdit* nome;
    korva::widgets::DBGrid* grade;
};

// Types into an edit as the user does (the first key puts the row into edit state).
void digita(DBEdit* e, const QString& texto) {
    // Focus comes first so that a later save finds an edit to leave, which the exit handler test
    // depends on. Selecting everything makes the keys replace the old text: "ALFA2" typed over
    // "ALFA" gives "ALFA2". Without a selection the keys are added, as in the bound edit test
    // below, where "X" turns "BETA" into "BETAX".
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// Each TYPED_TEST runs once per type in Geracoes, so both editor generations must meet the same
// expectations. The fixture is a dependent base inside these tests, which is why its members are
// reached through this->; the plain TEST_F tests further down don't need it.
template <class Base>
class EditorBases : public BasesTeste {};
using Geracoes = ::testing::Types<TF_DetailGrid5, TF_DetailGrid2>;
TYPED_TEST_SUITE(EditorBases, Geracoes);

TYPED_TEST(EditorBases, SaveCommitsTheNewRowAndCloses) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    // The steps are handed over before the editor opens and run while it is open. NovoRegistro or
    // AlteraRegistro returns after the editor has closed, so the lambda has to end with something
    // that closes it, here a successful save.
    this->durante(ed, [&] {
        digita(ed.id, "3");
        digita(ed.nome, "GAMA");
        ed.B_Grava->click();
    });
    ed.NovoRegistro(this->q);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(this->nomeNoBanco(3), "GAMA");
    // A row that was merely posted would also be in Browse. The next two checks tell the cases
    // apart: nothing may be left in the cached updates, and no transaction may stay open on the
    // connection.
    EXPECT_EQ(this->q.State(), DatasetState::Browse);
    EXPECT_FALSE(this->q.UpdatesPending());
    EXPECT_FALSE(this->dono->inTransaction());
    EXPECT_TRUE(this->erros.isEmpty());
    EXPECT_TRUE(this->ui.messages().isEmpty());
}

TYPED_TEST(EditorBases, FailedSaveRollsBackKeepsTheInputAndTheEditorOpen) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    // An ASSERT inside the lambda returns from the lambda alone and the test goes on. This flag is
    // set as the last step, so checking it afterwards proves that all the steps ran.
    bool conferiu = false;
    this->durante(ed, [&] {
        digita(ed.id, "1");  // the key of ALFA: the insert breaks the primary key
        digita(ed.nome, "DUPLICADO");
        ed.B_Grava->click();
        ASSERT_EQ(this->erros.size(), 1);
        EXPECT_TRUE(this->erros[0].startsWith("ORA-00001")) << this->erros[0].toStdString();
        EXPECT_TRUE(ed.isVisible());
        // The row was started by NovoRegistro, yet after the failed save it is in Edit and not in
        // Insert. The typed values must survive both in the field and in the control, so that the
        // user can correct the key alone.
        EXPECT_EQ(this->q.State(), DatasetState::Edit);
        EXPECT_EQ(this->q.FieldByName("NOME").AsString(), "DUPLICADO");
        EXPECT_EQ(ed.nome->text(), "DUPLICADO");
        EXPECT_FALSE(this->dono->inTransaction());
        // Two rows are ALFA and BETA, so the rollback left no trace of the refused insert.
        EXPECT_EQ(this->linhas(), 2);
        // The user corrects the key and saves again.
        digita(ed.id, "7");
        ed.B_Grava->click();
        conferiu = true;
    });
    ed.NovoRegistro(this->q);
    EXPECT_TRUE(conferiu);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(this->nomeNoBanco(7), "DUPLICADO");
    // Three rows are the two initial ones and the corrected one: the repeated save inserted the
    // row once. The error count below stays at one because the second save raised nothing.
    EXPECT_EQ(this->linhas(), 3);
    EXPECT_EQ(this->erros.size(), 1);
}

TYPED_TEST(EditorBases, CommitHookFailureRollsBackTheSave) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    // The hook gets false for a save and true for a deletion. Throwing from it makes the save fail
    // although the row itself is valid, so the statement already sent has to be rolled back.
    ed.OnCommit = [](bool exclusao) {
        if (!exclusao) throw korva::db::DbError(20001, "recusado pelo gancho");
    };
    this->durante(ed, [&] {
        digita(ed.nome, "ALFA NOVO");
        ed.B_Grava->click();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(this->q.State(), DatasetState::Edit);
        // The click raises the question and waits for its reply, so the answer must be in place
        // beforehand. The question comes because the refused save left the row changed, and No
        // lets the editor close.
        this->ui.answer(Button::No);
        ed.B_Sair->click();
    });
    ed.AlteraRegistro(this->q);
    ASSERT_EQ(this->erros.size(), 1);
    EXPECT_TRUE(this->erros[0].contains("recusado pelo gancho"));
    EXPECT_EQ(this->nomeNoBanco(1), "ALFA");
    // After No the dataset must show the value it had read, not the refused "ALFA NOVO", and the
    // cached change must be gone too. Otherwise a later save on this dataset could send it again.
    EXPECT_EQ(this->q.FieldByName("NOME").AsString(), "ALFA");
    EXPECT_FALSE(this->q.UpdatesPending());
}

TYPED_TEST(EditorBases, CloseQuestionYesSavesNoDiscardsCancelStays) {
    // Each case gives the answer, then the name expected in the database and the name expected in
    // the dataset. For Cancel both are "ALFA" because the steps leave the editor afterwards with a
    // second answer, No.
    struct Caso {
        Button resposta;
        const char* noBanco;
        const char* naConsulta;
    } casos[] = {{Button::Yes, "ALFA2", "ALFA2"}, {Button::No, "ALFA", "ALFA"}, {Button::Cancel, "ALFA", "ALFA"}};
    for (const Caso& c : casos) {
        // The Yes case leaves "ALFA2" in the table, so every case puts the name back first. This
        // statement goes past the dataset, which is why it is closed and reopened to read the row
        // again.
        this->sql("UPDATE KORVA.T_BASE SET NOME = 'ALFA' WHERE ID = 1");
        this->q.Close();
        this->q.Open();
        this->ui.calls.clear();
        Editor<TypeParam> ed(this->q);
        this->durante(ed, [&] {
            digita(ed.nome, "ALFA2");
            this->ui.answer(c.resposta);
            ed.B_Sair->click();
            // Cancel must keep the row in Edit with the typed text still in the control. The
            // second click with No is needed to end the editor; without it AlteraRegistro would
            // not return.
            if (c.resposta == Button::Cancel) {
                EXPECT_TRUE(ed.isVisible());
                EXPECT_EQ(this->q.State(), DatasetState::Edit);
                EXPECT_EQ(ed.nome->text(), "ALFA2");
                this->ui.answer(Button::No);
                ed.B_Sair->click();
            }
        });
        ed.AlteraRegistro(this->q);
        EXPECT_FALSE(ed.isVisible());
        ASSERT_FALSE(this->ui.messages().isEmpty()) << static_cast<int>(c.resposta);
        EXPECT_EQ(this->ui.messages().first(), "Dados alterados. Deseja gravar o registro?");
        EXPECT_EQ(this->nomeNoBanco(1), c.noBanco);
        EXPECT_EQ(this->q.FieldByName("NOME").AsString(), c.naConsulta);
        EXPECT_EQ(this->q.State(), DatasetState::Browse);
        EXPECT_FALSE(this->q.UpdatesPending());
    }
}

TYPED_TEST(EditorBases, UnchangedRowClosesWithoutAsking) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    this->durante(ed, [&] {
        digita(ed.nome, "ALFA");  // typed, but equal to what was read
        ed.B_Sair->click();
    });
    ed.AlteraRegistro(this->q);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_TRUE(this->ui.messages().isEmpty());
    // Typing put the row into Edit even though the text came out the same, so closing has to take
    // the dataset back to Browse without asking.
    EXPECT_EQ(this->q.State(), DatasetState::Browse);
}

TYPED_TEST(EditorBases, NewRowIsNeverClosedSilentlyEvenWithoutTheUpdateRight) {
    // A value of 1 withdraws the right. For an existing row this gives the read-only view that
    // closes without a question. A new row depends on the insert right instead, so its input must
    // still be asked about and can be saved.
    this->direitos["GET_NO_UPDATE"] = 1;
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    this->durante(ed, [&] {
        digita(ed.id, "5");
        digita(ed.nome, "NOVO");
        this->ui.answer(Button::Yes);
        ed.B_Sair->click();
    });
    ed.NovoRegistro(this->q);
    EXPECT_EQ(this->ui.messages(), QStringList{"Dados alterados. Deseja gravar o registro?"});
    EXPECT_EQ(this->nomeNoBanco(5), "NOVO");
}

TYPED_TEST(EditorBases, WithoutTheInsertRightNewIsDisabledAndNovoRegistroRefuses) {
    this->direitos["GET_NO_INSERT"] = 1;
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    // The refusal comes before a row is appended: the dataset keeps its two rows and stays in
    // Browse, so the caller has nothing to cancel after catching the exception.
    EXPECT_THROW(ed.NovoRegistro(this->q), Erro);
    EXPECT_EQ(this->q.RecordCount(), 2);
    EXPECT_EQ(this->q.State(), DatasetState::Browse);
    this->durante(ed, [&] {
        EXPECT_FALSE(ed.B_Novo->isEnabled());
        EXPECT_FALSE(ed.Novo1->isEnabled());
        EXPECT_TRUE(ed.B_Grava->isEnabled());
        ed.Novo1->trigger();  // the shortcut's action does nothing
        EXPECT_EQ(this->q.RecordCount(), 2);
        ed.B_Sair->click();
    });
    ed.AlteraRegistro(this->q);
    // The right given back: New works again on the same instance.
    this->direitos["GET_NO_INSERT"] = 0;
    // The same editor object is opened again, so this shows that the rights are read at each
    // opening and that a button disabled earlier is enabled again.
    this->durante(ed, [&] {
        EXPECT_TRUE(ed.B_Novo->isEnabled());
        EXPECT_TRUE(ed.Novo1->isEnabled());
        ed.B_Sair->click();
    });
    ed.AlteraRegistro(this->q);
}

TYPED_TEST(EditorBases, ReadOnlyViewWithoutTheUpdateRightAndNewRegistroUndoesIt) {
    this->direitos["GET_NO_UPDATE"] = 1;
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    // The triggers are taken before the first opening, because the read-only view replaces them
    // with NoEditTriggers. The second opening is compared with this value to show that the grid
    // gets its own setting back.
    const auto gatilhos = ed.grade->editTriggers();
    this->durante(ed, [&] {
        for (QToolButton* b : {ed.B_Novo, ed.B_Grava}) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QAction* a : {ed.Novo1, ed.Grava1, ed.N1}) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(ed.B_Sair->isEnabled());
        EXPECT_TRUE(ed.Sair1->isEnabled());
        EXPECT_EQ(ed.grade->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The read-only view disconnects the show handler. The count of shows is therefore taken
        // after this view has closed, and the next opening must raise it by exactly one.
        EXPECT_FALSE(ed.OnShowLigado());
        digita(ed.nome, "MUDOU");
        ed.B_Sair->click();  // nothing can be saved here: no question
    });
    ed.AlteraRegistro(this->q);
    EXPECT_TRUE(this->ui.messages().isEmpty());
    EXPECT_EQ(this->nomeNoBanco(1), "ALFA");
    EXPECT_EQ(this->q.State(), DatasetState::Browse);
    EXPECT_EQ(this->q.FieldByName("NOME").AsString(), "ALFA");

    const int mostras = ed.mostras;
    // The update right is still withdrawn here, but NovoRegistro needs the insert right alone.
    // Everything the read-only view switched off on this instance must be on again for the new
    // row.
    this->durante(ed, [&] {
        EXPECT_TRUE(ed.B_Novo->isEnabled());
        EXPECT_TRUE(ed.B_Grava->isEnabled());
        EXPECT_TRUE(ed.Grava1->isEnabled());
        EXPECT_EQ(ed.grade->editTriggers(), gatilhos);
        EXPECT_TRUE(ed.OnShowLigado());
        ed.B_Sair->click();
    });
    ed.NovoRegistro(this->q);
    EXPECT_EQ(ed.mostras, mostras + 1);  // the show handler is back
    // The untouched new row was dropped on closing, so the count is again the two initial rows.
    EXPECT_EQ(this->q.RecordCount(), 2);
}

TYPED_TEST(EditorBases, GravaCommitsATransactionTheCallerStarted) {
    this->q.Open();
    // The caller opens the transaction and writes row 9 in it before the editor exists. The save
    // joins that transaction and its commit ends it, so callers must expect their own earlier work
    // to be committed along with the row.
    this->dono->startTransaction();
    this->sql("INSERT INTO KORVA.T_BASE (ID, NOME) VALUES (9, 'DO CHAMADOR')");
    Editor<TypeParam> ed(this->q);
    this->durante(ed, [&] {
        digita(ed.nome, "ALFA3");
        ed.B_Grava->click();
    });
    ed.AlteraRegistro(this->q);
    EXPECT_FALSE(this->dono->inTransaction());
    // A second connection sees committed data alone. Reading through the first one would show row
    // 9 even if the commit had not happened.
    auto outra = korva::db::Connection::openAsOwner(this->path);
    EXPECT_EQ(outra->queryValue("SELECT NOME FROM KORVA.T_BASE WHERE ID = 9").toQString(), "DO CHAMADOR");
    EXPECT_EQ(outra->queryValue("SELECT NOME FROM KORVA.T_BASE WHERE ID = 1").toQString(), "ALFA3");
}

TYPED_TEST(EditorBases, NovoSavesAndStartsTheNextRowWithTheShowHandler) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    this->durante(ed, [&] {
        // Read inside the steps, when the opening has already been counted. The rise by one
        // further down therefore comes from the New button, which runs the show handler again
        // without closing the window.
        const int mostras = ed.mostras;
        digita(ed.id, "3");
        digita(ed.nome, "GAMA");
        ed.B_Novo->click();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(this->nomeNoBanco(3), "GAMA");
        EXPECT_EQ(this->q.State(), DatasetState::Insert);
        EXPECT_EQ(ed.mostras, mostras + 1);
        EXPECT_EQ(ed.nome->text(), "");
        ed.B_Sair->click();  // the empty new row closes without a question
    });
    ed.NovoRegistro(this->q);
    EXPECT_TRUE(this->ui.messages().isEmpty());
    // Two initial rows and GAMA make three; the empty row started by the New button must not stay
    // in the dataset.
    EXPECT_EQ(this->q.RecordCount(), 3);
    EXPECT_EQ(this->q.State(), DatasetState::Browse);
}

TYPED_TEST(EditorBases, ExitHandlerRunsOnceBeforeTheSaveAndItsRefusalStopsIt) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    int saidas = 0;
    bool recusa = true;
    // The exit handler can stop a save by throwing. Abort ends the action silently, whereas the
    // DbError of the other tests is reported. With recusa true the first click must save nothing;
    // the second click, with it false, goes through.
    DefineOnExit(ed.nome, [&] {
        ++saidas;
        EXPECT_EQ(this->q.FieldByName("NOME").AsString(), "ZETA");  // the input is in the field already
        if (recusa) throw korva::Abort();
    });
    this->durante(ed, [&] {
        digita(ed.nome, "ZETA");
        ed.B_Grava->click();
        EXPECT_EQ(saidas, 1);
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(this->nomeNoBanco(1), "ALFA");
        // In Qt a widget has focus only while its window is active, so the check is skipped where
        // the window could not be activated. With focus back in the edit the second save leaves it
        // again, which brings saidas from 1 to 2.
        EXPECT_TRUE(ed.nome->hasFocus() || !ed.isActiveWindow());  // focus given back
        recusa = false;
        ed.B_Grava->click();
    });
    ed.AlteraRegistro(this->q);
    EXPECT_EQ(saidas, 2);
    EXPECT_EQ(this->nomeNoBanco(1), "ZETA");
    EXPECT_TRUE(this->erros.isEmpty());  // a silent abort shows nothing
}

TYPED_TEST(EditorBases, ConsultaShowsTheRowWithoutSaveActions) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    this->durante(ed, [&] {
        EXPECT_FALSE(ed.B_Grava->isEnabled());
        EXPECT_FALSE(ed.B_Novo->isEnabled());
        EXPECT_FALSE(ed.Grava1->isEnabled());
        EXPECT_FALSE(ed.Novo1->isEnabled());
        EXPECT_EQ(this->q.State(), DatasetState::Browse);
        EXPECT_EQ(ed.nome->text(), "ALFA");
        ed.B_Sair->click();
    });
    ed.ConsultaRegistro(this->q);
    // The buttons and actions are restored by the time ConsultaRegistro returns, not at the next
    // opening, so the same editor can be used for changes afterwards.
    EXPECT_TRUE(ed.B_Grava->isEnabled());
    EXPECT_TRUE(ed.B_Novo->isEnabled());
    EXPECT_TRUE(ed.Grava1->isEnabled());
    EXPECT_TRUE(ed.Novo1->isEnabled());
}

TYPED_TEST(EditorBases, FailedDeleteRollsBackAndBringsTheRowBack) {
    this->q.Open();
    Editor<TypeParam> ed(this->q);
    ed.OnCommit = [](bool exclusao) {
        if (exclusao) throw korva::db::DbError(20002, "exclusão recusada");
    };
    // Row 2 is chosen so that the restored row is not simply the first one.
    this->q.Locate("ID", {2});
    this->ui.answer(Button::Yes);
    // The newer generation takes two more arguments than the older. The branch that doesn't fit
    // the type is discarded at compile time, so the test builds for both. The deletion is called
    // directly and not from a button, so its error reaches this caller.
    if constexpr (std::is_same_v<TypeParam, TF_DetailGrid5>)
        EXPECT_THROW(ed.ExcluiRegistro(this->q, true, 0), korva::db::DbError);
    else
        EXPECT_THROW(ed.ExcluiRegistro(this->q), korva::db::DbError);
    EXPECT_EQ(this->q.RecordCount(), 2);
    EXPECT_TRUE(this->q.Locate("ID", {2}));
    EXPECT_FALSE(this->q.UpdatesPending());
    EXPECT_FALSE(this->dono->inTransaction());
    EXPECT_EQ(this->linhas(), 2);
}

// ---- generation-specific ----

class Editor5 : public BasesTeste {};

// When asked, the answer decides: Retorno 6 with the answer No keeps the row. Without a question
// Retorno decides: 6 deletes and 7 keeps. These two cases have no answer prepared, because no
// message may appear.
TEST_F(Editor5, ExcluiRegistroAsksOrTakesTheGivenAnswer) {
    struct Caso {
        bool pergunta;
        int retorno;
        std::optional<Button> resposta;
        bool exclui;
    } casos[] = {
        {true, 0, Button::Yes, true},
        {true, 6, Button::No, false},  // asking: the answer decides, not Retorno
        {false, 6, std::nullopt, true},
        {false, 7, std::nullopt, false},
    };
    for (const Caso& c : casos) {
        sql("DELETE FROM KORVA.T_BASE");
        sql("INSERT INTO KORVA.T_BASE (ID, NOME) VALUES (1, 'ALFA')");
        q.Close();
        q.Open();
        ui.calls.clear();
        if (c.resposta) ui.answer(*c.resposta);
        Editor<TF_DetailGrid5> ed(q);
        ed.ExcluiRegistro(q, c.pergunta, c.retorno);
        EXPECT_EQ(ui.messages(), c.pergunta ? QStringList{"Deseja excluir registro?"} : QStringList{});
        // Both sides are checked: the deletion must have reached the table and the row must have
        // left the dataset, with nothing still waiting in the cached updates.
        EXPECT_EQ(linhas(), c.exclui ? 0 : 1);
        EXPECT_EQ(q.RecordCount(), c.exclui ? 0 : 1);
        EXPECT_FALSE(q.UpdatesPending());
        EXPECT_FALSE(ed.isVisible());
    }
}

TEST_F(Editor5, MessagesFollowTheLanguage) {
    struct Caso {
        int idioma;
        const char* excluir;
        const char* gravar;
    } casos[] = {{1, "Deseja excluir registro?", "Dados alterados. Deseja gravar o registro?"},
                 {2, "Desea borrar el registro?", "Desea gravar el registro?"},
                 {3, "Do you delete record?", "Do you save record?"}};
    for (const Caso& c : casos) {
        DefineFonteIdioma([&] { return c.idioma; });
        q.Close();
        q.Open();
        ui.calls.clear();
        Editor<TF_DetailGrid5> ed(q);
        // No keeps the row, which the change in the same round needs. That gives two messages per
        // language in a known order, the deletion first and then the save.
        ui.answer(Button::No);
        ed.ExcluiRegistro(q, true, 0);
        durante(ed, [&] {
            digita(ed.nome, "OUTRO");
            ui.answer(Button::No);
            ed.B_Sair->click();
        });
        ed.AlteraRegistro(q);
        EXPECT_EQ(ui.messages(), (QStringList{c.excluir, c.gravar}));
        // The older generation speaks Portuguese whatever the language.
        ui.calls.clear();
        Editor<TF_DetailGrid2> ed2(q);
        ui.answer(Button::No);
        ed2.ExcluiRegistro(q);
        EXPECT_EQ(ui.messages(), QStringList{"Deseja excluir registro?"});
    }
    // The source is installed globally and its lambda refers to an entry of the local array, so it
    // must be removed before this function ends. It would also set the language for later tests.
    DefineFonteIdioma({});
}

TEST_F(Editor5, TitleClickSortsTheGridDatasetAscending) {
    sql("INSERT INTO KORVA.T_BASE (ID, NOME) VALUES (3, 'AAA')");
    q.SQL().setText("SELECT ID, NOME, VALOR FROM KORVA.T_BASE");
    q.Open();
    Editor<TF_DetailGrid5> ed(q);
    // The sort by VALOR comes first so that the sort by NOME has something to replace. The
    // expected text has one ORDER BY section, holding the last column alone, and the empty WHERE
    // section is placed before it.
    ed.CliqueTitulo(q, "VALOR");
    ed.CliqueTitulo(q, "NOME");
    EXPECT_EQ(
        q.SQL().text(),
        "SELECT ID, NOME, VALOR FROM KORVA.T_BASE\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"NOME\"");
    ASSERT_TRUE(q.Active());
    // Ascending order gives AAA, ALFA, BETA, and the reopened dataset stands on the first row.
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "AAA");
}

TEST_F(Editor5, MarkerOnTheFirstLineIsNotASortSection) {
    q.SQL().setText("/* Clausula ORDER BY */ SELECT ID, NOME FROM KORVA.T_BASE");
    q.Open();
    Editor<TF_DetailGrid5> ed(q);
    ed.CliqueTitulo(q, "NOME");
    EXPECT_EQ(q.SQL().count(), 4);
    EXPECT_EQ(q.SQL()[0], "/* Clausula ORDER BY */ SELECT ID, NOME FROM KORVA.T_BASE");
    EXPECT_EQ(q.SQL()[3], "ORDER BY \"NOME\"");
    EXPECT_TRUE(q.Active());
}

// ---- the adapter between the data-aware controls and the dataset ----

TEST_F(Editor5, BoundEditFollowsTheRowAndWritesItsInputBeforeAPost) {
    q.Open();
    DBEdit e;
    e.setBinding(new DatasetFieldBinding(q, "NOME"));
    EXPECT_EQ(e.text(), "ALFA");
    q.Next();
    EXPECT_EQ(e.text(), "BETA");
    QTest::keyClicks(&e, "X");  // typing puts the dataset into edit state
    EXPECT_EQ(q.State(), DatasetState::Edit);
    EXPECT_TRUE(RegistroAlterado(&q) == false);  // not written yet: the control still holds it
    q.Post();                                    // the control writes before the post
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "BETAX");
    // The post goes into the cached updates and not to the database, so CancelUpdates can still
    // bring BETA back, and the control has to follow without being told.
    EXPECT_TRUE(q.UpdatesPending());
    q.CancelUpdates();
    EXPECT_EQ(e.text(), "BETA");
    q.Close();
    EXPECT_EQ(e.text(), "");
    EXPECT_TRUE(e.link()->effectiveReadOnly());
}

TEST_F(Editor5, RegistroAlteradoComparesTextInEditAndNullsInInsert) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q));  // closed
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));  // browse
    q.Edit();
    q.FieldByName("VALOR").SetValue(10.0);  // 10 and 10,0 print alike
    // The comparison uses the text of the values, so setting an equal number is no change, while
    // 10.5 prints differently and is one. In Insert there is no earlier value to compare with, so
    // a row counts as changed as soon as one field is not null.
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("VALOR").SetValue(10.5);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("NOME").SetValue("X");
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
}

}  // namespace
}  // namespace korva::frame::teste
