// The order session over the demo database: the browse query's columns, the
// defaults of a new order, the save checks and their order, the calendar
// move, the delete and the edit guard.
#include <gtest/gtest.h>

#include <functional>

#include "frame/Excecoes.h"
#include "purchase/Ganchos.h"
#include "purchase/RegrasOrdemCompra.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using db::DatasetState;
using db::Value;

// Drives the order session against the demo database and compares three views after each step: the
// row in the dataset, the stored row and the messages logged by the fake user interface. Test data
// is changed with plain SQL, usually before the search that loads the rows; where it is changed
// afterwards, the point is that the checks look at the database again. Edits travel in two steps,
// Post running the checks and keeping the change locally, ApplyUpdates writing it. Orders are
// picked by status and slaughter date relative to today, so the tests depend on the demo orders
// keeping those offsets. The button plan at the end needs neither session nor database.
class Sessao : public OrdemCompraTeste {};

TEST_F(Sessao, BrowseQueryTotalsDocumentsStatusesAndCalendarText) {
    // A total whose exact value ends in 5 at the third decimal rounds up.
    const qint64 pe = ordem("PE", 8);
    // 1 × 2.5 × 1.07 = 2.675, expected below as 268 cents. The nearest binary double lies just
    // under 2.675, so a total computed in floating point could round to 2,67. The update touches
    // each item of the order, so the expected figure holds only while this order has a single
    // item.
    db->execute(
        "UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET QUANTIDADE = 1, PESO_MEDIO = 2.5, VALOR_ARROBA = 1.07 "
        "WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", static_cast<long long>(pe)}});
    // A legal-entity rancher whose property has no CNPJ of its own.
    db->execute("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET CNPJ_PROPRIEDADE = NULL WHERE ID_PROPRIEDADE_RURAL = 3");
    // The search comes after both updates because the calculated columns are read with the rows. A
    // fatal assertion inside a helper only leaves the helper, so the next line is what stops the
    // test if the search failed.
    busca();
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    // Collects the distinct statuses rather than counting rows, so more demo orders in a known
    // status do not disturb the check. The loop also pins the lower bound of the search: no
    // slaughter date earlier than 14 days ago.
    QStringList situacoes;
    for (tabela->First(); !tabela->Eof(); tabela->Next()) {
        const QString s = tabela->FieldByName("Situação").Value().toQString();
        if (!situacoes.contains(s)) situacoes << s;
        EXPECT_GE(tabela->FieldByName("Data Abate").AsDateTime().serial(), dia(-14).toDateTime().serial());
    }
    EXPECT_EQ(situacoes.size(), 6) << situacoes.join(",").toStdString();

    // The loop above ran to the end of the table, so the row has to be found again before its
    // fields are read.
    vaiPara(pe);
    EXPECT_EQ(tabela->FieldByName("Valor Total").AsMoney(), korva::Money::fromCents(268));
    EXPECT_EQ(tabela->FieldByName("Valor Total").DisplayText(), "2,68");
    EXPECT_EQ(tabela->FieldByName("CPF_CNPJ").AsString(), "529.982.247-25");
    EXPECT_EQ(tabela->FieldByName("Descrição Situação").AsString(), "Pendente");
    EXPECT_EQ(tabela->FieldByName("previdencia").AsString(), "Contribuinte Individual");
    EXPECT_EQ(tabela->FieldByName("Distância Total").AsFloat(), 322);

    // Each case names an order, the document layout expected for its rancher, fragments the
    // calendar text must contain and fragments it must not contain.
    struct Caso {
        qint64 id;
        const char* documento;
        std::vector<const char*> trechos;
        std::vector<const char*> ausentes;
    };
    // Fragments that end in "<" or "</p>" also prove that nothing follows the name: "Ass: </p>"
    // matches only when the adviser line is empty, and "Pec: João Batista Moreira<" only when the
    // name is directly followed by markup.
    const Caso casos[] = {
        // Digits only in the entity: CPF layout.
        {ordem("RE", -4), "862.883.667-57", {"O.C: Nº ", "Pec: Sebastião Ferreira", "Não Solicitado"}, {"Mercado"}},
        // No adviser: an empty adviser line.
        {ordem("AP", -2), "529.982.247-25", {"Ass: </p>", "Pec: João Batista Moreira<"}, {"Mercado"}},
        // The futures badge by the producer's answer: accepted, pending, refused.
        {ordem("FE", 0), "862.883.667-57", {"#9EBD79", "Mercado Futuro", "Cabeças: 50"}, {}},
        {ordem("PE", 2, 1, true), "862.883.667-57", {"Ass: </p>", "#FFF493"}, {}},
        {ordem("FE", 10), "862.883.667-57", {"#BD7176"}, {}},
        // Through the CNPJ routine.
        {ordem("AP", 5), "11.222.333/0001-81", {"Ass: Pedro Henrique Asses<"}, {"Mercado"}},
    };
    for (const auto& c : casos) {
        vaiPara(c.id);
        const std::string texto = tabela->FieldByName("NUMERO_DESCRICAO_OC").AsString();
        EXPECT_EQ(tabela->FieldByName("CPF_CNPJ").AsString(), c.documento) << c.id;
        for (const char* t : c.trechos)
            EXPECT_NE(texto.find(t), std::string::npos) << c.id << ": " << t << "\n" << texto;
        for (const char* t : c.ausentes) EXPECT_EQ(texto.find(t), std::string::npos) << c.id << ": " << t;
    }
    vaiPara(ordem("FE", 0));
    EXPECT_EQ(tabela->FieldByName("Descrição Situação").AsString(), "Fechada");
    // A search with rfind limited to position 0 is a "starts with" test; the text after the prefix
    // is left open.
    EXPECT_EQ(tabela->FieldByName("DESCR_SIT_NEGOCIACAO_M_FUTURO").AsString().rfind("Aceita - ", 0), 0u);

    // Two orders on one day take positions 0 and 1 in number order.
    const qint64 a = ordem("PE", 2), b = one("SELECT MAX(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO "
                                             "WHERE ID_LINHA_PRODUCAO = 1 AND DATA_ABATE = :D",
                                             {{"D", dia(2)}})
                                             .toInt();
    // The two numbers come from different queries, one by status and one by the highest number on
    // that day and line. If both returned the same order, the position checks below would
    // contradict each other, so the test stops here instead.
    ASSERT_LT(a, b);
    vaiPara(a);
    EXPECT_EQ(tabela->FieldByName("CAMPO_RESOURCE").AsInteger(), 0);
    vaiPara(b);
    EXPECT_EQ(tabela->FieldByName("CAMPO_RESOURCE").AsInteger(), 1);
}

