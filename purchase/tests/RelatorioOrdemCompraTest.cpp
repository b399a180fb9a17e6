// The printed purchase order, its stored PDFs and its e-mail to the rancher,
// on the demo data: the report's pages and PDF text, the approval attachment
// (one row per order, only with approvals and items), and the e-mail through
// the loopback SMTP responder with the password prompt and its remembered
// password.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "dialogs/U_AutenticaSenha.h"
#include "frame/Excecoes.h"
#include "mail/Senha.h"
#include "mail/Smtp.h"
#include "mail/tests/ServidorSmtpFalso.h"
#include "planner/Planner.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraRelatorio.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "shared/RotinasBanco.h"
#include "ui/QtUi.h"

namespace korva::purchase::teste {
namespace {

using korva::mail::teste::ServidorSmtpFalso;

// Scripted UI whose e-mails really go out through SMTP.
class UiComSmtp : public korva::ui::ScriptedUi {
public:
    // The base class records the mail first, so a test can inspect it in mails as well as at the
    // SMTP server. The result returned is that of the real send.
    QString sendMail(const korva::ui::Mail& m) override {
        korva::ui::ScriptedUi::sendMail(m);
        return korva::ui::QtUi().sendMail(m);
    }
};

// Fixture for everything printed or mailed from one pending order. Tests change the demo rows
// directly, call the report or the mail routine, and then read the outcome from the laid-out text,
// the stored blob or the fake server. The mail tests need emails() first, because it writes the
// server's port and both addresses into the tables the routine reads, and they need noPrompt()
// armed before the call whenever the server asks for a login.
class RelatorioOC : public OrdemCompraTeste {
protected:
    // The base fixture comes first, since db and ordem() are needed here. The password key and the
    // SMTP settings are set outside the fixture object, so TearDown has to put them back.
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        korva::mail::DefineChaveSenha(QStringLiteral("chave-de-teste"));
        korva::mail::ConfiguracaoSmtp c;
        // Limits of 5 seconds to connect and 10 in total keep a failed conversation from holding
        // up the test run.
        c.conexaoMs = 5000;
        c.totalMs = 10000;
        // emails() turns SSL off for the fake server, so a login over a plain connection has to be
        // allowed.
        c.textoSimplesPermitido = true;
        korva::mail::DefineConfiguracaoSmtp(c);
        // The demo order with status PE two days ahead. The check below stops the test at once if
        // there is none.
        pendente = ordem("PE", 2);
        ASSERT_GT(pendente, 0);
        // Starts without advances, so the report's section and its total depend only on the rows a
        // test inserts.
        db->execute("DELETE FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO");
    }
    // Clears the test key and restores the SMTP settings so that they do not carry over into later
    // tests.
    void TearDown() override {
        korva::mail::DefineChaveSenha(std::nullopt);
        korva::mail::RestauraConfiguracaoSmtp();
        OrdemCompraTeste::TearDown();
    }
    static db::Value id(qint64 v) { return db::Value(static_cast<long long>(v)); }

