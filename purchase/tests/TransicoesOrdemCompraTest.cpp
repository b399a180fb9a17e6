// Status transitions on the register row: the register's close, cancel and
// approve actions against the demo orders, the payment-term checks and
// their place around the question, the webhook posted once the approval is
// stored (its failure undoing it), and the approval right of the order's company.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "db/Connection.h"
#include "frame/Excecoes.h"
#include "purchase/Ganchos.h"
#include "purchase/TransicoesOrdemCompra.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "services/tests/ServidorFalso.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::ui::Button;

// Answers the repeated login without a window and reports `usuario` as the person who signed in. A
// test changes the field to have someone else answer.
struct LoginAna : Relogin {
    QString usuario = QStringLiteral("ana");
    ResultadoLogin Entra(QWidget*) override { return {true, usuario}; }
};

// Stands in for the service that is told about approvals and their undoing. It runs `durante` in
// the middle of the call and then returns `resposta`: "OK" lets the transition stand, and the
// refusal text used below comes back inside the error.
struct Webhook : WebhookOrdemCompra {
    QString resposta = QStringLiteral("OK");
    QStringList chamadas;
    std::function<void()> durante;  // runs while the service is being called
    QString Posta(qint64 id, const QString& op) override {
        // Recorded before the reply is given, so a refused call is counted too. Order 12 with
        // operation D is kept as "12D".
        chamadas << QString::number(id) + op;
        if (durante) durante();
        return resposta;
    }
};

// Answers the justification windows from a queue.
struct Motivos : Justificativas {
    // The optional and the text are separate answers: a queued empty QString is a reply without a
    // reason, while nullopt is no reply.
    std::deque<std::optional<QString>> respostas;
    // Takes the oldest queued answer. With an empty queue it gives nullopt, so an unexpected
    // question gets no reason instead of failing the test here.
    std::optional<QString> proxima() {
        if (respostas.empty()) return std::nullopt;
        auto r = respostas.front();
        respostas.pop_front();
        return r;
    }
    std::optional<QString> PrecoAcimaTabela() override { return proxima(); }
    std::optional<QString> Cancelamento(db::Dataset&) override { return proxima(); }
};

// Fixture for the transitions: it replaces the login, webhook and justification hooks with the
// doubles above, and offers helpers that read the stored state.
class Transicoes : public OrdemCompraTeste {
protected:
    // The base is prepared first, then the hooks, and busca() comes last so that each test begins
    // with the register already read.
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        InstalaRelogin(std::make_unique<LoginAna>());
        auto w = std::make_unique<Webhook>();
        // The plain pointer is taken before ownership moves to the hook. It is usable only while
        // this double stays installed.
        webhook = w.get();
        InstalaWebhookOrdemCompra(std::move(w));
        auto m = std::make_unique<Motivos>();
        motivos = m.get();
        InstalaJustificativas(std::move(m));
        busca();
    }
    // The doubles are taken out before the base is torn down, so none of them outlives its test
    // and answers in the next one.
    void TearDown() override {
        InstalaRelogin(nullptr);
        InstalaWebhookOrdemCompra(nullptr);
        InstalaJustificativas(nullptr);
        OrdemCompraTeste::TearDown();
    }
    // Reads one column straight from the table, past the register's row, so a test can compare
    // what is stored with what is shown. The column name is joined into the SQL because a name
    // cannot be bound; pass literals only.
    Value guardado(const char* coluna, qint64 id) {
        return one(
            std::string("SELECT ") + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", static_cast<long long>(id)}});
    }
    // Counts the order's history rows of one type: "AP" is added by an approval, "CA" by undoing
    // one. Demo orders may already have some, so tests mostly compare the counts before and after
    // an action.
    long long historico(qint64 id, const char* tipo) {
        return one("SELECT COUNT(*) FROM KORVA_PEC.HISTORICO_APROVACAO_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :ID AND "
                   "TIPO = :T",
                   {{"ID", static_cast<long long>(id)}, {"T", tipo}})
            .toInt();
    }
    // Neither pointer owns its object; the installed hooks do.
    Webhook* webhook = nullptr;
    Motivos* motivos = nullptr;
};