TEST_F(Sessao, NewOrderDefaults) {
    busca();
    const Value hojeValor = dia(0);
    // Counted before Append. Positions start at 0, so the number of orders already on today's date
    // is the position the new one must get: with two orders there, at 0 and 1, the new one takes
    // 2.
    const auto jaHoje =
        one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE DATA_ABATE = :D", {{"D", hojeValor}});
    tabela->Append();
    EXPECT_GT(tabela->FieldByName("Número Ordem Compra").AsInteger(), 0);
    EXPECT_EQ(tabela->FieldByName("ID_ORDEM_COMPRA_GADO").Value(), tabela->FieldByName("Número Ordem Compra").Value());
    EXPECT_EQ(tabela->FieldByName("Empresa").AsInteger(), 1);
    EXPECT_EQ(tabela->FieldByName("ID_LINHA_PRODUCAO").AsInteger(), 1);
    EXPECT_EQ(tabela->FieldByName("Situação").AsString(), "PE");
    for (const char* c : {"Data", "DATA_EMISSAO", "Data Embarque", "Data Abate"})
        EXPECT_EQ(tabela->FieldByName(c).Value(), hojeValor) << c;
    EXPECT_EQ(tabela->FieldByName("Comprador").AsString(), "ANA");
    EXPECT_EQ(tabela->FieldByName("Peso Morto").AsInteger(), 1);
    EXPECT_EQ(tabela->FieldByName("Tipo Frete").AsString(), "C");
    EXPECT_EQ(tabela->FieldByName("TIPO_ABATE").AsString(), "P");
    EXPECT_EQ(tabela->FieldByName("CABECA").AsInteger(), 0);
    EXPECT_EQ(tabela->FieldByName("CAMPO_RESOURCE").Value(), jaHoje);
    // The new row was never posted, so Cancel drops it and nothing reaches the database.
    tabela->Cancel();
}