    // Lays the report out and gathers its text operations page by page. Callers use contains() on
    // the list, which compares whole strings: a caption matches only if it is drawn as one piece
    // with exactly that text.
    QStringList textos(korva::report::Report& r) {
        QStringList t;
        const auto doc = korva::report::layout(r);
        for (const auto& p : doc.pages)
            for (const auto& op : p.ops)
                if (op.kind == korva::report::DrawOp::Text) t << op.text;
        return t;
    }
    // The id is the highest one plus 1. NVL covers the table that SetUp has just emptied, where
    // MAX is null and the first row gets id 1.
    void adiantamento(qint64 ordemId, double valor) {
        db->execute(
            "INSERT INTO KORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
            "DATA_PAGAMENTO, TIPO, FAVORECIDO, CODIGO_BANCO, AGENCIA, CONTA_CORRENTE, VALOR, DEDUZ_ACERTO_FINAL) "
            "VALUES ((SELECT NVL(MAX(ID_ADIANTAMENTO_COMPRA_GADO), 0) + 1 FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO), "
            ":O, SYSDATE, 'COMPRA', 'João Pecuário', 1, '1234', '98765-0', :V, 1)",
            {{"O", id(ordemId)}, {"V", valor}});
    }
    // Points company 1 at the fake server and sets the two addresses. A null pointer is stored as
    // SQL NULL, which is how a test produces a missing address. With autentica at 1 the mail
    // routine shows the password prompt, with 0 it does not.
    void emails(const char* comprador, const char* pecuarista, int autentica = 1, int porta = 25) {
        db->execute(
            "UPDATE KORVA_FIS.EMPRESA SET SMTP = '127.0.0.1', PORTA = :P, E_MAIL_COMPRADOR = :C, "
            "UTILIZA_AUTENTICACAO_SERVIDOR = :A, POSSUI_CONEXAO_SEGURA_SSL = 0 WHERE CODIGO_EMPRESA = 1",
            {{"P", porta}, {"C", comprador ? db::Value(comprador) : db::Value()}, {"A", autentica}});
        db->execute("UPDATE KORVA_PEC.PECUARISTA SET E_MAIL_PECUARISTA = :E",
                    {{"E", pecuarista ? db::Value(pecuarista) : db::Value()}});
        // Clears the address kept on the entity as well, so the one in PECUARISTA is the only
        // rancher address set here.
        db->execute("UPDATE KORVA_VEN.ENTIDADE SET E_MAIL = NULL");
    }
    // Answers the password prompt once its modal loop runs (the form's own
    // creation lets timers run before it is shown).
    void noPrompt(std::function<void(korva::frame::TF_AutenticaSenha&)> f) {
        // The application owns the timer, because this function returns long before the prompt
        // opens. It looks every 5 ms until the active modal window is the prompt.
        auto* t = new QTimer(qApp);
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, t, [t, f] {
            if (auto* p = qobject_cast<korva::frame::TF_AutenticaSenha*>(QApplication::activeModalWidget())) {
                // Stopped before the answer runs, so a further tick cannot answer the same prompt
                // twice. Deletion is deferred because the timer is still inside its own signal.
                t->stop();
                t->deleteLater();
                f(*p);
            }
        });
        t->start();
    }
    // Fills in the prompt and presses its button, as the user would. The prompt must already be
    // the open modal window.
    static void confirma(korva::frame::TF_AutenticaSenha& p, const QString& senha, bool lembra) {
        p.edtSenha->setText(senha);
        p.cbGravaSenha->setChecked(lembra);
        p.B_Confirma->click();
    }
    // The password column as stored: encrypted text when it is remembered, null once it has been
    // forgotten.
    db::Value senhaGuardada() {
        return one("SELECT SENHA_AUTENTICACAO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    }

    qint64 pendente = 0;
};

TEST_F(RelatorioOC, OrderReportTitledWithTheOrderAndAdvancesOnlyWhenThereAreSome) {
    RelatorioOrdemCompra r;
    r.Abre(pendente);
    ASSERT_FALSE(r.Q_Relatorio->IsEmpty());
    QStringList t = textos(r.ppReport1());
    EXPECT_TRUE(t.contains(QStringLiteral("Ordem de Compra %1").arg(pendente))) << t.join('|').toStdString();
    for (const char* s : {"Espécie do Gado", "Média de Peso", "Valor Arroba", "Observações Gerais", "Totais"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(t.contains("Adiantamentos"));

    adiantamento(pendente, 1500.5);
    adiantamento(pendente, 250);
    // The same report object is opened again, because the advances were inserted after its data
    // had been read.
    r.Abre(pendente);
    t = textos(r.ppReport1());
    EXPECT_TRUE(t.contains("Adiantamentos"));
    EXPECT_TRUE(t.contains("Total Adiantamento"));
    // 1500.5 + 250 = 1750.5, printed with two decimals, a point for thousands and a comma for the
    // decimals.
    EXPECT_TRUE(t.contains("1.750,50"));
    EXPECT_TRUE(t.contains("João Pecuário"));

    // An order without items has no report row: an empty report, nothing of the order.
    db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id(pendente)}});
    r.Abre(pendente);
    EXPECT_TRUE(r.Q_Relatorio->IsEmpty());
    EXPECT_FALSE(textos(r.ppReport1()).contains(QStringLiteral("Ordem de Compra %1").arg(pendente)));
}

TEST_F(RelatorioOC, OrderPdfCarriesTheOrderAsText) {
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET TERMO_DE_ACEITE = 'Aceito os termos desta ordem.'");
    adiantamento(pendente, 900);
    RelatorioOrdemCompra r;
    r.Abre(pendente);
    QTemporaryDir d;
    const QString pdf = d.filePath("oc.pdf");
    ASSERT_TRUE(r.GravaPdf(r.ppReport1(), pdf));
    QProcess p;
    // An outside reader extracts the text, which shows that the PDF holds real characters and not
    // just a drawing of them. The final "-" sends the text to standard output, read below.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also fails when pdftotext cannot be started, so the machine running the test needs it
    // installed.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& s : {QStringLiteral("Ordem de Compra %1").arg(pendente), QStringLiteral("Pecuarista:"),
                             QStringLiteral("Adiantamentos"), QStringLiteral("900,00"),
                             QStringLiteral("Aceito os termos desta ordem."), QStringLiteral("ANA")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString() << "\n" << texto.toStdString();
    // Set to a file path, the variable keeps a copy for viewing, since the temporary folder is
    // removed at the end of the test. QFile::copy does not overwrite an existing file.
    if (qEnvironmentVariableIsSet("KORVA_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("KORVA_KEEP_PDF"));
}

TEST_F(RelatorioOC, ApprovalAttachmentOnlyWithApprovalsAndItemsOneRowPerOrder) {
    // Counts the rows instead of reading one, so a second attachment for the same order would be
    // noticed.
    auto linhas = [&] {
        return one("SELECT COUNT(*) FROM KORVA_GER.WORKFLOW_ANEXO WHERE ID_TABELA_BASE = 8 AND CHAVE = :O",
                   {{"O", id(pendente)}})
            .toInt();
    };
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0");
    EXPECT_FALSE(gerarAnexoParaAprovacao(pendente));
    EXPECT_EQ(linhas(), 0);

    db->execute("UPDATE KORVA_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 1");
    db->execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET JUSTIFICATIVA_ACIMA_TABELA = 'Lote de qualidade superior.' "
        "WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", id(pendente)}});
    EXPECT_TRUE(gerarAnexoParaAprovacao(pendente));
    EXPECT_TRUE(gerarAnexoParaAprovacao(pendente));  // closed again: replaced, not added
    EXPECT_EQ(linhas(), 1);
    // The name is the fixed prefix followed directly by the order id: order 12 would give
    // OC_MATERIA_PRIMA12.
    EXPECT_EQ(one("SELECT NOME_ANEXO FROM KORVA_GER.WORKFLOW_ANEXO WHERE CHAVE = :O", {{"O", id(pendente)}}).toText(),
              "OC_MATERIA_PRIMA" + std::to_string(pendente));
    EXPECT_EQ(
        one("SELECT USUARIO_CRIACAO FROM KORVA_GER.WORKFLOW_ANEXO WHERE CHAVE = :O", {{"O", id(pendente)}}).toText(),
        "ANA");
    const auto blob =
        one("SELECT ANEXO FROM KORVA_GER.WORKFLOW_ANEXO WHERE CHAVE = :O", {{"O", id(pendente)}}).toBlob();
    // Must stop the test here on a short blob, since the next line reads its first four bytes.
    ASSERT_GT(blob.size(), 4u);
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "%PDF");

    // Approvals switched off, or the order emptied: the earlier attachment stays as it was.
    const auto antes =
        one("SELECT ID_WORKFLOW_ANEXO FROM KORVA_GER.WORKFLOW_ANEXO WHERE CHAVE = :O", {{"O", id(pendente)}});
    db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id(pendente)}});
    // Approvals are still on at this point, so the refusal comes from the missing items alone.
    EXPECT_FALSE(gerarAnexoParaAprovacao(pendente));
    EXPECT_EQ(linhas(), 1);
    // The row id is compared too, because the count alone cannot tell a kept row from one deleted
    // and written again.
    EXPECT_EQ(one("SELECT ID_WORKFLOW_ANEXO FROM KORVA_GER.WORKFLOW_ANEXO WHERE CHAVE = :O", {{"O", id(pendente)}}),
              antes);
}

