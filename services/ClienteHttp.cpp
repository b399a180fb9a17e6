/*
 * Sends one HTTP request through libcurl, blocking until it ends, and returns the status, body and
 * content type or throws an ErroHttp. EnviaHttp checks the address and the credentials, then fills
 * a new handle from the request and the configuration and runs it. During the transfer recebe and
 * progresso share one Recebido, which holds the size limit, the caller's cancel and the overflow
 * flag. That flag is read before curl's own result, since an overflow also ends as a curl error;
 * other failures are turned into messages by erroDe.
 */
#include "services/ClienteHttp.h"

#include <curl/curl.h>
#include <signal.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <memory>
#include <mutex>

#include "services/Configuracao.h"

namespace korva::services {

namespace {

// curl's global set-up has to come before the first handle. call_once makes calls arriving
// together on several threads wait until the one that runs it has finished.
void iniciaCurl() {
    static std::once_flag feito;
    std::call_once(feito, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // A TLS write to a server that hung up must fail the call, not kill the
        // program (curl is told not to touch signals).
        struct sigaction atual {};
        // Replaces just the default action, so a handler the program installed itself stays. The
        // setting holds for the whole process, not for this client alone.
        if (sigaction(SIGPIPE, nullptr, &atual) == 0 && atual.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    });
}

// Lives on EnviaHttp's stack and points at the reply's body and the request's cancel, so all of
// them must last until the transfer returns.
struct Recebido {
    QByteArray* corpo;
    qint64 limite;
    const std::function<bool()>* cancelada = nullptr;  // the caller's cancel, when it offers one
    bool excedeu = false;
};

// Checks the limit before appending, so the body does not grow past it; reaching it exactly is
// allowed. With a limit of 10 and 8 bytes held, 2 more are taken and 3 end the call. curl treats a
// returned count other than the one given as a write error.
size_t recebe(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* r = static_cast<Recebido*>(destino);
    const qint64 chegou = static_cast<qint64>(tamanho * n);
    if (r->corpo->size() + chegou > r->limite) {
        r->excedeu = true;
        return 0;  // ends the transfer
    }
    r->corpo->append(dados, static_cast<qsizetype>(chegou));
    return tamanho * n;
}

// Refuses an announced length past the limit before any body arrives, and
// ends the call when the user cancels it.
int progresso(void* destino, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    // The total is 0 while the length is unknown, so a reply that announces none is held to the
    // limit by recebe alone.
    auto* r = static_cast<Recebido*>(destino);
    if (total > r->limite) {
        r->excedeu = true;
        return 1;
    }
    // The cancel is asked on the thread that called EnviaHttp, again and again during the
    // transfer, so it should answer quickly.
    return r->cancelada && (*r->cancelada)() ? 1 : 0;
}

// One deleter for the three kinds of curl object; the pointer's type picks the matching free
// function.
struct Liberador {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

QString segundos(long ms) { return QString::number(ms / 1000.0, 'g', 3); }

// Turns curl's code into the failure kind and a message for the user. An overflow must be dealt
// with before coming here, or one found by progresso would be reported as cancelled by the user.
ErroHttp erroDe(CURLcode rc, const char* detalhe, const QUrl& url, long conexaoMs, long totalMs, bool conectou) {
    const QString host = url.host();
    // curl may leave its error buffer empty; the general text for the code is used then.
    const QString texto = QString::fromUtf8(*detalhe ? detalhe : curl_easy_strerror(rc));
    switch (rc) {
        case CURLE_COULDNT_CONNECT:
            return {FalhaHttp::ConexaoRecusada, QStringLiteral("Socket Error # 10061\nConnection refused (%1:%2).")
                                                    .arg(host)
                                                    .arg(url.port(url.scheme() == "https" ? 443 : 80))};
        case CURLE_OPERATION_TIMEDOUT:
            // The message names the limit that applied: with 5000 ms to connect and 30000 ms in
            // all, a call that did not connect reports 5 s and a later timeout 30 s.
            if (!conectou)
                return {FalhaHttp::TempoEsgotado, QStringLiteral("Tempo esgotado ao conectar com %1 (limite de %2 s).")
                                                      .arg(host, segundos(conexaoMs))};
            return {
                FalhaHttp::TempoEsgotado,
                QStringLiteral("Tempo esgotado na comunicação com %1 (limite de %2 s).").arg(host, segundos(totalMs))};
        case CURLE_ABORTED_BY_CALLBACK:
            return {FalhaHttp::Cancelada, QStringLiteral("Comunicação com %1 cancelada pelo usuário.").arg(host)};
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
            return {FalhaHttp::Certificado,
                    QStringLiteral("Certificado do servidor %1 não é confiável: %2").arg(host, texto)};
        default:
            return {FalhaHttp::Outra, QStringLiteral("Falha na comunicação com %1: %2").arg(host, texto)};
    }
}

}  // namespace

RespostaHttp EnviaHttp(const RequisicaoHttp& r) {
    iniciaCurl();
    const ConfiguracaoHttp& cfg = configuracaoHttp();
    const QUrl url(r.url);
    const QString esquema = url.scheme().toLower();
    if (esquema != "http" && esquema != "https")
        throw ErroHttp(FalhaHttp::Outra, QStringLiteral("Endereço inválido: %1").arg(r.url));
    // User info in the address is a credential too: curl would send it.
    const bool credencial = !r.usuario.isEmpty() || r.levaCredencial || !url.userInfo().isEmpty();
    // Decided before a handle exists, so a refused call sends nothing. The message drops the user
    // info, path and query, which could show the credential itself.
    if (esquema == "http" && credencial && !cfg.permiteHttp(r.servico))
        throw ErroHttp(FalhaHttp::SemTls,
                       QStringLiteral("Credenciais não são enviadas sem TLS (%1). Use https ou permita http para o "
                                      "serviço %2.")
                           .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery), r.servico));