// One fixture per rule: it breaks that rule on a valid pending order (rancher
// 101, property 1, adviser 201, eight days ahead) and expects the rule's
// message, the post aborted and nothing stored.
TEST_F(Sessao, SaveChecksRefuseWithTheirMessageInOrder) {
    // The breaking step is stored as a function and runs later, once the row is in edit mode; the
    // message is the complete list of what the user may see for that case.
    struct Caso {
        const char* nome;
        std::function<void()> quebra;
        QString mensagem;
    };
    // Writes into the current row of the dataset, so it only makes sense between Edit and Post.
    auto campo = [this](const char* c, Value v) { tabela->FieldByName(c).SetValue(v); };
    // The list is built once, but the lambdas read the order number only when they run, so they
    // see the order selected in that turn of the loop. The first case changes the status in the
    // database while the loaded row still says PE, which the save must notice. In the window case,
    // 61 days is one past the limit of 60; with an empty limit even the untouched date eight days
    // ahead is refused, and both dates in the message are blank.
    const std::vector<Caso> casos{
        {"situação alterada por outro processo",
         [&]() { db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'FE' WHERE SITUACAO = 'PE'"); },
         "ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por Outro processo!"},
        {"sem pecuarista", [&]() { campo("Código Pecuarista", Value()); },
         "ATENÇÃO! É necessário informar o Pecuarista!"},
        {"sem propriedade", [&]() { campo("ID_PROPRIEDADE_RURAL", Value()); },
         "ATENÇÃO! É necessário informar a Propriedade Rural!"},
        {"recebimento com fornecedor diferente",
         [&]() {
             // Two receipts for the same order, one with PECUARISTA_PRINCIPAL 0 and one with 1.
             // The refusal comes once the property is then changed from 1 to 2.
             db->execute(
                 "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
                 "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, PECUARISTA_PRINCIPAL) VALUES (9901, :ID, 1, "
                 "101, 0)",
                 {{"ID", tabela->FieldByName("Número Ordem Compra").Value()}});
             db->execute(
                 "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
                 "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, PECUARISTA_PRINCIPAL) VALUES (9902, :ID, 1, "
                 "101, 1)",
                 {{"ID", tabela->FieldByName("Número Ordem Compra").Value()}});
             campo("ID_PROPRIEDADE_RURAL", 2);
         },
         "Já existe Recebimento para essa Ordem de Compra !\r\nPara alterar o Pecuarista e/ou Propriedade da Ordem "
         "de Compra, desmarque primeiro o flag de Fornecedor diferente no Recebimento!"},
        {"propriedade de outro produtor", [&]() { campo("ID_PROPRIEDADE_RURAL", 3); },
         "ATENÇÃO! A proriedade rural informada não pertence a este produtor."},
        {"todos os lotes faturados",
         [&]() {
             // One parameter set serves two statements, although the second uses only :ID. The lot
             // and the settlement are inserted before the row that links them. With its only lot
             // released and settled, the order counts as invoiced.
             const db::Params p{{"ID", tabela->FieldByName("Número Ordem Compra").Value()}, {"D", dia(-1)}};
             db->execute(
                 "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                 "DATA_LIBERACAO_FAT) VALUES (9900, :ID, :D)",
                 p);
             db->execute("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO) VALUES (9900, :ID)", p);
             db->execute("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (9900, 9900)");
             // Only the remark changes, which shows that an invoiced order refuses any save, not
             // just a change of rancher, property or date.
             tabela->FieldByName("Observação").SetValue("só a observação");
         },
         "Operação não Permitida!\r\nOrdem de Compra Faturada!"},
        {"propriedade bloqueada",
         [&]() {
             // The block is dated today and has no approval status yet, and it still stops the
             // save. Its MOTIVO is quoted at the end of the message.
             db->execute(
                 "INSERT INTO KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, "
                 "ID_PROPRIEDADE_RURAL, DATA, TIPO, SITUACAO_APROVACAO, MOTIVO) VALUES (9909, 1, :D, 'B', "
                 "NULL, 'Embargo')",
                 {{"D", dia(0)}});
         },
         "Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo"},
        {"abate fora da janela", [&]() { campo("Data Abate", dia(61)); },
         "A Data do Abate deve estar entre: " + hoje.addDays(-60).toString("dd/MM/yyyy") + " A " +
             hoje.addDays(60).toString("dd/MM/yyyy")},
        {"limite de abate vazio", [&]() { db->execute("UPDATE KORVA_PEC.PARAMETROS SET DIAS_LIMITE_ABATE = NULL"); },
         "A Data do Abate deve estar entre:  A "},
        {"sem cadastro ambiental",
         [&]() {
             // This rule depends on a company parameter, so the fixture switches it on as well as
             // clearing the field. The buyer rule below is set up in the same way.
             db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDA_CADAST_AMBIENTAL_RURAL = 1");
             campo("NUMERO_CAR", Value());
         },
         "Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não possui o Cadastro "
         "Ambiental."},
        {"sem comprador",
         [&]() {
             db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_COMPRADOR_OC = 1");
             campo("Código Funcionário", Value());
         },
         "Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não possui o Comprador "
         "Informado."},
        {"sem parâmetros de ordem de compra",
         [&]() { db->execute("DELETE FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = 1"); },
         "Não existe parametros de Ordem de Compra de Gado configurado para a empresa 1."},
        {"assessor inativo", [&]() { db->execute("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 201"); },
         "Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"propriedade de recebimento igual", [&]() { campo("ID_PROPRIEDADE_RURAL_RECEB", 1); },
         "Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. Por favor verifique!"},
        // Two broken rules: the earlier one speaks.
        {"sem pecuarista e fora da janela",
         [&]() {
             // The date is broken first and the rancher second, so the expected message follows
             // the order of the checks and not the order in which the fields were changed.
             campo("Data Abate", dia(90));
             campo("Código Pecuarista", Value());
         },
         "ATENÇÃO! É necessário informar o Pecuarista!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own transaction, undone at the end of the turn. Without it the
        // changed statuses, deleted parameters and inserted receipts would leak into the next
        // case, which could then fail on the wrong rule.
        db->startTransaction();
        busca();
        const qint64 id = ordem("PE", 8);
        vaiPara(id);
        // A snapshot of date, property and remark joined into one value. None of the fixtures' own
        // SQL touches these three columns, so a difference after the refused save can only come
        // from the save.
        const Value antes =
            one("SELECT DATA_ABATE || '|' || ID_PROPRIEDADE_RURAL || '|' || OBSERVACAO FROM "
                "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", static_cast<long long>(id)}});
        // Edit comes before the breaking step: field changes need an open edit, and SQL changes
        // then arrive after the row was loaded, as they would from another user.
        tabela->Edit();
        c.quebra();
        // Empties the message log so that the comparison below sees only what Post reports.
        ui.calls.clear();
        EXPECT_THROW(tabela->Post(), korva::Abort);
        EXPECT_EQ(ui.messages(), QStringList{c.mensagem});
        // A refused row stays open for correction and is not queued, so a later ApplyUpdates has
        // nothing to write.
        EXPECT_EQ(tabela->State(), DatasetState::Edit);
        EXPECT_FALSE(tabela->UpdatesPending());
        EXPECT_EQ(one("SELECT DATA_ABATE || '|' || ID_PROPRIEDADE_RURAL || '|' || OBSERVACAO FROM "
                      "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                      {{"ID", static_cast<long long>(id)}}),
                  antes);
        // The open edit is dropped before the rollback, leaving the dataset free for the search of
        // the next case.
        tabela->Cancel();
        db->rollback();
    }
}

