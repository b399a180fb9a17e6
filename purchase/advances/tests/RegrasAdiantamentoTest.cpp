/*
 * Exercises the rules of an order's advances: which buttons stay open, what a new row starts with,
 * what stops a save or a deletion, and when a payee account is registered or accepted. Most tests
 * fill a row through the shared fixture, queue the user's answers in the scripted ui, run the save
 * or the deletion, and then compare the last message, the dataset's state and the stored rows. The
 * answers have to be queued before the call that asks, and the list reopened after a direct SQL
 * change before the dataset can show it. Several counts run over the whole advances table, so they
 * rely on each test starting with none stored.
 */
#include <gtest/gtest.h>

#include "frame/Excecoes.h"
#include "purchase/advances/tests/AdiantamentosTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

using Regras = AdiantamentosTeste;

// Editing depends on the situation and, for "AP", on the approval flag: AP with 0 stays editable,
// AP with 1 does not. The title and receipt buttons follow the number of advances instead, so "RE"
// with one advance is closed for editing yet still offers them.
TEST(BotoesAdiantamento, ClosedForReceivedCancelledAndControlledApproved) {
    struct Caso {
        const char* situacao;
        int aprovacao, adiantamentos;
        bool edicao, titulo;
    };
    const Caso casos[] = {
        {"PE", 0, 0, true, false}, {"FE", 1, 2, true, true},  {"AP", 0, 1, true, true},
        {"AP", 1, 1, false, true}, {"RE", 0, 1, false, true}, {"CA", 0, 0, false, false},
    };
    for (const auto& c : casos) {
        const auto b = EstadoBotoesAdiantamento(c.situacao, c.aprovacao, c.adiantamentos);
        EXPECT_EQ(b.edicao, c.edicao) << c.situacao << c.aprovacao;
        EXPECT_EQ(b.tituloRecibo, c.titulo) << c.situacao << c.adiantamentos;
    }
}

// Checks an unsaved row first and drops it, so the totals below come only from the two stored
// advances. Both count in ValorTotal (100000 + 50000 = 150000 cents), while TotalSim takes only
// the one saved with true, 100000 cents. The row saved with false is the single one stored with
// DEDUZ_ACERTO_FINAL = 0.
TEST_F(Regras, NewAdvanceDefaultsAndTheTotals) {
    auto& t = a->Q_Adiantamento;
    t.Insert();
    EXPECT_EQ(t.FieldByName("ID_ORDEM_COMPRA_GADO").AsInteger(), idOrdem);
    EXPECT_EQ(t.FieldByName("Data Pagamento").AsDateTime(),
              db::DateTime::fromParts(hoje.year(), hoje.month(), hoje.day()));
    EXPECT_EQ(t.FieldByName("DEDUZ_ACERTO_FINAL").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsInteger(), 1);
    EXPECT_FALSE(t.FieldByName("RAZAO_SOCIAL_EMPRESA").IsNull());
    EXPECT_EQ(t.FieldByName("Favorecido").Value(), o.pecuarista);
    EXPECT_EQ(t.FieldByName("CNPJ_CPF_FAVORECIDO").Value(),
              one("SELECT CPF_CNPJ FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 101"));
    // A legal-entity payee by default, even for a rancher's 11-digit CPF.
    EXPECT_EQ(t.FieldByName("TIPO_PESSOA_FAVORECIDO").AsString(), "J");
    EXPECT_EQ(t.FieldByName("TIPO_CONTA").AsInteger(), 1);
    t.Cancel();

    novo("COMPRA", 100000, true);
    novo("FRETE", 50000, false);
    // Reads the order's advances again, so that the record count and the totals reflect what was
    // stored.
    a->Abre(o);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(a->ValorTotal(), Money::fromCents(150000));
    EXPECT_EQ(a->TotalSim(), Money::fromCents(100000));
    EXPECT_EQ(a->Q_Total_Adiantamento.FieldByName("Valor Total").DisplayText(), "1.500,00");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE DEDUZ_ACERTO_FINAL = 0"), 1);
}

