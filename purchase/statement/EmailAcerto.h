#pragma once
// The settlement statement by e-mail: a notification for the outside sender
// (KORVA.NOTIFICACAO, ENVIADO 0) with the statement's PDF and, when asked,
// the slaughter lists of the lots as attachments. Every file is produced
// first, in a private temporary folder; the notification and all its
// attachments are then stored in one transaction, so the sender never picks
// up a notification without its statement.
#include <QString>
#include <vector>

#include "purchase/statement/ConsultasAcerto.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase::acerto {

// Notification process 8 and its text template.
struct ModeloEmail {
    QString remetente, assunto, mensagem;
    double idProcesso = 8;
};
ModeloEmail LeModeloEmail(korva::db::Connection& c);

// The template's tags replaced by the statement's values; the rancher's name
// only in the text.
QString SubstituiTags(const QString& texto, const CabecalhoAcerto& cabecalho, bool comPecuarista);
// The subject; an empty template gives "Acerto da Ordem de Compra " and the order.
QString AssuntoAcerto(const ModeloEmail& modelo, const CabecalhoAcerto& cabecalho);

struct Notificacao {
    double idProcesso = 8;
    QString remetente, destinatario, assunto, mensagem;
    double codigoEmpresa = 0;
};

struct Anexo {
    QString arquivo;  // path of the produced file
    QString nome;     // name stored with it
};

// Stores the notification and its attachments in one transaction and commits
// once; any failure (an unreadable file included) rolls everything back and
// is rethrown. Returns the notification's key.
double GravaNotificacao(korva::db::Connection& c, const Notificacao& n, const std::vector<Anexo>& anexos);

// "&Envia": asks, prepares the statement, checks sender and recipients,
// produces the files and queues the notification. `romaneio`: the
// slaughter lists of the chosen lots go with it.
void EnviarEmail(const PedidoRelatorio& pedido, bool romaneio);

// Names of the files as the rancher receives them.
QString NomeArquivoAcertoPdf(double idOrdem);

}  // namespace korva::purchase::acerto