TEST_F(Sessao, ValidEditIsStoredAndStatusReReadSkipsTheChecks) {
    busca();
    const qint64 id = ordem("PE", 8);
    vaiPara(id);
    tabela->Edit();
    tabela->FieldByName("Observação").SetValue("Embarque confirmado");
    tabela->FieldByName("Data Abate").SetValue(dia(2));
    tabela->Post();
    tabela->ApplyUpdates();
    EXPECT_EQ(one("SELECT OBSERVACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(id)}})
                  .toText(),
              "Embarque confirmado");
    // Two other orders on that day: third position; the plain calendar text.
    EXPECT_EQ(tabela->FieldByName("CAMPO_RESOURCE").AsInteger(), 2);
    EXPECT_EQ(tabela->FieldByName("NUMERO_DESCRICAO_OC").AsString(),
              "O.C: Nº " + std::to_string(id) + "\r\nPec: João Batista Moreira\r\nAss: Pedro Henrique Asses\r\n" +
                  "Cabeças: 10");

    // With this flag set, Post accepts a row without a rancher, which the normal checks refuse.
    // The row is never applied, so the empty rancher does not reach the database.
    sessao->v_atualizando_situacao = true;
    tabela->Edit();
    tabela->FieldByName("Código Pecuarista").SetValue(Value());
    EXPECT_NO_THROW(tabela->Post());
}

TEST_F(Sessao, LegalEntityRancherIsCheckedInTheRegistryOnPropertyChangeOnly) {
    // Stands in for the registry: it counts the queries, checks the number and state it is given
    // and returns whatever answer the test has set.
    struct Registro : ConsultaCadastro {
        int resposta = 1;
        int chamadas = 0;
        int ConsultaCNPJ(double, const QString& cnpj, const QString& uf) override {
            ++chamadas;
            EXPECT_EQ(cnpj, "11.222.333/0002-62");
            EXPECT_EQ(uf, "MS");
            return resposta;
        }
    };
    auto r = std::make_unique<Registro>();
    // Ownership passes to the installer on the next line, so this plain pointer is kept for
    // reading the counter and changing the answer. It must not be used once another query object
    // is installed.
    auto* registro = r.get();
    InstalaConsultaCadastro(std::move(r));
    busca();
    vaiPara(ordem("AP", 5));  // rancher 102, a legal entity, property 3
    // Property 5 is given to rancher 102 first; otherwise the check that the property belongs to
    // the producer would refuse the save with a different message.
    db->execute("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET ID_ENTIDADE = 102 WHERE ID_PROPRIEDADE_RURAL = 5");
    tabela->Edit();
    tabela->FieldByName("Observação").SetValue("x");
    tabela->Post();  // no property change: not consulted
    EXPECT_EQ(registro->chamadas, 0);
    // Cancel closes the edit and CancelUpdates discards the posted remark, so the next edit starts
    // again from the stored row.
    tabela->Cancel();
    tabela->CancelUpdates();
    tabela->Edit();
    tabela->FieldByName("ID_PROPRIEDADE_RURAL").SetValue(5);
    // The number is stored after the field was set but before Post, where the check runs. It is
    // the property's own number, ending in 0002-62, that the registry must receive, not the
    // rancher's 0001-81.
    db->execute(
        "UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET CNPJ_PROPRIEDADE = '11.222.333/0002-62' WHERE "
        "ID_PROPRIEDADE_RURAL = 5");
    EXPECT_THROW(tabela->Post(), korva::Abort);
    EXPECT_EQ(registro->chamadas, 1);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              "ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente.");
    // Answer 1 produced the "not active" message; -1 stands for a query that could not be
    // completed. The refused Post left the row in edit mode, so it can be posted again without a
    // new Edit.
    registro->resposta = -1;
    EXPECT_THROW(tabela->Post(), korva::Abort);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              "ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão "
              "ocorreu. Por favor, tente novamente mais tarde.");
    // The installed object is not part of the fixture, so it is removed here to keep later tests
    // from querying it.
    InstalaConsultaCadastro(nullptr);
}

