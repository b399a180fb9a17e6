/*
 * Sends JSON to a registered outside API and records the outcome in the integration log. A request
 * resolves the API's URL and credentials, picks the HTTP verb from the operation's first letter,
 * checks the reply for the expected members and then writes a log row. Failures caught on the way
 * are logged too before they are raised again. The registry look-ups translate between a
 * resource's name and its path, and the log writer uses the same translation to find the resource
 * a row belongs to. Log rows are written in a separate short transaction, after the look-ups and
 * the sequence number have been obtained.
 */
#include "services/Webhooks.API.Conn.h"

#include <sqlite3.h>

#include "db/Connection.h"
#include "db/ConnectionImpl.h"
#include "frame/Excecoes.h"
#include "services/ClienteHttp.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::services {

using db::Value;
using frame::Erro;

namespace {

const QString kForaDoPadrao = QStringLiteral(
    "Atenção Json fora do padrão esperado pelo Morvelan ERP! Campos esperados: status e message, por favor "
    "verifique!");

// A transaction of its own on the connection's handle on the second-writer
// file: the caller's transaction on the main file is neither joined nor waited for.
class TransacaoLog {
public:
    // Deferred: the handle has the main file attached, and an immediate
    // transaction would lock it too.
    explicit TransacaoLog(db::Connection& c) : h_(c.impl().side) { exec("BEGIN"); }
    // Undoes the log writes when an exception leaves the scope before commit() finishes. The
    // result is ignored because a destructor running during unwinding must not throw.
    ~TransacaoLog() {
        if (aberta_) sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        // The flag is cleared after COMMIT succeeds; if it throws, aberta_ stays true and the
        // destructor rolls back.
        exec("COMMIT");
        aberta_ = false;
    }

private:
    void exec(const char* sql) {
        char* erro = nullptr;
        if (sqlite3_exec(h_, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases SQLite's buffer, which may also be
            // null.
            const std::string m = erro ? erro : "log transaction failed";
            sqlite3_free(erro);
            throw db::DbError(db::ora::kInternal, m);
        }
    }
    sqlite3* h_;
    bool aberta_ = true;
};

// A JSON string gives its bare text, while other values give their JSON form: "OK" yields OK, the
// number 200 yields 200 and true yields true. Comparing dump() alone would fail on strings, since
// it keeps the quotes.
QString textoDe(const Json& v) { return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()); }

db::DateTime agora() { return db::DateTime::fromQDateTime(ui::now()); }

}  // namespace

// The pointer is kept without ownership, so the connection must outlive this object.
TConexao::TConexao(db::Connection* principal) : principal_(principal ? principal : &frame::ConexaoDataBase()) {}

// One column of the first resource whose `campo` equals `valor` (any case)
// under an enabled API whose name contains `api`; Null when none. The column
// names are the callers' constants.
Value TConexao::consultaRecurso(const char* coluna, const char* campo, const QString& valor, const QString& api) {
    // Identifiers cannot be bound as parameters, so the two column names are concatenated while
    // the values go through binds. An API counts as enabled when its url is not null.
    const std::string sql = std::string("select ") + coluna +
                            "\n"
                            "  from korva_mat.integracao_api ia, korva_mat.integracao_recurso ir\n"
                            " where upper(ir." +
                            campo +
                            ") = upper(:valor)\n"
                            "   and ir.id_integracao_api = ia.id_integracao_api\n"
                            "   and upper(ia.nome) like ('%'||upper(:nome_api)||'%')\n"
                            "   and ia.url is not null";
    return principal_->queryValue(sql, {{"valor", valor}, {"nome_api", api}});
}

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) {
    // Selecting the constant 1 makes the result non-null exactly when a row matches, whatever its
    // columns hold.
    return !consultaRecurso("1", "nome_recurso", ANomeRecurso, ANomeApi).isNull();
}

QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) {
    const Value v = consultaRecurso("ir.stored_procedure", "nome_recurso", ANomeRecurso, ANomeApi);
    // Falls back to the resource name both when no row matches and when the row has no
    // stored_procedure, so the caller still gets a path.
    return v.isNull() ? ANomeRecurso : v.toQString();
}

// The reverse of RetornaNomeServico: it searches by path and yields the name, or the path itself
// when nothing is registered.
QString TConexao::RetornaNomeRecurso(const QString& ANomeApi, const QString& ACaminho) {
    const Value v = consultaRecurso("ir.nome_recurso", "stored_procedure", ACaminho, ANomeApi);
    return v.isNull() ? ACaminho : v.toQString();
}