    std::unique_ptr<CURL, Liberador> c(curl_easy_init());
    if (!c) throw ErroHttp(FalhaHttp::Outra, QStringLiteral("Falha ao iniciar o cliente HTTP."));
    CURL* h = c.get();
    // Starts empty because erroDe tests its first character, and must last as long as the
    // transfer, during which curl writes to it.
    char detalhe[CURL_ERROR_SIZE] = {0};
    const QByteArray urlBytes = r.url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    // The check above goes by QUrl's reading of the address; this holds curl's own reading to the
    // same two schemes.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalhe);
    // Keeps curl from using signals for its timeouts, which would disturb other threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // Zero or a negative value means the configured time. A request with 5000 ms in all and a
    // configured connection time of 10000 ms gets 5000 ms for both.
    const long totalMs = r.totalMs > 0 ? r.totalMs : cfg.totalMs;
    // The connection can never wait longer than the whole call.
    const long conexaoMs = std::min(r.conexaoMs > 0 ? r.conexaoMs : cfg.conexaoMs, totalMs);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, conexaoMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, totalMs);
    // The two checks go together: the first wants a certificate signed by a known authority, the
    // second one issued for this host.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = cfg.arquivoCA.toLocal8Bit();
    if (!ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    if (r.cookies) curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");

    const QByteArray usuario = r.usuario.toUtf8(), senha = r.senha.toUtf8();
    // A password without a user name is not sent.
    if (!r.usuario.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
    }

    std::unique_ptr<curl_slist, Liberador> cabecalhos;
    curl_slist* lista = nullptr;
    // Each append returns the head of the list and copies the text, so the temporary may go. curl
    // does not copy the list itself, which is why cabecalhos keeps it until the call is over.
    for (const auto& [nome, valor] : r.cabecalhos) lista = curl_slist_append(lista, (nome + ": " + valor).constData());
    lista = curl_slist_append(lista, "Expect:");  // no 100-continue round trip
    cabecalhos.reset(lista);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, lista);

    const QByteArray metodo = r.metodo.toUpper();
    std::unique_ptr<curl_mime, Liberador> formulario;
    std::vector<QByteArray> guardados;  // texts curl reads while sending
    // The form wins over the body: when it has parts, r.corpo is not sent.
    if (!r.formulario.empty()) {
        formulario.reset(curl_mime_init(h));
        for (const ParteFormulario& p : r.formulario) {
            // A file that cannot be read raises no error; the other parts still go.
            if (!p.arquivo.isEmpty() && !QFileInfo(p.arquivo).isReadable()) continue;  // left out, as a failed attach
            curl_mimepart* parte = curl_mime_addpart(formulario.get());
            curl_mime_name(parte, p.nome.constData());
            if (p.arquivo.isEmpty()) {
                curl_mime_data(parte, p.valor.constData(), static_cast<size_t>(p.valor.size()));
            } else {
                guardados.push_back(p.arquivo.toLocal8Bit());
                curl_mime_filedata(parte, guardados.back().constData());
                guardados.push_back(QMimeDatabase().mimeTypeForFile(p.arquivo).name().toUtf8());
                curl_mime_type(parte, guardados.back().constData());
            }
        }
        // A form makes curl use POST, so any other method, such as PUT, has to be named
        // explicitly.
        curl_easy_setopt(h, CURLOPT_MIMEPOST, formulario.get());
        if (metodo != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, metodo.constData());
    } else if (metodo == "GET" && !r.enviaCorpo) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        // A method such as DELETE without enviaCorpo stops at its name and goes without a body; a
        // POST gets one even when it is empty.
        if (metodo != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, metodo.constData());
        if (r.enviaCorpo || metodo == "POST") {
            // The size is given because the body may hold zero bytes, at which curl would
            // otherwise stop. curl reads the caller's buffer without copying it, so r must stay
            // unchanged during the call.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.corpo.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.corpo.constData());
        }
    }

    RespostaHttp resposta;
    Recebido recebido{&resposta.corpo, cfg.maxResposta, r.cancelada ? &r.cancelada : nullptr};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, recebe);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &recebido);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &recebido);
    // curl leaves the progress function uncalled by default; without this line neither the cancel
    // nor the announced length would be looked at.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(h);
    // Comes before rc is read, because an overflow arrives there as a write error or an abort. The
    // part already received is dropped.
    if (recebido.excedeu) {
        resposta.corpo.clear();
        throw ErroHttp(FalhaHttp::Outra,
                       QStringLiteral("Resposta de %1 maior que o limite de %2 MB; a chamada foi interrompida.")
                           .arg(url.host(), QString::number(cfg.maxResposta / (1024.0 * 1024.0), 'g', 4)));
    }
    if (rc != CURLE_OK) {
        // Stays 0 when no connection was made, which tells a timeout while connecting from a later
        // one.
        curl_off_t conectado = 0;
        curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &conectado);
        throw erroDe(rc, detalhe, url, conexaoMs, totalMs, conectado > 0);
    }
    // Any status the server answers is returned, a 404 or 500 too; judging it is left to the
    // caller.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &resposta.status);
    char* tipo = nullptr;
    // The text belongs to the handle, so it is taken before c frees it; it is null when the server
    // sent no content type.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo) resposta.tipoConteudo = tipo;
    return resposta;
}

}  // namespace korva::services