// The demo company has no manager parameters: the real registry query
// cannot run, and the user learns which configuration is missing before the
// save is refused.
TEST_F(Sessao, AnUnconfiguredRegistryIsNamedBeforeTheSaveIsRefused) {
    InstalaConsultaCadastro(nullptr);
    db->execute("DELETE FROM KORVA_NFE.PARAMETROS");
    busca();
    vaiPara(ordem("AP", 5));
    db->execute(
        "UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET ID_ENTIDADE = 102, CNPJ_PROPRIEDADE = '11.222.333/0002-62' WHERE "
        "ID_PROPRIEDADE_RURAL = 5");
    tabela->Edit();
    tabela->FieldByName("ID_PROPRIEDADE_RURAL").SetValue(5);
    EXPECT_THROW(tabela->Post(), korva::Abort);
    const QStringList m = ui.messages();
    // The next check reads the last but one message, so at least two must exist before it is
    // indexed.
    ASSERT_GE(m.size(), 2);
    EXPECT_EQ(m.at(m.size() - 2).toStdString(),
              "Consulta Cadastro (Sefaz) não configurada: Parametros NFE não configurado para a empresa "
              "(KORVA_NFE.PARAMETROS).");
    EXPECT_EQ(m.last().toStdString(),
              "ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão "
              "ocorreu. Por favor, tente novamente mais tarde.");
}