// Each action works in both directions, chosen by the status: closing an FE order reopens it,
// approving an AP order undoes the approval, and cancelling a CA order brings it back to PE. A No
// must leave the stored row as it was.
TEST_F(Transicoes, TransitionTable) {
    enum Acao { Fechar, Cancelar, Aprovar };
    struct Caso {
        const char* situacao;
        // Goes with the status to ordem(), and the pair picks the demo order to work on.
        int dias;
        Acao acao;
        Button resposta;
        const char* depois;  // stored status after
        // Rows the action should add, not the totals for the order.
        int historicoAP, historicoCA;
        // Whether the closing date has a value afterwards. Reopening clears it, while approving or
        // undoing an approval keeps it.
        bool fechamentoPreenchido;
    };
    // For example, the AP row answered with Yes ends as FE, adds no AP row and one CA row, and
    // still has its closing date.
    const Caso casos[] = {
        {"PE", 8, Fechar, Button::Yes, "FE", 0, 0, true},     {"PE", -12, Fechar, Button::No, "PE", 0, 0, false},
        {"FE", 10, Fechar, Button::Yes, "PE", 0, 0, false},   {"FE", 0, Aprovar, Button::Yes, "AP", 1, 0, true},
        {"FE", 0, Aprovar, Button::No, "FE", 0, 0, true},     {"AP", 5, Aprovar, Button::Yes, "FE", 0, 1, true},
        {"PE", 8, Cancelar, Button::Yes, "CA", 0, 0, false},  {"PE", 8, Cancelar, Button::No, "PE", 0, 0, false},
        {"CA", 13, Cancelar, Button::Yes, "PE", 0, 0, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " " + std::to_string(c.acao) + " " + std::to_string(int(c.resposta)));
        // Each case runs inside its own transaction, and the rollback at the end of the loop takes
        // back what the action stored, so the next case finds the demo orders unchanged.
        db->startTransaction();
        // Read again after the previous rollback; otherwise the register could still show the row
        // as the last case left it.
        busca();
        const qint64 id = ordem(c.situacao, c.dias);
        vaiPara(id);
        // Counts before the action, subtracted below.
        const long long ap = historico(id, "AP"), ca = historico(id, "CA");
        ui.calls.clear();
        ui.answer(c.resposta);
        // A reason is queued just for a confirmed cancellation. Bringing a cancelled order back
        // needs none, and an unread reason would be handed to a later case.
        if (c.acao == Cancelar && c.resposta == Button::Yes && std::string(c.situacao) != "CA")
            motivos->respostas.push_back(QStringLiteral("Pecuarista desistiu"));
        TransicoesOrdemCompra tr(*sessao);
        c.acao == Fechar ? tr.AcaoFechar() : c.acao == Cancelar ? tr.AcaoCancelar() : tr.AcaoAprovar();
        EXPECT_EQ(guardado("SITUACAO", id).toText(), c.depois);
        EXPECT_EQ(tabela->FieldByName("Situação").AsString(), c.depois) << "the row shows the stored status";
        EXPECT_FALSE(tabela->UpdatesPending()) << "follow-up fields are stored, not cached";
        EXPECT_EQ(historico(id, "AP") - ap, c.historicoAP);
        EXPECT_EQ(historico(id, "CA") - ca, c.historicoCA);
        EXPECT_EQ(!guardado("DATA_FECHAMENTO", id).isNull(), c.fechamentoPreenchido);
        EXPECT_EQ(!tabela->FieldByName("DATA_FECHAMENTO").IsNull(), c.fechamentoPreenchido);
        // A confirmed cancellation must store its reason, and a declined one must leave the column
        // null.
        if (c.acao == Cancelar && std::string(c.situacao) == "PE") {
            EXPECT_EQ(guardado("JUSTIFICATIVA_CANCELAMENTO", id).isNull(), c.resposta == Button::No);
        }
        // Drops any edit left on the row before the data beneath it is rolled back.
        tabela->Cancel();
        db->rollback();
    }
}

