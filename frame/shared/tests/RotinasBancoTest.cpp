/*
 * Exercises the shared database routines on the test connections of the BancoTeste fixture, and
 * the pure text rewrites on plain strings. A database test first creates and fills its tables with
 * sql(), may switch the acting user with usar(), then calls a routine and checks the result or the
 * rows left behind. The routines find their connection by the name "Data_Base", so removing that
 * name is how the tests provoke a connection error. The audit flag and the audit connection
 * outlive a single call and are reset around each fixture test. Audit tests use a derived fixture
 * that adds the setting and log tables and a second user.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QSysInfo>

#include "db/Dataset.h"
#include "db/Error.h"
#include "frame/Excecoes.h"
#include "frame/tests/BancoTeste.h"
#include "shared/RotinasBanco.h"

using namespace korva::frame;
using korva::db::DateTime;
using korva::db::DbError;
using korva::db::Value;

namespace {

// Base fixture of the database tests. It starts each one with the audit flag off and a server
// function that answers with the current company, and ends it by letting go of the audit
// connection.
class RotinasBanco : public teste::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // The module sets this flag but does not clear it, so a test that turned it on would
        // change the outcome of the next one without this call.
        ReiniciaFlagAuditoria();
        // The function answers with a package variable of the calling connection, so a test picks
        // the current company by setting V_EMPRESA on the connection it acts through.
        korva::db::Routines::registerFunction(
            "KORVA.PKG_KORVA.GET_EMPRESA",
            [](korva::db::CallContext& c, std::span<const Value>) { return c.variable("KORVA.PKG_KORVA.V_EMPRESA"); },
            0, 0);
    }
    // GravaLogAuditoria works on a separate connection that stays open until released; the next
    // test must not inherit it.
    void TearDown() override { LiberaConexaoAuditoria(); }
};

TEST_F(RotinasBanco, BuscaValorByKeyAndCondition) {
    sql("CREATE TABLE KORVA_VEN.ENTIDADE (ID_ENTIDADE NUMBER(10), CODIGO VARCHAR2(5), NOME VARCHAR2(40), "
        "ATIVA NUMBER(1))");
    // The codes '01' and '2' tell text comparison from numeric comparison: the key 1 is bound as
    // '1', which equals the number 1 in ID_ENTIDADE but not the text '01' in CODIGO.
    sql("INSERT INTO KORVA_VEN.ENTIDADE VALUES (1, '01', 'JOAO', 1)");
    sql("INSERT INTO KORVA_VEN.ENTIDADE VALUES (2, '2', 'MARIA', 0)");
    struct Caso {
        const char* campoChave;
        const char* condicao;
        Value chave;
        Value esperado;
    } casos[] = {
        {"ID_ENTIDADE", "", 1, "JOAO"},
        {"ID_ENTIDADE", "", 1.0, "JOAO"},
        {"ID_ENTIDADE", "", 9, Value()},           // no row
        {"ID_ENTIDADE", "", Value(), Value()},     // a Null key matches nothing
        {"ID_ENTIDADE", "ATIVA = 1", 2, Value()},  // the condition, in its own parentheses
        {"ID_ENTIDADE", "ATIVA = 1 OR 1=1", 2, "MARIA"},
        {"CODIGO", "", "01", "JOAO"},
        {"CODIGO", "", 1, Value()},  // a code is text: '1' is not '01'
        {"CODIGO", "", 2, "MARIA"},
    };
    // The case "ATIVA = 1 OR 1=1" with key 2 proves the parentheses. Without them AND would bind
    // tighter than OR, each row would match, and the first one, JOAO, could come back instead of
    // MARIA.
    for (const Caso& c : casos) {
        EXPECT_EQ(BuscaValor("KORVA_VEN.ENTIDADE E", "E.NOME", c.campoChave, c.condicao, c.chave), c.esperado)
            << c.campoChave << " " << c.condicao << " " << c.chave.debugString();
    }
}

TEST_F(RotinasBanco, BuscaRegistroGivesEveryColumnAsText) {
    sql("CREATE TABLE KORVA_VEN.ENTIDADE (ID_ENTIDADE NUMBER(10), NOME VARCHAR2(40), NASCIMENTO DATE, "
        "LIMITE NUMBER(12,2))");
    sql("INSERT INTO KORVA_VEN.ENTIDADE VALUES (7, 'ANA', TO_DATE('05/01/2024','DD/MM/YYYY'), NULL)");
    // The columns are passed as one SQL list and come back in that order, which is why the checks
    // below can go by index.
    auto r = BuscaRegistro("KORVA_VEN.ENTIDADE", "NOME, NASCIMENTO, LIMITE", "ID_ENTIDADE", "", 7);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ((*r)[0].nome, "NOME");
    EXPECT_EQ((*r)[0].valor, "ANA");
    EXPECT_TRUE((*r)[1].tipo.isDate());
    // Dates print day first: 05/01/2024 is the fifth of January, as in the TO_DATE mask above.
    EXPECT_EQ((*r)[1].valor, "05/01/2024");
    EXPECT_EQ((*r)[2].valor, "");  // Null
    // A missing row gives nullopt, while a row with a Null column gives an entry with empty text,
    // so a caller can tell the two apart.
    EXPECT_FALSE(BuscaRegistro("KORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", 8));
}

TEST_F(RotinasBanco, ValorConfiguracao) {
    sql("CREATE TABLE KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA NUMBER(1), MOEDA_NACIONAL VARCHAR2(5))");
    EXPECT_TRUE(ValorConfiguracao("MOEDA_NACIONAL").isNull());  // empty table
    sql("INSERT INTO KORVA.CONFIG_KORVA VALUES (0, 'R$')");
    // The column name goes in lower case here and in capitals above; both must reach the same
    // column.
    EXPECT_EQ(ValorConfiguracao("moeda_nacional"), Value("R$"));
    EXPECT_EQ(ValorConfiguracao("ativa_log_auditoria"), Value(0));
    // An empty table answers Null, but a column that does not exist is an error and is not hidden
    // behind a Null.
    EXPECT_THROW(ValorConfiguracao("NAO_EXISTE"), DbError);
}

TEST_F(RotinasBanco, ProximoSequencial) {
    sql("CREATE SEQUENCE KORVA_PEC.SQ_TESTE START WITH 10");
    EXPECT_EQ(ProximoSequencial("KORVA_PEC.SQ_TESTE"), 10.0);
    // Surrounding spaces are trimmed from the name, and the call still advances the same sequence,
    // from 10 to 11.
    EXPECT_EQ(ProximoSequencial("  KORVA_PEC.SQ_TESTE "), 11.0);
    // An absent sequence, a name without schema, text that cannot be a name and an empty name must
    // end in the same Erro, whose message carries the trimmed name.
    for (const char* nome : {" KORVA_PEC.SQ_NADA ", "SQ_NADA", "DUAL; DROP TABLE X", ""}) {
        try {
            ProximoSequencial(nome);
            ADD_FAILURE() << nome;
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), "Sequence " + QString(nome).trimmed() + " não existe!");
        }
    }
    // Not a missing sequence: the error passes unchanged.
    korva::db::Connection::unregisterName("Data_Base");
    // With the connection name gone the failure is ORA-01012. It must stay a DbError with its
    // code, because reporting a missing sequence would mislead the user.
    try {
        ProximoSequencial("KORVA_PEC.SQ_TESTE");
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 1012);
    }
}

TEST_F(RotinasBanco, ServerClockUserAndCompany) {
    EXPECT_EQ(DataHoraServidor(), relogio);
    EXPECT_EQ(UsuarioBanco(), "KORVA");
    // The login is given in lower case and UsuarioBanco answers in capitals, the form the audit
    // row stores too.
    auto ana = conectaComo("ana");
    usar(*ana);
    EXPECT_EQ(UsuarioBanco(), "ANA");
    EXPECT_EQ(CodigoUsuarioBanco(), ana->userId());

    sql("CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60), LOGOTIPO BLOB)");
    sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Frigorífico Modelo Ltda')");
    // Set on ana because usar() made hers the connection the routines act on; a value set on the
    // owner's connection would not be the one read.
    ana->setPackageVariable("KORVA.PKG_KORVA.V_EMPRESA", 3);
    EXPECT_EQ(EmpresaAtual(), Value(3));
    // The accented letter counts as well: í must become Í, which a conversion limited to ASCII
    // letters would leave alone.
    EXPECT_EQ(NomeEmpresa(3), "FRIGORÍFICO MODELO LTDA");
    EXPECT_EQ(NomeEmpresa(4), "");
    // Codes of 0 or less stand for no single company, unlike the unknown code 4, which gives an
    // empty name.
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-1), "<Todas>");
}

TEST_F(RotinasBanco, LogotipoEmpresaOrNullImage) {
    EXPECT_TRUE(LogotipoEmpresa().isNull());  // no table at all: still no error
    sql("CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4), RAZAO_SOCIAL VARCHAR2(60), LOGOTIPO BLOB)");
    sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
    // No usar() call came before, so the routines still act on the owner's connection and the
    // company is set there.
    dono->setPackageVariable("KORVA.PKG_KORVA.V_EMPRESA", 1);
    EXPECT_TRUE(LogotipoEmpresa().isNull());  // Null logo
    // Width and height differ so that the size check at the end would notice them swapped.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    img.save(&buf, "PNG");
    sql("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1",
        {{"L", korva::db::Blob(png.begin(), png.end())}});
    const QImage lido = LogotipoEmpresa();
    EXPECT_EQ(lido.size(), QSize(8, 4));
}

TEST_F(RotinasBanco, EntidadeAtivaAndIntegrationResource) {
    sql("CREATE TABLE KORVA_VEN.ENTIDADE (ID_ENTIDADE NUMBER(10), ATIVA NUMBER(1))");
    sql("INSERT INTO KORVA_VEN.ENTIDADE VALUES (5, 1)");
    EXPECT_EQ(EntidadeAtiva(5), 1);
    EXPECT_EQ(EntidadeAtiva(6), 0);

    sql("CREATE TABLE KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API NUMBER(10), NOME VARCHAR2(60), URL VARCHAR2(200))");
    sql("CREATE TABLE KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_API NUMBER(10), NOME_RECURSO VARCHAR2(60))");
    sql("INSERT INTO KORVA_MAT.INTEGRACAO_API VALUES (1, 'MorvelanWebhooks', 'https://h.example')");
    // An API row without URL but with a resource of its own: the resource Analise exists, yet the
    // answer must be false.
    sql("INSERT INTO KORVA_MAT.INTEGRACAO_API VALUES (2, 'SMGEO', NULL)");
    sql("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO VALUES (1, 'OrdemCompra')");
    sql("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO VALUES (2, 'Analise')");
    struct {
        const char* api;
        const char* recurso;
        bool esperado;
    } casos[] = {{"MorvelanWebhooks", "OrdemCompra", true},
                 {"webhooks", "ordemcompra", true},  // the API name need only contain it
                 {"Morvelan", "OrdemCompr", false},  // the resource must match whole
                 {"SMGEO", "Analise", false},        // no URL: not configured
                 {"Outra", "OrdemCompra", false}};
    // The two names follow different rules. "webhooks" is found inside MorvelanWebhooks whatever
    // the letter case, while "OrdemCompr" fails because the resource must match from end to end.
    for (const auto& c : casos) EXPECT_EQ(ExisteRecursoIntegracao(c.api, c.recurso), c.esperado) << c.api << c.recurso;
}

TEST_F(RotinasBanco, VerificaLiberacaoVencimentoPassesItsArguments) {
    std::vector<Value> recebidos;
    korva::db::Routines::registerFunction("KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR",
                                          [&](korva::db::CallContext&, std::span<const Value> a) {
                                              // The arguments are copied out here because the span
                                              // only views them during the call.
                                              recebidos.assign(a.begin(), a.end());
                                              return Value(1);
                                          });
    const DateTime venc = DateTime::fromParts(2025, 4, 10);
    EXPECT_EQ(VerificaLiberacaoVencimento(1, 200, "NF-9", "ANA", venc), 1);
    ASSERT_EQ(recebidos.size(), 5u);
    EXPECT_EQ(recebidos[0], Value(1));
    EXPECT_EQ(recebidos[1], Value(200));
    EXPECT_EQ(recebidos[2], Value("NF-9"));
    EXPECT_EQ(recebidos[3], Value("ANA"));
    EXPECT_EQ(recebidos[4].toDateTime(), venc);
    // The lambda holds a reference to the local vector recebidos, so a call made after the test
    // ends would write to memory that is gone.
    korva::db::Routines::unregister("KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR");
}

// --- audit ---

class Auditoria : public RotinasBanco {
protected:
    // The base set-up has to run first, since the tables here are created through it. CONFIG_KORVA
    // is left without rows, so each audit test inserts the setting it needs.
    void SetUp() override {
        RotinasBanco::SetUp();
        sql("CREATE TABLE KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA NUMBER(1))");
        sql("CREATE TABLE KORVA.LOG_KORVA (USUARIO VARCHAR2(30), DATA DATE, FORM VARCHAR2(60), ACTION VARCHAR2(60), "
            "OBSERVACAO VARCHAR2(4000))");
        // The default user is KORVA, the schema owner, whose actions are not logged; a second user
        // is needed to get a row at all.
        ana = conectaComo("ana");
    }
    long long linhasLog() { return um("SELECT COUNT(*) FROM KORVA.LOG_KORVA").toInt(); }
    std::unique_ptr<korva::db::Connection> ana;
};

TEST_F(Auditoria, WritesOnlyWhenSettingIsZeroUserIsNotOwnerAndFlagIsSet) {
    struct Caso {
        Value ajuste;
        bool dono;
        bool flag;
    };
    std::vector<Caso> casos;
    // Three settings, two users and two flag states make twelve cases, and just one of them
    // writes: setting 0, user ana, flag set. A Null setting does not count as 0.
    for (Value a : {Value(0), Value(), Value(1)})
        for (bool d : {false, true})
            for (bool f : {false, true}) casos.push_back({a, d, f});
    for (const Caso& c : casos) {
        sql("DELETE FROM KORVA.CONFIG_KORVA");
        sql("DELETE FROM KORVA.LOG_KORVA");
        sql("INSERT INTO KORVA.CONFIG_KORVA VALUES (:A)", {{"A", c.ajuste}});
        usar(c.dono ? *dono : *ana);
        // The flag keeps its state from the round before, so each round sets or clears it
        // explicitly.
        c.flag ? AtivaFlagAuditoria() : ReiniciaFlagAuditoria();
        GravaLogAuditoria("Ordem 12 alterada", "ALTERA", "F_OrdemCompra");
        const bool esperado = c.ajuste == Value(0) && !c.dono && c.flag;
        EXPECT_EQ(linhasLog(), esperado ? 1 : 0)
            << "setting " << c.ajuste.debugString() << " owner " << c.dono << " flag " << c.flag;
    }
    // The loop ends on setting 1, which writes nothing, so the log is empty here and the row read
    // back below can only come from the next call.
    sql("DELETE FROM KORVA.CONFIG_KORVA");
    sql("INSERT INTO KORVA.CONFIG_KORVA VALUES (0)");
    usar(*ana);
    AtivaFlagAuditoria();
    GravaLogAuditoria("Ordem 12 alterada", "ALTERA", "F_OrdemCompra");
    korva::db::Cursor r = dono->query("SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM KORVA.LOG_KORVA");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value("USUARIO"), Value("ANA"));
    // The time in the row is the server's clock, which the fixture fixes in relogio, not the time
    // of the workstation.
    EXPECT_EQ(r.value("DATA").toDateTime(), relogio);
    EXPECT_EQ(r.value("FORM"), Value("F_OrdemCompra"));
    EXPECT_EQ(r.value("ACTION"), Value("ALTERA"));
    EXPECT_EQ(r.value("OBSERVACAO"), Value("Ordem 12 alterada"));
}

TEST_F(Auditoria, RowSurvivesTheCallersRollbackAndCommitsNothingOfIt) {
    sql("INSERT INTO KORVA.CONFIG_KORVA VALUES (0)");
    sql("CREATE TABLE KORVA_PEC.TESTE (ID NUMBER(10))");
    usar(*ana);
    // Opening the audit connection belongs outside a transaction, so it comes before
    // startTransaction.
    PreparaConexaoAuditoria();
    AtivaFlagAuditoria();
    ana->startTransaction();
    ana->execute("INSERT INTO KORVA_PEC.TESTE VALUES (1)");
    GravaLogAuditoria("x", "INSERE", "F");
    // The audit row has been committed by now; the caller's transaction must still be open, or the
    // rollback below would have nothing left to undo.
    EXPECT_TRUE(ana->inTransaction());
    ana->rollback();
    // After the rollback the caller's row is gone and the audit row remains, which shows that the
    // two were written in separate transactions.
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_PEC.TESTE").toInt(), 0);
    EXPECT_EQ(linhasLog(), 1);
}

TEST_F(Auditoria, FailedInsertIsIgnoredButSettingErrorsReachTheCaller) {
    sql("INSERT INTO KORVA.CONFIG_KORVA VALUES (0)");
    sql("DROP TABLE KORVA.LOG_KORVA");
    usar(*ana);
    AtivaFlagAuditoria();
    // The user's work must go on when the log cannot be written, so the missing LOG_KORVA table
    // stays unnoticed by the caller.
    EXPECT_NO_THROW(GravaLogAuditoria("x", "y", "z"));
    sql("DROP TABLE KORVA.CONFIG_KORVA");
    // The setting is read before the insert and outside its error handling, so here the missing
    // table does reach the caller.
    EXPECT_THROW(GravaLogAuditoria("x", "y", "z"), DbError);
}

// --- key lists ---

TEST_F(RotinasBanco, ClausulaInColumnsByValueType) {
    sql("CREATE TABLE KORVA.CLAUSULA_IN (CHAVE NUMBER(5), NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(200))");
    // The date carries a time of day, 09:15, so the comparison further down also shows that the
    // time is kept.
    const DateTime d = DateTime::fromParts(2025, 2, 3, 9, 15);
    InsereClausulaIn(1, 42);
    InsereClausulaIn(1, 2.5);
    InsereClausulaIn(1, d);
    InsereClausulaIn(1, "PROP-7");
    // A row under another key, there to show that LimpaClausulaIn(1) deletes by key and does not
    // empty the table.
    InsereClausulaIn(2, 99);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO IN (42, 2.5)"), Value(2));
    EXPECT_EQ(um("SELECT DATA FROM KORVA.CLAUSULA_IN WHERE DATA IS NOT NULL").toDateTime(), d);
    EXPECT_EQ(um("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CARACTER IS NOT NULL"), Value("PROP-7"));
    // Neither value has a column to go to: a Null has no type to choose by, and a blob fits none
    // of the three.
    for (const Value& v : {Value(), Value(korva::db::Blob{1, 2})}) {
        try {
            InsereClausulaIn(1, v);
            ADD_FAILURE();
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), "Tipo de dado inválido!");
        }
    }
    LimpaClausulaIn(1);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), Value(1));  // key 2 stays
}

// --- text rewrites ---

TEST(RotinasTextoSql, SubstituiTexto) {
    struct {
        const char *texto, *antigo, *novo, *esperado;
    } casos[] = {{"aaa", "a", "aa", "aaaaaa"},
                 {"abc", "", "x", "abc"},
                 {"Ab ab AB", "ab", "x", "Ab x AB"},
                 {":P and :Q", ":", "::", "::P and ::Q"},
                 {"", "a", "b", ""}};
    // In "aaa" each a becomes "aa", giving six letters. Scanning the inserted text again would
    // never finish, and doubling colons would have the same problem.
    for (const auto& c : casos) EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.esperado) << c.texto;
    QStringList l{"SELECT :A", "FROM T WHERE B = :A"};
    // Each line is handled by itself, so the :A in both lines is replaced.
    SubstituiTextoSQL(l, ":A", ":B");
    EXPECT_EQ(l, QStringList({"SELECT :B", "FROM T WHERE B = :B"}));
}

TEST(RotinasTextoSql, AlternaBlocosRoundTripRestoresTheExactText) {
    // Block A occurs twice and block B spans two lines and already holds a doubled colon.
    // Switching B off turns "::=" into "::::=", and switching it on halves that back, so the
    // original text returns exactly.
    const QString original =
        "SELECT * FROM KORVA_FIN.TITULO_PAGAR T\n"
        "WHERE 1 = 1\n"
        "/*CRITERIO-A(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-A(F)*/\n"
        "/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :INICIO\n"
        "  AND T.X ::= 1 /*CRITERIO-B(F)*/\n"
        "/*CRITERIO-A(I)*/ AND T.CODIGO_FORNECEDOR = :FORN /*CRITERIO-A(F)*/";
    QString s = original;
    AlternaBlocosSQL(s, {"CRITERIO-A"}, false);
    EXPECT_EQ(s,
              "SELECT * FROM KORVA_FIN.TITULO_PAGAR T\n"
              "WHERE 1 = 1\n"
              "/*CRITERIO-A(R) AND T.CODIGO_EMPRESA = ::EMPRESA CRITERIO-A(R)*/\n"
              "/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :INICIO\n"
              "  AND T.X ::= 1 /*CRITERIO-B(F)*/\n"
              "/*CRITERIO-A(R) AND T.CODIGO_FORNECEDOR = ::FORN CRITERIO-A(R)*/");
    const QString desligado = s;
    // A second switch-off must not double the colons again, or ::EMPRESA would become ::::EMPRESA
    // and one switch-on would no longer restore it.
    AlternaBlocosSQL(s, {"CRITERIO-A"}, false);  // already off: unchanged
    EXPECT_EQ(s, desligado);
    // A is already off and B is still on, so one call meets both states; the next call names them
    // in the opposite order, which must not matter.
    AlternaBlocosSQL(s, {"CRITERIO-B", "CRITERIO-A"}, false);
    AlternaBlocosSQL(s, {"CRITERIO-A", "CRITERIO-B"}, true);
    EXPECT_EQ(s, original);
    // Without its closing mark a block has no known end, so the text stays as it was instead of
    // being commented out to the end.
    QString semFim = "/*C(I)*/ AND X = :Y";
    AlternaBlocosSQL(semFim, {"C"}, false);
    EXPECT_EQ(semFim, "/*C(I)*/ AND X = :Y");
}