// Each refusal in the order the checks run; nothing is stored and the row
// stays in insert with what was typed.
TEST_F(Regras, ChecksRefuseInOrderAndStoreNothing) {
    // One refusal: prepara spoils a row that would otherwise be accepted, or the data around it,
    // and mensagem is the exact text the user must see.
    struct Caso {
        const char* nome;
        std::function<void(db::Dataset&)> prepara;
        QString mensagem;
    };
    // The messages also show which check comes first. The ICMS case clears only the agency, but
    // gets the ICMS message and not the one for a missing agency, so the ICMS check must run
    // before the agency check.
    const Caso casos[] = {
        {"acerto com adiantamentos",
         [&](db::Dataset&) {
             // This settlement blocks because it is not cancelled and carries an advance value of
             // 10; the rows 9002 and 9003 further down each change one of these two conditions.
             db->execute(
                 "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, "
                 "VALOR_ADIANTAMENTO) VALUES (9001, :O, 0, 10)",
                 {{"O", idOrdem}});
         },
         "ATENÇÃO: É necessário desfazer os acertos referentes à esta Ordem de Compra para incluir ou modificar "
         "Adiantamento(s)! "},
        {"icms sem conta",
         [](db::Dataset& t) { t.FieldByName("Tipo").SetValue("ICMS COMPRA"), t.FieldByName("Agência").Clear(); },
         "Para ICMS de COMPRA, é necessário que os dados do Favorecido estejam preenchidos corretamente! "},
        {"outros sem banco",
         [](db::Dataset& t) { t.FieldByName("Tipo").SetValue("OUTROS"), t.FieldByName("Banco").Clear(); },
         "ATENÇÃO: Banco Inexistente ou não informado! "},
        {"banco fora do cadastro", [](db::Dataset& t) { t.FieldByName("Banco").SetValue(999); },
         "ATENÇÃO: Banco Inexistente ou não informado! "},
        {"sem nome", [](db::Dataset& t) { t.FieldByName("Favorecido").Clear(); },
         "ATENÇÃO: Nome do Favorecido não informado! "},
        {"sem agencia", [](db::Dataset& t) { t.FieldByName("Agência").Clear(); },
         "ATENÇÃO: Agência do Favorecido não informada! "},
        {"sem conta", [](db::Dataset& t) { t.FieldByName("Conta Corrente").Clear(); },
         "ATENÇÃO: Conta Corrente do Favorecido não informada! "},
        {"conta contabil fora da empresa",
         [&](db::Dataset& t) {
             // The flag is switched on for this case alone and the loop switches it off again, so
             // the other cases run without it.
             a->plano_contas_unificado = true;
             t.FieldByName("CODIGO_EMPENHO").SetValue(987654);
         },
         "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
         "configurá-la no cadastro de Plano de Contas! "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& t = a->Q_Adiantamento;
        t.Insert();
        // Starts from a complete row, so the refusal can only come from what the case changes
        // next.
        preenche("COMPRA", 12300);
        c.prepara(t);
        // Forgets the earlier calls, so the message compared below belongs to this save.
        ui.calls.clear();
        EXPECT_THROW(a->Grava(), korva::Abort);
        EXPECT_EQ(ui.lastMessage(), c.mensagem);
        // A refused check leaves the row as an insert, which is why the loop has to cancel it
        // before the next case inserts its own.
        EXPECT_EQ(t.State(), db::DatasetState::Insert);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO"), 0);
        EXPECT_FALSE(db->inTransaction());
        t.Cancel();
        // Removes the first case's settlement, which would otherwise refuse all the later cases
        // with its own message. For the other cases it deletes nothing.
        db->execute("DELETE FROM KORVA_PEC.ACERTO WHERE ID_ACERTO = 9001");
        a->plano_contas_unificado = false;
    }
    // A cancelled settlement, or one without advances, does not block.
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_ADIANTAMENTO) "
        "VALUES (9002, :O, 1, 10)",
        {{"O", idOrdem}});
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_ADIANTAMENTO) "
        "VALUES (9003, :O, 0, 0)",
        {{"O", idOrdem}});
    // Both settlements are present at this point, so one accepted save shows that neither of them
    // blocks.
    novo("COMPRA", 100);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO"), 1);
}