// The sum is checked twice. Below 100 the close is refused before the question, and above 100 it
// is refused only after a Yes. So 50 + 49.5 shows one refusal and no question, 50 + 50.01 shows
// the question and then the refusal, and both orders stay PE.
TEST_F(Transicoes, PaymentTermSumsBeforeAndAfterTheQuestion) {
    struct Caso {
        const char* porcentagens;  // "" no terms
        QStringList mensagens;
        const char* depois;
    };
    const QString pergunta = QStringLiteral("Deseja fechar a ordem selecionada?");
    // Builds the refusal for a sum that is too low. The total is written with a decimal comma and
    // no padding, as in "99,5", and is "0" when there are no terms.
    auto antes = [](const char* total) {
        return QStringLiteral(
                   "Somente é permitido fazer o fechamento da ordem de compra caso o percentual de "
                   "pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: ") +
               total + "%!";
    };
    const Caso casos[] = {
        {"", {antes("0")}, "PE"},
        {"50,49.5", {antes("99,5")}, "PE"},
        {"50,49.99", {antes("99,99")}, "PE"},
        {"50,50", {pergunta}, "FE"},
        {"50,50.01",
         {pergunta, QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! ")},
         "PE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porcentagens);
        db->startTransaction();
        const qint64 id = ordem("PE", 8);
        // The demo order's own terms are removed so that the case alone decides the sum.
        db->execute("DELETE FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :ID",
                    {{"ID", static_cast<long long>(id)}});
        // Gives the inserted terms the keys 9901, 9902 and so on; the rollback frees them for the
        // next case.
        int n = 0;
        // Skipping empty parts makes "" insert no row at all, rather than one term of zero
        // percent.
        for (const QString& p : QString::fromLatin1(c.porcentagens).split(',', Qt::SkipEmptyParts))
            db->execute(
                "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMENTO_ORDEM_COMPRA, "
                "ID_ORDEM_COMPRA_GADO, DATA, PORCENTAGEM) VALUES (:N, :ID, :D, :P)",
                {{"N", 9900 + ++n}, {"ID", static_cast<long long>(id)}, {"D", dia(8)}, {"P", p.toDouble()}});
        busca();
        vaiPara(id);
        ui.calls.clear();
        // Yes is queued only where the question is expected, so no answer is left over for the
        // next case.
        if (c.mensagens.contains(pergunta)) ui.answer(Button::Yes);
        // A refusal may leave the action by throwing Abort. It is swallowed here because the
        // messages and the stored status below decide the result.
        try {
            TransicoesOrdemCompra(*sessao).AcaoFechar();
        } catch (const korva::Abort&) {
        }
        EXPECT_EQ(ui.messages(), c.mensagens);
        EXPECT_EQ(guardado("SITUACAO", id).toText(), c.depois);
        tabela->Cancel();
        db->rollback();
    }
}

// With the limit switched on, an instalment above the cash available stops both the close and its
// undo before their questions. The two orders are separate, so the refused close does not affect
// the undo.
TEST_F(Transicoes, CashOfTheDayIsCheckedWhenClosingAndBeforeAnUndo) {
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1");
    busca();
    const qint64 id = ordem("PE", 8);
    db->execute(
        "UPDATE KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET VALOR_PARCELA = 5000, CAIXA_DISPONIVEL = 4000 "
        "WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", static_cast<long long>(id)}});
    vaiPara(id);
    EXPECT_THROW(TransicoesOrdemCompra(*sessao).AcaoFechar(), korva::Abort);
    // An assertion, because the checks after it read the last message. One message means the
    // refusal came alone, without the question.
    ASSERT_EQ(ui.messages().size(), 1) << "refused before the question";
    EXPECT_TRUE(
        ui.lastMessage().startsWith("Não foi possível fechar a Ordem de Compra, porque o \"Valor da Parcela\""));
    // The message shows 0,00 although the term was set to 4000, so the close does not use the
    // value stored by this test.
    EXPECT_TRUE(ui.lastMessage().contains("Valor Parcela: 5.000,00, Caixa Disponível: 0,00"));
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "PE");

    // Undoing a close checks the terms too: refused before its question, then undone once they fit.
    const qint64 fechada = ordem("FE", 10);
    const db::Params p{{"ID", static_cast<long long>(fechada)}};
    db->execute(
        "UPDATE KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET VALOR_PARCELA = 5000, CAIXA_DISPONIVEL = 0 "
        "WHERE ID_ORDEM_COMPRA_GADO = :ID",
        p);
    vaiPara(fechada);
    // Forgets the messages of the first order, so that the count below covers the undo alone.
    ui.calls.clear();
    EXPECT_THROW(TransicoesOrdemCompra(*sessao).AcaoFechar(), korva::Abort);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.lastMessage().startsWith("Não foi possível fechar a Ordem de Compra"));
    EXPECT_EQ(guardado("SITUACAO", fechada).toText(), "FE");
    // The undo follows the stored value: 5000 available for an instalment of 5000 is enough, so
    // the limit itself is allowed.
    db->execute(
        "UPDATE KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET CAIXA_DISPONIVEL = 5000 WHERE "
        "ID_ORDEM_COMPRA_GADO = :ID",
        p);
    ui.answer(Button::Yes);
    TransicoesOrdemCompra(*sessao).AcaoFechar();
    EXPECT_EQ(guardado("SITUACAO", fechada).toText(), "PE");
}