TEST_F(RelatorioOC, AttachmentLayoutShowsTheJustificationOnlyWhenThereIsOne) {
    RelatorioOrdemCompra r;
    r.Abre(pendente, true);
    // The complete caption, since textos() is searched for whole strings.
    const QString caixa = QStringLiteral("Justificativa Negociação Acima da Tolerância da Tabela de Preços");
    QStringList t = textos(r.ppReportAnexo());
    EXPECT_TRUE(t.contains(QStringLiteral("Formas de Pagamento")));
    EXPECT_TRUE(t.contains(QStringLiteral("Valor Tabela")));
    EXPECT_FALSE(t.contains(caixa));
    db->execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET JUSTIFICATIVA_ACIMA_TABELA = 'Lote superior.' "
        "WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", id(pendente)}});
    // Opened again so that the justification just written is read. The first opening had none, and
    // the box was left out.
    r.Abre(pendente, true);
    t = textos(r.ppReportAnexo());
    EXPECT_TRUE(t.contains(caixa));
    EXPECT_TRUE(t.contains(QStringLiteral("Lote superior.")));
}

TEST_F(RelatorioOC, FuturesPdfIsStoredInTheOrder) {
    // Here the PDF goes into a column of the order's own row, not into the workflow attachments.
    EXPECT_TRUE(gravaPDFOrdemCompra(pendente));
    const auto blob = one("SELECT PDF_ACEITE_NEGOCIACAO_M_FUTURO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
                          "ID_ORDEM_COMPRA_GADO = :O",
                          {{"O", id(pendente)}})
                          .toBlob();
    ASSERT_GT(blob.size(), 4u);
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "%PDF");
}

