#pragma once
// A small SMTP responder on 127.0.0.1 for the tests: plain or STARTTLS, AUTH PLAIN, and every message it accepts kept
// whole.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace korva::mail::teste {

enum class ModoTls { Nenhum, StartTls };

struct Recebida {
    QString usuario, senha;  // from AUTH PLAIN; empty when not logged in
    bool tls = false;        // the message came over TLS
    QString de;
    QStringList para;
    QByteArray dados;  // the DATA section, dot-stuffing removed
};

class ServidorSmtpFalso {
public:
    // `certificado` and `chave`: PEM files, needed for STARTTLS.
    explicit ServidorSmtpFalso(ModoTls modo = ModoTls::Nenhum, const QString& certificado = {},
                               const QString& chave = {});
    ~ServidorSmtpFalso();

    int porta() const { return porta_; }
    // Scripted refusals: the reply to AUTH and to the end of DATA.
    QByteArray respostaAuth = "235 2.7.0 Authentication successful";
    QByteArray respostaDados = "250 2.0.0 Ok: queued";

    std::vector<Recebida> recebidas() const;

private:
    void roda();
    void atende(int socket);

    ModoTls modo_;
    QString certificado_, chave_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    mutable std::mutex trava_;
    std::vector<Recebida> recebidas_;
    std::thread fio_;
};

// A self-signed certificate for 127.0.0.1 and localhost, made with the openssl
// command in `pasta`; returns false when it could not be made.
bool CriaCertificado(const QString& pasta, QString* certificado, QString* chave);

// The decoded parts of a received message: header lines, the text and the attachments.
struct ParteMime {
    QByteArray cabecalho;
    QByteArray conteudo;  // decoded (base64 / quoted-printable)
};
std::vector<ParteMime> PartesMime(const QByteArray& dados);
QString Cabecalho(const QByteArray& dados, const QByteArray& nome);  // RFC 2047 decoded

}  // namespace korva::mail::teste