// The limit is the table price plus the tolerance, 300 + 10 = 310, and it is inclusive: 310 closes
// without a reason, while 310.01 asks for one.
TEST_F(Transicoes, ANegotiatedPriceAboveTableAndToleranceAlsoAsksForTheJustification) {
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM (ID_PRECO_ORIGINACAO_ITEM, ID_PRECO_ORIGINACAO, "
        "ID_ESPECIE_GADO, VALOR_MARGEM_NEGOCIACAO) VALUES (98001, 1, 1, 10)");
    struct Caso {
        double negociado;  // table 300, tolerance 10
        bool pergunta;
    };
    // One order serves both passes, so the loop must put back its status and its price row each
    // time.
    const qint64 id = ordem("PE", 8);
    for (const Caso c : {Caso{310, false}, Caso{310.01, true}}) {
        SCOPED_TRACE(c.negociado);
        const db::Params p{{"ID", static_cast<long long>(id)}, {"V", c.negociado}};
        // Removes the order's own price rows and also the fixed key 98101, which the first pass
        // inserted and the second inserts again.
        db->execute(
            "DELETE FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC WHERE ID_ORDEM_COMPRA_GADO = :ID OR "
            "ID_PRECO_ORIGINACAO_ITEM_OC = 98101",
            p);
        db->execute(
            "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC (ID_PRECO_ORIGINACAO_ITEM_OC, ID_ORDEM_COMPRA_GADO, "
            "ID_PRECO_ORIGINACAO_ITEM, VALOR_TABELA, VALOR_NEGOCIADO) VALUES (98101, :ID, 98001, 300, :V)",
            p);
        // The first pass leaves the order closed. Without this reset the second call would reopen
        // it instead of closing it.
        db->execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'PE', DATA_FECHAMENTO = NULL WHERE ID_ORDEM_COMPRA_GADO "
            "= "
            ":ID",
            p);
        busca();
        vaiPara(id);
        // The first pass never asks for its reason, so that answer is still queued and has to be
        // dropped.
        motivos->respostas.clear();
        motivos->respostas.push_back(QString());  // an empty reason, if asked
        ui.calls.clear();
        // When the reason is asked for, the empty answer ends the close before its question, so no
        // Yes is queued.
        if (!c.pergunta) ui.answer(Button::Yes);  // the close's own question
        TransicoesOrdemCompra(*sessao).AcaoFechar();
        // An emptied queue shows that the justification was requested.
        EXPECT_EQ(motivos->respostas.empty(), c.pergunta);
        EXPECT_EQ(guardado("SITUACAO", id).toText(), c.pergunta ? "PE" : "FE");
    }
}

