/*
 * Exercises the cost rows of a payable title, from the value proposed for a new row to the
 * distribution regenerated after a value change. The fixture opens title 1 in a
 * RegistroTituloPagar and puts a CustoTituloPagar over it; posting a row in that object's dataset
 * runs the checks, and a refusal records a message and throws korva::Abort. Tests switch rules on
 * by updating the configuration tables, and call AbreCustos again where the object keeps the
 * setting itself, as with plano_contas_unificado.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "frame/Excecoes.h"
#include "titles/CustoTituloPagar.h"
#include "titles/RegistroTituloPagar.h"
#include "titles/U_Titulo_Pagar_Detalhe_Custo.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/DataControls.h"

namespace korva::payables::teste {
namespace {

using db::Value;
using korva::Money;

// A title of 1000 with JOANA's cost object 5 linked to commitment 3.1 (an
// expense group) for company 1, and ledger account 3.1 with objects 5 and 6.
class Custos : public TitulosFixture {
protected:
    // The order matters: the base fixture first, then the title and the lookup rows, and the
    // datasets last so that they open over complete data. The registro must exist before the
    // CustoTituloPagar built on it.
    void SetUp() override {
        TitulosFixture::SetUp();
        titulo({.chave = 1, .valor = 1000});
        // Some rows exist to be refused: commitment 4.1 sits in a revenue group, and object 7 has
        // no employee link. Commitment 3.1 is linked to object 5 alone, although its ledger
        // account lists both 5 and 6.
        for (const char* s : {
                 "INSERT INTO KORVA_GER.GRUPO_EMPENHO VALUES (1, 'Despesas', 'D')",
                 "INSERT INTO KORVA_GER.GRUPO_EMPENHO VALUES (2, 'Receitas', 'R')",
                 "INSERT INTO KORVA_GER.EMPENHO VALUES ('3.1', 'Fretes', 1, 1, 1)",
                 "INSERT INTO KORVA_GER.EMPENHO VALUES ('4.1', 'Vendas', 2, 1, 1)",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO VALUES (5, 'Abate', 1)",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO VALUES (6, 'Desossa', 1)",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO VALUES (7, 'Outro', 1)",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO VALUES (5, 1)",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO VALUES (6, 1)",
                 "INSERT INTO KORVA_GER.EMPENHO_CONTA VALUES ('3.1', 1, 5)",
                 "INSERT INTO KORVA_GER.EMPENHO_CONTA VALUES ('4.1', 1, 5)",
                 "INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (31, 1, '3.1', 'Fretes', 1, NULL)",
                 "INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (31, 5)",
                 "INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (31, 6)",
             })
            sql(s);
        registro = std::make_unique<RegistroTituloPagar>();
        registro->AbreTitulos(1, 0);
        c = std::make_unique<CustoTituloPagar>(*registro);
        c->AbreCustos();
    }
    db::Dataset& q() { return c->Q_Custo_Titulo_Pagar; }
    // A new row of `valor` on commitment and object; saved as the cost dialog saves it.
    void linha(double valor, const char* empenho = "3.1", Value objeto = 5) {
        q().Insert();
        q().FieldByName("VALOR").SetValue(Money::fromDouble(valor));
        q().FieldByName("CODIGO_EMPENHO").SetValue(empenho);
        q().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objeto);
        // Post runs the row checks and throws if one fails, in which case nothing below is
        // reached. ApplyUpdates then sends the row to the table, and CommitUpdates clears it from
        // the pending changes.
        q().Post();
        q().ApplyUpdates();
        q().CommitUpdates();
    }
    // Released in the reverse order of creation, since the cost object was built on the registro,
    // and both before the base fixture is taken down.
    void TearDown() override {
        c.reset();
        registro.reset();
        TitulosFixture::TearDown();
    }
    std::unique_ptr<RegistroTituloPagar> registro;
    std::unique_ptr<CustoTituloPagar> c;
};

TEST_F(Custos, ProposedValueIsWhatIsLeftAndDeletingWarns) {
    q().Insert();
    EXPECT_EQ(q().FieldByName("VALOR").AsMoney(), Money::fromUnits(1000));
    q().Cancel();
    linha(600);
    // 600 of the 1000 is already distributed, so the next row is offered 400.
    q().Insert();
    EXPECT_EQ(q().FieldByName("VALOR").AsMoney(), Money::fromUnits(400));
    q().Cancel();
    // Reopening loads the descriptions from the stored row, in the form "(code) name".
    c->AbreCustos();
    EXPECT_EQ(q().FieldByName("DESCRICAO_EMPENHO").AsString(), "(3.1) Fretes");
    EXPECT_EQ(q().FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "(5) Abate");
    // The answer has to be queued before ExcluiLinha asks for confirmation. With the single row
    // gone the full 1000 is open again, which is the figure in the warning.
    ui.answer(ui::Button::Yes);
    c->ExcluiLinha();
    EXPECT_EQ(ui.lastMessage().toStdString(), "Atenção! Faltam 1000 a serem distribuídos na apuração dos custos!!!");
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR").toInt(), 0);
}

TEST_F(Custos, DistributionMustMatchTheValueOnlyWhereTheSpeciesRequiresIt) {
    // One cent short of the title's 1000, to show that the comparison has no tolerance.
    linha(999.99);
    registro->Editor().AtivaOuDesativa = true;
    bool esqueceu = false;
    // Records that a refusal calls the hook, besides showing the message and throwing.
    c->AoRecusarRateio = [&] { esqueceu = true; };
    EXPECT_NO_THROW(c->Verifica_Rateio());  // species 1 does not require it
    sql("UPDATE KORVA_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 1");
    EXPECT_THROW(c->Verifica_Rateio(), korva::Abort);
    EXPECT_TRUE(esqueceu);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              "O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !");
    // A refusal leaves the title in edit state, so the test cancels it before adding the missing
    // cent.
    EXPECT_EQ(registro->Q_TituloPagar.State(), db::DatasetState::Edit);
    registro->Q_TituloPagar.Cancel();
    // 999.99 + 0.01 = 1000, and the same check now passes.
    linha(0.01);
    EXPECT_NO_THROW(c->Verifica_Rateio());
}

TEST_F(Custos, CostLineChecksOfTheClassicPlan) {
    struct Caso {
        const char* nome;
        const char* empenho;
        Value objeto;
        std::function<void(Custos&)> prepara;
        const char* mensagem;
        ui::Icon icone;
    };
    // The order of the cases matters, because what one prepares stays in the database for those
    // after it. The revenue-group case needs the link of 4.1 that the second case deletes, and the
    // 60-day minimum comes last so that it cannot affect the others.
    const Caso casos[] = {
        {"grupo de receitas", "4.1", 5, [](Custos&) {},
         "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !", ui::Icon::Error},
        {"empenho sem objeto do usuário", "4.1", 5,
         [](Custos& f) { f.sql("DELETE FROM KORVA_GER.EMPENHO_CONTA WHERE CODIGO_EMPENHO = '4.1'"); },
         "Empenho Inexistente ou não permitido para o usuário!", ui::Icon::Warning},
        {"objeto de outro usuário", "3.1", 7,
         [](Custos& f) { f.sql("INSERT INTO KORVA_GER.EMPENHO_CONTA VALUES ('3.1', 1, 7)"); },
         "Objeto Custo Inexistente ou não permitido para o usuário!", ui::Icon::Warning},
        {"linha sem objeto", "3.1", Value(), [](Custos&) {},
         "Empenho não cadastrado ou não permitido para o objeto de custo!", ui::Icon::Warning},
        {"prazo mínimo", "3.1", 5,
         [](Custos& f) { f.sql("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 60"); },
         "O prazo de vencimento deve ser maior que 60 dias!", ui::Icon::Information},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The preparation is committed before the row is posted, so the checks run against stored
        // data.
        dono->startTransaction();
        caso.prepara(*this);
        dono->commit();
        // Clearing the earlier calls lets the size check below prove that this refusal showed
        // exactly one message.
        ui.calls.clear();
        q().Insert();
        q().FieldByName("CODIGO_EMPENHO").SetValue(caso.empenho);
        q().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(caso.objeto);
        EXPECT_THROW(q().Post(), korva::Abort);
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text.toStdString(), caso.mensagem);
        EXPECT_EQ(ui.calls[0].icon, caso.icone);
        // A refused Post keeps the new row open for correction; the Cancel that follows readies
        // the dataset for the next case.
        EXPECT_EQ(q().State(), db::DatasetState::Insert);
        q().Cancel();
    }
    // A commitment-specific minimum replaces the company's; a settled title keeps only that one.
    sql("INSERT INTO KORVA_FIN.PARAMETROS_EMPENHO VALUES (1, '3.1', 0)");
    // The general minimum of 60 days is still in place, yet the row is accepted because commitment
    // 3.1 now has a minimum of 0.
    linha(100);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR").toInt(), 1);
}

TEST_F(Custos, CostLineChecksOfTheUnifiedChart) {
    sql("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1");
    // The chart setting is picked up when the cost rows are opened, so the update above needs this
    // call. From here on CODIGO_EMPENHO holds a ledger account number.
    c->AbreCustos();
    ASSERT_EQ(c->plano_contas_unificado, 1);
    // An object the account does not list.
    q().Insert();
    q().FieldByName("CODIGO_EMPENHO").SetValue("3.1");
    q().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(7);
    EXPECT_THROW(q().Post(), korva::Abort);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              "Objeto Custo não permitido para o usuário ou Objeto de Custo não "
              "configurado para a conta, verifique no Plano de Contas Unificado, aba "
              "Objeto Custo!");
    q().Cancel();
    // A parent account is not visible to the finance module.
    sql("INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (311, 1, '3.1.1', 'Filha', 0, 31)");
    // Account 311 names 31 as its parent, which turns 3.1 into a parent account. Object 6 is on
    // its list, so the refusal can be put down to the account.
    q().Insert();
    q().FieldByName("CODIGO_EMPENHO").SetValue("3.1");
    q().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(6);
    EXPECT_THROW(q().Post(), korva::Abort);
    EXPECT_EQ(ui.lastMessage().toStdString(),
              "Conta Contábil inválida ou não visível no Módulo Financeiro! É "
              "necessário configurá-la no cadastro de Plano de Contas! ");
    q().Cancel();
    // With the child gone, 3.1 accepts rows again, and the same pair with object 6 is stored.
    sql("DELETE FROM KORVA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 311");
    linha(100, "3.1", 6);
    EXPECT_EQ(um("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIN.CUSTO_TITULO_PAGAR").toInt(), 6);

    // One object and a cost centre: the object is filled; no cost centre: cleared.
    sql("DELETE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = 6");
    q().Insert();
    // The call writes to the current row, which is why one is inserted first. Object 5 is the sole
    // one left on the account, so it can be filled in without asking.
    const ContaContabil conta = c->verifica_conta_contabil(Value("3.1"));
    EXPECT_EQ(conta.possuiObjetoCusto, 1);
    EXPECT_EQ(q().FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 5);
    sql("UPDATE KORVA_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 0");
    // The account is looked up again on this call, so the change to the cost centre takes effect
    // without reopening, and the object filled in before is removed.
    c->verifica_conta_contabil(Value("3.1"));
    EXPECT_TRUE(q().FieldByName("CODIGO_OBJETO_CUSTO").IsNull());
    q().Cancel();
}

TEST_F(Custos, GoodsReceiptNoteFromTheCostDateKeepsItsDistribution) {
    linha(1000);
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 9");
    // Links object 6 to the commitment so that its refusal further down comes from the note's lock
    // and not from a missing link.
    sql("INSERT INTO KORVA_GER.EMPENHO_CONTA VALUES ('3.1', 1, 6)");
    sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, ORIGEM, DATA_ENTRADA) VALUES (9, "
        "1000, 'M', :D)",
        {{"D", hoje()}});
    registro->AbreTitulos(1, 0);
    c->AbreCustos();
    // Without the cost-note date nothing is locked.
    q().Edit();
    q().FieldByName("OBSERVACAO").SetValue("livre");
    q().Post();
    // Discards the posted remark, so the edits that follow start from the stored row.
    q().CancelUpdates();
    // The cost date is now yesterday and the note entered today, which puts the note under the
    // lock. The next Post already follows the new date without a reopen.
    sql("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D", {{"D", hoje().addDays(-1)}});
    q().Edit();
    q().FieldByName("OBSERVACAO").SetValue("só a observação");
    EXPECT_NO_THROW(q().Post());
    q().Edit();
    // The remark alone was accepted; changing the cost object alters the distribution itself and
    // is refused.
    q().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(6);
    EXPECT_THROW(q().Post(), korva::Abort);
    EXPECT_TRUE(ui.lastMessage().startsWith("Operação não permitida ! Para ajustar a Distribuição Financeira"));
    q().Cancel();
    // Even with a Yes waiting for the confirmation, the deletion is refused and the row stays in
    // the table.
    ui.answer(ui::Button::Yes);
    EXPECT_THROW(c->ExcluiLinha(), korva::Abort);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR").toInt(), 1);
}

TEST_F(Custos, GoodsReceiptValueChangeIsStoredAndTheCostsRegenerated) {
    linha(600);
    linha(400, "3.1", 5);
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 9");
    sql("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D", {{"D", hoje().addDays(-60)}});
    registro->AbreTitulos(1, 0);
    c->AbreCustos();
    auto& t = registro->Q_TituloPagar;
    // Value unchanged and cost rows present: nothing to regenerate.
    t.Edit();
    // The title must be in edit state, as its VALOR field is changed for the second call. This
    // first call has nothing to do and leaves the stored 1000 alone.
    c->GeraCustoTituloPagar(t.FieldByName("DATA_VENCIMENTO").Value());
    EXPECT_EQ(um("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR").toInt(), 1000);
    t.FieldByName("VALOR").SetValue(1500);
    c->GeraCustoTituloPagar(t.FieldByName("DATA_VENCIMENTO").Value());
    // Stored and committed at once; the distribution follows the new value.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(um("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR").toInt(), 1500);
    EXPECT_EQ(um("SELECT SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR").toInt(), 1500);
    // Each row grows in proportion to the title: 1500 / 1000 = 1.5, so 600 becomes 900 and 400
    // becomes 600, still two rows.
    EXPECT_EQ(um("SELECT MAX(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR").toInt(), 900);
    EXPECT_EQ(q().RecordCount(), 2);
    // Cancelling the edit does not undo the 1500, because that value was already committed.
    t.Cancel();
    EXPECT_EQ(um("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR").toInt(), 1500);
}

// Leaving the object: it must belong to the commitment for the title's
// company, and the ledger account the pair books to is shown.
TEST_F(Custos, ObjectExitTiesTheObjectToTheCommitmentAndShowsTheAccount) {
    sql("INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (32, 1, '3.1.9', 'Fretes de gado', 0, 31)");
    // The pair of commitment 3.1 and object 5 books to account 3.1.9 for company 1, a different
    // number from the commitment, so the label shows which lookup was used.
    sql("INSERT INTO KORVA_GER.EMPENHO_CONTA_CONTABIL (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) "
        "VALUES ('3.1', 1, 5, '3.1.9')");
    // The dialog keeps a reference to the cost object, so it works on the same rows as q(). As a
    // local it is gone before TearDown releases that object.
    TF_Titulo_Pagar_Detalhe_Custo dialogo(*c);
    q().Insert();
    q().FieldByName("CODIGO_EMPENHO").SetValue("3.1");
    struct Caso {
        int objeto;
        bool aceito;
        const char* conta;
    } casos[] = {{6, false, ""}, {5, true, "3.1.9 - Fretes de gado"}};
    // The refused object comes first, so the empty label shows that a refusal fills in no account.
    // Object 6 belongs to the user but is not linked to commitment 3.1.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.objeto);
        q().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(caso.objeto);
        // The exit handler is called directly, without real focus changes, so the edit's text is
        // set to match the field.
        dialogo.DBEdit2->setText(QString::number(caso.objeto));
        if (caso.aceito) {
            EXPECT_NO_THROW(dialogo.DBEdit2Exit());
            EXPECT_EQ(q().FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "(5) Abate");
        } else {
            EXPECT_THROW(dialogo.DBEdit2Exit(), korva::Abort);
            EXPECT_EQ(ui.lastMessage().toStdString(),
                      "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não "
                      "estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!");
        }
        EXPECT_EQ(dialogo.L_Conta_Contabil->text().toStdString(), caso.conta);
    }
    // Without a row of its own the commitment is taken as the account number.
    sql("DELETE FROM KORVA_GER.EMPENHO_CONTA_CONTABIL");
    // With the mapping row gone, 3.1 is looked up as an account number itself and finds "Fretes"
    // in place of "Fretes de gado".
    dialogo.DBEdit2Exit();
    EXPECT_EQ(dialogo.L_Conta_Contabil->text().toStdString(), "3.1 - Fretes");
    q().Cancel();
}

}  // namespace
}  // namespace korva::payables::teste
