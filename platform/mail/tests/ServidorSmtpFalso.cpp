/*
 * Plays a scripted SMTP server on a loopback port in a background thread, and offers helpers that
 * make a certificate and take a received message apart. The constructor binds and starts the
 * thread; roda accepts one client at a time, and atende answers its commands through a Conexao,
 * which hides whether bytes travel in clear or over TLS. Accepted messages go into a list guarded
 * by trava_, which callers read as a copy. The reply texts are read by the thread without that
 * lock, so a test sets them before a client connects.
 */
#include "mail/tests/ServidorSmtpFalso.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace korva::mail::teste {

namespace {

// One client connection, plain or wrapped in TLS.
class Conexao {
public:
    // Takes ownership of the descriptor: the destructor closes it.
    explicit Conexao(int s) : s_(s) {}
    ~Conexao() {
        // The TLS closing notice still needs the socket, so the descriptor is closed last.
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        if (ctx_) SSL_CTX_free(ctx_);
        ::close(s_);
    }
    // Blocks until the handshake ends. Both handles are members, so the destructor releases them
    // whichever step fails.
    bool iniciaTls(const QString& cert, const QString& chave) {
        ctx_ = SSL_CTX_new(TLS_server_method());
        if (!ctx_ || SSL_CTX_use_certificate_file(ctx_, cert.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx_, chave.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            return false;
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, s_);
        return SSL_accept(ssl_) == 1;
    }
    bool tls() const { return ssl_ != nullptr; }
    void envia(const QByteArray& linha) {
        // The line ending is added here, so callers pass bare text.
        const QByteArray b = linha + "\r\n";
        // In the plain branch MSG_NOSIGNAL makes a write to a departed client return an error
        // instead of raising SIGPIPE, which would end the test process.
        if (ssl_)
            SSL_write(ssl_, b.constData(), static_cast<int>(b.size()));
        else
            (void)::send(s_, b.constData(), b.size(), MSG_NOSIGNAL);
    }
    // One line without its CR LF; false when the client went away.
    bool linha(QByteArray& l) {
        // A read may bring half a line or several, so the rest waits in buffer_ for the next call.
        // With "MAIL FROM:<a>\r\nRC" buffered, i is 13, 15 bytes are removed and "RC" stays.
        for (;;) {
            const int i = buffer_.indexOf("\r\n");
            if (i >= 0) {
                l = buffer_.left(i);
                buffer_.remove(0, i + 2);
                return true;
            }
            char b[4096];
            int n = 0;
            if (ssl_) {
                n = SSL_read(ssl_, b, sizeof b);
            } else {
                // On a plain connection, ten seconds of silence count as a client that went away,
                // so the thread is not held for good.
                pollfd p{s_, POLLIN, 0};
                if (::poll(&p, 1, 10000) <= 0) return false;
                n = static_cast<int>(::recv(s_, b, sizeof b, 0));
            }
            if (n <= 0) return false;
            buffer_.append(b, n);
        }
    }

private:
    int s_;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    QByteArray buffer_;
};

// Takes what lies between the first '<' and the last '>', so parameters after the address are
// dropped: "MAIL FROM:<a@b> SIZE=9" gives a = 10, b = 14 and "a@b". Without brackets, or with
// "<>", the result is empty.
QByteArray endereco(const QByteArray& comando) {
    const int a = comando.indexOf('<'), b = comando.lastIndexOf('>');
    return a >= 0 && b > a ? comando.mid(a + 1, b - a - 1) : QByteArray();
}

}  // namespace

ServidorSmtpFalso::ServidorSmtpFalso(ModoTls modo, const QString& certificado, const QString& chave)
    : modo_(modo), certificado_(certificado), chave_(chave) {
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose a free one; getsockname below reads back
    // which it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 4) != 0)
        throw std::runtime_error("fake SMTP: bind failed");
    socklen_t n = sizeof a;
    getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    // Started last, because roda uses the listening socket at once.
    fio_ = std::thread([this] { roda(); });
}

ServidorSmtpFalso::~ServidorSmtpFalso() {
    // The thread polls escuta_, so it must be told to stop and joined before the socket is closed.
    // An idle thread notices the flag within about 20 ms; a busy one first finishes its client.
    parar_ = true;
    fio_.join();
    ::close(escuta_);
}

std::vector<Recebida> ServidorSmtpFalso::recebidas() const {
    std::lock_guard<std::mutex> g(trava_);
    return recebidas_;
}

void ServidorSmtpFalso::roda() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        // The short timeout is what lets the loop look at parar_ again when nobody connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int s = ::accept(escuta_, nullptr, nullptr);
        if (s >= 0) atende(s);
    }
}