int TConexao::RetornaTipoOperacao(const QString& AOperacao) {
    // Just the first letter counts, and in upper case: "I" and "INSERT" give 0, "insert" gives 4.
    // The empty check comes first because at(0) needs at least one character.
    const char16_t letra = AOperacao.isEmpty() ? u'\0' : AOperacao.at(0).unicode();
    switch (letra) {
        case u'I':
            return 0;
        case u'U':
            return 1;
        case u'G':
            return 2;
        case u'D':
            return 3;
        default:
            return 4;
    }
}

QString TConexao::RetornaOperacao(const QString& AOperacao) {
    switch (RetornaTipoOperacao(AOperacao)) {
        case 0:
            return QStringLiteral("insert");
        case 3:
            return QStringLiteral("delete");
        // Kinds 1, 2 and 4 all end here, so an unknown letter is announced as an update.
        default:
            return QStringLiteral("update");
    }
}

// These words are stored in the log's identificador column and compared when earlier pending rows
// are looked up. Changing one would leave existing pending rows of that kind unmatched.
QString TConexao::Identificador(int tipo) {
    switch (tipo) {
        case 0:
            return QStringLiteral("INCLUSÃO");
        case 1:
            return QStringLiteral("ALTERAÇÃO");
        case 2:
            return QStringLiteral("CONSULTA");
        case 3:
            return QStringLiteral("EXCLUSÃO");
        default:
            return QStringLiteral("PATCH");
    }
}

Json TConexao::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao, const QString& Aid_integracao) {
    Json o = Json::object();
    o["documento"] = ADocumento.toStdString();
    o["operacao"] = AOperacao.toStdString();
    // A number made of the id's digits; an id that is not one stays text, so the JSON stays valid.
    bool ok = false;
    // " 0042 " becomes the number 42, while "42A", an empty id or a value beyond 64 bits leaves ok
    // false and is sent as text.
    const qlonglong n = Aid_integracao.trimmed().toLongLong(&ok);
    o["id_integracao"] = ok ? Json(n) : Json(Aid_integracao.toStdString());
    return o;
}

Json TConexao::RetornaJsonErro(const QString& texto) {
    Json o = Json::object();
    // The code is fixed: a 403 or 500 reply without a body also carries "404" here, and the real
    // status appears in the message text.
    o["errorCode"] = "404";
    o["status"] = "Erro";
    o["message"] = texto.toStdString();
    return o;
}

double TConexao::ProximoSequencialIntegracao(const QString& nome) {
    try {
        return frame::ProximoSequencial(nome.trimmed());
    } catch (...) {
        // Replaces whatever was thrown, so callers see one message and the original cause is not
        // carried along.
        throw Erro("Sequence " + nome.trimmed() + " não existe!");
    }
}

// Both ends of each range are included. Codes outside them, such as 422, end as unknown but still
// pending. The 404 that RequestJson uses for failures without an HTTP status falls in the 300 to
// 414 range.
TConexao::Situacao TConexao::SituacaoDoStatus(long s) {
    const QString pendencias = QStringLiteral("Integração com pendências");
    if (s >= 200 && s <= 299) return {QStringLiteral("Integração Concluida"), 0, QStringLiteral("Integração OK")};
    if (s >= 300 && s <= 414) return {QStringLiteral("Integração Pendente (Cliente)"), 1, pendencias};
    if (s >= 500 && s <= 511) return {QStringLiteral("Integração Pendente (Servidor)"), 1, pendencias};
    // Not an HTTP status: RequestJson passes it when the failure text carries the socket code for
    // a refused connection.
    if (s == 10061)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), 1,
                QStringLiteral("Não Houve Integração")};
    return {QStringLiteral("ERRO DESCONHECIDO"), 1, pendencias};
}

