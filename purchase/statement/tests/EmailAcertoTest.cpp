// The statement's e-mail queue: the notification and its attachments are
// stored together or not at all, the files live in a private folder that is
// gone afterwards, and the configuration checks stop before anything is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "purchase/settlement/RomaneioAbateJanela.h"
#include "purchase/statement/EmailAcerto.h"
#include "purchase/statement/tests/AcertoTeste.h"

namespace korva::purchase::teste {
namespace {

using namespace korva::purchase::acerto;

// Adds to the settled order an empty mail queue, an address at each end and a temporary folder of
// its own, so the tests can count rows and leftover files exactly.
class EmailAcertoBanco : public AcertoTeste {
protected:
    void SetUp() override {
        AcertoTeste::SetUp();
        // Saved before the ASSERT, which may leave SetUp early: TearDown still runs then and needs
        // the old value.
        tmpAntes = qgetenv("TMPDIR");
        ASSERT_TRUE(tmp.isValid());
        // Qt takes its temporary path from TMPDIR on Unix, so what the sending writes lands in
        // tmp, where the test can list it.
        qputenv("TMPDIR", tmp.path().toUtf8());
        db->execute("DELETE FROM KORVA.NOTIFICACAO");
        db->execute("DELETE FROM KORVA.NOTIFICACAO_ANEXO");
        db->execute(
            "UPDATE KORVA_VEN.ENTIDADE SET E_MAIL = 'fazenda@exemplo.com.br' WHERE ID_ENTIDADE = (SELECT "
            "ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O)",
            {{"O", idOrdem}});
        db->execute("UPDATE KORVA_FIS.EMPRESA SET E_MAIL_COMPRADOR = 'compras@exemplo.com.br'");
        acerto::ListaLotes({9101, 9102});
    }
    void TearDown() override {
        // The variable belongs to the whole process; left as it is, later tests would be sent to a
        // folder that is deleted with this fixture.
        qputenv("TMPDIR", tmpAntes);
        AcertoTeste::TearDown();
    }
    // The QFile closes on return, so the content is fully written before the caller uses the path.
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        const QString caminho = arquivos.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // A table name cannot be a bound parameter, hence the concatenation; callers pass literals.
    long long conta(const char* tabela) { return one(std::string("SELECT COUNT(*) FROM ") + tabela).toInt(); }

    // Both folders are created before SetUp changes TMPDIR, so arquivos lies outside tmp and its
    // files do not disturb the check that tmp is empty.
    QTemporaryDir tmp, arquivos;
    QByteArray tmpAntes;
};

// The good file is listed first and the missing one second, so the failure comes when there is
// already something to undo. The same notification is then stored with two readable files, which
// shows that the failed attempt does not block the next.
TEST_F(EmailAcertoBanco, AFailureAfterTheFirstAttachmentLeavesNoNotificationAndSuccessStoresThemAll) {
    Notificacao n;
    n.remetente = "compras@exemplo.com.br";
    n.destinatario = "fazenda@exemplo.com.br";
    n.assunto = "Acerto";
    n.codigoEmpresa = 1;
    const QString pdf = arquivo("ACERTO_OC1.PDF", "%PDF-1.4 acerto");
    // The second file is gone by the time it is read.
    EXPECT_ANY_THROW(GravaNotificacao(*db, n, {{pdf, "ACERTO_OC1.PDF"}, {arquivos.filePath("sumiu.txt"), "x.txt"}}));
    // The undo must also end the transaction; one left open would take in the statements that
    // follow.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(conta("KORVA.NOTIFICACAO"), 0);
    EXPECT_EQ(conta("KORVA.NOTIFICACAO_ANEXO"), 0);

    const QString txt = arquivo("lote.txt", "LOTE 41\r\n");
    const double id = GravaNotificacao(*db, n, {{pdf, "ACERTO_OC1.PDF"}, {txt, "lote.txt"}});
    EXPECT_EQ(conta("KORVA.NOTIFICACAO"), 1);
    // The returned id has to be the key the attachments carry, not merely some number.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = :I", {{"I", id}}).toInt(), 2);
    // Four columns in one comparison: ENVIADO 0, TIPO E, TABELA KORVA_PEC.LOTE_ABATE and CHAVE 0.
    EXPECT_EQ(one("SELECT ENVIADO || TIPO || TABELA || CHAVE FROM KORVA.NOTIFICACAO").toQString(),
              QStringLiteral("0EKORVA_PEC.LOTE_ABATE0"));
    // Compared as bytes, so a changed line ending would fail.
    const auto blob = one("SELECT ANEXO FROM KORVA.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO = 'lote.txt'").toBlob();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size())),
              QByteArray("LOTE 41\r\n"));
}

