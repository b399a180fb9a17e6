#pragma once
// Loopback fake servers for the outside-service tests: a scripted HTTP or
// HTTPS server that records what arrives, and a silent one that accepts
// connections and never answers (time-outs). The TLS certificates come from a
// test CA made once per test program with the openssl command.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace korva::services::teste {

struct Recebida {
    std::string metodo;
    std::string caminho;  // path and query
    std::string corpo;
    std::multimap<std::string, std::string> cabecalhos;  // names in lower case
    struct Parte {
        std::string conteudo, arquivo, tipo;
    };
    std::multimap<std::string, Parte> formulario;  // multipart parts by name
    std::string cabecalho(const std::string& nomeMinusculo) const;
};

struct Resposta {
    int status = 200;
    std::string corpo;
    std::string tipo = "application/json";
};

// Files of the test PKI: the CA that signed the server certificate (for
// 127.0.0.1 and localhost) and an unrelated CA that trusts nothing here.
struct CertificadosTeste {
    std::string ca, certificado, chave, outraCa;
    static const CertificadosTeste& obtem();
};

class ServidorFalso {
public:
    explicit ServidorFalso(bool tls = false);
    ~ServidorFalso();
    ServidorFalso(const ServidorFalso&) = delete;
    ServidorFalso& operator=(const ServidorFalso&) = delete;

    // Replies in order; when none is queued, `manipulador` answers, else 200 "{}".
    void responde(Resposta r);
    std::function<Resposta(const Recebida&)> manipulador;

    std::vector<Recebida> recebidas() const;
    // "http://127.0.0.1:port" (https with tls).
    std::string url() const;
    int porta() const { return porta_; }

private:
    Resposta atende(const Recebida& r);
    std::unique_ptr<httplib::Server> servidor_;
    std::thread linha_;
    int porta_ = 0;
    bool tls_ = false;
    mutable std::mutex mutex_;
    std::deque<Resposta> fila_;
    std::vector<Recebida> recebidas_;
};

// Accepts connections into its backlog and never answers.
class ServidorMudo {
public:
    ServidorMudo();
    ~ServidorMudo();
    std::string url() const;

private:
    int socket_ = -1;
    int porta_ = 0;
};

// Its backlog is full, so a new connection is never completed (the
// connect time-out).
class ServidorLotado {
public:
    ServidorLotado();
    ~ServidorLotado();
    std::string url() const;

private:
    int socket_ = -1;
    int porta_ = 0;
    std::vector<int> ocupantes_;
};

// A port where nobody listens.
int PortaFechada();

}  // namespace korva::services::teste
