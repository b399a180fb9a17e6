/*
 * Builds the settlement e-mail for a purchase order and records it in the notification tables
 * instead of sending it itself. After the user confirms, the message template and the statement
 * data are read, the tags in subject and body are filled in, and sender and recipient are checked.
 * The attachments are then written to a temporary folder and stored as blobs together with the
 * notification in one transaction. The lots for the per-lot text files come from key 1 of
 * KORVA.CLAUSULA_IN, so that list must be filled beforehand.
 */
#include "purchase/statement/EmailAcerto.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "db/Connection.h"
#include "frame/Excecoes.h"
#include "frame/shared/RotinasBanco.h"
#include "printing/DespachoRomaneio.h"
#include "purchase/settlement/RomaneioAbateJanela.h"
#include "purchase/statement/RelatoriosAcerto.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "textprinter/TextPrinter.h"
#include "ui/UiService.h"

namespace korva::purchase::acerto {

using db::Connection;
using db::Value;

namespace {

// Fixed notation with no decimals keeps long ids whole: 1234567 gives "1234567", where QString's
// default format would give "1.23457e+06".
QString numero(double v) { return QString::number(v, 'f', 0); }

// Loads the whole file into memory. A file that can't be opened throws, which inside
// GravaNotificacao undoes the notification too.
db::Blob leArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw frame::Erro(QStringLiteral("Arquivo não encontrado: ") + caminho);
    const QByteArray bytes = f.readAll();
    return db::Blob(bytes.begin(), bytes.end());
}

}  // namespace

QString NomeArquivoAcertoPdf(double idOrdem) { return QStringLiteral("ACERTO_OC") + numero(idOrdem) + ".PDF"; }

ModeloEmail LeModeloEmail(Connection& c) {
    ModeloEmail m;
    auto q = c.query(
        "SELECT P.REMETENTE_DEFAULT EMAIL_REMETENTE, T.ASSUNTO, P.NOME, T.MENSAGEM, P.ID_PROCESSO_NOTIFICACAO\n"
        "  FROM KORVA.PROCESSO_NOTIFICACAO P\n"
        "  LEFT JOIN KORVA.AUTO_TEXTO T ON T.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO\n"
        " WHERE P.ID_PROCESSO_NOTIFICACAO = 8");
    // Without a template row the model keeps its defaults; the sender is then empty and
    // EnviarEmail falls back to the buyer's address.
    if (!q.next()) return m;
    // Trimmed so that a sender made only of spaces counts as empty in EnviarEmail's fallback.
    m.remetente = q.value(0).toQString().trimmed();
    m.assunto = q.value(1).toQString();
    m.mensagem = q.value(3).toQString();
    return m;
}

// Replaces the tags one after another on the same text, so a tag that appears inside an inserted
// value is replaced too if its turn comes later. With comPecuarista false, <NOME_PECUARISTA> stays
// in the text as written. An invalid slaughter date becomes an empty string.
QString SubstituiTags(const QString& texto, const CabecalhoAcerto& h, bool comPecuarista) {
    QString r = texto;
    if (comPecuarista) r = frame::SubstituiTexto(r, QStringLiteral("<NOME_PECUARISTA>"), h.pecuarista);
    r = frame::SubstituiTexto(r, QStringLiteral("<DATA_ABATE>"), h.dataAbate.toString(QStringLiteral("dd/MM/yyyy")));
    r = frame::SubstituiTexto(r, QStringLiteral("<NOME_FANTASIA_EMPRESA>"), h.nomeFantasiaEmpresa);
    r = frame::SubstituiTexto(r, QStringLiteral("<CIDADE_EMPRESA>"), h.cidadeEmpresa);
    r = frame::SubstituiTexto(r, QStringLiteral("<UF_EMPRESA>"), h.ufEmpresa);
    return r;
}

QString AssuntoAcerto(const ModeloEmail& modelo, const CabecalhoAcerto& h) {
    const QString assunto = SubstituiTags(modelo.assunto, h, false);
    // Trimming serves only the blank test; a subject with content is returned with its spaces
    // intact.
    if (!assunto.trimmed().isEmpty()) return assunto;
    return QStringLiteral("Falha envio/estrutura Integração Safe Trace");
}

// Stores the notification and its attachments together or not at all, and returns the new id. Any
// exception rolls back and is passed on to the caller. The row starts with ENVIADO at 0.
double GravaNotificacao(Connection& c, const Notificacao& n, const std::vector<Anexo>& anexos) {
    c.startTransaction();
    try {
        // Drawn before the inserts because the notification and each attachment row carry this id.
        // A rollback doesn't give the number back, so ids may have gaps.
        const double id = c.queryValue("SELECT KORVA.SQ_NOTIFICACAO.NEXTVAL FROM DUAL").toDouble();
        c.execute(
            "INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO,\n"
            "       TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)\n"
            "VALUES (:ID, :PROCESSO, TRUNC(SYSDATE), TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO,\n"
            "        :MENSAGEM, 0, 'KORVA_PEC.LOTE_ABATE', 0, :EMPRESA)",
            {{"ID", id},
             {"PROCESSO", n.idProcesso},
             {"REMETENTE", n.remetente.toStdString()},
             {"DESTINATARIO", n.destinatario.toStdString()},
             {"ASSUNTO", n.assunto.toStdString()},
             {"MENSAGEM", n.mensagem.toStdString()},
             {"EMPRESA", n.codigoEmpresa}});
        for (const auto& a : anexos)
            c.execute(
                "INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)\n"
                "VALUES (KORVA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID, :ANEXO, :NOME)",
                {{"ID", id}, {"ANEXO", Value(leArquivo(a.arquivo))}, {"NOME", a.nome.toStdString()}});
        c.commit();
        return id;
    } catch (...) {
        c.rollback();
        throw;
    }
}