TEST(RotinasTextoSql, NomeEstacao) {
    // The fallback is the computer's name cut to 15 characters, in capitals.
    const QString maquina = QSysInfo::machineHostName().left(15).toUpper();
    struct {
        const char* cliente;
        QString esperado;
    } casos[] = {{"abc", maquina},    {"posto", "POSTO"}, {" Console ", maquina},    {"MS Sans Serif", maquina},
                 {"pos?to", maquina}, {"", maquina},      {"  caixa1 ", "  CAIXA1 "}};
    // A client name the routine does not accept, such as "abc" or one with a question mark, falls
    // back to the computer's name. An accepted one keeps its surrounding spaces and only changes
    // to capitals.
    for (const auto& c : casos) {
        qputenv("ClientName", c.cliente);
        EXPECT_EQ(NomeEstacao(), c.esperado) << c.cliente;
    }
    // The environment belongs to the whole process, so the last client name would otherwise stay
    // visible to later tests.
    qunsetenv("ClientName");
}

TEST(RotinasTextoSql, IIfVariant) {
    EXPECT_EQ(IIfVariant(1, "s", "n"), Value("s"));
    EXPECT_EQ(IIfVariant(0, "s", "n"), Value("n"));
    EXPECT_EQ(IIfVariant("True", 1, 2), Value(1));
    EXPECT_EQ(IIfVariant("false", 1, 2), Value(2));
    // Null is neither true nor false here: it raises Erro instead of quietly choosing the second
    // value.
    EXPECT_THROW(IIfVariant(Value(), 1, 2), Erro);
}