// Goes through the three outcomes for a payee account: unknown and declined, unknown and accepted,
// already registered. Declining affects only the account register; the advance itself is stored in
// all three.
TEST_F(Regras, NewPayeeAccountIsRegisteredOnlyWhenTheUserSaysYes) {
    const std::string contas =
        "SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE ID_ENTIDADE = 101 AND CONTA = '123456'";
    novo("COMPRA", 1000);  // answers No
    EXPECT_EQ(ui.lastMessage(), "Deseja incluir no cadastro de contas correntes?");
    EXPECT_EQ(conta(contas), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO"), 1);

    auto& t = a->Q_Adiantamento;
    t.Insert();
    preenche("FRETE", 2000);
    t.FieldByName("DIGITO_AGENCIA").SetValue("7");
    // Queued before the save, which takes it as the reply to the registration question.
    ui.answer(ui::Button::Yes);
    a->Grava();
    EXPECT_EQ(conta(contas), 1);
    // The registered account takes its details from the advance that created it: TIPO is "FRETE"
    // because that was the advance being saved, and the agency digit is the "7" typed above.
    auto c = db->query(
        "SELECT NOME, ATIVA, TIPO, AGENCIA, DIGITO_AGENCIA, TIPO_PESSOA_FAVORECIDO FROM "
        "KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE ID_ENTIDADE = 101");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), o.pecuarista);
    EXPECT_EQ(c.value(1).toInt(), 1);
    EXPECT_EQ(c.value(2).toText(), "FRETE");
    EXPECT_EQ(c.value(3).toText(), "0456");  // agency kept as text
    EXPECT_EQ(c.value(4).toText(), "7");
    EXPECT_EQ(c.value(5).toText(), "J");

    // Found the next time: no question, its taxpayer number follows the advance.
    t.Insert();
    preenche("TAXA", 3000);
    // Differs from the number the payee had by default, so finding it in the account afterwards
    // proves that the save updated the registered row.
    t.FieldByName("CNPJ_CPF_FAVORECIDO").SetValue("11.222.333/0001-81");
    // With the list emptied here, an empty list after the save means that nothing was asked or
    // shown.
    ui.calls.clear();
    a->Grava();
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(one("SELECT CNPJ_CPF_FAVORECIDO FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE ID_ENTIDADE = 101").toText(),
              "11.222.333/0001-81");
}

