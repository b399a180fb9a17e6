/*
 * Builds a MIME message and hands it to libcurl, which blocks until the server has answered or a
 * time limit ends the call. Envia checks the host, recipients and attachments first, then sets up
 * connection, login, envelope, headers and body in turn, and returns the reason as text when
 * something fails. The settings are one value shared by the whole process, filled on first use and
 * replaced or dropped by the two functions beside it.
 */
#include "mail/Smtp.h"

#include <curl/curl.h>
#include <signal.h>

#include <QDateTime>
#include <QFileInfo>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>

namespace korva::mail {

namespace {

// Reads seconds and returns milliseconds, while padrao is already in milliseconds: "30" gives
// 30000. A missing, non-numeric, zero or negative value gives padrao unchanged.
long segundos(const char* nome, long padrao) {
    bool ok = false;
    const long v = qEnvironmentVariable(nome).toLong(&ok);
    return ok && v > 0 ? v * 1000 : padrao;
}

ConfiguracaoSmtp doAmbiente() {
    ConfiguracaoSmtp c;
    c.conexaoMs = segundos("KORVA_MAIL_CONNECT_TIMEOUT", c.conexaoMs);
    c.totalMs = segundos("KORVA_MAIL_TIMEOUT", c.totalMs);
    c.arquivoCA = qEnvironmentVariable("KORVA_MAIL_CA_FILE");
    c.textoSimplesPermitido = qEnvironmentVariable("KORVA_MAIL_PLAIN_ALLOWED") == QLatin1String("1");
    return c;
}

std::optional<ConfiguracaoSmtp>& atual() {
    static std::optional<ConfiguracaoSmtp> c;
    return c;
}

// One deleter for three libcurl types; the overload picks the matching free function.
struct Limpa {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Appending returns the head of the list, usually the pointer already held. It is released before
// reset, which would otherwise free the list just extended. If the append fails, the list stays as
// it was.
void inclui(std::unique_ptr<curl_slist, Limpa>& lista, const QByteArray& linha) {
    curl_slist* nova = curl_slist_append(lista.get(), linha.constData());
    if (nova) {
        (void)lista.release();
        lista.reset(nova);
    }
}

QByteArray endereco(const QString& e) { return "<" + e.trimmed().toUtf8() + ">"; }

QByteArray tipoDe(const QString& arquivo) {
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("pdf")) return "application/pdf";
    if (ext == QLatin1String("txt")) return "text/plain";
    return "application/octet-stream";
}

}  // namespace

// The reference points into the shared value, so it must not be used after
// RestauraConfiguracaoSmtp() has emptied it.
const ConfiguracaoSmtp& configuracaoSmtp() {
    if (!atual()) atual() = doAmbiente();
    return *atual();
}
void DefineConfiguracaoSmtp(const ConfiguracaoSmtp& c) { atual() = c; }
void RestauraConfiguracaoSmtp() { atual().reset(); }

QByteArray CabecalhoCodificado(const QString& texto) {
    bool ascii = true;
    // Control characters count as not plain too, so a line break in a subject is encoded and
    // cannot start a new header. "Olá" becomes =?UTF-8?B?T2zDoQ==?=.
    for (QChar ch : texto) ascii = ascii && ch.unicode() >= 0x20 && ch.unicode() < 0x7F;
    if (ascii) return texto.toLatin1();
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

QString Envia(const Mensagem& m) {
    static std::once_flag iniciado;
    std::call_once(iniciado, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // A TLS write to a server that hung up must fail the call, not kill the
        // program (curl is told not to touch signals).
        struct sigaction atual {};
        // The first call only asks for the current handler. SIGPIPE is ignored just when it still
        // has the default action, so a handler the program installed is kept.
        if (sigaction(SIGPIPE, nullptr, &atual) == 0 && atual.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    });
    const ConfiguracaoSmtp& cfg = configuracaoSmtp();

    if (m.host.trimmed().isEmpty()) return QStringLiteral("Servidor SMTP não informado.");
    if (m.para.isEmpty()) return QStringLiteral("Destinatário não informado.");
    // Checked before connecting, so one missing file stops the whole message.
    for (const Anexo& a : m.anexos)
        if (!QFileInfo(a.arquivo).isFile()) return QStringLiteral("Anexo não encontrado: %1").arg(a.arquivo);

    std::unique_ptr<CURL, Limpa> c(curl_easy_init());
    if (!c) return QStringLiteral("Falha ao iniciar o envio de e-mail.");
    CURL* h = c.get();
    char erro[CURL_ERROR_SIZE] = {};
    const bool tlsDireto = m.porta == 465;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(tlsDireto ? QStringLiteral("smtps") : QStringLiteral("smtp"), m.host.trimmed())
                               .arg(m.porta)
                               .toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, cfg.conexaoMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, cfg.totalMs);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = cfg.arquivoCA.toLocal8Bit();
    if (!ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    if (!tlsDireto) {
        // ALL fails the send if the server offers no STARTTLS; TRY carries on without it. TRY
        // needs both a message without seguro and the setting that allows plain text.
        const bool exigeTls = m.seguro || !cfg.textoSimplesPermitido;
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(exigeTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    }
    const QByteArray usuario = m.usuario.toUtf8(), senha = m.senha.toUtf8();
    if (m.autentica) {
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
    }

    const QByteArray de = endereco(m.de);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    std::unique_ptr<curl_slist, Limpa> rcpt, cabecalhos;
    QStringList paraTexto;
    for (const QString& p : m.para) {
        inclui(rcpt, endereco(p));
        paraTexto << QString::fromUtf8(endereco(p));
    }
    // libcurl keeps the pointer and does not copy the list, so rcpt must live until the transfer
    // ends. The same holds for the headers.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());

    inclui(cabecalhos, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    inclui(cabecalhos, "From: " + de);
    inclui(cabecalhos, "To: " + paraTexto.join(QStringLiteral(", ")).toUtf8());
    inclui(cabecalhos, "Subject: " + CabecalhoCodificado(m.assunto));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.get());

    std::unique_ptr<curl_mime, Limpa> mime(curl_mime_init(h));
    curl_mimepart* texto = curl_mime_addpart(mime.get());
    const QByteArray corpo = m.corpo.toUtf8();
    curl_mime_data(texto, corpo.constData(), static_cast<size_t>(corpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    for (const Anexo& a : m.anexos) {
        curl_mimepart* parte = curl_mime_addpart(mime.get());
        curl_mime_filedata(parte, a.arquivo.toLocal8Bit().constData());
        // Set after the file data, because that call also sets a name, taken from the path.
        const QString nome = a.nome.isEmpty() ? QFileInfo(a.arquivo).fileName() : a.nome;
        curl_mime_filename(parte, nome.toUtf8().constData());
        // The type follows the name shown, not the path: a file "tmp1" sent as "nota.PDF" goes out
        // as application/pdf.
        curl_mime_type(parte, tipoDe(nome).constData());
        curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    const CURLcode r = curl_easy_perform(h);
    if (r == CURLE_OK) return {};
    // The error buffer holds the more detailed reason; when libcurl left it empty, the general
    // text for the code is used.
    QString motivo = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(r));
    // A server's reply may repeat the password, so it is masked. The empty check matters:
    // replacing an empty string would put stars between all the characters.
    if (!senha.isEmpty()) motivo.replace(QString::fromUtf8(senha), QStringLiteral("*****"));
    return motivo;
}

}  // namespace korva::mail