// One order goes through the whole sequence, each step starting from the status the last one left:
// approved without a call, undone with a call, then approved again and refused.
TEST_F(Transicoes, WebhookAfterTheApprovalIsStoredAndItsFailureUndoesIt) {
    const qint64 id = ordem("FE", 0);
    vaiPara(id);
    // Not configured: approved without any call.
    ui.answer(Button::Yes);
    TransicoesOrdemCompra(*sessao).AcaoAprovar();
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "AP");
    EXPECT_TRUE(webhook->chamadas.isEmpty());

    // The address in this row is what turns the calls on. The double only records them, so nothing
    // is sent there.
    db->execute("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:9' WHERE NOME = 'MorvelanWebhooks'");
    ui.answer(Button::Yes);
    TransicoesOrdemCompra(*sessao).AcaoAprovar();  // undo: posts "D"
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "FE");
    EXPECT_EQ(webhook->chamadas, QStringList{QString::number(id) + "D"});

    // While the service answers, no transaction is open: another workstation saves at once.
    webhook->durante = [&] {
        EXPECT_FALSE(db->inTransaction());
        auto outra = korva::db::Connection::openAsOwner(db->path());
        // With no waiting time, a lock still held by the approval makes the update fail at once
        // instead of being waited out.
        outra->setBusyTimeout(0);
        // Sets the column to its own value: a real write that leaves the data unchanged for the
        // checks below.
        EXPECT_NO_THROW(outra->execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET OBSERVACAO = OBSERVACAO WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", static_cast<long long>(id)}}));
    };
    // Kept from before the refused approval, because undoing it must bring back these very values
    // and not just clear the dates.
    const Value aprovacao = guardado("DATA_APROVACAO", id), fechamento = guardado("DATA_FECHAMENTO", id);
    webhook->resposta = QStringLiteral("Pedido recusado pelo servidor");
    ui.answer(Button::Yes);
    // The history row of the refused approval must disappear as well.
    const long long ap = historico(id, "AP");
    try {
        TransicoesOrdemCompra(*sessao).AcaoAprovar();
        // Reached only if the refusal did not throw.
        ADD_FAILURE() << "a refused post approved the order";
    } catch (const korva::frame::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Erro ao comunicar com o WebHooks \rPedido recusado pelo servidor");
    }
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "FE");
    EXPECT_EQ(tabela->FieldByName("Situação").AsString(), "FE");
    EXPECT_EQ(historico(id, "AP"), ap);
    EXPECT_EQ(guardado("DATA_APROVACAO", id), aprovacao);
    EXPECT_EQ(guardado("DATA_FECHAMENTO", id), fechamento);
    EXPECT_FALSE(db->inTransaction());
    // The earlier undo and the refused approval: the failed attempt did reach the service.
    EXPECT_EQ(webhook->chamadas.size(), 2);
}

// Runs the real client against a local server. Each reply is queued before the action that will
// ask for it.
TEST_F(Transicoes, WebhookClientAgainstALoopbackServer) {
    // The double is replaced here, so `webhook` must not be used in this test; the server's
    // received requests are checked instead.
    InstalaWebhookOrdemCompra(nullptr);  // the services client
    korva::services::teste::ServidorFalso servidor;
    // The address is stored with a slash at its end, so the test covers that form.
    db->execute("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE NOME = 'MorvelanWebhooks'",
                {{"U", servidor.url() + "/"}});
    const qint64 id = ordem("FE", 0);
    vaiPara(id);
    servidor.responde({200, R"({"status":"OK","message":"recebida"})"});
    ui.answer(Button::Yes);
    TransicoesOrdemCompra(*sessao).AcaoAprovar();
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "AP");
    ASSERT_EQ(servidor.recebidas().size(), 1u);

    // The HTTP status is still 200, so the refusal is recognised from the body, and its "mensagem"
    // text becomes part of the error.
    servidor.responde({200, R"({"status":"ERRO","mensagem":"Ordem bloqueada no destino"})"});
    ui.answer(Button::Yes);
    try {
        TransicoesOrdemCompra(*sessao).AcaoAprovar();  // undo, refused by the service
        ADD_FAILURE() << "the undo went through";
    } catch (const korva::frame::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Erro ao comunicar com o WebHooks \rOrdem bloqueada no destino");
    }
    // A refused undo leaves the order approved, just as a refused approval leaves it closed.
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "AP");
    EXPECT_EQ(servidor.recebidas().size(), 2u);
}