TEST_F(RotinasBanco, SortFilterSortLeavesOneWhereAndOneOrderBySection) {
    sql("CREATE TABLE KORVA_PEC.LOTE (ID NUMBER(5), NOME VARCHAR2(10))");
    sql("INSERT INTO KORVA_PEC.LOTE VALUES (2, 'B')");
    sql("INSERT INTO KORVA_PEC.LOTE VALUES (1, 'A')");
    sql("INSERT INTO KORVA_PEC.LOTE VALUES (3, 'C')");
    QStringList q{"SELECT * FROM (", "SELECT ID, NOME FROM KORVA_PEC.LOTE", ")"};
    // The text has no WHERE marker yet, so the sort adds one ahead of its own section; that gives
    // the filter on the next line its place before ORDER BY.
    OrdenaSQL(q, "NOME");
    FiltraSQL(q, {"WHERE ", "  \"ID\" > 1"});
    OrdenaSQL(q, "ID");
    // Sorting twice by the same field must replace the section, not stack a second ORDER BY under
    // the first.
    OrdenaSQL(q, "ID");
    EXPECT_EQ(q, QStringList({"SELECT * FROM (", "SELECT ID, NOME FROM KORVA_PEC.LOTE", ")", MarcadorWhere, "WHERE ",
                              "  \"ID\" > 1", MarcadorOrderBy, "ORDER BY \"ID\""}));
    FiltraSQL(q, {"WHERE ", "  \"ID\" < 3"});  // a new filter keeps the sort
    EXPECT_EQ(q.count(MarcadorWhere), 1);
    EXPECT_EQ(q.count(MarcadorOrderBy), 1);
    EXPECT_LT(q.indexOf(MarcadorWhere), q.indexOf(MarcadorOrderBy));
    // Running the text proves it is still valid SQL. ID < 3 leaves the rows inserted as 2 and 1,
    // and only a working sort returns them as 1, 2.
    korva::db::Cursor c = dono->query(q.join('\n').toStdString());
    std::vector<long long> ids;
    while (c.next()) ids.push_back(c.value("ID").toInt());
    EXPECT_EQ(ids, (std::vector<long long>{1, 2}));
    FiltraSQL(q, {});  // no filter: the marker stays, the sort too
    // mid(3) skips the three lines of the base query and leaves the two sections.
    EXPECT_EQ(q.mid(3), QStringList({MarcadorWhere, MarcadorOrderBy, "ORDER BY \"ID\""}));
    EXPECT_EQ(CampoEntreAspas("A\"B"), "\"A\"\"B\"");
}