TEST_F(Sessao, RefusedMoveLeavesRowAndDatabaseOnTheOldDate) {
    busca();
    const qint64 id = ordem("PE", 8);
    vaiPara(id);
    // A limit of 9 days puts the move to day 10 just outside the window, while the order's own day
    // 8 stays inside. The move to day 9 at the end shows that the limit itself is allowed.
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET DIAS_LIMITE_ABATE = 9");
    EXPECT_THROW(sessao->MoveParaData(hoje.addDays(10)), korva::Abort);
    // Unlike a refused save in the form, which stays in edit mode, a refused move closes its own
    // edit and puts the old date back in the row.
    EXPECT_EQ(tabela->State(), DatasetState::Browse);
    EXPECT_FALSE(tabela->UpdatesPending());
    EXPECT_EQ(tabela->FieldByName("Data Abate").Value(), dia(8));
    EXPECT_EQ(one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(id)}}),
              dia(8));
    // A later save of the row does not carry the refused date.
    tabela->Edit();
    tabela->FieldByName("Observação").SetValue("depois");
    tabela->Post();
    tabela->ApplyUpdates();
    EXPECT_EQ(one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(id)}}),
              dia(8));

    // No Post or ApplyUpdates follows: the move stores the new date by itself.
    sessao->MoveParaData(hoje.addDays(9));
    EXPECT_EQ(one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(id)}}),
              dia(9));
}