TEST_F(RelatorioOC, EmailStopsWithItsMessageAndSendsNothing) {
    struct Caso {
        const char* nome;
        const char* comprador;
        const char* pecuarista;
        bool semItens;
        int autentica;
        bool cancelaPrompt;
        QString mensagem;  // %R: the rancher's name, %N: the order
    };
    // The last row lacks both addresses as well as the items, yet expects the message about items,
    // so that check comes before those of the addresses. It must stay last because the deleted
    // items are not put back between cases.
    const Caso casos[] = {
        {"no buyer address", nullptr, "p@fazenda.com.br", false, 0, false,
         "É necessário configurar o mail do comprador."},
        {"no rancher address", "c@frigorifico.com.br", nullptr, false, 0, false,
         "É necessário configurar o mail do fornecedor %R."},
        {"prompt cancelled", "c@frigorifico.com.br", "p@fazenda.com.br", false, 1, true, ""},
        {"no items (last: it empties the order)", nullptr, nullptr, true, 0, false,
         "A Ordem de Compra %N não possui itens. Inclua os itens antes de enviá-la por e-mail."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new server for each case starts with nothing received. Its port is written to the
        // company row on the next line.
        ServidorSmtpFalso smtp;
        emails(c.comprador, c.pecuarista, c.autentica, smtp.porta());
        if (c.semItens)
            db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                        {{"O", id(pendente)}});
        // Armed before the send, which blocks inside the prompt's modal loop until somebody
        // answers it.
        if (c.cancelaPrompt) noPrompt([](korva::frame::TF_AutenticaSenha& p) { p.B_SairClick(); });
        // The messages of earlier cases are still in the list, so a silent stop is recognised by
        // an unchanged count.
        const auto antes = ui.messages().size();
        // The routine reports a stop by throwing Abort, both after a message and after a cancelled
        // prompt, so callers cannot take a normal return for a refusal.
        EXPECT_THROW(EnviaOrdemCompra(pendente), korva::Abort);
        const QString rancher = one("SELECT E.NOME FROM KORVA_VEN.ENTIDADE E JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
                                    "O.ID_ENTIDADE_PROPRIETARIO = E.ID_ENTIDADE WHERE O.ID_ORDEM_COMPRA_GADO = :O",
                                    {{"O", id(pendente)}})
                                    .toQString();
        if (c.mensagem.isEmpty())
            EXPECT_EQ(ui.messages().size(), antes);
        else
            EXPECT_EQ(ui.lastMessage(),
                      QString(c.mensagem).replace("%R", rancher).replace("%N", QString::number(pendente)));
        EXPECT_TRUE(ui.mails.empty());
        EXPECT_TRUE(smtp.recebidas().empty());
    }
}