// Three sends in a row on the same queue, so the counts add up: 3 attachments after the first, 4
// after the second and 6 after the third.
TEST_F(EmailAcertoBanco, SendingQueuesTheStatementAndTheLotListsUnderTheTemplateAndCleansItsFolder) {
    db->execute(
        "UPDATE KORVA.AUTO_TEXTO SET ASSUNTO = NULL, MENSAGEM = 'Prezado <NOME_PECUARISTA>, abate de "
        "<DATA_ABATE> em <CIDADE_EMPRESA>/<UF_EMPRESA>.' WHERE ID_AUTO_TEXTO = 8");
    // With no layout set, the slaughter lists are text files, one for each lot.
    db->execute("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ROMANEIO_ORDEM_COMPRA = NULL");
    // Other personal addresses would lengthen the recipient list, which is compared whole below.
    db->execute("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL");
    db->execute(
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO, E_MAIL) SELECT 97001, "
        "ID_ENTIDADE_PROPRIETARIO, 'PE', 'dono@exemplo.com.br' FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
        "ID_ORDEM_COMPRA_GADO = :O",
        {{"O", idOrdem}});
    // The answer is queued beforehand because EnviarEmail asks its question during the call.
    ui.answer(ui::Button::Yes);
    EnviarEmail(pedido(), true);
    // The one message is the question itself; a warning or an error would raise the count, and its
    // text is printed.
    EXPECT_EQ(ui.count(ui::Call::Message), 1) << ui.lastMessage().toStdString();
    EXPECT_EQ(ui.calls.front().text, QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?"));
    ASSERT_EQ(conta("KORVA.NOTIFICACAO"), 1);
    auto q = db->query("SELECT ASSUNTO, MENSAGEM, REMETENTE, DESTINATARIO, CODIGO_EMPRESA FROM KORVA.NOTIFICACAO");
    ASSERT_TRUE(q.next());
    // An empty subject template falls back to the fixed subject.
    EXPECT_EQ(q.value(0).toQString(), QStringLiteral("Falha envio/estrutura Integração Safe Trace"));
    EXPECT_TRUE(q.value(1).toQString().startsWith("Prezado ")) << q.value(1).toText();
    // The order's names and dates come from the demo data, so the test looks for leftover tags and
    // not for a full text.
    EXPECT_FALSE(q.value(1).toQString().contains('<')) << q.value(1).toText();
    EXPECT_EQ(q.value(2).toQString(), QStringLiteral("compras@exemplo.com.br"));
    // The entity's e-mail and its personal ones, separated by ";".
    EXPECT_EQ(q.value(3).toQString(), QStringLiteral("fazenda@exemplo.com.br;dono@exemplo.com.br"));
    EXPECT_EQ(q.value(4).toInt(), 1);
    q.close();
    QStringList nomes;
    auto a = db->query("SELECT NOME_ARQUIVO FROM KORVA.NOTIFICACAO_ANEXO ORDER BY ID_NOTIFICACAO_ANEXO");
    while (a.next()) nomes << a.value(0).toQString();
    // Ordered by id, this also fixes the sequence: the statement first, then the lists by lot.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("ACERTO_OC%1.PDF").arg(idOrdem),
                                  QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC%1LOTE_9101.txt").arg(idOrdem),
                                  QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC%1LOTE_9102.txt").arg(idOrdem)}));
    const auto pdf = one("SELECT ANEXO FROM KORVA.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO LIKE 'ACERTO%'").toBlob();
    // The signature shows that a rendered PDF was stored, not an empty file.
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(pdf.data()), static_cast<int>(pdf.size())).startsWith("%PDF"));
    // Nothing is left in the temporary folder, nor in the working folder.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("ACERTO_OC%1.PDF").arg(idOrdem)));

    // A second send queues a second notification; without the lists, the statement alone.
    ui.answer(ui::Button::Yes);
    EnviarEmail(pedido(), false);
    EXPECT_EQ(conta("KORVA.NOTIFICACAO"), 2);
    EXPECT_EQ(conta("KORVA.NOTIFICACAO_ANEXO"), 4);
    // LAYOUT_H: the statement and one PDF of the lots' slaughter list (one weighed carcass).
    db->execute("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ROMANEIO_ORDEM_COMPRA = 'LAYOUT_H'");
    db->execute(
        "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2, ID_ESPECIE_GADO) "
        "VALUES (97101, 9101, 250, 248, 1)");
    ui.answer(ui::Button::Yes);
    EnviarEmail(pedido(), true);
    // Two more than before: in this layout both lots share one PDF, where the text lists took a
    // file each.
    EXPECT_EQ(conta("KORVA.NOTIFICACAO_ANEXO"), 6);
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO = :N",
                  {{"N", NomeArquivoRomaneioH(idOrdem)}})
                  .toInt(),
              1);
    // The count alone would not show a warning that the list was left out, so the messages are
    // searched too.
    EXPECT_FALSE(ui.messages().join('|').contains("sem o Romaneio do Abate"));
}

