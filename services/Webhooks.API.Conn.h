#pragma once
// TConexao: the integration layer of the outside JSON APIs. Registry look-ups
// (KORVA_MAT.INTEGRACAO_API / INTEGRACAO_RECURSO), one JSON request with Basic
// authentication, and the integration log whose pending rows are chained
// until a later call for the same resource, kind and key succeeds.
//
// Registry look-ups and sequences run on the module's connection. The log
// (and the resource's state columns) live in the second-writer file and are
// written on the connection's own handle on that file, in one short
// transaction per call: committed at once, never blocked by and never undone
// with the caller's open transaction.
#include <QString>
#include <optional>

#include "db/Value.h"
#include "services/DataSetJsonConverter.h"

namespace korva::db {
class Connection;
}

namespace korva::services {

class TConexao {
public:
    // `principal`: the module's connection; nullptr takes "Data_Base" (ORA-01012 when absent).
    explicit TConexao(db::Connection* principal = nullptr);

    db::Connection& Conexao() const { return *principal_; }

    bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
    QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);
    QString RetornaNomeRecurso(const QString& ANomeApi, const QString& ACaminho);

    static QString RetornaOperacao(const QString& AOperacao);
    // 0 insert (POST), 1 update (PUT), 2 query, 3 delete (DELETE), 4 anything else.
    static int RetornaTipoOperacao(const QString& AOperacao);
    static QString Identificador(int tipo);
    static Json RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao);
    static Json RetornaJsonErro(const QString& texto);

    // Raises "Sequence <name> não existe!" on any failure.
    double ProximoSequencialIntegracao(const QString& nome);

    // Sends AJson to the resource path AServico of the API ANomeApi and logs
    // the call under the kind of AMetodoLog with Aid_integracao as key.
    // AJsonRetorno "N": the reply's "status" must be "OK" (the result is then
    // "OK"). Transport and reply failures are logged, then raised as
    // frame::Erro; an HTTP error status is logged and returned as text.
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const Json& AJson, long& AStatusCode, const QString& AMetodoLog,
                        const QString& AJsonRetorno);

    void GravaLogIntegracao(const QString& AServico, int ATipoLog, long AStatusCode, const QString& AChave,
                            const QString& AJsonEnvio, const QString& AJsonRetorno, const QString& APrefixo,
                            const QString& ANomeApi, const QString& AMensagem);

    // The outcome class of a status code: situacao, pending flag, resource state text.
    struct Situacao {
        QString situacao;
        int pendente;
        QString mensagemRecurso;
    };
    static Situacao SituacaoDoStatus(long status);

private:
    struct DadosApi {
        QString url, usuario, senha;
    };
    std::optional<DadosApi> dadosApi(const QString& nome);
    db::Value consultaRecurso(const char* coluna, const char* campo, const QString& valor, const QString& api);
    db::Connection* principal_;
};

}  // namespace korva::services