TEST_F(Sessao, DeleteRemovesModificationsFirstAndTheKeysKeepDependants) {
    busca();
    // A new order without dependants, with modification rows.
    tabela->Append();
    // The least a new order needs to pass the save checks: rancher 101 in all three fields that
    // name him, and property 1, which is his. The other fields keep their defaults.
    tabela->FieldByName("Código Pecuarista").SetValue(101);
    tabela->FieldByName("ID_PECUARISTA").SetValue(101);
    tabela->FieldByName("ID_ENTIDADE_PROPRIETARIO").SetValue(101);
    tabela->FieldByName("ID_PROPRIEDADE_RURAL").SetValue(1);
    tabela->Post();
    tabela->ApplyUpdates();
    const Value id = tabela->FieldByName("Número Ordem Compra").Value();
    EXPECT_EQ(
        one("SELECT TIPO_REGISTRO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", id}})
            .toText(),
        "C");
    // These rows refer to the order, so they have to go before it can be deleted. They are
    // inserted by SQL after the order was stored, and the dataset knows nothing of them.
    db->execute("INSERT INTO KORVA_PEC.MODIFICA_OC (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO) VALUES (77, :ID)",
                {{"ID", id}});
    db->execute("INSERT INTO KORVA_PEC.MODIFICA_OC_ITEM (ID_MODIFICA_OC, ID_ORDEM_COMPRA_GADO) VALUES (77, :ID)",
                {{"ID", id}});
    tabela->Delete();
    tabela->ApplyUpdates();
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", id}}),
              Value(0));
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.MODIFICA_OC_ITEM WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", id}}),
              Value(0));

    // An order with items, terms and history stays: the database refuses.
    vaiPara(ordem("AP", 5));
    tabela->Delete();
    // A try block instead of EXPECT_THROW, because the error code is checked too. Delete only
    // queues the removal; the database refuses it when ApplyUpdates sends it.
    try {
        tabela->ApplyUpdates();
        ADD_FAILURE() << "deleted an order with dependants";
    } catch (const db::DbError& e) {
        // Oracle's code for a row that cannot be deleted because child records refer to it.
        EXPECT_EQ(e.code(), 2292);
    }
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(ordem("AP", 5))}}),
              Value(1));
}

