#pragma once
// Sends one e-mail through an SMTP server with libcurl, synchronously.
// TLS is always verified (chain and host name). Port 465 speaks TLS from the
// first byte; any other port must switch to TLS with STARTTLS, unless the
// settings allow plain SMTP (tests and closed sites), and then only when the
// message does not ask for a secure connection.
//
// Settings, read once from the environment and replaceable by tests:
//   KORVA_MAIL_CONNECT_TIMEOUT  seconds to connect (default 10)
//   KORVA_MAIL_TIMEOUT          seconds for the whole send (default 60)
//   KORVA_MAIL_CA_FILE          CA bundle that verifies servers (default: the system's)
//   KORVA_MAIL_PLAIN_ALLOWED    "1": a message without `seguro` may go without TLS
#include <QString>
#include <QStringList>
#include <vector>

namespace korva::mail {

struct Anexo {
    QString arquivo;  // the file sent
    QString nome;     // the name the recipient sees (empty: the file's own)
};

struct Mensagem {
    QString host;
    int porta = 25;
    bool autentica = false;  // log in with usuario/senha
    bool seguro = false;     // TLS required whatever the settings say
    QString usuario;
    QString senha;
    QString de;
    QStringList para;
    QString assunto;
    QString corpo;  // text/plain, UTF-8
    std::vector<Anexo> anexos;
};

struct ConfiguracaoSmtp {
    long conexaoMs = 10000;
    long totalMs = 60000;
    QString arquivoCA;
    bool textoSimplesPermitido = false;
};

const ConfiguracaoSmtp& configuracaoSmtp();
void DefineConfiguracaoSmtp(const ConfiguracaoSmtp& c);
void RestauraConfiguracaoSmtp();

// Empty on success, else why the message was not sent. The password never
// appears in the answer.
QString Envia(const Mensagem& m);

// "=?UTF-8?B?...?=" for a header text that is not plain ASCII.
QByteArray CabecalhoCodificado(const QString& texto);

}  // namespace korva::mail
