/*
 * Runs the loopback servers that stand in for outside services. ServidorFalso listens on a thread
 * of its own, and each request goes through atende(), which records it and picks the reply under a
 * mutex, because the test thread uses the same lists. The other helpers work on bare sockets and
 * get their effect from what they leave out, accepting or listening. The system picks every port,
 * so tests need no fixed one.
 */
#include "services/tests/ServidorFalso.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

namespace korva::services::teste {

namespace {

// Runs in `dir`, so the file names in `args` are relative to it. A missing program, a run over 60
// s and a non-zero exit code all throw.
void openssl(const QString& dir, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + args.join(' ').toStdString() + "\n" +
                                 p.readAllStandardError().toStdString());
}

// Reads back the port of a socket that is already bound; it does not search for one. The port
// comes in network byte order, hence ntohs.
int portaLivre(int s) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// Port 0 lets the system choose a free one. The caller owns the returned descriptor and must close
// it.
int socketLocal() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind failed");
    return s;
}

}  // namespace

// Names are stored in lower case and compared exactly, so "Authorization" finds nothing and gives
// an empty string.
std::string Recebida::cabecalho(const std::string& nome) const {
    auto it = cabecalhos.find(nome);
    return it == cabecalhos.end() ? std::string() : it->second;
}

const CertificadosTeste& CertificadosTeste::obtem() {
    static QTemporaryDir dir;
    // Made on the first call and kept until the program ends; `dir` is static too, so the files
    // stay as long as their paths are in use. If openssl fails, the exception leaves `c` unset and
    // the next call tries again.
    static CertificadosTeste c = [] {
        const QString d = dir.path();
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        openssl(d, QStringList{"req", "-x509"} + ec +
                       QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Korva Teste CA"});
        openssl(d, QStringList{"req", "-x509"} + ec +
                       QStringList{"-keyout", "outra.key", "-out", "outra.pem", "-days", "2", "-subj", "/CN=Outra CA"});
        openssl(d, QStringList{"req"} + ec +
                       QStringList{"-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=127.0.0.1"});
        // Clients compare the address they dial with this extension, so the certificate must list
        // 127.0.0.1. The file is closed before openssl runs, so its text is on disk by then.
        QFile ext(d + "/ext.cnf");
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        openssl(d, {"x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                    "srv.pem", "-days", "2", "-extfile", "ext.cnf"});
        CertificadosTeste r;
        r.ca = (d + "/ca.pem").toStdString();
        r.certificado = (d + "/srv.pem").toStdString();
        r.chave = (d + "/srv.key").toStdString();
        r.outraCa = (d + "/outra.pem").toStdString();
        return r;
    }();
    return c;
}

ServidorFalso::ServidorFalso(bool tls) : tls_(tls) {
    if (tls) {
        const auto& c = CertificadosTeste::obtem();
        servidor_ = std::make_unique<httplib::SSLServer>(c.certificado.c_str(), c.chave.c_str());
    } else {
        servidor_ = std::make_unique<httplib::Server>();
    }
    // One handler serves all five methods. It copies the request into a Recebida, since httplib's
    // own object does not outlive the call.
    auto trata = [this](const httplib::Request& req, httplib::Response& res) {
        Recebida r;
        r.metodo = req.method;
        r.caminho = req.target;
        r.corpo = req.body;
        for (const auto& [nome, parte] : req.files)
            r.formulario.emplace(nome, Recebida::Parte{parte.content, parte.filename, parte.content_type});
        for (const auto& [k, v] : req.headers) {
            std::string nome = k;
            std::transform(nome.begin(), nome.end(), nome.begin(), ::tolower);
            r.cabecalhos.emplace(nome, v);
        }
        const Resposta resposta = atende(r);
        res.status = resposta.status;
        res.set_content(resposta.corpo, resposta.tipo.c_str());
    };
    servidor_->Get(".*", trata);
    servidor_->Post(".*", trata);
    servidor_->Put(".*", trata);
    servidor_->Delete(".*", trata);
    servidor_->Patch(".*", trata);
    // Binding here, before the thread starts, makes porta() and url() valid as soon as the
    // constructor returns.
    porta_ = servidor_->bind_to_any_port("127.0.0.1");
    if (porta_ <= 0) throw std::runtime_error("fake server: no port");
    linha_ = std::thread([this] { servidor_->listen_after_bind(); });
    // stop() only reaches a loop that runs.
    while (!servidor_->is_running()) std::this_thread::yield();
}

ServidorFalso::~ServidorFalso() {
    // Must come before join(): the thread leaves its listening loop only once the server is
    // stopped.
    servidor_->stop();
    if (linha_.joinable()) linha_.join();
}

void ServidorFalso::responde(Resposta r) {
    std::lock_guard l(mutex_);
    fila_.push_back(std::move(r));
}

// Queued replies go first, one per request: with one queued and two requests, the second gets
// `manipulador` or the default. The handler is copied under the lock but called outside it, so it
// may itself call recebidas() or responde() without a deadlock.
Resposta ServidorFalso::atende(const Recebida& r) {
    std::function<Resposta(const Recebida&)> m;
    {
        std::lock_guard l(mutex_);
        recebidas_.push_back(r);
        if (!fila_.empty()) {
            Resposta x = fila_.front();
            fila_.pop_front();
            return x;
        }
        m = manipulador;
    }
    return m ? m(r) : Resposta{200, "{}"};
}

// Returns a copy, so the test can go through it while requests still arrive.
std::vector<Recebida> ServidorFalso::recebidas() const {
    std::lock_guard l(mutex_);
    return recebidas_;
}

std::string ServidorFalso::url() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(porta_);
}

ServidorMudo::ServidorMudo() {
    // Listens but never accepts. The system completes the connection by itself, so a client
    // connects normally and then waits for a reply.
    socket_ = socketLocal();
    ::listen(socket_, 16);
    porta_ = portaLivre(socket_);
}

ServidorMudo::~ServidorMudo() { ::close(socket_); }

std::string ServidorMudo::url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

ServidorLotado::ServidorLotado() {
    socket_ = socketLocal();
    ::listen(socket_, 0);
    porta_ = portaLivre(socket_);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(porta_));
    // Never accepted: these fill the queue, later handshakes are dropped.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect() to the full queue would otherwise hang this
        // constructor. The descriptors stay open in `ocupantes_` to keep their places until the
        // destructor.
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ocupantes_.push_back(c);
    }
}

ServidorLotado::~ServidorLotado() {
    for (int c : ocupantes_) ::close(c);
    ::close(socket_);
}

std::string ServidorLotado::url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

int PortaFechada() {
    const int s = socketLocal();
    const int p = portaLivre(s);
    ::close(s);  // bound once, never listened on: nothing answers there
    return p;
}

}  // namespace korva::services::teste