TEST_F(Sessao, EditGuardByStatus) {
    busca();
    struct Caso {
        const char* situacao;
        int dias;
        bool validarRecebimento;
        bool permitido;
        const char* mensagem;
    };
    // RE appears twice: a received order is refused only when the caller asks for the receipt
    // check. A null message means that the guard must let the order through without showing
    // anything.
    const Caso casos[] = {
        {"PE", 8, true, true, nullptr},
        {"RE", -4, false, true, nullptr},
        {"RE", -4, true, false,
         "ATENÇÃO! Operação não permitida! Esta Ordem de Compra não pode ser alterada pois já foi recebida!"},
        {"AP", 5, false, false, "ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!"},
        {"CA", 13, false, false, "ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Cancelada!"},
        {"AC", -9, false, false, "ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Calculada!"},
    };
    for (const auto& c : casos) {
        vaiPara(ordem(c.situacao, c.dias));
        ui.calls.clear();
        EXPECT_EQ(sessao->VerificaSituacao(c.validarRecebimento), c.permitido) << c.situacao;
        EXPECT_EQ(ui.messages(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    }
    // An open modification allows everything; the include rule allows an approved order.
    vaiPara(ordem("AP", 5));
    // Stored after the row was loaded and with no new search, so the guard has to take this column
    // from the database.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_MODIFICA_OC = 3 WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", static_cast<long long>(ordem("AP", 5))}});
    EXPECT_TRUE(sessao->VerificaSituacao(true));
    struct Inclui : DetalheAberto {
        bool habilitaBotaoInclui() const override { return true; }
    } inclui;
    // The session holds a plain pointer to a local object, so it is reset at the end of the test,
    // before that object goes away. The order used is a received one with the receipt check on,
    // the combination refused in the table above.
    sessao->detalhe = &inclui;
    vaiPara(ordem("RE", -4));
    EXPECT_TRUE(sessao->VerificaSituacao(true));
    sessao->detalhe = nullptr;
}

TEST_F(Sessao, ApprovalRightPerCompany) {
    // Takes the approval permission from company 2 only, so that the answers for the two companies
    // differ.
    db->execute("DELETE FROM KORVA_PEC.PERMISSAO_APROVACAO WHERE CODIGO_EMPRESA = 2");
    busca(1);
    EXPECT_TRUE(sessao->AprovadorPermitido());
    EXPECT_TRUE(sessao->TemPermissaoAprovacao(1));
    EXPECT_FALSE(sessao->TemPermissaoAprovacao(2));
    busca(3);  // the search re-reads the right for the new line's company
    EXPECT_FALSE(sessao->AprovadorPermitido());
    // The permission rows of company 1 are still there, so the right needs both: the permission
    // and the company's approval switch. The search is repeated because AprovadorPermitido keeps
    // the answer of the last one.
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0 WHERE CODIGO_EMPRESA = 1");
    busca(1);
    EXPECT_FALSE(sessao->AprovadorPermitido());
    EXPECT_FALSE(sessao->TemPermissaoAprovacao(1));
}

TEST(PlanoBotoes, StatusByApprover) {
    // The four positions are close, cancel, calculate and approve. The button that led to the
    // current status turns into its undo and shows ImageRetorna: for FE that is position 0, for AP
    // position 3. The glyph does not imply an enabled button, as AC shows its undo at position 2
    // disabled.
    struct Caso {
        const char* situacao;
        bool aprovador;
        std::array<bool, 4> habilitados;
        std::array<const char*, 4> glifos;
        const char* dicaAprovar;
    };
    const Caso casos[] = {
        {"PE",
         true,
         {true, true, false, false},
         {"ImageFechar", "ImageCancelar", "ImageCalcular", "ImageAprovar"},
         "Aprova Ordem Compra"},
        {"FE",
         true,
         {true, false, false, true},
         {"ImageRetorna", "ImageCancelar", "ImageCalcular", "ImageAprovar"},
         "Aprova Ordem Compra"},
        {"FE",
         false,
         {true, false, false, false},
         {"ImageRetorna", "ImageCancelar", "ImageCalcular", "ImageAprovar"},
         "Aprova Ordem Compra"},
        {"CA",
         true,
         {false, true, false, false},
         {"ImageFechar", "ImageRetorna", "ImageCalcular", "ImageAprovar"},
         "Aprova Ordem Compra"},
        {"AC",
         true,
         {false, false, false, false},
         {"ImageFechar", "ImageCancelar", "ImageRetorna", "ImageAprovar"},
         "Aprova Ordem Compra"},
        {"AP",
         true,
         {false, false, false, true},
         {"ImageFechar", "ImageCancelar", "ImageCalcular", "ImageRetorna"},
         "Desfazer aprovação"},
        {"AP",
         false,
         {false, false, false, false},
         {"ImageFechar", "ImageCancelar", "ImageCalcular", "ImageRetorna"},
         "Desfazer aprovação"},
        {"RE",
         true,
         {false, false, false, false},
         {"ImageFechar", "ImageCancelar", "ImageCalcular", "ImageAprovar"},
         "Aprova Ordem Compra"},
    };
    for (const auto& c : casos) {
        const auto plano = PlanoBotoesSituacao(c.situacao, c.aprovador);
        // The plan is optional, so it must be present before it is dereferenced below.
        ASSERT_TRUE(plano) << c.situacao;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ((*plano)[i].habilitado, c.habilitados[i]) << c.situacao << " " << i;
            EXPECT_EQ((*plano)[i].glifo, c.glifos[i]) << c.situacao << " " << i;
        }
        EXPECT_EQ((*plano)[3].dica, QString::fromUtf8(c.dicaAprovar));
    }
    EXPECT_EQ(PlanoBotoesSituacao("FE", false)->at(0).dica, "Desfazer fechamento");
    EXPECT_EQ(PlanoBotoesSituacao("CA", false)->at(1).dica, "Desfazer cancelamento");
    EXPECT_EQ(PlanoBotoesSituacao("AC", false)->at(2).dica, "Desfazer calculo de acerto");
    EXPECT_FALSE(PlanoBotoesSituacao("", true));
}

}  // namespace
}  // namespace korva::purchase::teste