// Three approvals are refused in turn: one signed by another user, one without the right for the
// company, and one with a failed login. The first two share a message, and the login failure has
// its own.
TEST_F(Transicoes, ApprovalNeedsTheRightOfTheOrdersCompanyAndTheSameUser) {
    const qint64 id = ordem("FE", 0);
    vaiPara(id);
    // The pointer is kept so the name can be changed between calls. It is no longer used once
    // another login is installed below.
    auto* login = new LoginAna;
    InstalaRelogin(std::unique_ptr<Relogin>(login));
    login->usuario = QStringLiteral("BRUNO");
    TransicoesOrdemCompra(*sessao).AcaoAprovar();
    EXPECT_EQ(ui.lastMessage().toStdString(), "Usuário sem permissão para esta operação!");
    login->usuario = QStringLiteral("Ana");
    db->execute("DELETE FROM KORVA_PEC.PERMISSAO_APROVACAO WHERE CODIGO_EMPRESA = 1");
    TransicoesOrdemCompra(*sessao).AcaoAprovar();
    EXPECT_EQ(ui.lastMessage().toStdString(), "Usuário sem permissão para esta operação!");
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "FE");
    struct Falha : Relogin {
        // A default result counts as a failed login.
        ResultadoLogin Entra(QWidget*) override { return {}; }
    };
    InstalaRelogin(std::make_unique<Falha>());
    TransicoesOrdemCompra(*sessao).AcaoAprovar();
    EXPECT_EQ(ui.lastMessage().toStdString(), "Usuário e Senha não conferem!");
}

// Uses a separate order for each part, so the outcome of one does not decide the next.
TEST_F(Transicoes, CloseChecksAndTheAutomaticApproval) {
    // A finished transport plan keeps a closed order closed.
    const qint64 fechada = ordem("FE", 10);
    // The plan's end date is yesterday, which makes it finished. The single message expected below
    // is the warning, with no question.
    db->execute(
        "INSERT INTO KORVA_PEC.TRANSPORTE_ANIMAL (ID_TRANSPORTE_ANIMAL, ID_ORDEM_COMPRA_GADO, DATA_ENCERRAMENTO) "
        "VALUES (1, :ID, :D)",
        {{"ID", static_cast<long long>(fechada)}, {"D", dia(-1)}});
    vaiPara(fechada);
    TransicoesOrdemCompra(*sessao).AcaoFechar();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.lastMessage().startsWith("ATENÇÃO: Não será possível reabrir"));
    EXPECT_EQ(guardado("SITUACAO", fechada).toText(), "FE");

    // Prices above the margin without a justification: the order stays open.
    const qint64 id = ordem("PE", 8);
    // In this part the items' status alone makes the close ask for a reason; no price rows are
    // added.
    db->execute("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = 'AM' WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", static_cast<long long>(id)}});
    vaiPara(id);
    ui.calls.clear();
    // An empty reason ends the close before its question, so no Yes is queued for this attempt.
    motivos->respostas.push_back(QString());
    TransicoesOrdemCompra(*sessao).AcaoFechar();
    EXPECT_EQ(ui.lastMessage(), "Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços");
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "PE");
    // The same order can be tried again after the refusal, and the text given is stored with it.
    motivos->respostas.push_back(QStringLiteral("Lote de qualidade superior"));
    ui.answer(Button::Yes);
    TransicoesOrdemCompra(*sessao).AcaoFechar();
    EXPECT_EQ(guardado("SITUACAO", id).toText(), "FE");
    EXPECT_EQ(guardado("JUSTIFICATIVA_ACIMA_TABELA", id).toText(), "Lote de qualidade superior");

    // Within the tolerance and automatic approval configured: approved with its history row.
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 2, APROVACAO_PRECO_ACIMA_WF = 1");
    busca();
    const qint64 outra = ordem("PE", -12);
    vaiPara(outra);
    // One Yes is enough: the same action closes the order and approves it, from PE to AP.
    ui.answer(Button::Yes);
    TransicoesOrdemCompra(*sessao).AcaoFechar();
    EXPECT_EQ(guardado("SITUACAO", outra).toText(), "AP");
    // A total this time, not a difference: the automatic approval leaves exactly one AP row for
    // this order.
    EXPECT_EQ(historico(outra, "AP"), 1);
}

}  // namespace
}  // namespace korva::purchase::teste