TEST_F(RotinasBanco, AbreConsultaOpensOnDataBaseAndLetsErrorsThrough) {
    sql("CREATE TABLE KORVA_PEC.LOTE (ID NUMBER(5), NOME VARCHAR2(10))");
    sql("INSERT INTO KORVA_PEC.LOTE VALUES (7, 'SETE')");
    struct Caso {
        const char* sql;
        int linhas;  // -1: the open fails
    } casos[] = {{"SELECT ID, NOME FROM KORVA_PEC.LOTE", 1},
                 {"SELECT ID FROM KORVA_PEC.LOTE WHERE ID > 7", 0},
                 {"SELECT ID FROM KORVA_PEC.NAO_EXISTE", -1}};
    for (const Caso& c : casos) {
        if (c.linhas < 0) {
            // The query object is created inside the call, so a failed open leaves the caller
            // nothing to free.
            EXPECT_THROW(AbreConsulta(c.sql), DbError) << c.sql;
            continue;
        }
        std::unique_ptr<korva::db::Dataset> q = AbreConsulta(c.sql);
        EXPECT_TRUE(q->Active()) << c.sql;
        EXPECT_EQ(q->RecordCount(), c.linhas) << c.sql;
        EXPECT_EQ(q->SQL().count(), 1);
        EXPECT_EQ(&q->Database(), dono.get());  // "data_base" finds "Data_Base"
        // No Qt parent: the unique_ptr is the sole owner, and a parent would delete the query a
        // second time.
        EXPECT_EQ(q->parent(), nullptr);
    }
    // The second form replaces the caller's query only once the new one is open.
    std::unique_ptr<korva::db::Dataset> q;
    korva::db::Dataset& aberta = AbreConsulta(q, "SELECT NOME FROM KORVA_PEC.LOTE");
    EXPECT_EQ(&aberta, q.get());
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "SETE");
    korva::db::Dataset* antiga = q.get();
    // The unknown column makes the open fail before the swap, so q still holds the earlier query
    // at the same address.
    EXPECT_THROW(AbreConsulta(q, "SELECT X FROM KORVA_PEC.LOTE"), DbError);
    EXPECT_EQ(q.get(), antiga);
    korva::db::Connection::unregisterName("Data_Base");
    EXPECT_THROW(AbreConsulta("SELECT 1 FROM DUAL"), DbError);
}