// Returns without recording anything if the user declines, the company has no statement layout, or
// an address is missing. Failures while producing the files throw to the caller, while a standard
// exception from saving is shown as a message.
void EnviarEmail(const PedidoRelatorio& pedido, bool romaneio) {
    ui::Message pergunta;
    pergunta.caption = QStringLiteral("Atenção");
    pergunta.text = QStringLiteral("Deseja enviar o acerto para o email do Pecuarista?");
    pergunta.icon = ui::Icon::Warning;
    pergunta.buttons = {ui::Button::Yes, ui::Button::No};
    if (ui::service().message(pergunta) != ui::Button::Yes) return;

    Connection& c = frame::ConexaoDataBase();
    const ModeloEmail modelo = LeModeloEmail(c);
    RelatorioAcerto relatorio(PreparaRelatorioAcerto(c, pedido));
    // A reference into relatorio, which must therefore outlive every use of d and h below.
    const DadosAcerto& d = relatorio.dados();
    if (!relatorio.relatorio()) {
        ui::error(QStringLiteral("Não há layout de acerto para a empresa (LAYOUT_ACERTO: \"") +
                  d.parametros.layoutAcerto + QStringLiteral("\")."));
        return;
    }
    const auto& h = d.cabecalho;

    Notificacao n;
    n.idProcesso = modelo.idProcesso;
    n.assunto = AssuntoAcerto(modelo, h);
    n.mensagem = SubstituiTags(modelo.mensagem, h, true);
    // The template's sender wins; the buyer's address is used only when it is empty.
    n.remetente = modelo.remetente.isEmpty() ? h.emailComprador : modelo.remetente;
    n.destinatario = h.emailsPecuarista;
    n.codigoEmpresa = d.parametros.codigoEmpresa;
    if (n.remetente.isEmpty()) {
        ui::error(
            QStringLiteral("É necessário configurar o e-mail do Setor de Compras. (Cadastro Empresa -> Parâmetros "
                           "Internet ->  E-Mail Setor Compras)"));
        return;
    }
    if (n.destinatario.isEmpty()) {
        ui::error(
            QStringLiteral("Não existe e-mail cadastrado no cadastro do pecuarista! Verifique o e-mail "
                           "configurado\r\nnos Dados Gerais da Entidade ou então e-mail do tipo \"Pessoal\" "
                           "na relação de e-mails\r\ncadastrados."));
        return;
    }

    // Every file first, in a folder of this send only; it goes with the send.
    QTemporaryDir pasta;
    if (!pasta.isValid()) throw frame::Erro(QStringLiteral("Não foi possível criar a pasta temporária do acerto."));
    std::vector<Anexo> anexos;
    const QString pdf = pasta.filePath(NomeArquivoAcertoPdf(pedido.ordem));
    QString erro;
    if (!korva::report::writePdf(korva::report::layout(*relatorio.relatorio()), pdf, &erro)) throw frame::Erro(erro);
    // The path is where GravaNotificacao reads the bytes; the second value is the name stored with
    // the attachment. For order 512 that name is ACERTO_OC512.PDF.
    anexos.push_back({pdf, NomeArquivoAcertoPdf(pedido.ordem)});
    // Layout H is the detail prints' report of the chosen lots, one PDF; the others one text file per lot.
    const bool romaneioH = romaneio && printing::LayoutRomaneioConfigurado() == printing::LayoutRomaneio::H;
    // A false result leaves this attachment out, and the notification is still recorded with the
    // statement PDF.
    if (romaneioH) {
        const QString arquivo = pasta.filePath(NomeArquivoRomaneioH(pedido.ordem));
        if (GravaRomaneioLayoutHPdf(pedido.ordem, pedido.filtraLote, arquivo))
            anexos.push_back({arquivo, NomeArquivoRomaneioH(pedido.ordem)});
    }
    if (romaneio && !romaneioH) {
        std::vector<double> lotes;
        auto q = c.query("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO");
        while (q.next()) lotes.push_back(q.value(0).toDouble());
        // Closed once the lots are in memory, before the files are generated and the same
        // connection is used to save.
        q.close();
        korva::textprinter::TextPrinter RDprint1;
        for (const QString& arquivo :
             printing::GeraArquivosAcerto(RDprint1, pasta.path(), pedido.ordem, lotes, d.parametros.codigoEmpresa))
            anexos.push_back({arquivo, QFileInfo(arquivo).fileName()});
    }

    try {
        // Must run while pasta is in scope: the files are read here, and the folder is deleted
        // when the function ends.
        GravaNotificacao(c, n, anexos);
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Erro ao gerar Notificação. Erro: ") + QString::fromUtf8(e.what()));
        return;
    }
}

}  // namespace korva::purchase::acerto
