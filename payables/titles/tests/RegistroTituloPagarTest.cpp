/*
 * Tests the title register without its window. RegistroTituloPagar fills Q_TituloPagar through
 * AbreTitulos, rows are changed through the dataset and stored with Grava or removed with
 * B_ExcluiClick, and separate SQL reads back what was stored. The database fixtures seed the rows,
 * and a scripted ui records the messages and supplies the answers. AbreTitulos has to come before
 * a row is touched, and Insert or Edit before its fields are set. The last test leaves the
 * fixtures and runs on a demo database of its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "frame/Excecoes.h"
#include "titles/AdiantamentoTitulo.h"
#include "titles/RegistroTituloPagar.h"
#include "titles/TituloPagarSQL.h"
#include "titles/tests/TitulosFixture.h"

namespace korva::payables::teste {
namespace {

using db::Value;

// Walks the whole dataset and leaves it at the end, so a caller must use Locate before reading
// fields. As the result is a set, a title listed twice would not show.
std::set<std::int64_t> chaves(db::Dataset& t) {
    std::set<std::int64_t> out;
    for (t.First(); !t.Eof(); t.Next()) out.insert(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger());
    return out;
}

class Registro : public TitulosFixture {
protected:
    // Open, overdue, settled, settled overdue, another permitted company,
    // an unpermitted company and an unpermitted place of payment.
    void seisTitulos() {
        // Due and settlement dates are offsets in days from today. Title 6 is the one with the
        // unpermitted place of payment and title 7 the one with the unpermitted company; neither
        // may ever be listed.
        titulo({.chave = 1, .vencimento = 5});
        titulo({.chave = 2, .vencimento = -5});
        titulo({.chave = 3, .vencimento = 5, .baixa = -1});
        titulo({.chave = 4, .vencimento = -8, .baixa = -2});
        titulo({.chave = 5, .empresa = 2, .local = 2, .vencimento = 3});
        titulo({.chave = 6, .empresa = 1, .local = 3, .vencimento = 3});
        titulo({.chave = 7, .empresa = 3, .local = 1, .vencimento = 3});
    }
};

TEST_F(Registro, StateFlagsSelectExactlyTheirTitles) {
    seisTitulos();
    RegistroTituloPagar r;
    struct Caso {
        const char *a, *l, *v;
        std::set<std::int64_t> esperado;
    };
    // The flags are open, settled and overdue, and they do not simply add up. Settled alone gives
    // 3 and 4 and overdue alone gives 2, yet both together give 2 and 4: overdue titles whether
    // settled or not, without title 3, which was settled in time. With all three off there is no
    // state filter.
    const Caso casos[] = {
        {"S", "N", "N", {1, 5}},          {"S", "S", "N", {1, 3, 4, 5}},    {"S", "N", "S", {1, 2, 5}},
        {"N", "S", "N", {3, 4}},          {"N", "S", "S", {2, 4}},          {"N", "N", "S", {2}},
        {"S", "S", "S", {1, 2, 3, 4, 5}}, {"N", "N", "N", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : casos) {
        // Zero as key and as company means no restriction. The same register serves all rows of
        // the table, so each opening has to replace the filter of the one before.
        r.AbreTitulos(0, 0, c.a, c.l, c.v);
        EXPECT_EQ(chaves(r.Q_TituloPagar), c.esperado) << c.a << c.l << c.v;
    }
    // Company 2 alone.
    r.AbreTitulos(0, 2, "S", "S", "S");
    EXPECT_EQ(chaves(r.Q_TituloPagar), (std::set<std::int64_t>{5}));
    // A key ignores the state flags; an unpermitted place of payment never shows.
    r.AbreTitulos(4, 0, "S", "N", "N");
    EXPECT_EQ(chaves(r.Q_TituloPagar), (std::set<std::int64_t>{4}));
    r.AbreTitulos(6, 0, "S", "S", "S");
    EXPECT_TRUE(r.Q_TituloPagar.IsEmpty());
    r.AbreTitulos(7, 0, "S", "S", "S");
    EXPECT_TRUE(r.Q_TituloPagar.IsEmpty());
}

TEST_F(Registro, OwnTitlesOnlyWithoutTheViewRightAndAllowedSpeciesOnly) {
    titulo({.chave = 1});
    titulo({.chave = 2, .especie = 4});  // species not allowed to JOANA
    // Written as plain SQL because the row needs JOANA as its creator; title 1 is made by the
    // helper and is not hers.
    sql("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
        "SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, USUARIO_CRIACAO, DATA_VENCIMENTO) VALUES (3, 1, 1, 1, 1, 'JOANA', "
        ":V)",
        {{"V", hoje()}});
    RegistroTituloPagar r;
    r.AbreTitulos(0, 0, "S", "S", "S");
    EXPECT_EQ(chaves(r.Q_TituloPagar), (std::set<std::int64_t>{1, 3}));
    // The right is read again at the next opening, without a new register. Title 1 then drops out
    // because someone else created it, and title 2 stays out for its species.
    sql("UPDATE KORVA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0");
    r.AbreTitulos(0, 0, "S", "S", "S");
    EXPECT_EQ(chaves(r.Q_TituloPagar), (std::set<std::int64_t>{3}));
}

TEST_F(Registro, ComputedColumns) {
    titulo({.chave = 1, .vencimento = -2, .valor = 1000});
    // This update has no WHERE, so it must run before titles 2 and 3 exist; otherwise they would
    // get the fine and the daily interest too.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET MULTA = 20, MORA_DIARIA = 1.5, TIPO_DESCONTO = 'V', OBSERVACAO = :O",
        {{"O", std::string(300, 'x')}});
    sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
        "VALOR_BRUTO, ESTORNO, CODIGO_BANCO) VALUES (1, 1, :D, 300, 0, 1)",
        {{"D", hoje().addDays(-1)}});
    sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO VALUES (1, 1, 'V', 'ANA', :D)", {{"D", hoje()}});
    // A dollar title: the day's rate; a contract title with an exchange contract: the contract's.
    titulo({.chave = 2, .valor = 10});
    titulo({.chave = 3, .origem = "T", .valor = 10});
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TITULO_PAGAR IN (2, 3)");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 3");
    sql("INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, SEQUENCIAL_TITULO_PAGAR, VALOR_CAMBIO) VALUES (1, "
        "3, 4.5)");
    sql("INSERT INTO KORVA_FIN.COTACAO_INDICE VALUES (2, :D, 5.25)", {{"D", hoje()}});

    RegistroTituloPagar r;
    r.AbreTitulos(0, 0, "S", "S", "S");
    auto& t = r.Q_TituloPagar;
    ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {1}));
    // The listed observation is cut to 255 characters although 300 are stored. Grava has to take
    // care not to write the cut text back.
    EXPECT_EQ(t.FieldByName("OBSERVACAO").AsString().size(), 255u);
    // 1000 less the payment of 300.
    EXPECT_EQ(t.FieldByName("VALOR_ABERTO").AsMoney(), Money::fromUnits(700));
    // 700 open + fine 20 + two days of 1.50.
    EXPECT_EQ(t.FieldByName("VALOR_LIQUIDO").AsMoney(), Money::fromUnits(723));
    // The single approval row has the kind 'V', so it counts as a visa but not as an approval, and
    // the title stays "Pendente".
    EXPECT_EQ(t.FieldByName("EXISTE_VISTO").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("EXISTE_APROVACAO").AsInteger(), 0);
    EXPECT_EQ(t.FieldByName("USUARIO_VISTO").AsString(), "ANA");
    EXPECT_EQ(t.FieldByName("DESC_TIPO_DESCONTO").AsString(), "$");
    EXPECT_EQ(t.FieldByName("SITUACAO").AsString(), "Pendente");
    EXPECT_EQ(t.FieldByName("CODIGO_BANCO_PAGAMENTO").AsString(), "1");
    EXPECT_EQ(t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString(), "Fornecedor Ativo");
    EXPECT_EQ(t.FieldByName("VALOR_TITULO").AsMoney(), Money::fromUnits(1000));
    ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {2}));
    // 10 dollars at the day's rate of 5.25 are 52.50.
    EXPECT_EQ(t.FieldByName("VALOR_TITULO").AsMoney(), Money::fromCents(5250));
    EXPECT_EQ(t.FieldByName("COTACAO_DIA").AsString(), "10/06/2025 - 5,250");
    ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {3}));
    // 10 at the contract's 4.5 are 45. At the day's rate it would have been 52.50, so the exchange
    // contract takes precedence.
    EXPECT_EQ(t.FieldByName("VALOR_TITULO").AsMoney(), Money::fromUnits(45));
    EXPECT_EQ(t.FieldByName("CONTRATO_CAMBIO").AsInteger(), 1);
}

TEST_F(Registro, AccountsComeFromThePayeeRegisterElseThePayeesAndSuppliersOwn) {
    // The supplier's and the payee's own accounts, and a registered payee account.
    sql("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 1, CODIGO_AGENCIA = '1234', CONTA_CORRENTE_FORNECEDOR = "
        "'98765', DIGITO_CONTA_CORRENTE = '0' WHERE CODIGO_FORNECEDOR = 10");
    sql("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = '0777', DIGITO_AGENCIA = '3', "
        "CONTA_CORRENTE_FORNECEDOR = '4444', DIGITO_CONTA_CORRENTE = '4', CGC = '111', TIPO_PESSOA = 'J' WHERE "
        "CODIGO_FORNECEDOR = 13");
    // Account 70 belongs to entity 50 and names entity 52 as its payee. Its values all differ from
    // those of payee 13 itself, so the checks can tell which source was used.
    sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, TIPO_PESSOA_FAVORECIDO, "
        "CNPJ_CPF_FAVORECIDO) VALUES (70, 50, 52, 237, '0456', '1', '123456', '7', 'F', '529.982.247-25')");
    titulo({.chave = 1});
    titulo({.chave = 2});
    // Both titles get the same payee, and only title 1 also points to account 70. Any difference
    // between the two comes from that link.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 13");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET ID_CONTA_CORRENTE_ENTIDADE = 70 WHERE SEQUENCIAL_TITULO_PAGAR = 1");

    RegistroTituloPagar r;
    r.AbreTitulos(0, 0, "S", "S", "S");
    auto& t = r.Q_TituloPagar;
    // conta and agencia are expected with the check digit joined by a hyphen, "123456" and "7"
    // giving "123456-7", while contaCce and digito are the same number in two parts.
    struct Caso {
        int titulo;
        const char *conta, *contaCce, *digito, *agencia, *pessoa, *documento;
    } casos[] = {
        {1, "123456-7", "123456", "7", "0456-1", "F", "529.982.247-25"},  // the registered account
        {2, "4444-4", "4444", "4", "0777-3", "J", "111"},                 // the payee's own
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(t.Locate("SEQUENCIAL_TITULO_PAGAR", {c.titulo}));
        EXPECT_EQ(t.FieldByName("CONTA_CORRENTE_FAV").AsString(), c.conta) << c.titulo;
        EXPECT_EQ(t.FieldByName("CONTA_FAVORECIDO_CCE").AsString(), c.contaCce) << c.titulo;
        EXPECT_EQ(t.FieldByName("DIGITO_CONTA_FAVORECIDO_CCE").AsString(), c.digito) << c.titulo;
        EXPECT_EQ(t.FieldByName("CODIGO_AGENCIA_FAV").AsString(), c.agencia) << c.titulo;
        EXPECT_EQ(t.FieldByName("TIPO_PESSOA_FAVORECIDO_CCE").AsString(), c.pessoa) << c.titulo;
        EXPECT_EQ(t.FieldByName("CGC_FAVORECIDO").AsString(), c.documento) << c.titulo;
        // The supplier's account is the same for both titles, whatever the payee has. Its digit
        // "0" must survive as text and not be taken for an empty one.
        EXPECT_EQ(t.FieldByName("CONTA_CORRENTE_F").AsString(), "98765") << c.titulo;
        EXPECT_EQ(t.FieldByName("DIGITO_CONTA_CORRENTE_F").AsString(), "0") << c.titulo;
    }
}

TEST_F(Registro, SearchBlockRewritesItsOperatorAndTypesItsParameter) {
    titulo({.chave = 1, .valor = 100});
    titulo({.chave = 2, .valor = 250});
    titulo({.chave = 3, .fornecedor = 13, .valor = 400});
    RegistroTituloPagar r;
    r.Word_Search = "200";
    // CampoPesquisa chooses the search block and OperadorPesquisa the comparison written into it.
    // Block 9 compares the value, so ">" with 200 keeps 250 and 400.
    r.CampoPesquisa = 9;
    r.OperadorPesquisa = ">";
    r.AbreTitulos(0, 0, "S", "S", "S");
    EXPECT_EQ(chaves(r.Q_TituloPagar), (std::set<std::int64_t>{2, 3}));
    // The same register searches again with another block and operator, so nothing of the earlier
    // ">" may remain in the statement. Identico leaves the text as typed, and "Favo" matches the
    // start of "Favorecido" in its stored spelling.
    r.Word_Search = "Favo";
    r.Caixa = CaixaPesquisa::Identico;
    r.CampoPesquisa = 4;
    r.OperadorPesquisa = "Iniciado";
    r.AbreTitulos(0, 0, "S", "S", "S");
    EXPECT_EQ(chaves(r.Q_TituloPagar), (std::set<std::int64_t>{3}));
    r.Word_Search = "31/02/2025";
    r.CampoPesquisa = 6;
    r.OperadorPesquisa = "=";
    // 31 February is no date, so the text is refused with an error and never reaches the database
    // as a parameter.
    EXPECT_THROW(r.AbreTitulos(0, 0, "S", "S", "S"), frame::Erro);
}

TEST(RegrasTitulo, OperatorRewriteTouchesOnlyTheBlocksLines) {
    // Three lines carry an equals sign, but only the one marked CRITERIO-09 may change. The filter
    // on its first line and the other block must keep theirs.
    QString sql = "A = 1\n/*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/\n/*CRITERIO-01(I)*/ X = :CHAVE";
    AjustaOperadorPesquisa(sql, "CRITERIO-09", "Contendo");
    EXPECT_EQ(sql,
              "A = 1\n/*CRITERIO-09(I)*/ AND T.VALOR LIKE :VALOR /*CRITERIO-09(F)*/\n/*CRITERIO-01(I)*/ X = :CHAVE");
    // The text is trimmed, put in the chosen case and given wildcards to suit the operator: both
    // sides for "Contendo", in front only for "Finalizado", none for "=".
    EXPECT_EQ(TextoPesquisa("  abc ", "Contendo", CaixaPesquisa::Maiusculas), "%ABC%");
    EXPECT_EQ(TextoPesquisa("AbC", "Finalizado", CaixaPesquisa::Minusculas), "%abc");
    EXPECT_EQ(TextoPesquisa("AbC", "=", CaixaPesquisa::Identico), "AbC");
}

