// The register bases: rights, button states, title sorts, the filter seam,
// the one-row refresh, the listing and the audit flag.
#include <QAction>
#include <QToolButton>
#include <typeinfo>

#include "db/DatasetModel.h"
#include "forms/C_EntryGrid2.h"
#include "forms/C_EntryGrid5.h"
#include "forms/FiltroRegistro.h"
#include "forms/Idioma.h"
#include "forms/SaidasFormulario.h"
#include "forms/tests/BasesTeste.h"
#include "frame/Excecoes.h"
#include "grid/Grid.h"
#include "shared/RotinasBanco.h"

namespace korva::frame::teste {
namespace {

using korva::db::Dataset;
using korva::db::Value;

// A listing that only remembers which kind it is and over which grid.
class ListagemTeste : public ListagemRegistro {
public:
    // Keeps a pointer to the grid without owning it, so the grid must outlive the checks that
    // compare it.
    ListagemTeste(ModeloListagem m, korva::grid::Grid& g) : modelo(m), grade(&g) {}
    QString Titulo() const override { return titulo; }
    void DefineTitulo(const QString& t) override { titulo = t; }
    void Visualiza(QWidget*) override {}
    ModeloListagem modelo;
    korva::grid::Grid* grade;
    QString titulo;
};

// Keeps what a listing would show instead of opening the preview.
template <class Base>
class CaptaListagem : public Base {
public:
    // The cast to a reference throws if the listing did not come from the factory of these tests.
    // The kind, grid and title are copied out at once, since the listing is passed by reference
    // and may be gone when the test looks.
    void MostraListagem(ListagemRegistro& l) override {
        auto& t = dynamic_cast<ListagemTeste&>(l);
        listagens.push_back({t.modelo, t.grade});
        titulos << t.Titulo();
    }
    std::vector<std::pair<ModeloListagem, korva::grid::Grid*>> listagens;
    QStringList titulos;
};

// A newer register of KORVA.T_BASE as a descendant writes one.
class Registro5 : public CaptaListagem<TF_EntryGrid5> {
public:
    // This register brings its own MainTable, so the descendant fills in its statement. The update
    // uses :OLD_ID, the key as it was read, and finds the row even if the key was edited.
    Registro5() {
        setWindowTitle(QStringLiteral("Cadastro de Teste"));
        MainTable->SQL().add("SELECT ID, NOME, VALOR FROM KORVA.T_BASE");
        UPD_MainTable.ModifySQL().add("UPDATE KORVA.T_BASE SET NOME = :NOME WHERE ID = :OLD_ID");
    }
};

class Registro2 : public CaptaListagem<TF_EntryGrid2> {
public:
    // The older register works on a dataset handed in from outside. The dataset must outlive the
    // register, which closes it on destruction, as the last test shows.
    explicit Registro2(Dataset& q) {
        setWindowTitle(QStringLiteral("Títulos"));
        MainTable = &q;
    }
};

class Registros : public BasesTeste {
protected:
    // The base setup runs first because it prepares the dataset changed here. The condition with
    // :MINIMO gives the statement a parameter whose survival the sort and filter tests can check;
    // with 0 it lets all test rows through.
    void SetUp() override {
        BasesTeste::SetUp();
        q.SQL().setText("SELECT ID, NOME, VALOR, ALTERADO FROM KORVA.T_BASE WHERE ID >= :MINIMO");
        q.ParamByName("MINIMO").SetValue(0);
    }
    // The factories and the language source are global, and some tests install lambdas that refer
    // to their own locals. They are removed after each test so that none is called once those
    // locals are gone.
    void TearDown() override {
        DefineFabricaFiltroCriterios({});
        DefineFabricaFiltroExpressao({});
        DefineFonteIdioma({});
        BasesTeste::TearDown();
    }
    // Reads the keys in the order the query returns them, which is how the tests see a sort. The
    // loop ends past the last row, so callers can't count on the current row afterwards.
    std::vector<long long> ids(Dataset& d) {
        std::vector<long long> out;
        for (d.First(); !d.Eof(); d.Next()) out.push_back(d.FieldByName("ID").AsInteger());
        return out;
    }
};

TEST_F(Registros, OnlyOneWithdrawsARight) {
    struct Caso {
        Value valor;
        bool retirado;
    } casos[] = {{0, false}, {1, true}, {2, false}, {Value(), false}};
    for (const Caso& c : casos) {
        // All three functions get the same value here, so a single 1 must withdraw all three
        // rights, while 0, 2 and null withdraw none. The flags are checked after show, in both
        // generations.
        for (const char* f : {"GET_NO_INSERT", "GET_NO_UPDATE", "GET_NO_DELETE"}) direitos[f] = c.valor;
        Registro5 r5;
        r5.show();
        EXPECT_EQ(r5.NO_Insert, c.retirado) << c.valor.debugString();
        EXPECT_EQ(r5.NO_Update, c.retirado);
        EXPECT_EQ(r5.NO_Delete, c.retirado);
        Registro2 r2(q);
        r2.show();
        EXPECT_EQ(r2.NO_Insert, c.retirado);
        EXPECT_EQ(r2.NO_Update, c.retirado);
        EXPECT_EQ(r2.NO_Delete, c.retirado);
    }
    // Each function is read on its own.
    direitos["GET_NO_INSERT"] = 0;
    // Equal values could not reveal two flags that were swapped. With 1 for the update function
    // alone, just that flag may be set.
    direitos["GET_NO_UPDATE"] = 1;
    direitos["GET_NO_DELETE"] = 0;
    Registro5 r;
    r.show();
    EXPECT_FALSE(r.NO_Insert);
    EXPECT_TRUE(r.NO_Update);
    EXPECT_FALSE(r.NO_Delete);
}

TEST_F(Registros, FailingRightsQueryReachesTheErrorDialog) {
    // With one function missing the rights can't be read. The failure must be reported once and
    // stop the opening, so the main query stays closed rather than showing rows under unknown
    // rights.
    korva::db::Routines::unregister("KORVA.PKG_KORVA.GET_NO_DELETE");
    Registro5 r;
    r.show();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_FALSE(r.MainTable->Active());
}

TEST_F(Registros, ButtonStatesOfTheNewerRegister) {
    // The first three values are the situation, the other four the expected states. New follows
    // the insert right alone, Change and Print need a row, and Delete needs both a row and its
    // right. An empty table with all rights therefore leaves New as the one enabled button.
    struct Caso {
        bool vazio, semInsercao, semExclusao;
        bool novo, altera, exclui, imprime;
    } casos[] = {
        {false, false, false, true, true, true, true},  {false, true, false, false, true, true, true},
        {false, false, true, true, true, false, true},  {true, false, false, true, false, false, false},
        {true, true, true, false, false, false, false},
    };
    for (const Caso& c : casos) {
        sql("DELETE FROM KORVA.T_BASE");
        if (!c.vazio) sql("INSERT INTO KORVA.T_BASE (ID, NOME) VALUES (1, 'ALFA')");
        direitos["GET_NO_INSERT"] = c.semInsercao ? 1 : 0;
        direitos["GET_NO_UPDATE"] = 1;  // never disables Change: the editor shows the row read-only
        direitos["GET_NO_DELETE"] = c.semExclusao ? 1 : 0;
        Registro5 r;
        r.show();
        EXPECT_EQ(r.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(r.B_Altera->isEnabled(), c.altera);
        EXPECT_EQ(r.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(r.B_Print->isEnabled(), c.imprime);
        // Each menu action must match its button; otherwise a shortcut could start what the button
        // refuses.
        EXPECT_EQ(r.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(r.Altera1->isEnabled(), c.altera);
        EXPECT_EQ(r.Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(r.Imprime1->isEnabled(), c.imprime);
    }
}

TEST_F(Registros, HiddenPrintButtonIsNeverTouchedAndPostsAndDeletesRefreshTheButtons) {
    Registro5 r;
    r.B_Print->hide();
    // The button is disabled by hand before show. There are rows, so the normal refresh would
    // enable it; finding it still disabled proves that a hidden button is left out.
    r.B_Print->setEnabled(false);
    r.show();
    EXPECT_TRUE(r.B_Print->isHidden());
    EXPECT_FALSE(r.B_Print->isEnabled());
    EXPECT_TRUE(r.B_Altera->isEnabled());
    // Deleting the last rows in the grid disables Change and Delete at once.
    r.MainTable->UpdateObject().DeleteSQL().add("DELETE FROM KORVA.T_BASE WHERE ID = :OLD_ID");
    // The table starts with two rows, so the second deletion empties the dataset. The refresh has
    // to come from the dataset's own events, as no button is clicked here.
    r.MainTable->Delete();
    r.MainTable->Delete();
    EXPECT_FALSE(r.B_Altera->isEnabled());
    EXPECT_FALSE(r.Exclui1->isEnabled());
    r.MainTable->Append();
    r.MainTable->FieldByName("ID").SetValue(5);
    r.MainTable->FieldByName("NOME").SetValue("NOVO");
    // The post is what makes the dataset non-empty for the buttons, and Change must be enabled
    // again without reopening the query.
    r.MainTable->Post();
    EXPECT_TRUE(r.B_Altera->isEnabled());
}

TEST_F(Registros, OlderRegisterButtons) {
    // In this generation the update right changes the caption and not the state: withdrawn,
    // "&Altera" becomes "&Visualiza" and the button stays enabled. The third case withdraws that
    // right alone, so New and Delete must not move.
    struct Caso {
        int ins, upd, del;
        bool novo, exclui;
        const char* altera;
    } casos[] = {
        {0, 0, 0, true, true, "&Altera"}, {1, 1, 1, false, false, "&Visualiza"}, {0, 1, 0, true, true, "&Visualiza"}};
    for (const Caso& c : casos) {
        direitos["GET_NO_INSERT"] = c.ins;
        direitos["GET_NO_UPDATE"] = c.upd;
        direitos["GET_NO_DELETE"] = c.del;
        // Closed before each case so that an active query after show proves that the register
        // opened it.
        q.Close();
        Registro2 r(q);
        EXPECT_FALSE(r.B_Print->isEnabled());  // starts disabled in this generation
        r.show();
        EXPECT_TRUE(q.Active());
        EXPECT_EQ(r.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(r.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(r.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(r.Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(r.B_Altera->text(), c.altera);
        EXPECT_TRUE(r.B_Altera->isEnabled());
        EXPECT_TRUE(r.Altera1->isEnabled());
        EXPECT_FALSE(r.B_Print->isEnabled());
    }
}

TEST_F(Registros, OlderSortWrapsOnceAndTogglesAscendingDescending) {
    sql("INSERT INTO KORVA.T_BASE (ID, NOME) VALUES (3, 'AAA')");
    Registro2 r(q);
    r.show();
    // Taken before the first click. Each expected text is built around this statement, so a second
    // wrapping or a changed inner query would show up.
    const std::string original = q.SQL().text();
    r.OnCliqueTitulo(q, "NOME");
    EXPECT_EQ(q.SQL().text(),
              "SELECT * FROM (" + original + ") X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */");
    // Ascending names are AAA, ALFA and BETA, which are the keys 3, 1 and 2. The second click on
    // the same column reverses them and the third turns them back.
    EXPECT_EQ(ids(q), (std::vector<long long>{3, 1, 2}));
    EXPECT_EQ(r.ULTIMO_ORDER_BY_Filtro, "\"NOME\"");
    r.OnCliqueTitulo(q, "NOME");
    EXPECT_EQ(q.SQL().text(),
              "SELECT * FROM (" + original + ") X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" DESC /* ORDER DESC */");
    EXPECT_EQ(ids(q), (std::vector<long long>{2, 1, 3}));
    r.OnCliqueTitulo(q, "NOME");
    EXPECT_EQ(ids(q), (std::vector<long long>{3, 1, 2}));
    r.OnCliqueTitulo(q, "ID");  // another column starts ascending
    EXPECT_TRUE(q.SQL().text().ends_with("ORDER BY \"ID\" ASC /* ORDER ASC */"));
    const std::string texto = q.SQL().text();
    // The first and the last occurrence are at the same place, so the wrapper appears once after
    // four clicks. Each click replaces the ORDER BY section outside it.
    EXPECT_EQ(texto.find("SELECT * FROM ("), texto.rfind("SELECT * FROM ("));  // wrapped once
    EXPECT_EQ(q.ParamByName("MINIMO").Value(), Value(0));                      // parameters kept
    // Through the grid: the column's field and dataset.
    korva::db::DatasetModel modelo(&q);
    korva::grid::Grid grade;
    grade.setModel(&modelo);
    korva::grid::Column col;
    col.field = QStringLiteral("NOME");
    grade.addColumn(col);
    // The click goes by column index and must find the field and the dataset through the grid's
    // model. The last sort was by ID, so NOME counts as another column and starts ascending again.
    r.OnCliqueTitulo(&grade, 0);
    EXPECT_TRUE(q.SQL().text().ends_with("ORDER BY \"NOME\" ASC /* ORDER ASC */"));
}

TEST_F(Registros, NewerSortThroughTheGridKeepsOneSectionEach) {
    Registro5 r;
    r.show();
    korva::grid::Grid grade;
    grade.setModel(r.DS_MainTable);
    korva::grid::Column col;
    col.field = QStringLiteral("NOME");
    grade.addColumn(col);
    // Two clicks on the same column give the same text as one: the newer register has no
    // descending turn, and both sections must be reused rather than added again.
    r.CliqueTitulo(&grade, 0);
    r.CliqueTitulo(&grade, 0);
    const korva::db::SqlLines& l = r.MainTable->SQL();
    EXPECT_EQ(
        l.text(),
        "SELECT ID, NOME, VALOR FROM KORVA.T_BASE\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"NOME\"");
    EXPECT_TRUE(r.MainTable->Active());
    // The sort closes and reopens the query, so the button states have to be right for the
    // reopened rows.
    EXPECT_TRUE(r.B_Altera->isEnabled());
}

TEST_F(Registros, FailedSortReopenReachesTheCallerWithTheQueryClosed) {
    // A table of its own is needed because it is dropped while the register shows it. The sort
    // then changes the text and fails on reopening.
    sql("CREATE TABLE KORVA.T_SOME (ID NUMBER(5))");
    Registro5 r;
    r.MainTable->SQL().setText("SELECT ID FROM KORVA.T_SOME");
    r.show();
    ASSERT_TRUE(r.MainTable->Active());
    sql("DROP TABLE KORVA.T_SOME");
    EXPECT_THROW(r.CliqueTitulo(*r.MainTable, "ID"), korva::db::DbError);
    EXPECT_FALSE(r.MainTable->Active());
    // The new sort stays in the text although the query could not be opened, so a caller that
    // catches the error finds the changed statement. The wait cursor must be taken back on this
    // path too.
    EXPECT_TRUE(r.MainTable->SQL().text().ends_with("ORDER BY \"ID\""));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
}

TEST_F(Registros, AtualizaValueFieldsRefreshesTheRowWithoutWriting) {
    Registro2 r(q);
    r.show();
    ASSERT_TRUE(q.Locate("ID", {2}));
    // The row is changed past the dataset, which still holds the old values until the refresh. The
    // key passed in identifies the row to read again.
    sql("UPDATE KORVA.T_BASE SET NOME = 'BETA NO BANCO', VALOR = 99 WHERE ID = 2");
    // The refresh goes through the update object, so the table's own modify statement must be back
    // afterwards, both when the refresh succeeds and when it refuses.
    const std::string modifica = q.UpdateObject().ModifySQL().text();
    r.AtualizaValueFields("ID");
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "BETA NO BANCO");
    EXPECT_EQ(q.FieldByName("VALOR").AsFloat(), 99.0);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.UpdateObject().ModifySQL().text(), modifica);
    // The table's own modify statement would have marked the row: it never ran.
    EXPECT_EQ(linhas("ALTERADO IS NOT NULL"), 0);
    EXPECT_EQ(nomeNoBanco(2), "BETA NO BANCO");
    // With a cached change pending the refresh refuses: the no-op would drop it.
    q.Edit();
    q.FieldByName("NOME").SetValue("PENDENTE");
    q.Post();
    EXPECT_THROW(r.AtualizaValueFields("ID"), Erro);
    // The refusal must come before anything is touched: the cached change is still waiting and can
    // be saved or cancelled by the caller.
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(q.UpdateObject().ModifySQL().text(), modifica);
}

// A criteria dialog double: shows nothing, applies a fixed condition.
class FiltroCriteriosFalso : public DialogoFiltroCriterios {
public:
    // The query returns no rows but gives the dataset its two columns. Criteria live in the cached
    // updates, and the insert statement is a mere comment, so applying one would write to no
    // table.
    FiltroCriteriosFalso() {
        criterios.SetDatabaseName("Data_Base");
        criterios.SetCachedUpdates(true);
        criterios.SQL().setText("select rpad(' ',2) conector, rpad(' ',30) campo from dual where 1 = 0");
        criterios.UpdateObject().InsertSQL().add("/* */");
    }
    Dataset& Criterios() override { return criterios; }
    void Filtro(Dataset& tabela) override {
        *recebidas = static_cast<int>(criterios.RecordCount());
        // A cancelled dialog returns before it touches the criteria or the table, so the register
        // must find both as they were.
        if (!ok) return;
        criterios.Append();
        // Fields are counted from 0, so this is campo, the second column of the query.
        criterios.Fields(1).SetValue("NOME");
        criterios.Post();
        QStringList l;
        for (const std::string& s : tabela.SQL()) l << QString::fromStdString(s);
        // The condition is placed by FiltraSQL in a copy of the lines, and the whole text is then
        // set back and opened. "ID" > 1 leaves row 2 of the two test rows.
        FiltraSQL(l, {"WHERE \"ID\" > 1"});
        tabela.SQL().setText(l.join('\n').toStdString());
        tabela.Open();
    }
    bool OK() const override { return ok; }
    Dataset criterios;
    bool ok = true;
    int* recebidas = nullptr;  // rows the dialog started with (kept by the test: the dialog is freed)
};

TEST_F(Registros, NewerFilterGoesThroughTheInstalledDialogAndKeepsItsCriteria) {
    Registro5 r;
    r.show();
    const std::string antes = r.MainTable->SQL().text();
    r.B_Filtro->click();  // no dialog installed yet: nothing changes
    EXPECT_EQ(r.MainTable->SQL().text(), antes);
    EXPECT_TRUE(erros.isEmpty());

    // Starts at -1 so that a dialog that never ran can be told from one that started with 0 rows.
    int recebidas = -1;
    bool aceita = true;
    DefineFabricaFiltroCriterios([&](QWidget*) {
        auto d = std::make_unique<FiltroCriteriosFalso>();
        d->ok = aceita;
        d->recebidas = &recebidas;
        return d;
    });
    r.Filtro1->trigger();
    EXPECT_EQ(recebidas, 0);
    EXPECT_EQ(ids(*r.MainTable), std::vector<long long>{2});
    // The dialog's dataset is gone with the dialog, so the register must have copied the criterion
    // into its own dataset. That copy fills the next dialog, which therefore reports 1 row.
    EXPECT_EQ(r.Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(r.F_FiltroGlobal2, nullptr);
    // The next dialog starts with the stored row; a cancelled one leaves them.
    aceita = false;
    r.B_Filtro->click();
    EXPECT_EQ(recebidas, 1);
    EXPECT_EQ(r.Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(linhas(), 2);  // criteria never reach the database
    r.close();
    EXPECT_FALSE(r.Q_Criterio_Filtro2->Active());  // dropped on close
}

class FiltroExpressaoFalso : public DialogoFiltroExpressao {
public:
    QString Filtro(Dataset& tabela, bool oculto) override {
        // Copies the fields as the register handed them over, before the lines below change
        // Criterio. The assignment goes through Visto's own operator, which takes the base part of
        // this object.
        visto = *this;
        foiOculto = oculto;
        if (cancela) return QString::fromStdString(tabela.SQL().text());
        Criterio = "ID > :LIMITE";
        // The returned text contains both parameters, so both need a value, also the one that was
        // already in the register's statement. That statement has a WHERE, which is why the
        // conditions can be joined with AND.
        Parametros = {{"MINIMO", 0}, {"LIMITE", 1}};
        QString sql = SQL_MAINTABLE + " AND ID > :LIMITE";
        if (!CONDICAO_EXTRA.isEmpty()) sql += " AND " + CONDICAO_EXTRA;
        return sql;
    }
    struct Visto {
        QString SQL_MAINTABLE, Criterio, CONDICAO_EXTRA, Ordem;
        Visto& operator=(const DialogoFiltroExpressao& d) {
            SQL_MAINTABLE = d.SQL_MAINTABLE;
            Criterio = d.Criterio;
            CONDICAO_EXTRA = d.CONDICAO_EXTRA;
            Ordem = d.Ordem;
            return *this;
        }
    } visto;
    bool foiOculto = false;
    bool cancela = false;
};

TEST_F(Registros, OlderFilterAndAplicaFiltroKeepTheirLastState) {
    Registro2 r(q);
    r.show();
    const QString inicial = QString::fromStdString(q.SQL().text());
    EXPECT_EQ(r.GetSQLPrincipal(), inicial);
    r.AplicaFiltro("NOME = 'X'");  // no dialog installed: nothing changes
    EXPECT_EQ(QString::fromStdString(q.SQL().text()), inicial);

    FiltroExpressaoFalso::Visto visto;
    bool oculto = false;
    bool cancela = true;
    DefineFabricaFiltroExpressao([&]() -> std::unique_ptr<DialogoFiltroExpressao> {
        struct D : FiltroExpressaoFalso {
            FiltroExpressaoFalso::Visto* v;
            bool* o;
            // The register frees the dialog before the test can look at it, so the destructor
            // hands the remembered values to the test's variables.
            ~D() override {
                *v = visto;
                *o = foiOculto;
            }
        };
        auto d = std::make_unique<D>();
        d->v = &visto;
        d->o = &oculto;
        d->cancela = cancela;
        return d;
    });
    // Sorting first gives the dialog an order to receive. It also separates two texts: the dialog
    // must get the unsorted main statement, while a cancelled one must leave the sorted text in
    // place.
    r.OnCliqueTitulo(q, "NOME");
    const std::string ordenado = q.SQL().text();
    r.B_FiltroClick();  // cancelled: unchanged and still open
    EXPECT_EQ(q.SQL().text(), ordenado);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(visto.Ordem, "\"NOME\"");
    EXPECT_EQ(visto.SQL_MAINTABLE, inicial);

    cancela = false;
    r.B_FiltroClick();
    EXPECT_FALSE(oculto);
    EXPECT_EQ(ids(q), std::vector<long long>{2});
    EXPECT_EQ(r.GetCriterioFiltro(), "ID > :LIMITE");
    EXPECT_TRUE(r.ULTIMA_CONDICAO_EXTRA.isEmpty());

    // Runs the same dialog hidden. The criterion accepted before is handed in again and the new
    // condition is added to it, so no row fits both and the dataset is empty.
    r.AplicaFiltro("NOME = 'NENHUM'");
    EXPECT_TRUE(oculto);
    EXPECT_EQ(visto.Criterio, "ID > :LIMITE");
    EXPECT_EQ(r.ULTIMA_CONDICAO_EXTRA, "NOME = 'NENHUM'");
    EXPECT_TRUE(q.IsEmpty());
}

TEST_F(Registros, ListingTakesTheFirstGridSetAndTheCaption) {
    SaidasFormulario saidas;
    saidas.listagem = [](ModeloListagem m, korva::grid::Grid& g) { return std::make_unique<ListagemTeste>(m, g); };
    DefineSaidasFormulario(saidas);
    korva::db::DatasetModel modelo(&q);
    q.Open();
    korva::grid::Grid g1, g2, g3;
    for (korva::grid::Grid* g : {&g1, &g2, &g3}) {
        g->setModel(&modelo);
        korva::grid::Column c;
        c.field = QStringLiteral("NOME");
        g->addColumn(c);
    }
    g3.setView(korva::grid::Grid::View::Banded);
    using L = std::vector<std::pair<ModeloListagem, korva::grid::Grid*>>;

    Registro2 r2(q);
    // The grids are set one after another without clearing the earlier ones, so each click shows
    // which wins: Grid before cxGridTV, and cxGridTV before cxGridBandTV. Four clicks give three
    // listings.
    r2.B_PrintClick();  // nothing set: nothing printed
    r2.cxGridBandTV = &g3;
    r2.B_PrintClick();
    r2.cxGridTV = &g2;
    r2.B_PrintClick();
    r2.Grid = &g1;
    r2.B_PrintClick();
    EXPECT_EQ(r2.listagens,
              (L{{ModeloListagem::Tabela5, &g3}, {ModeloListagem::Tabela5, &g2}, {ModeloListagem::Grade2, &g1}}));
    EXPECT_EQ(r2.titulos.last(), "Listagem Títulos");

    Registro5 r5;
    r5.Grid = &g1;
    r5.cxGridTV = &g2;
    r5.B_PrintClick();
    // The second listing uses the same grid in another language, so only the title may differ. The
    // word for language 3 is joined to the caption without a space, as the expected text shows.
    DefineFonteIdioma([] { return 3; });
    r5.B_PrintClick();
    EXPECT_EQ(r5.listagens, (L{{ModeloListagem::Grade5, &g1}, {ModeloListagem::Grade5, &g1}}));
    EXPECT_EQ(r5.titulos, (QStringList{"Listagem Cadastro de Teste", "ReportCadastro de Teste"}));
}

TEST_F(Registros, CreatingARegisterSetsTheAuditFlag) {
    // The flag is global and registers built by earlier tests may have set it, so it is cleared
    // first. Constructing a register is enough to set it, without show, and it stays set after the
    // object is gone.
    ReiniciaFlagAuditoria();
    EXPECT_FALSE(FlagAuditoria());
    { Registro2 r(q); }
    EXPECT_TRUE(FlagAuditoria());
}

TEST_F(Registros, DestroyingTheRegisterClosesItsQuery) {
    {
        // The inner scope destroys the register without a call to close, so the destructor itself
        // must close the dataset, which lives on in the fixture.
        Registro2 r(q);
        r.show();
        EXPECT_TRUE(q.Active());
    }
    EXPECT_FALSE(q.Active());
}

}  // namespace
}  // namespace korva::frame::teste