// Work done inside the save's transaction goes with a refused or failed save.
TEST_F(Regras, WorkInsideTheSaveIsUndoneWithIt) {
    const std::string banco = "SELECT CODIGO_BANCO FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 101";
    // Read before the save, to prove afterwards that the supplier's bank went back to this value.
    const auto antes = one(banco);
    auto& t = a->Q_Adiantamento;
    t.Insert();
    preenche("COMPRA", 1000);
    ui.answer(ui::Button::No);
    // The function given to Grava runs inside the save's transaction. It first changes another
    // table and then throws, so the rollback has to take back both its own update and the advance,
    // and the exception must still reach the caller.
    EXPECT_THROW(a->Grava([&] {
        db->execute("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 341 WHERE ID_ENTIDADE = 101");
        throw korva::frame::Erro("falhou");
    }),
                 korva::frame::Erro);
    EXPECT_EQ(one(banco), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO"), 0);
    // Unlike a refused check, which leaves the row in Insert, a failure inside the transaction
    // leaves it in Edit.
    EXPECT_EQ(t.State(), db::DatasetState::Edit);  // back to editing, the typed values kept
    EXPECT_EQ(t.FieldByName("Valor").AsMoney(), Money::fromCents(1000));
    ui.answer(ui::Button::No);
    // Saves the same row again without typing anything, which shows that the failed attempt left
    // it fit for another try and did not store it twice.
    a->Grava([&] { db->execute("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 341 WHERE ID_ENTIDADE = 101"); });
    EXPECT_EQ(one(banco).toInt(), 341);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO"), 1);
}

// Runs the deletion for an advance with an open title, a paid one, a title key that matches no
// title, and no title at all. Of these, only the paid title refuses; the others depend on the
// user's answer alone.
TEST_F(Regras, DeleteIsRefusedOnlyWhileTheAdvancesTitleIsPaid) {
    novo("COMPRA", 1000);
    novo("FRETE", 2000);
    novo("TAXA", 3000);
    a->Abre(o);
    auto& t = a->Q_Adiantamento;
    // Writes the title key straight into the table, past the dataset, so the list must be opened
    // again before Exclui can see the link. The advances are told apart by type, which is why each
    // one has a different type.
    auto liga = [&](const char* tipo, long long chave) {
        db->execute("UPDATE KORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET SEQUENCIAL_TITULO_PAGAR = :K WHERE TIPO = :T",
                    {{"K", chave}, {"T", tipo}});
    };
    liga("COMPRA", 1);  // open demo title
    liga("FRETE", 3);   // paid demo title
    liga("TAXA", 777);  // a title that no longer exists
    a->Abre(o);
    // excluido says whether the advance must be gone afterwards; mensagem is the last text shown,
    // either the question or the refusal.
    struct Caso {
        const char* tipo;
        QString mensagem;
        bool excluido;
    };
    const Caso casos[] = {
        {"COMPRA", "Deseja excluir registro?", true},
        {"FRETE",
         "Este adiantamento não pode ser excluído, pois está vinculado a um Título a Pagar Baixado(Liquidado).\rTitulo "
         "a Pagar Chave: 3",
         false},
        {"TAXA", "Deseja excluir registro?", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        ASSERT_TRUE(t.Locate("Tipo", {Value(c.tipo)}));
        ui.calls.clear();
        ui.answer(ui::Button::Yes);
        // A refused deletion may end in Abort. Catching it lets both outcomes go through the same
        // checks on the message and the stored row.
        try {
            a->Exclui();
        } catch (const korva::Abort&) {
        }
        EXPECT_EQ(ui.lastMessage(), c.mensagem);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE TIPO = :T", {{"T", c.tipo}}),
                  c.excluido ? 0 : 1);
        if (!c.excluido) {
            EXPECT_EQ(ui.calls.back().caption, "Atenção");
        }
    }
    // The open title of the deleted advance stays in the titles payable, as does the paid one.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR IN (1, 3)"), 2);
    EXPECT_FALSE(db->inTransaction());
    // Without a title: asked, then gone; No keeps it.
    novo("GTA", 500);
    a->Abre(o);
    ASSERT_TRUE(t.Locate("Tipo", {Value("GTA")}));
    // Answering No makes Exclui return normally; an exception here would fail the test.
    ui.answer(ui::Button::No);
    a->Exclui();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE TIPO = 'GTA'"), 1);
    ui.answer(ui::Button::Yes);
    // No new Locate is needed: after the No, the same advance is still the current row.
    a->Exclui();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE TIPO = 'GTA'"), 0);
}

// ValidaContaFavorecido fails for the registered account with ATIVA = 0. The other calls change
// one thing at a time: an account whose ATIVA is null, the same account numbers under entity 102,
// and the account number 999, which has no row. These three pass.
TEST_F(Regras, InactiveRegisteredAccountFailsTheAccountTest) {
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA) VALUES (1, 101, 237, '0456', '123456', 0)");
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA) VALUES (2, 101, 1, '1234', '98765', NULL)");
    EXPECT_FALSE(ValidaContaFavorecido(101, 237, "0456", "123456"));
    EXPECT_TRUE(ValidaContaFavorecido(101, 1, "1234", "98765"));     // null counts as active
    EXPECT_TRUE(ValidaContaFavorecido(102, 237, "0456", "123456"));  // another entity
    EXPECT_TRUE(ValidaContaFavorecido(101, 237, "0456", "999"));     // not registered
}

}  // namespace
}  // namespace korva::purchase::teste