TEST_F(RotinasBanco, SqlRewritesOnAQueryCloseItAndKeepItsParameters) {
    sql("CREATE TABLE KORVA_PEC.LOTE (ID NUMBER(5), EMPRESA NUMBER(5))");
    sql("INSERT INTO KORVA_PEC.LOTE VALUES (1, 1)");
    sql("INSERT INTO KORVA_PEC.LOTE VALUES (2, 2)");
    korva::db::Dataset q;
    q.SetDatabaseName("Data_Base");
    q.SQL().add("SELECT ID FROM KORVA_PEC.LOTE WHERE 1 = 1");
    q.SQL().add("/*EMP(I)*/ AND EMPRESA = :EMPRESA /*EMP(F)*/");
    q.SQL().add("ORDER BY #ORDEM#");
    // The parameter exists because its block is switched on; its value is set before the text is
    // rewritten, to see whether it survives.
    q.ParamByName("EMPRESA").SetValue(2);
    SubstituiTextoSQL(q, "#ORDEM#", "ID DESC");
    q.Open();
    // Company 2 owns one of the two rows, so a count of 1 shows the rewritten text ran with the
    // value set earlier.
    EXPECT_EQ(q.RecordCount(), 1);
    AlternaBlocosSQL(q, {"EMP"}, false);
    EXPECT_FALSE(q.Active());
    // The block is rewritten within its own line, so the query keeps its three lines and the
    // indexes used below stay right.
    EXPECT_EQ(q.SQL().count(), 3);
    EXPECT_EQ(q.SQL()[1], "/*EMP(R) AND EMPRESA = ::EMPRESA EMP(R)*/");
    EXPECT_EQ(q.FindParam("EMPRESA"), nullptr);  // inside the comment: no parameter
    q.Open();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);  // both rows, the larger first
    EXPECT_EQ(q.RecordCount(), 2);
    AlternaBlocosSQL(q, {"EMP"}, true);
    EXPECT_EQ(q.SQL()[1], "/*EMP(I)*/ AND EMPRESA = :EMPRESA /*EMP(F)*/");
    EXPECT_EQ(q.ParamByName("EMPRESA").Value(), Value(2));  // its value came back with it
    q.Open();
    // Back to one row: the restored block filters again with the value 2, although nobody set it a
    // second time.
    EXPECT_EQ(q.RecordCount(), 1);
    SubstituiTextoSQL(q, "ID DESC", "ID");
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.SQL()[2], "ORDER BY ID");
}

}  // namespace