// ---- write statements ----

class Gravacao : public TitulosFixture {};

TEST_F(Gravacao, InsertNormalisesAndModifyKeepsInsertOnlyColumnsAndTheLongObservation) {
    RegistroTituloPagar r;
    // No title 1 has been created here, so this opening only makes the dataset ready for Insert.
    r.AbreTitulos(1, 0);
    auto& t = r.Q_TituloPagar;
    t.Insert();
    // The key is already there after Insert, before anything is stored. It is kept to find the row
    // again in the database.
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    t.FieldByName("CODIGO_FORNECEDOR").SetValue(10);
    t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue("Fornecedor Ativo");
    t.FieldByName("VALOR").SetValue(Money::fromUnits(500));
    // These fields are left null on purpose. When the row is inserted the amounts must become 0
    // and the bank number ".".
    for (const char* c : {"MULTA", "MORA_DIARIA", "ABATIMENTO", "DESPESAS", "DESCONTO_DIARIO", "JUROS_MULTA",
                          "JUROS_MORA", "VALOR_JUROS", "VALOR_DOCUMENTO", "NUMERO_TITULO_BANCO"})
        t.FieldByName(c).Clear();
    // The due dates carry a time of 16:30, which must be dropped on storing: the column reads
    // 00:00 afterwards.
    t.FieldByName("DATA_VENCIMENTO").SetValue(db::DateTime::fromParts(2025, 7, 1, 16, 30));
    t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(db::DateTime::fromParts(2025, 7, 1, 16, 30));
    // This column is written on insert only. The later attempt to change it to 99 must leave the
    // stored 77.
    t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(77);
    r.Grava();
    const db::Params k{{"K", chave}};
    EXPECT_EQ(
        um("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toText(),
        ".");
    EXPECT_EQ(um("SELECT MULTA + MORA_DIARIA + ABATIMENTO + DESPESAS + DESCONTO_DIARIO + JUROS_MULTA + JUROS_MORA + "
                 "VALOR_JUROS + VALOR_DOCUMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                 k)
                  .toInt(),
              0);
    EXPECT_EQ(um("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY HH24:MI') FROM KORVA_FIN.TITULO_PAGAR WHERE "
                 "SEQUENCIAL_TITULO_PAGAR = :K",
                 k)
                  .toText(),
              "01/07/2025 00:00");

    // Someone else stores a long observation; the row here changes its value only.
    const std::string longa = std::string(290, 'o') + "FIM-DO-TEXTO";
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET OBSERVACAO = :O, VALOR_DOCUMENTO = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"O", longa}, {"K", chave}});
    // The row was changed behind the register's back, so it has to be opened again before the
    // edit.
    r.AbreTitulos(chave.toDouble(), 0);
    t.Edit();
    t.FieldByName("VALOR").SetValue(Money::fromUnits(600));
    t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(99);
    t.FieldByName("VALOR_FECHAMENTO_CAMBIO").Clear();
    r.Grava();
    // The observation was not touched in this edit, so the full stored text must survive.
    EXPECT_EQ(um("SELECT OBSERVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toText(),
              longa);
    EXPECT_EQ(
        um("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toInt(),
        77);
    EXPECT_EQ(um("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toInt(), 600);
    // Unlike on insert, a null already stored in an untouched amount is left as it is.
    EXPECT_TRUE(
        um("SELECT VALOR_DOCUMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).isNull());
    // The amount cleared during the edit is stored as 0.
    EXPECT_EQ(
        um("SELECT VALOR_FECHAMENTO_CAMBIO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toInt(),
        0);

    // A changed observation is written as typed.
    t.Edit();
    t.FieldByName("OBSERVACAO").SetValue("curta");
    r.Grava();
    EXPECT_EQ(um("SELECT OBSERVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toText(),
              "curta");
}

TEST_F(Gravacao, ModifyTargetsTheOldKey) {
    titulo({.chave = 1});
    // A second row that must stay as it is. It would reveal a modify statement that is not limited
    // to the key.
    titulo({.chave = 2});
    RegistroTituloPagar r;
    r.AbreTitulos(1, 0);
    auto& t = r.Q_TituloPagar;
    t.Edit();
    t.FieldByName("NUMERO_TITULO").SetValue("NOVO");
    r.Grava();
    EXPECT_EQ(um("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toText(),
              "NOVO");
    EXPECT_EQ(um("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2").toText(), "T2");
}

// ---- defaults of a new title ----

TEST_F(Gravacao, NewTitleDefaults) {
    sql("UPDATE KORVA_FIN.PARAMETROS SET CODIGO_EMPRESA_LOCAL_TIT_PAGAR = 2 WHERE CODIGO_EMPRESA = 1");
    RegistroTituloPagar r;
    r.Q_Empresa.Open();
    // The company of a new title comes from the current row of Q_Empresa, so that row has to be
    // chosen before Insert.
    ASSERT_TRUE(r.Q_Empresa.Locate("CODIGO_EMPRESA", {2}));
    r.AbreTitulos(1, 0);
    auto& t = r.Q_TituloPagar;
    t.Insert();
    // The key is handed out at Insert and not when the row is stored.
    EXPECT_GE(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 1000);
    EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("RAZAO_SOCIAL_EMPRESA").AsString(), "Beta");
    EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("USUARIO_CRIACAO").AsString(), "JOANA");
    EXPECT_EQ(t.FieldByName("ORIGEM").AsString(), "D");
    EXPECT_EQ(t.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "00");
    EXPECT_EQ(t.FieldByName("TIPO_DESCONTO").AsString(), "P");
    EXPECT_EQ(t.FieldByName("CODIGO_ESPECIE").AsString(), "DUP");  // preferred over TIT
    EXPECT_EQ(t.FieldByName("CODIGO_INDICE").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("DATA_EMISSAO").AsDateTime(), db::DateTime::fromParts(2025, 6, 10));
    EXPECT_TRUE(t.FieldByName("MULTA").AsMoney().isZero());
    // Drops the unsaved row, so the second round starts from a clean dataset with another company
    // row.
    t.Cancel();

    // The "<Todas>" row leaves the session company; no allowed species: empty code.
    ASSERT_TRUE(r.Q_Empresa.Locate("CODIGO_EMPRESA", {0}));
    // Without any allowed species there is nothing to prefer, and the new title gets 0 as the
    // species key and a null code.
    sql("DELETE FROM KORVA_FIN.ESPECIE_TITULO_USUARIO");
    t.Insert();
    EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("SEQUENCIAL_ESPECIE_TITULO").AsInteger(), 0);
    EXPECT_TRUE(t.FieldByName("CODIGO_ESPECIE").IsNull());
}

// ---- checks before posting ----

class AntesGravar : public TitulosFixture {
protected:
    // A new valid title in insert state; each case breaks one thing.
    void novo(RegistroTituloPagar& r) {
        // Opens the dataset, fills in what the checks require and leaves the row in insert state
        // for the caller to break or store. The due date is 20 days ahead, which matters to the
        // test of the due date ceiling.
        r.AbreTitulos(1, 0);
        auto& t = r.Q_TituloPagar;
        t.Insert();
        t.FieldByName("CODIGO_FORNECEDOR").SetValue(10);
        t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue("Fornecedor Ativo");
        t.FieldByName("VALOR").SetValue(Money::fromUnits(100));
        t.FieldByName("DATA_VENCIMENTO").SetValue(hoje().addDays(20));
        t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(hoje().addDays(20));
    }
    db::Dataset& t(RegistroTituloPagar& r) { return r.Q_TituloPagar; }
};

TEST_F(AntesGravar, EachCheckRefusesWithItsMessageAndKeepsTheRow) {
    // prepara spoils one thing in an otherwise valid row. It also receives the fixture, because
    // some cases need rows in other tables first.
    struct Caso {
        const char* nome;
        std::function<void(AntesGravar&, RegistroTituloPagar&)> prepara;
        QString mensagem;
        ui::Icon icone;
    };
    auto campo = [](RegistroTituloPagar& r, const char* c, const Value& v) {
        r.Q_TituloPagar.FieldByName(c).SetValue(v);
    };
    const Caso casos[] = {
        {"sem fornecedor", [&](auto&, auto& r) { campo(r, "RAZAO_SOCIAL_FORNECEDOR", Value()); },
         "Fornecedor inexistente ou inativo!", ui::Icon::Error},
        {"matrícula de outra empresa",
         [&](auto& f, auto& r) {
             // Enrolment 555 leads through series 1 to course 1, which belongs to company 2 and
             // not to the company of the new title.
             f.sql("INSERT INTO KORVA_ACAD.CURSO VALUES (1, 2, 'Curso')");
             f.sql("INSERT INTO KORVA_ACAD.SERIE VALUES (1, 1)");
             f.sql("INSERT INTO KORVA_ACAD.MATRICULA (NUMERO_MATRICULA, ID_SERIE) VALUES (555, 1)");
             campo(r, "ORIGEM", "C");
             campo(r, "DOCUMENTO", "555");
         },
         "A matrícula informada não pertence a mesma empresa do título!", ui::Icon::Error},
        {"fornecedor inativo",
         [&](auto&, auto& r) {
             // The name is set to some text so that the check for a missing supplier passes and
             // the one for an inactive supplier is reached. Supplier 12 in the next case needs the
             // same.
             campo(r, "CODIGO_FORNECEDOR", 11);
             campo(r, "RAZAO_SOCIAL_FORNECEDOR", "x");
         },
         "ATENÇÃO: Este fornecedor está inativo !", ui::Icon::Error},
        {"entidade inativa",
         [&](auto&, auto& r) {
             campo(r, "CODIGO_FORNECEDOR", 12);
             campo(r, "RAZAO_SOCIAL_FORNECEDOR", "x");
         },
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         ui::Icon::Error},
        {"contrato ausente", [&](auto&, auto& r) { campo(r, "ORIGEM", "T"); }, "É necessário informar o contrato !",
         ui::Icon::Warning},
        {"contrato de outro fornecedor",
         [&](auto& f, auto& r) {
             f.sql(
                 "INSERT INTO KORVA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO, DESCRICAO) VALUES (1, 'FO', "
                 "'Fornecimento')");
             f.sql(
                 "INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR, NUMERO_CONTRATO) "
                 "VALUES (8, 1, 13, 'C-8')");
             // The contract is given, so the check for a missing one passes, but it was made for
             // supplier 13 while the title names supplier 10.
             campo(r, "ORIGEM", "T");
             campo(r, "ID_CONTRATO", 8);
         },
         "Este contrato não pertence a este fornecedor !", ui::Icon::Warning},
        {"empresa não permitida", [&](auto&, auto& r) { campo(r, "CODIGO_EMPRESA", 3); },
         "Empresa não permitida para este usuário! ", ui::Icon::Error},
        {"local não permitido", [&](auto&, auto& r) { campo(r, "CODIGO_EMPRESA_LOCAL", 3); },
         "Local de Cobrança não permitido para este usuário! ", ui::Icon::Error},
        {"desconto sem data", [&](auto&, auto& r) { campo(r, "DESCONTO", 5); },
         "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, "
         "verifique!",
         ui::Icon::Error},
        {"espécie não permitida", [&](auto&, auto& r) { campo(r, "CODIGO_ESPECIE", "XYZ"); },
         "Espécie de título não permitida para o usuário! Por favor, verifique!", ui::Icon::Error},
        {"emissão fora da janela",
         [&](auto& f, auto& r) {
             // With 3 days allowed and today 10 June 2025, the window runs from 7 to 10 June. Four
             // days back is 6 June, just outside it.
             f.sql(
                 "INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', "
                 "3)");
             campo(r, "DATA_EMISSAO", f.hoje().addDays(-4));
         },
         "Data de Emissão não permitida!\r Informe uma data entre 07/06/2025 e 10/06/2025", ui::Icon::Warning},
    };
    // Each case's fixture rows leave the others valid; the emission window comes last.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        RegistroTituloPagar r;
        novo(r);
        c.prepara(*this, r);
        const auto chave = t(r).FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
        // Messages from the preparation are discarded, so the count below covers Grava alone and
        // shows that it stops at the first failed check.
        ui.calls.clear();
        EXPECT_THROW(r.Grava(), korva::Abort);
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, c.mensagem);
        EXPECT_EQ(ui.calls[0].icon, c.icone);
        // The refused row stays in insert state with its values, so it can be corrected and stored
        // again.
        EXPECT_EQ(t(r).State(), db::DatasetState::Insert);
        EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", chave}})
                      .toInt(),
                  0);
        // The unsaved row is given up before its register goes out of scope.
        t(r).Cancel();
    }
}

TEST_F(AntesGravar, EmissionWindowEdgesAndTheDueDateCeilingNeedsCostLines) {
    sql("INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 3)");
    sql("UPDATE KORVA_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 10");
    RegistroTituloPagar r;
    novo(r);
    // 7 June is the first day still allowed, so the lower edge of the window is inclusive.
    t(r).FieldByName("DATA_EMISSAO").SetValue(hoje().addDays(-3));
    EXPECT_TRUE(RegistroTituloPagar::habilitarDataEmissao(t(r)));
    r.Grava();  // three days back is inside; 20 days of term pass without cost lines
    EXPECT_TRUE(ui.messages().isEmpty());

    // Stands in for the title window and reports one cost line. The ceiling of 10 days is applied
    // only then, so the same due date, 20 days ahead, that was stored above is now refused.
    struct ComCusto : EditorTitulo {
        int LinhasCusto() const override { return 1; }
    } editor;
    r.InstalaEditor(&editor);
    novo(r);
    EXPECT_THROW(r.Grava(), korva::Abort);
    EXPECT_EQ(ui.lastMessage(), "Data vencimento maior que 10 dias!");
    EXPECT_EQ(ui.calls.back().icon, ui::Icon::Information);
    t(r).Cancel();
    // The editor was declared after the register and is destroyed before it, so the pointer is
    // taken out first.
    r.InstalaEditor(nullptr);
}

TEST_F(AntesGravar, RebateFollowsOccurrencesAndPayeeGetsItsAccount) {
    sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO) VALUES (70, 50, 52, 237)");
    RegistroTituloPagar r;
    novo(r);
    // The rebate typed here is not kept: Grava sets it from the title's occurrences, and as there
    // are none yet it becomes 0.
    t(r).FieldByName("ABATIMENTO").SetValue(50);
    // The payee is given without an account. Grava is expected to find the registered account 70
    // and fill it in.
    t(r).FieldByName("CODIGO_FAVORECIDO").SetValue(13);
    const Value chave = t(r).FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    r.Grava();
    const db::Params k{{"K", chave}};
    EXPECT_EQ(um("SELECT ABATIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toInt(), 0);
    EXPECT_EQ(um("SELECT ID_CONTA_CORRENTE_ENTIDADE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k)
                  .toInt(),
              70);

    // The two kinds of occurrence differ in CAMPO_MODIFICACAO, and only 'A' acts on the rebate. Of
    // the complements "12,5" and "99" entered below, the first alone counts, so the rebate ends at
    // 12.50. The complement is text with a decimal comma.
    sql("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, "
        "TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'Abatimento', 'N', 'A', 'A', 1)");
    sql("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, "
        "TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (2, 'Outra', 'N', 'V', 'A', 1)");
    sql("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
        "SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO) VALUES (1, 1, :K, '12,5')",
        k);
    sql("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
        "SEQUENCIAL_TITULO_PAGAR, COMPLEMENTO) VALUES (2, 2, :K, '99')",
        k);
    // Approved meanwhile: the payee may no longer change; clearing it is refused too.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = :K", k);
    t(r).Edit();
    // The approval was written by SQL after the row had been loaded, so Edit must have brought in
    // the stored state.
    EXPECT_EQ(t(r).FieldByName("SITUACAO").AsString(), "Aprovado");
    t(r).FieldByName("CODIGO_FAVORECIDO").Clear();
    EXPECT_THROW(r.Grava(), korva::Abort);
    EXPECT_EQ(ui.lastMessage(),
              "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário "
              "desfaça o processo de aprovação!");
    // The refusal leaves the row in edit state. Putting the former payee back is enough for the
    // next Grava to pass, although the title is still approved.
    EXPECT_EQ(t(r).State(), db::DatasetState::Edit);
    t(r).FieldByName("CODIGO_FAVORECIDO").SetValue(13);
    r.Grava();
    EXPECT_EQ(um("SELECT ABATIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", k).toMoney(),
              Money::fromCents(1250));
}

// ---- delete and audit ----

class Exclusao : public TitulosFixture {};

TEST_F(Exclusao, RefusalsInOrderAndAuditOnlyWhenActive) {
    titulo({.chave = 1, .origem = "A"});
    titulo({.chave = 2});
    // Title 2 carries both a rejection and a visa, so the test can tell which of the two refusals
    // is given first.
    sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO VALUES (1, 2, 'R', 'ANA', NULL)");
    sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO VALUES (2, 2, 'V', 'ANA', NULL)");
    titulo({.chave = 3});
    RegistroTituloPagar r;
    r.v_origem = "T";
    // Opens one title, answers Yes in advance and tries to delete it. A refusal arrives as
    // korva::Abort, which is caught here, while any other exception fails the test. If the delete
    // goes through, the returned message is just the question.
    auto exclui = [&](int chave) {
        r.AbreTitulos(chave, 0);
        ui.calls.clear();
        ui.answer(ui::Button::Yes);
        try {
            r.B_ExcluiClick();
        } catch (const korva::Abort&) {
        }
        // The question comes first, then the refusal.
        EXPECT_EQ(ui.calls.at(0).text, "Deseja excluir registro?");
        return ui.lastMessage();
    };
    EXPECT_EQ(exclui(1),
              "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
              "Adiantamentos e Conversão por suas respectivas Telas!");
    // The refused title is still listed after the attempt.
    EXPECT_EQ(r.Q_TituloPagar.RecordCount(), 1);
    // Hidden register (v_origem "O"): the origin does not matter.
    r.v_origem = "O";
    ui.answer(ui::Button::No);  // the question comes first; No keeps the title
    r.AbreTitulos(1, 0);
    ui.calls.clear();
    r.B_ExcluiClick();
    EXPECT_EQ(ui.lastMessage(), "Deseja excluir registro?");
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toInt(), 1);

    // The visa refusal comes before the rejection one, only with payment approval on.
    sql("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    EXPECT_EQ(exclui(2), "Atenção! Não é permitido excluir um título já vistado!");
    EXPECT_EQ(ui.calls.back().icon, ui::Icon::Information);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2").toInt(), 1);
    EXPECT_EQ(r.Q_TituloPagar.RecordCount(), 1);  // the row came back

    // Auditing off (1): deleted, nothing logged; on (0): one row with the delete text.
    exclui(3);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 3").toInt(), 0);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA.LOG_KORVA").toInt(), 0);
    sql("UPDATE KORVA.CONFIG_KORVA SET ATIVA_LOG_AUDITORIA = 0");
    titulo({.chave = 4, .valor = 1234.5});
    // The doubled quote is SQL for a single one, so the number is D'AVILA-4. The audit text is
    // written to the database too and must carry the apostrophe through.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'D''AVILA-4' WHERE SEQUENCIAL_TITULO_PAGAR = 4");
    exclui(4);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA.LOG_KORVA").toInt(), 1);
    // The dates come from the defaults of the titulo helper, 30 days before and 10 days after
    // today. Settlement and paid value stay empty, as the title was never paid.
    EXPECT_EQ(um("SELECT OBSERVACAO FROM KORVA.LOG_KORVA").toText(),
              "Número: D'AVILA-4; Emissao: 11/05/2025; Vencimento: 20/06/2025; Valor: 1.234,50; Baixa: ; Valor Pago: ");
    EXPECT_EQ(um("SELECT USUARIO FROM KORVA.LOG_KORVA").toText(), "JOANA");
    // The collected text is emptied once it has been logged, so it cannot end up in the entry of a
    // later title.
    EXPECT_TRUE(r.Log_Korva.isEmpty());
}

TEST_F(Exclusao, ChangeOpensEditableOnlyWithoutApprovalUnlessTheCompanyAllows) {
    titulo({.chave = 1});
    titulo({.chave = 2});
    titulo({.chave = 3, .empresa = 2, .local = 2});
    for (int k : {2, 3})
        sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO VALUES (:K, :K, 'A', 'ANA', NULL)", {{"K", k}});
    // Notes which of the two ways the register takes. AlteraRegistro enters edit state and cancels
    // at once, so the dataset is free for the next opening.
    struct Editor : EditorTitulo {
        std::vector<std::string> chamadas;
        void AlteraRegistro(db::Dataset& t) override {
            chamadas.push_back("altera");
            t.Edit();
            t.Cancel();
        }
        void ConsultaRegistro(db::Dataset&) override { chamadas.push_back("consulta"); }
    } editor;
    RegistroTituloPagar r;
    r.InstalaEditor(&editor);
    for (int k : {1, 2, 3}) {
        r.AbreTitulos(k, 0);
        r.B_AlteraClick();
    }
    // Company 2 allows changing approved titles (ALTERA_TITULO_PAGAR 1).
    EXPECT_EQ(editor.chamadas, (std::vector<std::string>{"altera", "consulta", "altera"}));
    // The audit text describes the title last opened for change, as it was before the edit.
    EXPECT_TRUE(r.Log_Korva.startsWith("Chave: 3; Emissao: 11/05/2025"));
    r.InstalaEditor(nullptr);
}

// ---- refresh and the advance road ----

TEST_F(Gravacao, RecarregaTituloReadsTheStoredRowAndWritesNothing) {
    titulo({.chave = 1, .valor = 100});
    RegistroTituloPagar r;
    r.AbreTitulos(1, 0);
    // Changes the stored row while the register still holds the old values, which gives
    // RecarregaTitulo something to fetch.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET ABATIMENTO = 30, VALOR = 150 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    r.RecarregaTitulo();
    auto& t = r.Q_TituloPagar;
    EXPECT_EQ(t.State(), db::DatasetState::Browse);
    // Refreshed values must not count as changes of the user; otherwise the next Grava would have
    // something to write.
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_EQ(t.FieldByName("ABATIMENTO").AsMoney(), Money::fromUnits(30));
    EXPECT_EQ(t.FieldByName("VALOR").AsMoney(), Money::fromUnits(150));
    // The computed column follows the refreshed ones: 150 less the rebate of 30.
    EXPECT_EQ(t.FieldByName("VALOR_LIQUIDO").AsMoney(), Money::fromUnits(120));
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN").toInt(), 0);
    // The modify statement is back: a later change is stored.
    t.Edit();
    t.FieldByName("NUMERO_TITULO").SetValue("X");
    r.Grava();
    EXPECT_EQ(um("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toText(), "X");
}

TEST_F(Gravacao, AdvanceBecomesATitleUnderTheKeyReadBack) {
    titulo({.chave = 1});
    RegistroTituloPagar r;
    DadosTituloAdiantamento d = adiantamento();
    // The fixture supplies a complete advance, and only the values checked further down are
    // changed.
    d.codigoEmpresaLocal = 2;
    d.valor = Money::fromCents(1234567);
    d.numeroTitulo = "4711";
    d.aprovacaoOrdemCompra = true;
    NovoTituloAdiantamento(r, d);
    EXPECT_TRUE(r.titulo);
    // An ordinary new title prefers DUP, whereas an advance takes TIT, stored as species 1.
    EXPECT_EQ(r.Q_TituloPagar.FieldByName("CODIGO_ESPECIE").AsString(), "TIT");
    r.Grava();
    // The key is asked for after Grava, because the caller needs it to link the advance to the
    // stored title.
    const Value chave = ChaveTitulo(r);
    ASSERT_FALSE(chave.isNull());
    auto c = dono->query(
        "SELECT ORIGEM, VALOR, NUMERO_TITULO, NUMERO_TITULO_BANCO, CODIGO_EMPRESA_LOCAL, COMPRA_GADO_APROVADA, "
        "SEQUENCIAL_ESPECIE_TITULO, TO_CHAR(DATA_EMISSAO, 'HH24:MI'), USUARIO_CRIACAO FROM KORVA_FIN.TITULO_PAGAR "
        "WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"K", chave}});
    // The query must return a row before its columns are read; they are numbered from 0 in the
    // order of the SELECT.
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toText(), "A");
    EXPECT_EQ(c.value(1).toMoney(), Money::fromCents(1234567));
    EXPECT_EQ(c.value(2).toText(), "4711");
    EXPECT_EQ(c.value(3).toText(), ".");
    EXPECT_EQ(c.value(4).toInt(), 2);
    // The column is stored as 0 when the advance is created with aprovacaoOrdemCompra set.
    EXPECT_EQ(c.value(5).toInt(), 0);
    EXPECT_EQ(c.value(6).toInt(), 1);
    EXPECT_EQ(c.value(7).toText(), "00:00");  // emission stored without its time
    EXPECT_EQ(c.value(8).toText(), "JOANA");

    // A fresh register knows nothing of the row just written, so finding the title shows that it
    // was really stored. An unknown key gives false instead of an exception.
    RegistroTituloPagar outro;
    EXPECT_TRUE(AbreTituloAdiantamento(outro, chave.toDouble()));
    EXPECT_FALSE(AbreTituloAdiantamento(outro, 99999));
}

}  // namespace
}  // namespace korva::payables::teste

namespace korva::payables::teste {
namespace {

// The demo database's titles open through the register for its buyer.
TEST(DemoTitulos, RegisterListsTheDemoTitles) {
    // The demo database lives in a temporary folder, which is deleted with its contents when the
    // test ends.
    QTemporaryDir pasta;
    const std::string caminho = pasta.filePath("demo.db").toStdString();
    hostdb::createDemoDatabase(caminho, "Demo-Titulos-9");
    auto c = hostdb::login(caminho, "ANA", "Demo-Titulos-9", 1);
    // Only the raw pointer is registered and c remains the owner, so the name has to be removed
    // before c goes out of scope.
    db::Connection::registerName("Data_Base", c.get());
    {
        // The inner block ends the lives of the register and the scripted ui before the connection
        // name is removed below.
        ui::ScriptedUi ui;
        RegistroTituloPagar r;
        r.AbreTitulos(0, 0, "S", "S", "S");
        EXPECT_EQ(r.Q_TituloPagar.RecordCount(), 7);  // with the two instalments of note 4512
        r.AbreTitulos(0, 0, "S", "N", "N");
        EXPECT_EQ(r.Q_TituloPagar.RecordCount(), 4);  // open and not yet due
        ASSERT_TRUE(r.Q_TituloPagar.Locate("SEQUENCIAL_TITULO_PAGAR", {1}));
        EXPECT_EQ(r.Q_TituloPagar.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString(), "João Batista Moreira");
    }
    db::Connection::unregisterName("Data_Base");
}

}  // namespace
}  // namespace korva::payables::teste