// Serves one client until it quits, disconnects or fails the TLS handshake. Login and envelope
// gather in r as the commands come in, and DATA stores a copy of it.
void ServidorSmtpFalso::atende(int socket) {
    Conexao c(socket);
    c.envia("220 127.0.0.1 ESMTP fake");
    Recebida r;
    QByteArray l;
    while (c.linha(l)) {
        // Four letters are enough for the other commands; STARTTLS is compared whole.
        const QByteArray cmd = l.left(4).toUpper();
        if (cmd == "EHLO" || cmd == "HELO") {
            // A hyphen after the code announces further lines and a space marks the last one, so a
            // new extension goes before 8BITMIME.
            c.envia("250-127.0.0.1");
            // Offered only while the connection is in clear; a client that greets again after the
            // handshake no longer sees it.
            if (modo_ == ModoTls::StartTls && !c.tls()) c.envia("250-STARTTLS");
            c.envia("250-AUTH PLAIN");
            c.envia("250 8BITMIME");
        } else if (l.toUpper() == "STARTTLS") {
            // This reply must leave in clear, since the client starts its handshake after reading
            // it.
            c.envia("220 2.0.0 Ready to start TLS");
            if (!c.iniciaTls(certificado_, chave_)) return;
        } else if (cmd == "AUTH") {
            // Skips the 11 characters of "AUTH PLAIN ". A client may send the credential on that
            // line or wait for the empty 334 challenge and send it next.
            QByteArray credencial = l.mid(11).trimmed();
            if (credencial.isEmpty()) {
                c.envia("334 ");
                if (!c.linha(credencial)) return;
            }
            // The decoded text is identity, user and password separated by NUL bytes, so "\0u\0p"
            // splits into "", "u" and "p". The login is recorded whatever respostaAuth says.
            const QList<QByteArray> partes = QByteArray::fromBase64(credencial).split('\0');
            if (partes.size() == 3) {
                r.usuario = QString::fromUtf8(partes[1]);
                r.senha = QString::fromUtf8(partes[2]);
            }
            c.envia(respostaAuth);
        } else if (cmd == "MAIL") {
            r.de = QString::fromUtf8(endereco(l));
            c.envia("250 2.1.0 Ok");
        } else if (cmd == "RCPT") {
            r.para << QString::fromUtf8(endereco(l));
            c.envia("250 2.1.5 Ok");
        } else if (cmd == "DATA") {
            c.envia("354 End data with <CR><LF>.<CR><LF>");
            // A lone dot ends the message. A line the client began with a dot arrives with a
            // second one, which is taken off: "..x" is kept as ".x".
            QByteArray dados;
            while (c.linha(l) && l != ".") dados += (l.startsWith("..") ? l.mid(1) : l) + "\r\n";
            r.dados = dados;
            r.tls = c.tls();
            // Only a message answered with a 2xx code is recorded. It is stored before the reply
            // goes out, so a client that has seen success can count on finding it in recebidas().
            if (respostaDados.startsWith('2')) {
                std::lock_guard<std::mutex> g(trava_);
                recebidas_.push_back(r);
            }
            c.envia(respostaDados);
        } else if (cmd == "QUIT") {
            c.envia("221 2.0.0 Bye");
            return;
        } else if (cmd == "RSET" || cmd == "NOOP") {
            c.envia("250 2.0.0 Ok");
        } else {
            c.envia("502 5.5.2 Command not recognised");
        }
    }
}

// The key is written without a passphrase, so iniciaTls can load it unattended. The output
// pointers are set only on success.
bool CriaCertificado(const QString& pasta, QString* certificado, QString* chave) {
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                        "-nodes", "-keyout", "srv.key", "-out", "srv.pem", "-days", "2", "-subj",
                                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return false;
    *certificado = pasta + "/srv.pem";
    *chave = pasta + "/srv.key";
    return true;
}

// Splits on the first boundary found in the message; without one the result is empty.
std::vector<ParteMime> PartesMime(const QByteArray& dados) {
    std::vector<ParteMime> partes;
    const QRegularExpression fronteira(QStringLiteral("boundary=\"?([^\";\\r\\n]+)\"?"));
    const auto m = fronteira.match(QString::fromLatin1(dados));
    if (!m.hasMatch()) return partes;
    const QByteArray sep = "--" + m.captured(1).toLatin1();
    // Splitting at '\n' leaves the '\r' on each line, and adding "\n" back below restores the
    // original bytes.
    const QList<QByteArray> blocos = dados.split('\n');
    QByteArray atual;
    bool dentro = false;
    // Ends the part being gathered. Before the first delimiter dentro is false, so the preamble
    // yields no part.
    auto fecha = [&] {
        if (!dentro) return;
        const int fim = atual.indexOf("\r\n\r\n");
        ParteMime p;
        p.cabecalho = atual.left(fim);
        QByteArray corpo = atual.mid(fim + 4);
        if (p.cabecalho.toLower().contains("base64")) {
            corpo = QByteArray::fromBase64(corpo.replace("\r\n", ""));
        } else if (p.cabecalho.toLower().contains("quoted-printable")) {
            // Soft line breaks go first, so that the '=' signs left introduce two hex digits:
            // "=C3=A9" becomes the bytes 0xC3 0xA9.
            corpo.replace("=\r\n", "");
            QByteArray d;
            for (int i = 0; i < corpo.size(); ++i) {
                if (corpo[i] == '=' && i + 2 < corpo.size()) {
                    d += static_cast<char>(corpo.mid(i + 1, 2).toInt(nullptr, 16));
                    i += 2;
                } else {
                    d += corpo[i];
                }
            }
            corpo = d;
        }
        // Trimming removes the line break that belongs to the next delimiter, but also any other
        // white space at either end, so comparisons must allow for that.
        p.conteudo = corpo.trimmed();
        partes.push_back(p);
    };
    for (const QByteArray& linha : blocos) {
        if (linha.trimmed().startsWith(sep)) {
            fecha();
            // A delimiter opens a new part unless it ends in "--", which closes the last one.
            dentro = !linha.trimmed().endsWith("--");
            atual.clear();
        } else if (dentro) {
            atual += linha + "\n";
        }
    }
    return partes;
}

// Uses the first line that starts with the name, in any letter case. A base64 UTF-8 word in it is
// decoded; other values are returned as they stand, and a missing header gives an empty string.
QString Cabecalho(const QByteArray& dados, const QByteArray& nome) {
    for (const QByteArray& l : dados.split('\n')) {
        if (!l.toLower().startsWith(nome.toLower() + ":")) continue;
        QByteArray v = l.mid(nome.size() + 1).trimmed();
        const QRegularExpression enc(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
        const auto m = enc.match(QString::fromLatin1(v));
        if (m.hasMatch()) return QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        return QString::fromUtf8(v);
    }
    return {};
}

}  // namespace korva::mail::teste