std::optional<TConexao::DadosApi> TConexao::dadosApi(const QString& nome) {
    // The name must match in full here, apart from case, whereas consultaRecurso accepts it as
    // part of a longer name.
    db::Cursor c = principal_->query(
        "select id_integracao_api, nome, url, usuario, senha\n"
        "  from korva_mat.integracao_api\n"
        " where upper(nome) = upper(:nome)",
        {{"nome", nome}});
    if (!c.next()) return std::nullopt;
    DadosApi d;
    d.url = c.value("URL").toQString();
    // The path is later joined with its own slash, so "host/api/" plus "orders" gives
    // "host/api/orders". One trailing slash is removed, not several.
    if (d.url.endsWith('/')) d.url.chop(1);
    d.usuario = c.value("USUARIO").toQString().trimmed();
    d.senha = c.value("SENHA").toQString().trimmed();
    return d;
}

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const Json& AJson, long& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno) {
    const QByteArray corpo = QByteArray::fromStdString(AJson.dump());
    const QString envio = QString::fromUtf8(corpo);
    // Two kinds are kept apart: AOperacao selects the HTTP verb, AMetodoLog the word in the log. A
    // deletion can thus travel as a POST and still be logged as EXCLUSÃO.
    const int tipo = RetornaTipoOperacao(AOperacao);
    const int tipoLog = RetornaTipoOperacao(AMetodoLog);
    std::optional<QString> retornoMantido;  // the reply that failed the member check
    try {
        const std::optional<DadosApi> api = dadosApi(ANomeApi);
        // A missing API or URL is returned as error JSON, without a log row or an exception, and
        // AStatusCode keeps the caller's value.
        if (!api || api->url.isEmpty())
            return QString::fromStdString(RetornaJsonErro(QStringLiteral("URL API não informado.")).dump());

        QString resposta;
        // Kinds 2 and 4 send nothing; their reply stays empty and ends in the member check below.
        if (tipo == 0 || tipo == 1 || tipo == 3) {
            RequisicaoHttp r;
            r.metodo = tipo == 0 ? "POST" : tipo == 1 ? "PUT" : "DELETE";
            r.url = api->url + '/' + AServico;
            r.corpo = corpo;
            r.enviaCorpo = true;
            r.usuario = api->usuario;
            r.senha = api->senha;
            r.servico = ANomeApi;
            r.cookies = true;
            r.cabecalhos = {{"Content-Type", "application/json"},
                            {"Content-Encoding", "UTF-8"},
                            {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                            {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
            const RespostaHttp h = EnviaHttp(r);
            // Set as soon as an answer exists. On a transport exception the caller's variable is
            // left as it was.
            AStatusCode = h.status;
            if (h.status < 200 || h.status > 299) {
                // The server answered with an error status: logged and returned, never raised.
                const QString erro = QString::fromUtf8(h.corpo);
                // The caller gets the server's body, or generated JSON when it is blank: a blank
                // 500 yields the message "500 : Erro HTTP". The log receives the body as it came,
                // blank or not.
                QString resultado = erro;
                if (erro.trimmed().isEmpty())
                    resultado = QString::fromStdString(
                        RetornaJsonErro(h.status == 403 ? QStringLiteral("403 : Permissão negada")
                                                        : QStringLiteral("%1 : Erro HTTP").arg(h.status))
                            .dump());
                GravaLogIntegracao(AServico, tipoLog, h.status, Aid_integracao, envio, erro, QString(), ANomeApi,
                                   QString());
                return resultado;
            }
            resposta = QString::fromUtf8(h.corpo);
        }
        const qsizetype m = resposta.indexOf(QStringLiteral("\"mensagem\""));
        // Ten is the length of "mensagem" with both quotes. Only the first occurrence is renamed,
        // so that replies using the Portuguese key pass the check and the later look-up of
        // "message".
        if (m >= 0) resposta.replace(m, 10, QStringLiteral("\"message\""));
        // A plain text search at any depth, not a parse; a reply that merely contains both words
        // passes.
        if (!resposta.contains(QStringLiteral("status")) || !resposta.contains(QStringLiteral("message"))) {
            // Kept so that the handler logs the server's actual reply, with the exception text as
            // the message, instead of generated error JSON.
            retornoMantido = resposta;
            throw Erro(kForaDoPadrao);
        }
        GravaLogIntegracao(AServico, tipoLog, AStatusCode, Aid_integracao, envio, resposta, QString(), ANomeApi,
                           QString());
        if (AJsonRetorno != QLatin1String("N")) return resposta;
        // With exceptions turned off, invalid JSON comes back as a discarded value, which the next
        // test turns into an Erro quoting at most 200 characters.
        const Json j = Json::parse(resposta.toStdString(), nullptr, false);
        if (j.is_discarded() || !j.is_object())
            throw Erro(QStringLiteral("Retorno da integração não é um objeto JSON válido: %1").arg(resposta.left(200)));
        const auto status = j.find("status");
        // The text check can be satisfied by a nested "status"; without one at the top level the
        // raw reply is returned and not "OK".
        if (status == j.end()) return resposta;
        if (textoDe(*status) != QLatin1String("OK")) {
            const auto mensagem = j.find("message");
            throw Erro(mensagem == j.end() ? QString() : textoDe(*mensagem));
        }
        return QStringLiteral("OK");
    } catch (const std::exception& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        const QString resultado =
            retornoMantido ? *retornoMantido : QString::fromStdString(RetornaJsonErro(mensagem).dump());
        // Reads five characters from position 15: in "Socket Error # 10061" the prefix fills
        // positions 0 to 14, so the code matches. Rewording that message upstream would make it
        // count as 404.
        const long status = mensagem.trimmed().mid(15, 5) == QLatin1String("10061") ? 10061 : 404;
        try {
            GravaLogIntegracao(AServico, tipoLog, status, Aid_integracao, envio, resultado, QString(), ANomeApi,
                               retornoMantido ? mensagem : QString());
        } catch (const std::exception&) {
            // The call's own failure is what the caller must see.
        }
        throw Erro(mensagem);
    }
}

void TConexao::GravaLogIntegracao(const QString& AServico, int ATipoLog, long AStatusCode, const QString& AChave,
                                  const QString& AJsonEnvio, const QString& AJsonRetorno, const QString& APrefixo,
                                  const QString& ANomeApi, const QString& AMensagem) {
    // The prefix becomes part of the key used to match pending rows, so the same kind with another
    // prefix forms a separate chain.
    const QString identificador =
        APrefixo.isEmpty() ? Identificador(ATipoLog) : APrefixo + ' ' + Identificador(ATipoLog);
    const Situacao s = SituacaoDoStatus(AStatusCode);
    // Without a message of its own, the row repeats the reply as its message.
    const QString mensagem = AMensagem.isEmpty() ? AJsonRetorno : AMensagem;

    const QString nomeRecurso = RetornaNomeRecurso(ANomeApi, AServico);
    const Value recurso = principal_->queryValue(
        "select id_integracao_recurso\n"
        "  from korva_mat.integracao_recurso\n"
        " where upper(nome_recurso) = upper(:nome_recurso)\n"
        "   and upper(stored_procedure) like ('%'||upper(:caminho)||'%')\n"
        " order by id_integracao_recurso",
        {{"nome_recurso", nomeRecurso}, {"caminho", AServico}});
    // A path that leads to no registered resource is not logged, and the caller is not told.
    if (recurso.isNull()) return;

    // Taken before the transaction opens, so the log file is not held while the sequence runs. A
    // failure here leaves nothing to roll back.
    const double id = ProximoSequencialIntegracao(QStringLiteral("KORVA_MAT.sq_integracao_log"));
    const db::DateTime agoraLocal = agora();
    db::Connection& log = *principal_;
    TransacaoLog transacao(log);
    // Takes over the pending rows of the same resource, kind and key, whatever the new outcome. If
    // row 10 is pending and row 11 fails, 10 points to 11 and 11 is pending; when row 12 succeeds,
    // 11 points to 12 and nothing is pending.
    const std::int64_t resolvidas = log.execute(
        "update korva_mat.integracao_log\n"
        "   set id_resolve_integracao = :novo, resolve_integracao = 0\n"
        " where id_integracao_recurso = :recurso\n"
        "   and identificador = :identificador\n"
        "   and chave = :chave\n"
        "   and resolve_integracao = 1\n"
        "   and id_integracao_log < :novo",
        {{"novo", id}, {"recurso", recurso}, {"identificador", identificador}, {"chave", AChave}});
    log.execute(
        "insert into korva_mat.integracao_log\n"
        "  (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,\n"
        "   json_envio, json_retorno, mensagem_retorno, resolve_integracao)\n"
        "values (:id, :recurso, :agora, :identificador, :chave, :situacao,\n"
        "   :envio, :retorno, :mensagem, :pendente)",
        {{"id", id},
         {"recurso", recurso},
         {"agora", agoraLocal},
         {"identificador", identificador},
         {"chave", AChave},
         {"situacao", s.situacao},
         {"envio", AJsonEnvio},
         {"retorno", AJsonRetorno},
         {"mensagem", mensagem},
         {"pendente", s.pendente}});
    if (resolvidas == 0)
        log.execute(
            "update korva_mat.integracao_recurso\n"
            "   set ponteiro_integracao = :agora, ultima_mensagem = :mensagem\n"
            " where id_integracao_recurso = :recurso",
            {{"agora", agoraLocal}, {"mensagem", s.mensagemRecurso}, {"recurso", recurso}});
    // Reached when all statements succeeded; an earlier exception rolls back the takeover together
    // with the insert, so no row points to a log entry that does not exist.
    transacao.commit();
}

}  // namespace korva::services
