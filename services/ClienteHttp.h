#pragma once
// The one HTTP client of the outside services (libcurl, synchronous): any
// verb, headers, Basic authentication sent with the first request, connect and
// total time-outs and the CA file from the settings, server certificate and
// host name always verified, no redirects followed. An HTTP reply of any
// status is a reply; only transport failures throw ErroHttp.
#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korva::services {

enum class FalhaHttp {
    ConexaoRecusada,  // nobody listens at the address
    TempoEsgotado,    // connect or total time-out
    Certificado,      // the server's certificate is not trusted or does not match
    SemTls,           // credentials refused over plain http
    Cancelada,        // the user gave up waiting
    Outra,
};

class ErroHttp : public std::runtime_error {
public:
    ErroHttp(FalhaHttp tipo, const QString& mensagem) : std::runtime_error(mensagem.toStdString()), tipo_(tipo) {}
    FalhaHttp tipo() const { return tipo_; }
    QString mensagem() const { return QString::fromUtf8(what()); }

private:
    FalhaHttp tipo_;
};

// A part of a multipart form: a text field, or a file attached under `nome`.
struct ParteFormulario {
    QByteArray nome;
    QByteArray valor;
    QString arquivo;  // when set, the file's contents with the MIME type of its name
};

struct RequisicaoHttp {
    QByteArray metodo = "GET";
    QString url;
    std::vector<std::pair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;
    bool enviaCorpo = false;  // also for DELETE
    // When not empty, sent as multipart/form-data instead of the body.
    std::vector<ParteFormulario> formulario;
    // Basic authentication, sent with the first request when usuario is set.
    QString usuario, senha;
    // Other credentials travel in the headers (a session token).
    bool levaCredencial = false;
    // The service's name, for the setting that allows credentials over http.
    QString servico;
    bool cookies = false;
    // This call's own limits in ms (0: the settings'); a service whose
    // contract bounds its wait sets them.
    long conexaoMs = 0;
    long totalMs = 0;
    // Asked while the call runs (any thread); true ends it as Cancelada.
    std::function<bool()> cancelada;
};

struct RespostaHttp {
    long status = 0;
    QByteArray corpo;
    QByteArray tipoConteudo;
};

// Throws ErroHttp on a transport failure. The refused-connection message
// begins "Socket Error # 10061", the text the integration log classifies.
RespostaHttp EnviaHttp(const RequisicaoHttp& requisicao);

// EnviaHttp for a call whose wait may be long, made from the window's
// thread: the call runs on a thread of its own while the window keeps
// painting; past a moment a modal progress with "Cancelar" shows `aviso`,
// and cancelling ends the call as FalhaHttp::Cancelada. Off the window's
// thread, or without an application, it is EnviaHttp.
RespostaHttp EnviaHttpAguardando(const RequisicaoHttp& requisicao, const QString& aviso);

}  // namespace korva::services