TEST_F(RelatorioOC, EmailReachesTheServerAndRemembersTheEncryptedPasswordInTheCompany) {
    UiComSmtp smtpUi;
    // Messages and mails of this test are read from smtpUi, not from the fixture's ui. Sharing the
    // clock keeps both on the same date.
    smtpUi.clock = ui.clock;
    ServidorSmtpFalso smtp;
    emails("compras@frigorifico.com.br", "pecuarista@fazenda.com.br", 1, smtp.porta());
    noPrompt([](korva::frame::TF_AutenticaSenha& p) {
        // Nothing is remembered yet, so the prompt offers the buyer's address with an empty
        // password.
        EXPECT_EQ(p.edtEmail->text(), "compras@frigorifico.com.br");
        EXPECT_EQ(p.edtSenha->text(), "");
        confirma(p, "Senha-Do-Comprador", true);
    });
    EnviaOrdemCompra(pendente);
    auto r = smtp.recebidas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].usuario, "compras@frigorifico.com.br");
    EXPECT_EQ(r[0].senha, "Senha-Do-Comprador");
    EXPECT_EQ(r[0].para, QStringList{"pecuarista@fazenda.com.br"});
    EXPECT_EQ(korva::mail::teste::Cabecalho(r[0].dados, "Subject"),
              QStringLiteral("Referente à Ordem de Compra %1").arg(pendente));
    const auto partes = korva::mail::teste::PartesMime(r[0].dados);
    // The text comes first and the PDF second. The body is compared with CRLF line ends, as mail
    // carries them.
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(partes[0].conteudo),
              QStringLiteral("Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado "
                             "referente a Ordem de Compra %1")
                  .arg(pendente));
    EXPECT_TRUE(partes[1].cabecalho.contains("filename=\"ORDEM_COMPRA.PDF\""));
    EXPECT_TRUE(partes[1].conteudo.startsWith("%PDF"));
    // Written to a private folder that is gone once sent.
    ASSERT_EQ(smtpUi.mails.size(), 1u);
    EXPECT_FALSE(QFile::exists(smtpUi.mails[0].attachments.value(0)));
    EXPECT_FALSE(QDir::current().exists("ORDEM_COMPRA.PDF"));

    const auto guardada = senhaGuardada();
    EXPECT_FALSE(QString::fromStdString(guardada.toText()).contains("Senha-Do-Comprador"));
    // Decryption takes the database user as well as the stored text, which ties the remembered
    // password to the buyer who saved it.
    EXPECT_EQ(korva::mail::Decrypt(QString::fromStdString(guardada.toText()), korva::frame::UsuarioBanco()),
              "Senha-Do-Comprador");
    // Saved by this buyer: another user of the company cannot read it back.
    EXPECT_FALSE(korva::mail::Decrypt(QString::fromStdString(guardada.toText()), "OUTRO_COMPRADOR"));
    EXPECT_EQ(one("SELECT GRAVAR_SENHA_AUTENTICACAO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toInt(), 1);

    // The next prompt offers the remembered password; unticking forgets it.
    noPrompt([](korva::frame::TF_AutenticaSenha& p) {
        EXPECT_TRUE(p.cbGravaSenha->isChecked());
        EXPECT_EQ(p.edtSenha->text(), "Senha-Do-Comprador");
        p.cbGravaSenha->setChecked(false);
        p.B_Confirma->click();
    });
    EnviaOrdemCompra(pendente);
    // The server keeps its list across sends, so the second mail brings the count to 2.
    EXPECT_EQ(smtp.recebidas().size(), 2u);
    // Unticking the box clears the stored password as well as the flag checked below, though the
    // mail itself was still sent.
    EXPECT_TRUE(senhaGuardada().isNull());
    EXPECT_EQ(one("SELECT GRAVAR_SENHA_AUTENTICACAO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toInt(), 0);
}

TEST_F(RelatorioOC, WithoutServerLoginNoPromptAndAFailedSendChangesNothing) {
    UiComSmtp smtpUi;
    smtpUi.clock = ui.clock;
    {
        ServidorSmtpFalso smtp;
        emails("compras@frigorifico.com.br", "pecuarista@fazenda.com.br", 0, smtp.porta());
        // No answer is armed here: with authentication off no prompt may open, and one that did
        // would wait with nobody to close it.
        EnviaOrdemCompra(pendente);
        const auto r = smtp.recebidas();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].usuario, "");
    }
    // A server that refuses the message: the error, and the remembered password kept.
    const auto guardada = korva::mail::Encrypt("antiga", korva::frame::UsuarioBanco());
    db->execute("UPDATE KORVA_FIS.EMPRESA SET GRAVAR_SENHA_AUTENTICACAO = 1, SENHA_AUTENTICACAO = :S",
                {{"S", guardada->toStdString()}});
    ServidorSmtpFalso smtp;
    // The refusal is the reply to the message data, so the send fails late, after the prompt has
    // been confirmed.
    smtp.respostaDados = "554 5.7.1 Rejected";
    emails("compras@frigorifico.com.br", "pecuarista@fazenda.com.br", 1, smtp.porta());
    // Confirms the prompt as it opens, with the remembered password and its box untouched.
    noPrompt([](korva::frame::TF_AutenticaSenha& p) { p.B_Confirma->click(); });
    EXPECT_THROW(EnviaOrdemCompra(pendente), korva::Abort);
    EXPECT_EQ(smtpUi.lastMessage(), "Problemas no envio do e-mail...");
    EXPECT_EQ(senhaGuardada().toText(), guardada->toStdString());
}

TEST_F(RelatorioOC, RegisterButtonsAskFirstAndPreview) {
    auto janela = std::make_unique<TF_OrdemCompra>();
    janela->show();
    // The e-mail button works on the register's current row, so moving the dataset is enough.
    // Printing, further down, needs a card clicked on the calendar.
    ASSERT_TRUE(janela->MainTable->Locate("Número Ordem Compra", {id(pendente)}));
    ServidorSmtpFalso smtp;
    emails("compras@frigorifico.com.br", "pecuarista@fazenda.com.br", 0, smtp.porta());
    ui.answer(korva::ui::Button::No);
    janela->findChild<QToolButton*>("b_enviar")->click();
    EXPECT_EQ(ui.lastMessage(),
              QStringLiteral("Deseja enviar a Ordem de Compra %1 por e-mail ao Fornecedor?").arg(pendente));
    EXPECT_TRUE(ui.mails.empty());
    ui.answer(korva::ui::Button::Yes);
    janela->findChild<QToolButton*>("b_enviar")->click();
    // The fixture's own scripted ui is in use here, so the mail is looked for in ui.mails and not
    // at the server.
    ASSERT_EQ(ui.mails.size(), 1u);
    EXPECT_EQ(ui.mails[0].attachmentNames, QStringList{"ORDEM_COMPRA.PDF"});

    // No card picked on the calendar: the current row may be any order, so nothing prints.
    auto* B_Print = janela->findChild<QToolButton*>("B_Print");
    B_Print->click();
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("Selecione no calendário a ordem de compra a imprimir."));

    // The card clicked is printed, even after the row moved elsewhere.
    auto* planner = janela->DBPlanner2;
    const QRect cartao = planner->itemRect(planner->indexOfKey(QVariant::fromValue<qlonglong>(pendente)));
    // An empty rectangle would put the click outside the card, and the print check would then fail
    // for the wrong reason.
    ASSERT_FALSE(cartao.isEmpty());
    QTest::mouseClick(planner->viewport(), Qt::LeftButton, {}, cartao.center());
    janela->MainTable->First();
    // First() may land on the very order that was clicked. One step further makes sure the current
    // row is a different one.
    if (janela->MainTable->FieldByName("Número Ordem Compra").AsInteger() == pendente) janela->MainTable->Next();
    ASSERT_NE(janela->MainTable->FieldByName("Número Ordem Compra").AsInteger(), pendente);
    bool previa = false;
    qint64 impressa = 0;
    // Queued before the click, because the preview's modal loop keeps click() from returning. The
    // captured locals are still alive then, since closing the preview is what lets the test go on.
    QTimer::singleShot(0, [&] {
        auto* p = QApplication::activeModalWidget();
        ASSERT_TRUE(p);
        previa = p->objectName().contains("Preview") || p->inherits("korva::frame::TF_Preview");
        // Read while the preview is open: the register has gone back to the clicked order by
        // itself.
        impressa = janela->MainTable->FieldByName("Número Ordem Compra").AsInteger();
        p->close();
    });
    B_Print->click();
    EXPECT_TRUE(previa);
    EXPECT_EQ(impressa, pendente);
}

}  // namespace
}  // namespace korva::purchase::teste