// Each case lacks one address and has the other, so the message can only come from the check it
// names.
TEST_F(EmailAcertoBanco, TheConfigurationChecksStopBeforeAnythingIsWritten) {
    struct Caso {
        const char* comprador;
        const char* pecuarista;
        const char* mensagem;
    } casos[] = {
        {nullptr, "fazenda@exemplo.com.br", "É necessário configurar o e-mail do Setor de Compras."},
        {"compras@exemplo.com.br", nullptr, "Não existe e-mail cadastrado no cadastro do pecuarista!"},
    };
    for (const auto& c : casos) {
        // Both updates have no WHERE and run in each round, so a case does not inherit the address
        // the previous one removed. A default db::Value binds NULL.
        db->execute("UPDATE KORVA_FIS.EMPRESA SET E_MAIL_COMPRADOR = :E",
                    {{"E", c.comprador ? db::Value(c.comprador) : db::Value()}});
        db->execute("UPDATE KORVA_VEN.ENTIDADE SET E_MAIL = :E",
                    {{"E", c.pecuarista ? db::Value(c.pecuarista) : db::Value()}});
        // Personal addresses are recipients too, so one left here would keep the second case from
        // having none.
        db->execute("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL");
        // Earlier calls are dropped so that the last message and its icon belong to this case.
        ui.calls.clear();
        ui.answer(ui::Button::Yes);
        EnviarEmail(pedido(), true);
        EXPECT_TRUE(ui.lastMessage().startsWith(QString::fromUtf8(c.mensagem))) << ui.lastMessage().toStdString();
        EXPECT_EQ(ui.calls.back().icon, ui::Icon::Error);
        EXPECT_EQ(conta("KORVA.NOTIFICACAO"), 0);
    }
    // Answering No does nothing at all.
    ui.calls.clear();
    // The rancher's address is still missing from the last case, so going on after No would add an
    // error to the single question counted here.
    ui.answer(ui::Button::No);
    EnviarEmail(pedido(), true);
    EXPECT_EQ(ui.count(ui::Call::Message), 1);
    EXPECT_EQ(conta("KORVA.NOTIFICACAO"), 0);
}

// Works on plain structures without a database, so the expected texts can be exact.
TEST(EmailAcertoTags, EveryTagIsReplacedAndAnEmptySubjectGetsTheFixedOne) {
    CabecalhoAcerto h;
    h.idOrdem = 1234;
    h.pecuarista = "JOSÉ DA SILVA";
    h.dataAbate = QDate(2026, 12, 10);
    h.nomeFantasiaEmpresa = "FRIGO";
    h.cidadeEmpresa = "Goiânia";
    h.ufEmpresa = "GO";
    ModeloEmail m;
    m.assunto = "<NOME_FANTASIA_EMPRESA>: abate <DATA_ABATE> <DATA_ABATE> <NOME_PECUARISTA>";
    // A repeated tag is replaced at both places, while the rancher's name tag stays as typed in a
    // subject. SubstituiTags called with true, as below, does replace it.
    EXPECT_EQ(AssuntoAcerto(m, h), QStringLiteral("FRIGO: abate 10/12/2026 10/12/2026 <NOME_PECUARISTA>"));
    EXPECT_EQ(SubstituiTags("<NOME_PECUARISTA> - <CIDADE_EMPRESA>/<UF_EMPRESA>", h, true),
              QStringLiteral("JOSÉ DA SILVA - Goiânia/GO"));
    // A subject made only of spaces counts as empty.
    for (const char* vazio : {"", "   "}) {
        m.assunto = vazio;
        EXPECT_EQ(AssuntoAcerto(m, h), QStringLiteral("Falha envio/estrutura Integração Safe Trace"));
    }
}

}  // namespace
}  // namespace korva::purchase::teste