#include <QTableWidget>

#include "purchase/DisponibilidadeCaixa.h"
#include "purchase/U_DisponibilidadeCaixaDetalhe.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase::teste {
namespace {

// Gives these tests their own suite name, on the common base and without the doubles used for the
// transitions.
class Caixa : public OrdemCompraTeste {};

// Checks the list of seven business days first, then the window that shows it. Days come out in
// date order whatever the storage order, and a day without a row gets zeros.
TEST_F(Caixa, SevenBusinessDaysByDateWithZerosWhereNothingIsStored) {
    // Stored out of date order; a Saturday row is not a business day.
    struct Linha {
        QDate data;
        double disponivel;
    };
    const Linha linhas[] = {{QDate(2026, 12, 23), 300},
                            {QDate(2026, 12, 21), 100},
                            {QDate(2026, 12, 26), 999},
                            {QDate(2026, 12, 29), 500},
                            {QDate(2026, 12, 22), 200}};
    for (const auto& l : linhas)
        db->execute(
            "INSERT INTO KORVA_PEC.ALCADA_COMPRA_DIARIA (CODIGO_EMPRESA, DATA, CAIXA_PREVISTO, VALOR_COMPRADO, "
            "VALOR_FATURADO, CAIXA_DISPONIVEL) VALUES (1, :D, 1000, 10, 5, :C)",
            {{"D", db::DateTime::fromParts(l.data.year(), l.data.month(), l.data.day())}, {"C", l.disponivel}});
    struct Caso {
        QDate base;
        QDate primeiro, ultimo;
        std::vector<double> disponivel;
    };
    // From Monday the 21st the days are 21 to 25, 28 and 29, so the 500 of the 29th lands in the
    // seventh place. The 25th is counted: only weekends are skipped here.
    const Caso casos[] = {
        // A Saturday base date starts on Monday.
        {QDate(2026, 12, 19), QDate(2026, 12, 21), QDate(2026, 12, 29), {100, 200, 300, 0, 0, 0, 500}},
        {QDate(2026, 12, 22), QDate(2026, 12, 22), QDate(2026, 12, 30), {200, 300, 0, 0, 0, 500, 0}},
    };
    for (const auto& c : casos) {
        const auto dias = DiasDisponibilidade(*db, 1, c.base);
        // Must stop the test on a wrong size, since the loop below reads seven places.
        ASSERT_EQ(dias.size(), 7u) << c.base.toString().toStdString();
        EXPECT_EQ(dias.front().data, c.primeiro);
        EXPECT_EQ(dias.back().data, c.ultimo);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(dias[i].disponivel.toDouble(), c.disponivel[i]) << i;
            // Qt numbers the days from Monday as 1, so 5 is Friday.
            EXPECT_LE(dias[i].data.dayOfWeek(), 5);
        }
    }
    // The window: a past base date goes back to today; the grid lists the days and their sums.
    TF_DisponibilidadeCaixaDetalhe janela;
    janela.vCodigoEmpresa = 1;
    janela.cxDatalInicioVigencia->setDate(hoje.addDays(-1));
    // The change handler is called directly, as the window would do after an edit.
    janela.cxDatalInicioVigenciaPropertiesEditValueChanged();
    EXPECT_EQ(ui.lastMessage(), "A Data Base não pode ser menor que a data de hoje!");
    EXPECT_EQ(janela.cxDatalInicioVigencia->date(), hoje);
    janela.B_LocalizaClick();
    // Seven days and one row for the sums.
    EXPECT_EQ(janela.grd_AlcadaCompraDiaria->rowCount(), 8);

    const auto dias = DiasDisponibilidade(*db, 1, QDate(2026, 12, 21));
    // The total is bought plus invoiced, 10 + 5 = 15. Index 3 is the 24th, which has no stored
    // row.
    EXPECT_EQ(dias[0].total.toDouble(), 15);
    EXPECT_EQ(dias[3].total.toDouble(), 0);
}

}  // namespace
}  // namespace korva::purchase::teste
