#pragma once
// tNicePlanetAPI: the client of the socio-environmental monitoring platform
// ("SMGEO" in the integration registry). It logs in for a session token,
// sends JSON (or multipart) requests, registers ranchers, properties, links,
// invoices, transit guides and files, and requests and reads the monitoring
// of a rural property (obterMonitoramento). Every call is logged through
// KORVA_MAT.pkg_integracao_log.inserir_log, with the password and the token
// masked.
#include <QDateTime>
#include <QString>
#include <memory>

namespace korva::db {
class Connection;
class Dataset;
}  // namespace korva::db

namespace korva::services {

enum class tMetodo { POST, GET, PUT };

struct TResultado {
    bool result = false;
    QString jsonEnvio, jsonRetorno, mensagemRetorno, situacaoIntegracao, chave, situacao;
};
struct TAutenticacao {
    QString status, smessage, token, jsonEnviado, jsonRetorno;
};
struct TPecuarista {
    QString idPecuarista, status;
};
struct TArquivo {
    QString idArquivo, url, status;
};
struct TPropriedade {
    QString idPropriedade;
    TPecuarista pecuarista;
    QString idVinculo, status, jsonEnvio, jsonRetorno;
};
struct TNFe {
    QString idNFe, status;
};
struct TGTA {
    QString idGTA, status;
};
struct TVinculo {
    QString idVinculo, status;
};

struct TMonitoramento {
    QString idSolicitacao;
    QDateTime data_solicitacao;  // null when not given
    QString observacoes, parecer, status_solicitacao, status_solicitacao_descricao;
    QDateTime data_conclusao;
    QString status_compra, status_servico, status_monitoramento, status_monitoramento_descricao, smessage;
    QString monitoramento, bioma, latitude, longitude, coordenadas_alteradas, tipo_monitoramento;
    QDateTime data_monitoramento;
    QString analista, anotacoes, status, latitudeDecimal, longitudeDecimal, id_smba, nao_teve_comercializacao;
    QDateTime data_cadastro_partida;
    QString user_alteracao_partida, blockChainHash, analise_cartografica_complemento, analise_cartografica_parecer, pdf;
};

class tNicePlanetAPI {
public:
    // Loads the "SMGEO" API row of the registry from `dataBase`.
    explicit tNicePlanetAPI(db::Connection& dataBase);
    ~tNicePlanetAPI();
    tNicePlanetAPI(const tNicePlanetAPI&) = delete;
    tNicePlanetAPI& operator=(const tNicePlanetAPI&) = delete;

    const QString& FHost() const { return host_; }
    const QString& FPorta() const { return porta_; }
    const QString& FUsuario() const { return usuario_; }
    const QString& FDominio() const { return dominio_; }
    const QString& FServico() const { return servico_; }
    const QString& FServicoHost() const { return servicoHost_; }
    int FServicoIdRecurso() const { return servicoIdRecurso_; }

    // The API row with that id, or the one named "SMGEO" for 0; nothing
    // changes when the row is missing.
    void CarregaDadosAPI(int id = 0);
    // Makes `nome` the current resource. Not configured: raises "Recurso ...
    // não parametrizado..." when the "SMGEO" row exists, else false.
    bool BuscaRecurso(const QString& nome);

    TAutenticacao autenticacao(const QString& chave, const QString& prefixo);
    // One JSON request; a failure becomes the reply {"status":"error","message":...}.
    void ExecutaRequisicao(const QString& url, const QString& body, QString& reply, tMetodo metodo,
                           const QString& token);
    // The body's members as form fields and its "file" member as the attached file.
    void ExecutaRequisicaoArquivo(const QString& url, const QString& body, QString& reply, tMetodo metodo,
                                  const QString& token);
    void GravaLog(const QString& chave, const QString& identificador, const TResultado& resultado, int idRecurso);

    static QString JsonErro(const QString& texto);
    static QString RecortaJson(const QString& texto);
    static int UltimaPosicao(const QString& caractere, const QString& texto);

    TPecuarista listarPecuarista(const QString& cpf, const QString& id_ordem_compra_gado);
    TPropriedade listarPropriedade(const QString& car, const QString& id_ordem_compra_gado,
                                   const QString& tokenMonitoramento);
    TPecuarista inserirPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TPropriedade inserirPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TVinculo inserirVinculo(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TNFe inserirNFe(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TGTA inserirGTA(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo inserirArquivoPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo inserirArquivoPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TPecuarista alterarPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TPropriedade alterarPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TVinculo alterarVinculo(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TNFe alterarNFe(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo alterarArquivoPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo alterarArquivoPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);

    // Requests (no idSolicitacao) or reads (with it) the monitoring of the
    // order's property. Never raises: failures are in the record.
    TMonitoramento obterMonitoramento(const QString& car, const QString& unidade_origem,
                                      const QString& id_ordem_compra_gado, const QString& idSolicitacao,
                                      bool exibirMensagem, const QString& prioridade, const QString& observacao,
                                      const QString& id_propriedade_rural);
    TPropriedade listarPropriedadeOffline(const QString& id_ordem_compra_gado, const QString& id_propriedade_rural);
    TPecuarista listarPecuaristaOffline(const QString& id_ordem_compra_gado, const QString& id_propriedade_rural);

    struct Chamada;
    struct Registro {
        QString id, url, status;
    };

private:
    Registro registra(const Chamada& c, const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    void requisita(const QString& url, const QString& body, QString& reply, tMetodo metodo, const QString& token,
                   bool arquivo);
    QString mascara(QString texto) const;

    db::Connection& FDataBase;
    QString host_, porta_, usuario_, senha_, dominio_, servico_, servicoHost_;
    int servicoIdRecurso_ = 0;
    QString ultimoToken_;
};

}  // namespace korva::services
