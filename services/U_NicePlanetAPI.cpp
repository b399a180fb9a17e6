/*
 * Talks to the SMGEO monitoring platform: it sends producers, properties, links, invoices, GTAs
 * and files, and opens or follows monitoring requests. A call normally logs in for a token, finds
 * its address in the database with BuscaRecurso, sends JSON through requisita, reads the reply and
 * writes a masked log row. The address and resource id are members that BuscaRecurso overwrites,
 * and the login uses it too, so a call must look up its own resource after the login and log
 * before looking up the next one.
 */
#include "services/U_NicePlanetAPI.h"

#include <QRegularExpression>
#include <array>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "db/Connection.h"
#include "frame/Excecoes.h"
#include "services/ClienteHttp.h"
#include "ui/UiService.h"

namespace korva::services {

using frame::Erro;
using Json = nlohmann::ordered_json;

// Describes one kind of write call, so that registra can run them all from a table of constants.
struct tNicePlanetAPI::Chamada {
    // How the reply is read: Insercao takes id and status from dados[0], or else insert_id;
    // InsertId takes insert_id alone; Arquivo takes insert_id and url; Alteracao reads no value
    // and only checks for an error.
    enum Leitura { Insercao, InsertId, Arquivo, Alteracao };
    // Starts the log key: "PEC" with id 15 gives "PEC 15".
    const char* prefixo;
    const char* recurso;
    tMetodo metodo;
    // True sends the JSON members as form fields instead of a JSON body.
    bool arquivo;
    Leitura leitura;
    // True drops whatever follows the reply's last "}" before it is parsed.
    bool recorta;
    // Joined to the id with nothing between, so the text has to end with its own separator.
    const char* log;
};

namespace {

const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
const QString kExecutada = QStringLiteral("Executada");
const QString kFalhaExecucao = QStringLiteral("Falha na Execução");

QString erroMsg(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Parses without exceptions: malformed text gives a discarded value, which callers have to test
// for before use.
Json interpreta(const QString& texto) { return Json::parse(texto.toStdString(), nullptr, false); }

// For replies that must be an object: anything else throws, quoting at most 200 characters of the
// text.
Json objeto(const QString& texto) {
    Json j = interpreta(texto);
    if (j.is_discarded() || !j.is_object())
        throw Erro(QStringLiteral("Retorno da plataforma não é um objeto JSON: %1").arg(texto.left(200)));
    return j;
}

Json lista(const QString& texto) {
    Json j = interpreta(texto);
    if (j.is_discarded() || !j.is_array())
        throw Erro(QStringLiteral("Retorno da plataforma não é uma lista JSON: %1").arg(texto.left(200)));
    return j;
}

// A member as text: strings as they are, other scalars written out; "" when absent or null.
QString texto(const Json& o, const char* nome) {
    // Makes any value acceptable as input, including an array or a discarded parse, which give "".
    // In an object, 15 reads as "15" and true as "true", while nested objects and arrays read as
    // "".
    if (!o.is_object()) return {};
    const auto it = o.find(nome);
    if (it == o.end() || it->is_null() || it->is_structured()) return {};
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

// A member that must be a JSON string when present.
QString textoEstrito(const Json& o, const char* nome) {
    // Unlike texto, a number is refused here: {"status": 3} throws, while an absent or null member
    // still gives "".
    const auto it = o.find(nome);
    if (it == o.end() || it->is_null()) return {};
    if (!it->is_string()) throw Erro(QStringLiteral("Campo \"%1\" inválido no retorno da plataforma.").arg(nome));
    return QString::fromStdString(it->get<std::string>());
}

// A missing or null insert_id gives "0", the number 42 gives "42", and the string "42" throws.
QString insertId(const Json& o) {
    const auto it = o.find("insert_id");
    if (it == o.end() || it->is_null()) return QStringLiteral("0");
    if (!it->is_number()) throw Erro(QStringLiteral("Campo \"insert_id\" inválido no retorno da plataforma."));
    return QString::fromStdString(it->dump());
}

// Only the JSON value true counts; "true" as a string, or 1, does not.
bool erroVerdadeiro(const Json& o) {
    const auto it = o.find("error");
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

// "yyyy-mm-dd hh:nn:ss" (or a date alone, or already "dd/mm/yyyy ..."); null when unreadable.
QDateTime dataHora(const QString& t) {
    const QString s = t.trimmed();
    // Tried in order, and each pattern must match the whole text: a date alone fails the first,
    // matches the second and gets midnight as its time.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

// The text of a code "0".."3"; other codes have none.
QString descricao(const QString& c, const std::array<const char*, 4>& textos) {
    // The length test turns away forms that toInt would accept, such as "01" or "+1". "2" picks
    // the third text; "4" or "" gives an empty string.
    bool ok = false;
    const int i = c.toInt(&ok);
    return ok && c.size() == 1 && i >= 0 && i < 4 ? QString::fromUtf8(textos[static_cast<size_t>(i)]) : QString();
}
// The position in the list is the code: "3" is "Dados Insuficientes" here but "Bloqueado" for a
// monitoring, so the two lists cannot be swapped or reordered.
QString descricaoSolicitacao(const QString& c) {
    return descricao(c, {"Em Aberto", "Em Análise", "Respondida", "Dados Insuficientes"});
}
QString descricaoMonitoramento(const QString& c) {
    return descricao(c, {"Em Aberto", "Liberado", "Alerta", "Bloqueado"});
}

QString metodoNome(tMetodo m) {
    switch (m) {
        case tMetodo::POST:
            return QStringLiteral("POST");
        case tMetodo::GET:
            return QStringLiteral("GET");
        case tMetodo::PUT:
            return QStringLiteral("PUT");
    }
    return {};
}

}  // namespace

// Reads the settings at once, so construction already queries the database. Only a reference is
// kept, so the connection must outlive this object.
tNicePlanetAPI::tNicePlanetAPI(db::Connection& dataBase) : FDataBase(dataBase) { CarregaDadosAPI(0); }
tNicePlanetAPI::~tNicePlanetAPI() = default;

// Id 0 selects the API named SMGEO, any other id that very row. With no row the members keep their
// earlier values.
void tNicePlanetAPI::CarregaDadosAPI(int id) {
    db::Cursor c = FDataBase.query(
        "select url, usuario, senha, dominio\n"
        "  from korva_mat.integracao_api\n"
        " where (:id = 0 and upper(nome) = 'SMGEO')\n"
        "    or (:id <> 0 and id_integracao_api = :id)",
        {{"id", id}});
    if (!c.next()) return;
    host_ = c.value("URL").toQString();
    // The port is what follows the second colon, the first being the one after the scheme. In
    // "a:b:80" the colons are at 1 and 3, so porta_ is "80".
    const int primeiro = host_.indexOf(':');
    const int segundo = primeiro < 0 ? -1 : host_.indexOf(':', primeiro + 1);
    porta_ = segundo < 0 ? host_ : host_.mid(segundo + 1);
    usuario_ = c.value("USUARIO").toQString();
    senha_ = c.value("SENHA").toQString();
    dominio_ = c.value("DOMINIO").toQString();
}

// Looks up a resource by name, ignoring case, in the API set in the cattle purchase parameters or
// in one that has it as its principal; the lowest id wins. Found, it loads address and credentials
// and returns true. Not found, it throws if an API named SMGEO is registered and returns false if
// none is.
bool tNicePlanetAPI::BuscaRecurso(const QString& nome) {
    db::Cursor c = FDataBase.query(
        "select r.id_integracao_recurso, r.id_integracao_api, r.nome_recurso, r.stored_procedure\n"
        "  from korva_mat.integracao_recurso r, korva_mat.integracao_api a\n"
        " where a.id_integracao_api = r.id_integracao_api\n"
        "   and upper(r.nome_recurso) = upper(:nome)\n"
        "   and (a.id_integracao_api = (select min(p.niceplanet_id_api) from korva_pec.parametro_ordem_compra_gado p)\n"
        "     or a.id_integracao_api_principal =\n"
        "        (select min(p.niceplanet_id_api) from korva_pec.parametro_ordem_compra_gado p))\n"
        " order by r.id_integracao_recurso",
        {{"nome", nome}});
    if (c.next()) {
        // Has to come before servicoHost_ is put together: it reloads host_ and the credentials
        // from the API that owns this resource, which may differ from the one loaded last.
        CarregaDadosAPI(static_cast<int>(c.value("ID_INTEGRACAO_API").toInt()));
        servicoIdRecurso_ = static_cast<int>(c.value("ID_INTEGRACAO_RECURSO").toInt());
        servico_ = c.value("STORED_PROCEDURE").toQString();
        // Joined with no slash added, so the stored values must bring the separator themselves.
        servicoHost_ = host_ + servico_;
        return true;
    }
    servico_.clear();
    if (!FDataBase.queryValue("select 1 from korva_mat.integracao_api where upper(nome) = 'SMGEO'").isNull())
        throw Erro("Recurso " + nome + " não parametrizado na MorvelanAPI! Por farvor verifique");
    return false;
}

// Hides secrets in two passes: first the values of known JSON members, then the current password
// and token wherever else they appear, for example inside an error message.
QString tNicePlanetAPI::mascara(QString t) const {
    static const QRegularExpression membros(
        QStringLiteral(R"RX(("(?:senha|password|x-token|token)"\s*:\s*)"(?:[^"\\]|\\.)*")RX"),
        QRegularExpression::CaseInsensitiveOption);
    // \1 puts back the name and colon as written, so {"senha": "abc"} becomes {"senha": "*****"}.
    // The pattern steps over escaped quotes, so a value containing \" is covered to its end.
    t.replace(membros, QStringLiteral(R"(\1"*****")"));
    for (const QString& segredo : {senha_, ultimoToken_})
        if (segredo.size() >= 4) t.replace(segredo, QStringLiteral("*****"));
    return t;
}

// The two JSON texts and the message are masked here, but chave and identificador are stored as
// given, so they must not carry secrets. Database errors pass to the caller.
void tNicePlanetAPI::GravaLog(const QString& chave, const QString& identificador, const TResultado& r, int idRecurso) {
    FDataBase.execute(
        "begin\n"
        "  KORVA_MAT.pkg_integracao_log.inserir_log(:p_id_integracao_recurso, :p_identificador, :p_chave,\n"
        "    :p_situacao, :p_jsonEnvio, :p_jsonRetorno, :p_mensagemRetorno, :p_resolve_pendencia,\n"
        "    :p_id_morvelanapi_contingencia);\n"
        "end;",
        {{"p_id_integracao_recurso", idRecurso},
         {"p_identificador", identificador},
         {"p_chave", chave},
         {"p_situacao", r.situacaoIntegracao},
         {"p_jsonEnvio", mascara(r.jsonEnvio)},
         {"p_jsonRetorno", mascara(r.jsonRetorno)},
         {"p_mensagemRetorno", mascara(r.mensagemRetorno)},
         {"p_resolve_pendencia", 0},
         {"p_id_morvelanapi_contingencia", 0}});
}

// Building it through the library escapes quotes and line breaks in the message, so the result
// stays valid JSON.
QString tNicePlanetAPI::JsonErro(const QString& t) {
    return QString::fromStdString(Json{{"Erro", t.toStdString()}}.dump());
}

// Keeps the text up to and including the last "}": {"a":1}xyz becomes {"a":1}. With no "}" the
// result is empty.
QString tNicePlanetAPI::RecortaJson(const QString& t) {
    const int fim = UltimaPosicao(QStringLiteral("}"), t);
    return fim == 0 ? QString() : t.left(fim);
}

// Counts from 1, with 0 for not found or an empty c: "}" in "a}b}" gives 4. RecortaJson uses the
// result directly as a length.
int tNicePlanetAPI::UltimaPosicao(const QString& c, const QString& t) { return c.isEmpty() ? 0 : t.lastIndexOf(c) + 1; }

// Sends JSON; the next method sends a form. In both, a failed request is reported in reply and not
// by an exception.
void tNicePlanetAPI::ExecutaRequisicao(const QString& url, const QString& body, QString& reply, tMetodo metodo,
                                       const QString& token) {
    requisita(url, body, reply, metodo, token, false);
}

void tNicePlanetAPI::ExecutaRequisicaoArquivo(const QString& url, const QString& body, QString& reply, tMetodo metodo,
                                              const QString& token) {
    requisita(url, body, reply, metodo, token, true);
}

// Sends one request and leaves the answer in reply. An exception raised on the way is turned into
// an object with "status" set to "error" and the reason in "message", so callers have to look into
// reply to learn of it.
void tNicePlanetAPI::requisita(const QString& url, const QString& body, QString& reply, tMetodo metodo,
                               const QString& token, bool arquivo) {
    try {
        RequisicaoHttp q;
        q.url = url;
        q.servico = QStringLiteral("SMGEO");
        q.cookies = true;
        q.levaCredencial = true;  // the login's password or the session token
        q.metodo = metodoNome(metodo).toLatin1();
        if (!token.isEmpty()) q.cabecalhos.push_back({"X-Token", token.toUtf8()});
        if (!arquivo) {
            q.cabecalhos.push_back({"Content-Type", "application/json"});
            // A GET carries no body, so whatever body the caller passes is ignored.
            if (metodo != tMetodo::GET) {
                q.corpo = body.toUtf8();
                q.enviaCorpo = true;
            }
        } else if (metodo != tMetodo::GET) {
            // The form is described by a JSON object: each member becomes one field, and the
            // member named "file", in any letter case, becomes the file entry. Anything but an
            // object is refused before sending.
            const Json o = interpreta(body);
            if (o.is_discarded() || !o.is_object()) throw Erro("JSON de Envio está vazio.");
            for (const auto& [nome, valor] : o.items()) {
                const QString n = QString::fromStdString(nome);
                // Values that are not strings go out in their JSON spelling: 5 as "5", null as
                // "null".
                const QString v = QString::fromStdString(valor.is_string() ? valor.get<std::string>() : valor.dump());
                if (n.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
                    q.formulario.push_back({"file", {}, v});
                else
                    q.formulario.push_back({n.toUtf8(), v.toUtf8(), {}});
            }
            q.metodo = "POST";  // the form goes as a POST for an update too
        }
        // No read limit of its own: the user may give up a silent platform.
        const RespostaHttp h =
            EnviaHttpAguardando(q, QStringLiteral("Aguardando a plataforma de monitoramento (SMGEO)..."));
        reply = QString::fromUtf8(h.corpo);
        // A bare value counts as no JSON body here: status 502 with an empty body gives the
        // message "HTTP 502", the trim removing the space left at the end.
        if (h.status < 200 || h.status > 299) {
            // A JSON error body carries the platform's message; anything else becomes the error reply.
            const Json j = interpreta(reply);
            if (j.is_discarded() || !j.is_structured())
                throw Erro(QStringLiteral("HTTP %1 %2").arg(h.status).arg(reply.trimmed().left(200)).trimmed());
        }
    } catch (const std::exception& e) {
        reply = QString::fromStdString(Json{{"status", "error"}, {"message", e.what()}}.dump());
    }
}

// Logs in and returns the token. A refusal by the platform gives an empty token with its reason in
// smessage; a missing setup or an unreadable reply throws. Afterwards the address and resource id
// are those of the login, so the caller must run BuscaRecurso for its own resource.
TAutenticacao tNicePlanetAPI::autenticacao(const QString& chave, const QString& prefixo) {
    TAutenticacao a;
    try {
        // Nothing registered: say so by name, send nothing and log nothing.
        if (!BuscaRecurso(QStringLiteral("autenticacao")))
            throw Erro(
                QStringLiteral("Plataforma de monitoramento (SMGEO) não configurada no cadastro de integrações."));
        // Built after BuscaRecurso, which has just reloaded these credentials.
        const Json corpo{
            {"email", usuario_.toStdString()}, {"senha", senha_.toStdString()}, {"dominio", dominio_.toStdString()}};
        QString reply;
        requisita(servicoHost_, QString::fromStdString(corpo.dump()), reply, tMetodo::POST, QString(), false);
        const Json resposta = objeto(reply);
        a.token = texto(resposta, "X-Token");
        // These copies still hold the password and the token in clear text. GravaLog masks them,
        // so they should reach the log only through it.
        a.jsonEnviado = QString::fromStdString(corpo.dump());
        a.jsonRetorno = QString::fromStdString(resposta.dump());
        TResultado r;
        r.jsonEnvio = a.jsonEnviado;
        r.jsonRetorno = a.jsonRetorno;
        if (!a.token.isEmpty()) {
            // Set before GravaLog so that mascara already knows the new token.
            ultimoToken_ = a.token;
            a.status = QStringLiteral("Autenticado");
            r.situacaoIntegracao = kExecutada;
        } else {
            a.smessage = texto(resposta, "message");
            r.situacaoIntegracao = kFalhaExecucao;
            r.mensagemRetorno = a.smessage;
        }
        // Accepted and refused logins both get a row, under the key of the call that needed them,
        // such as "PEC 15".
        GravaLog(prefixo + ' ' + chave, prefixo + " - " + chave, r, servicoIdRecurso_);
    } catch (const std::exception& e) {
        throw Erro("Autenticação SMGEO - " + erroMsg(e));
    }
    return a;
}

// The path shared by every insert and edit: check the payload, log in, find the resource, send,
// read the reply as c.leitura says, log. Failures inside the try end up in Registro.status with an
// empty id; an error while writing the final log row does pass to the caller.
tNicePlanetAPI::Registro tNicePlanetAPI::registra(const Chamada& c, const QString& id, const QString& jsonEnvio,
                                                  QString& jsonRetorno) {
    Registro reg;
    TResultado r;
    QString reply, envio = jsonEnvio;
    try {
        // Checked first, so an empty payload costs no login.
        if (jsonEnvio.trimmed().isEmpty()) throw Erro("JSON de Envio está vazio.");
        const TAutenticacao a = autenticacao(id, QString::fromLatin1(c.prefixo));
        if (a.token.isEmpty()) {
            // The call itself was never sent, so the log and the caller get the login exchange
            // instead.
            envio = a.jsonEnviado;
            reply = a.jsonRetorno;
            throw Erro(a.smessage);
        }
        if (!id.isEmpty()) {
            // Must follow the login, which left servicoHost_ on its own address.
            BuscaRecurso(QString::fromLatin1(c.recurso));
            requisita(servicoHost_, jsonEnvio, reply, c.metodo, a.token, c.arquivo);
            const Json o = objeto(c.recorta ? RecortaJson(reply) : reply);
            const auto dados = o.find("dados");
            const bool temDados = dados != o.end() && dados->is_array() && !dados->empty();
            const bool erro = erroVerdadeiro(o);
            // An insert flagged as an error but returned with a record in dados is still accepted,
            // and that record's id and status are used. In the other cases the platform's message
            // is thrown.
            if (erro && (c.leitura != Chamada::Insercao || !temDados)) throw Erro(texto(o, "message"));
            if (c.leitura == Chamada::Insercao) {
                if (temDados) {
                    reg.id = texto((*dados)[0], "id");
                    reg.status = texto((*dados)[0], "status");
                } else {
                    // With no dados, {"insert_id": 42} gives "42" and a reply without the member
                    // gives "0".
                    reg.id = insertId(o);
                }
            } else if (c.leitura == Chamada::InsertId) {
                reg.id = insertId(o);
            } else if (c.leitura == Chamada::Arquivo) {
                // The file's data may be in dados[0] or at the top level. Backslashes left in the
                // address are removed, so "a\/b" becomes "a/b".
                const Json& f = temDados ? (*dados)[0] : o;
                reg.id = insertId(f);
                reg.url = texto(f, "url").remove('\\');
            }
        }
        r.situacaoIntegracao = kExecutada;
        r.mensagemRetorno = kSucesso;
    } catch (const std::exception& e) {
        const QString m = erroMsg(e);
        // A value may have been read before the exception; clearing it means an id is never
        // returned together with an error text.
        reg.id.clear();
        reg.status = m;
        r.situacaoIntegracao = QStringLiteral("Falha");
        r.mensagemRetorno = m;
        // Nothing was received, so the caller still gets JSON: {"Erro": reason}.
        if (reply.isEmpty()) reply = JsonErro(m);
    }
    // Set after the try, so the caller gets the reply on success and on failure alike.
    jsonRetorno = reply;
    // A log row belongs to a resource; with id 0 there is none to attach it to.
    if (servicoIdRecurso_ != 0) {
        r.jsonEnvio = envio;
        r.jsonRetorno = reply;
        GravaLog(QString::fromLatin1(c.prefixo) + ' ' + id, QString::fromUtf8(c.log) + id, r, servicoIdRecurso_);
    }
    return reg;
}

namespace {
using C = tNicePlanetAPI::Chamada;
// The values follow the order of Chamada's fields: key prefix, resource name, method, form or
// JSON, reading, trimming, log label. The resource names must match nome_recurso in the database,
// apart from case.
const C kInserePecuarista{"PEC", "pecuarista_novo", tMetodo::POST, false, C::Insercao, false, "Pecuarista - "};
const C kInserePropriedade{"PRO", "propriedade_nova", tMetodo::POST, false, C::Insercao, false, "Propriedade - "};
const C kInsereVinculo{"VCL", "vinculo_novo", tMetodo::POST, false, C::Insercao, false, "Vinculo - "};
// Invoices and GTAs are read by insert_id alone, and text after the last "}" of the reply is cut
// off.
const C kInsereNFe{"NFe", "nfe_nova", tMetodo::POST, false, C::InsertId, true, "NFe - "};
const C kInsereGTA{"GTA", "gta_nova", tMetodo::POST, false, C::InsertId, true, "GTA - "};
// File inserts are the two calls sent as a form, and the ones whose reply also gives an address.
const C kInsereArqPec{"APC", "pecuarista_files_novo", tMetodo::POST, true, C::Arquivo, false, "Arquivo Pecuarista - "};
const C kInsereArqPro{"APR", "propriedade_files_novo", tMetodo::POST, true, C::Arquivo,
                      false, "Arquivo Propriedade - "};
// Edits read nothing from the reply, so one that succeeds returns an empty id and an empty status;
// text in status means it failed.
const C kAlteraPecuarista{"PEC", "pecuarista_editar", tMetodo::PUT, false, C::Alteracao, false, "Pecuarista - "};
const C kAlteraPropriedade{"PRO", "propriedade_editar", tMetodo::PUT, false, C::Alteracao, false, "Propriedade - "};
const C kAlteraVinculo{"VCL", "vinculo_editar", tMetodo::PUT, false, C::Alteracao, false, "Vinculo - "};
const C kAlteraNFe{"NFe", "nfe_editar", tMetodo::PUT, false, C::Alteracao, true, "NFe - "};
// Editing a file record sends plain JSON by PUT, unlike the insert, which sends a form.
const C kAlteraArqPec{"APC", "pecuarista_files_editar", tMetodo::PUT, false, C::Alteracao,
                      false, "Arquivo Pecuarista - "};
const C kAlteraArqPro{"APR", "propriedade_files_editar", tMetodo::PUT, false, C::Alteracao,
                      false, "Arquivo Proprietario - "};
}  // namespace

namespace {
// The record each family of calls returns.
template <class R>
R registro(const tNicePlanetAPI::Registro& x) {
    if constexpr (std::is_same_v<R, TArquivo>) {
        return {x.id, x.url, x.status};
    } else if constexpr (std::is_same_v<R, TPropriedade>) {
        TPropriedade p;
        p.idPropriedade = x.id;
        p.status = x.status;
        return p;
    } else {
        return {x.id, x.status};
    }
}
}  // namespace

// In this whole family, id only labels the log rows, j is the JSON to send and r receives the
// reply, or an error object when there was none.
TPecuarista tNicePlanetAPI::inserirPecuarista(const QString& id, const QString& j, QString& r) {
    return registro<TPecuarista>(registra(kInserePecuarista, id, j, r));
}
TPropriedade tNicePlanetAPI::inserirPropriedade(const QString& id, const QString& j, QString& r) {
    return registro<TPropriedade>(registra(kInserePropriedade, id, j, r));
}
TVinculo tNicePlanetAPI::inserirVinculo(const QString& id, const QString& j, QString& r) {
    return registro<TVinculo>(registra(kInsereVinculo, id, j, r));
}
TNFe tNicePlanetAPI::inserirNFe(const QString& id, const QString& j, QString& r) {
    return registro<TNFe>(registra(kInsereNFe, id, j, r));
}
TGTA tNicePlanetAPI::inserirGTA(const QString& id, const QString& j, QString& r) {
    return registro<TGTA>(registra(kInsereGTA, id, j, r));
}
TArquivo tNicePlanetAPI::inserirArquivoPecuarista(const QString& id, const QString& j, QString& r) {
    return registro<TArquivo>(registra(kInsereArqPec, id, j, r));
}
TArquivo tNicePlanetAPI::inserirArquivoPropriedade(const QString& id, const QString& j, QString& r) {
    return registro<TArquivo>(registra(kInsereArqPro, id, j, r));
}
// The record to change has to be identified inside j: id is not added to the request.
TPecuarista tNicePlanetAPI::alterarPecuarista(const QString& id, const QString& j, QString& r) {
    return registro<TPecuarista>(registra(kAlteraPecuarista, id, j, r));
}
TPropriedade tNicePlanetAPI::alterarPropriedade(const QString& id, const QString& j, QString& r) {
    return registro<TPropriedade>(registra(kAlteraPropriedade, id, j, r));
}
TVinculo tNicePlanetAPI::alterarVinculo(const QString& id, const QString& j, QString& r) {
    return registro<TVinculo>(registra(kAlteraVinculo, id, j, r));
}
TNFe tNicePlanetAPI::alterarNFe(const QString& id, const QString& j, QString& r) {
    return registro<TNFe>(registra(kAlteraNFe, id, j, r));
}
TArquivo tNicePlanetAPI::alterarArquivoPecuarista(const QString& id, const QString& j, QString& r) {
    return registro<TArquivo>(registra(kAlteraArqPec, id, j, r));
}
TArquivo tNicePlanetAPI::alterarArquivoPropriedade(const QString& id, const QString& j, QString& r) {
    return registro<TArquivo>(registra(kAlteraArqPro, id, j, r));
}

// Finds a producer on the platform by document. An empty idPecuarista means not found or failed,
// with the reason in status.
TPecuarista tNicePlanetAPI::listarPecuarista(const QString& cpf, const QString& idOC) {
    TPecuarista p;
    // Returns before anything is sent or logged.
    if (cpf.trimmed().isEmpty()) {
        p.status = QStringLiteral("CPF não Informado");
        return p;
    }
    TResultado r;
    QString reply;
    r.jsonEnvio = QString::fromStdString(Json{{"cpf", cpf.toStdString()}}.dump());
    try {
        const TAutenticacao a = autenticacao(idOC, QStringLiteral("OC"));
        // No row is written here because autenticacao has already logged the refusal.
        if (a.token.isEmpty()) {
            p.status = a.smessage;
            return p;
        }
        BuscaRecurso(QStringLiteral("pecuarista"));
        requisita(servicoHost_, r.jsonEnvio, reply, tMetodo::POST, a.token, false);
        // The platform answers an unknown document with a bare false instead of an object or a
        // list.
        if (reply.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            p.status = QStringLiteral("Pecuarista não localizado!");
            r.situacaoIntegracao = kFalhaExecucao;
            r.mensagemRetorno = p.status;
        } else {
            const Json j = interpreta(reply);
            // Only the first element is used. Any other reply is treated as an error and its
            // "message" is quoted, which is "" when the reply is no object.
            if (j.is_array() && !j.empty()) {
                p.idPecuarista = texto(j[0], "id");
                p.status = texto(j[0], "status");
                r.situacaoIntegracao = kExecutada;
                r.mensagemRetorno = kSucesso;
            } else {
                p.status = "Listar Pecuarista - " + texto(j, "message") + " - CPF: " + cpf;
                r.situacaoIntegracao = kFalhaExecucao;
                r.mensagemRetorno = p.status;
            }
        }
    } catch (const std::exception& e) {
        p.idPecuarista.clear();
        p.status = erroMsg(e);
        r.situacaoIntegracao = kFalhaExecucao;
        r.mensagemRetorno = p.status;
    }
    r.jsonRetorno = reply;
    // Outside the try, so a database error here reaches the caller; when that is
    // listarPropriedade, its own catch takes it.
    if (servicoIdRecurso_ != 0) GravaLog("OC " + idOC, "Ordem Compra Gado - " + idOC, r, servicoIdRecurso_);
    return p;
}

// Finds a property by its CAR, then its producer: first by the owner's document, then through the
// property's links. Failures come back in status with an empty idPropriedade.
TPropriedade tNicePlanetAPI::listarPropriedade(const QString& car, const QString& idOC, const QString& tokenMon) {
    TPropriedade pr;
    TResultado r;
    QString reply;
    const QString chave = "OC " + idOC, identificador = "Ordem Compra Gado - " + idOC;
    try {
        QString token = tokenMon;
        // A token passed in spares a second login.
        if (token.isEmpty()) {
            const TAutenticacao a = autenticacao(idOC, QStringLiteral("OC"));
            if (a.token.isEmpty()) {
                pr.status = a.smessage;
                return pr;
            }
            token = a.token;
        }
        BuscaRecurso(QStringLiteral("propriedade"));
        r.jsonEnvio = QString::fromStdString(Json{{"car", car.toStdString()}}.dump());
        requisita(servicoHost_, r.jsonEnvio, reply, tMetodo::POST, token, false);
        // Turned into an exception so that the catch below clears the id and logs the failure.
        if (reply.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            throw Erro("Propriedade não encontrada para o car " + car + "! Por forvor verifique");
        const Json j = lista(reply);
        // An empty list is no error: the id stays empty and the call is still logged as executed.
        if (!j.empty()) {
            pr.idPropriedade = texto(j[0], "id");
            pr.status = texto(j[0], "status");
        }
        r.situacaoIntegracao = kExecutada;
        r.mensagemRetorno = kSucesso;
        r.jsonRetorno = reply;
        // Logged now because the steps below look up other resources and replace
        // servicoIdRecurso_.
        if (servicoIdRecurso_ != 0) GravaLog(chave, identificador, r, servicoIdRecurso_);

        // The owner's document, formatted as the platform stores it.
        const db::Value doc = FDataBase.queryValue(
            "select e.cpf_cnpj\n"
            "  from korva_pec.ordem_compra_gado o\n"
            "  join korva_pec.propriedade_rural p on p.numero_car = :car\n"
            "  join korva_ven.entidade e on e.id_entidade = nvl(o.id_entidade_proprietario, p.id_entidade)\n"
            " where o.id_ordem_compra_gado = :id",
            {{"car", car}, {"id", idOC.toLongLong()}});
        const QString guardado = doc.toQString();
        QString digitos = guardado;
        digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        const QString cpf = guardado.isEmpty()
                                ? QString()
                                : FDataBase
                                      .queryValue(guardado.size() > 14 ? "select KORVA.formata_cnpj(:d) from dual"
                                                                       : "select KORVA.formata_cpf(:d) from dual",
                                                  {{"d", digitos}})
                                      .toQString();
        pr.pecuarista = listarPecuarista(cpf, idOC);
        if (pr.pecuarista.idPecuarista.isEmpty()) {
            BuscaRecurso(QStringLiteral("vinculos"));
            // Changes the member itself, so the address stays extended until the next BuscaRecurso
            // builds it anew. The log below uses it as the text sent.
            servicoHost_ += '/' + pr.idPropriedade;
            QString vinculos;
            requisita(servicoHost_, QString(), vinculos, tMetodo::GET, token, false);
            TResultado v;
            v.jsonEnvio = servicoHost_;
            v.jsonRetorno = vinculos;
            if (vinculos.trimmed().isEmpty()) {
                v.situacaoIntegracao = kFalhaExecucao;
            } else {
                const Json l = interpreta(vinculos);
                if (l.is_array())
                    for (const Json& e : l)
                        if (texto(e, "propriedade") == pr.idPropriedade) {
                            pr.pecuarista.idPecuarista = texto(e, "pecuarista");
                            pr.idVinculo = texto(e, "id");
                            break;
                        }
                v.situacaoIntegracao = kExecutada;
                v.mensagemRetorno = kSucesso;
            }
            if (servicoIdRecurso_ != 0) GravaLog(chave, identificador, v, servicoIdRecurso_);
        }
    } catch (const std::exception& e) {
        // Applies to any exception, even one raised after the property was found, such as in the
        // owner's query.
        pr.idPropriedade.clear();
        pr.status = erroMsg(e);
        r.situacaoIntegracao = kFalhaExecucao;
        r.mensagemRetorno = pr.status;
        r.jsonRetorno = reply;
        if (servicoIdRecurso_ != 0) GravaLog(chave, identificador, r, servicoIdRecurso_);
    }
    // These are the texts of the property request; the exchanges about producer and links are only
    // in the log.
    pr.jsonEnvio = r.jsonEnvio;
    pr.jsonRetorno = reply;
    return pr;
}

// Takes the platform's ids from the local tables, with no request. The query offers the property
// of the purchase order and the one passed in, and the first row is used; rows without a platform
// code are left out. An id that is empty or not a number is bound as 0.
TPropriedade tNicePlanetAPI::listarPropriedadeOffline(const QString& idOC, const QString& idPropriedade) {
    TPropriedade pr;
    db::Cursor c = FDataBase.query(
        "select p.codigo_fazenda_integracao, p.id_integracao_vinculo\n"
        "  from korva_pec.propriedade_rural p\n"
        " where p.id_propriedade_rural = (select o.id_propriedade_rural from korva_pec.ordem_compra_gado o\n"
        "                                  where o.id_ordem_compra_gado = :oc)\n"
        "   and p.codigo_fazenda_integracao is not null\n"
        "union all\n"
        "select p.codigo_fazenda_integracao, p.id_integracao_vinculo\n"
        "  from korva_pec.propriedade_rural p\n"
        " where p.id_propriedade_rural = :propriedade\n"
        "   and p.codigo_fazenda_integracao is not null",
        {{"oc", idOC.toLongLong()}, {"propriedade", idPropriedade.toLongLong()}});
    if (c.next()) {
        // Platform ids are numbers; anything else fails the call (ORA-01722).
        pr.idPropriedade = QString::number(c.value(0).toInt());
        // The link is optional: null becomes "", whereas the property code cannot be null because
        // the query filters it.
        pr.idVinculo = c.value(1).isNull() ? QString() : QString::number(c.value(1).toInt());
    } else {
        pr.status = QStringLiteral("Propriedade Rural não encontrado para este domínio!");
    }
    // Runs even when the property was not found, so both statuses are filled independently.
    pr.pecuarista = listarPecuaristaOffline(idOC, idPropriedade);
    return pr;
}

// Same approach for the producer: the owner named in the order, or the entity of the given
// property, as long as it has a platform id.
TPecuarista tNicePlanetAPI::listarPecuaristaOffline(const QString& idOC, const QString& idPropriedade) {
    TPecuarista p;
    db::Cursor c = FDataBase.query(
        "select pc.id_integracao\n"
        "  from korva_pec.pecuarista pc\n"
        " where pc.id_entidade = (select o.id_entidade_proprietario from korva_pec.ordem_compra_gado o\n"
        "                          where o.id_ordem_compra_gado = :oc)\n"
        "   and pc.id_integracao is not null\n"
        "union all\n"
        "select pc.id_integracao\n"
        "  from korva_pec.pecuarista pc\n"
        " where pc.id_entidade = (select pr.id_entidade from korva_pec.propriedade_rural pr\n"
        "                          where pr.id_propriedade_rural = :propriedade)\n"
        "   and pc.id_integracao is not null",
        {{"oc", idOC.toLongLong()}, {"propriedade", idPropriedade.toLongLong()}});
    if (c.next())
        p.idPecuarista = QString::number(c.value(0).toInt());
    else
        p.status = QStringLiteral("Pecuarista não encontrado para este domínio!");
    return p;
}

// With an empty idSolicitacao it opens a new monitoring request; otherwise it reads the state of
// that request and then its monitoring result. Failures are returned inside the record, with the
// reason in smessage and status_servico.
TMonitoramento tNicePlanetAPI::obterMonitoramento(const QString& car, const QString& unidade_origem,
                                                  const QString& id_ordem_compra_gado, const QString& idSolicitacao,
                                                  bool exibirMensagem, const QString& prioridade,
                                                  const QString& observacao, const QString& id_propriedade_rural) {
    TMonitoramento m;
    const bool nova = idSolicitacao.isEmpty();
    TResultado r;
    QString envio = "idSolicitacao: " + idSolicitacao, reply;
    // Cleared so that a failure before any resource is found, such as a missing CAR, writes no row
    // under the resource of an earlier call.
    servicoIdRecurso_ = 0;
    try {
        if (car.trimmed().isEmpty()) throw Erro("Monitoramento Propriedade Rural - CAR não Informado");
        const TAutenticacao a = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        if (a.token.isEmpty()) throw Erro(a.smessage);
        if (nova) {
            // The ids have to be in the local tables already; property and producer are not
            // searched for on the platform here.
            const TPropriedade pr = listarPropriedadeOffline(id_ordem_compra_gado, id_propriedade_rural);
            if (pr.idPropriedade.isEmpty()) throw Erro(pr.status);
            if (pr.pecuarista.idPecuarista.isEmpty())
                throw Erro("Vínculo não localizado para a propriedade CAR " + car);
            BuscaRecurso(QStringLiteral("solicitacao"));
            envio = QString::fromStdString(Json{
                {"pecuarista", pr.pecuarista.idPecuarista.toStdString()},
                {"propriedade", pr.idPropriedade.toStdString()},
                {"unidade_origem", unidade_origem.toStdString()},
                {"prioridade", prioridade.toStdString()},
                {"observacoes",
                 observacao.toStdString()}}.dump());
            requisita(servicoHost_, envio, reply, tMetodo::POST, a.token, false);
            const Json o = objeto(reply);
            // On success the fields below are read strictly: a status sent as a number throws and
            // the call ends as a failure.
            if (erroVerdadeiro(o)) {
                m.smessage = textoEstrito(o, "message");
                throw Erro(m.smessage);
            }
            m.status_solicitacao = textoEstrito(o, "status_solicitacao");
            m.idSolicitacao = insertId(o);
            m.data_solicitacao = dataHora(texto(o, "data_solicitacao"));
            m.data_conclusao = dataHora(texto(o, "data_conclusao"));
            m.status_servico = textoEstrito(o, "status");
        } else {
            BuscaRecurso(QStringLiteral("solicitacao_consulta"));
            requisita(servicoHost_ + '/' + idSolicitacao, QString(), reply, tMetodo::GET, a.token, false);
            const Json estado = lista(reply);
            if (estado.empty()) throw Erro("Solicitação " + idSolicitacao + " não localizada na plataforma!");
            const Json& e = estado[0];
            m.status_servico = textoEstrito(e, "status");
            m.status_solicitacao = textoEstrito(e, "status_solicitacao");
            m.parecer = texto(e, "parecer");
            m.data_conclusao = dataHora(texto(e, "data_conclusao"));
            m.idSolicitacao = idSolicitacao;
            // The first of two queries is logged here, before the second replaces both reply and
            // servicoIdRecurso_.
            if (servicoIdRecurso_ != 0) {
                TResultado passo;
                passo.jsonEnvio = envio;
                passo.jsonRetorno = reply;
                passo.situacaoIntegracao = kExecutada;
                passo.mensagemRetorno = kSucesso;
                GravaLog(envio, "Ordem Compra Gado - " + id_ordem_compra_gado, passo, servicoIdRecurso_);
            }
            BuscaRecurso(QStringLiteral("monitoramento"));
            requisita(servicoHost_ + '/' + idSolicitacao, QString(), reply, tMetodo::GET, a.token, false);
            const Json mon = lista(reply);
            // No result yet is handled as a failure. If the request stands at "3" and came with an
            // opinion, that text becomes the message, as it says more than "not found".
            if (mon.empty()) {
                m.status_monitoramento = QStringLiteral("0");
                throw Erro(m.status_solicitacao == "3" && !m.parecer.isEmpty() ? m.parecer
                                                                               : "Monitoramento não localizado!");
            }
            const Json& x = mon[0];
            // The monitoring's own opinion wins; an empty one leaves the request's.
            m.parecer = texto(x, "parecer").isEmpty() ? m.parecer : texto(x, "parecer");
            using T = TMonitoramento;
            // Pairs each text member with its JSON name, so one more text field needs only a row
            // here. Names are matched with their case, and a missing one leaves the member empty.
            static const std::pair<QString T::*, const char*> textos[] = {
                {&T::status_monitoramento, "situacao"},
                {&T::monitoramento, "id"},
                {&T::bioma, "biomas"},
                {&T::latitude, "latitude"},
                {&T::longitude, "longitude"},
                {&T::coordenadas_alteradas, "coordenadas_alteradas"},
                {&T::tipo_monitoramento, "tipo_monitoramento"},
                {&T::analista, "analista"},
                {&T::anotacoes, "anotacoes"},
                {&T::status, "status"},
                {&T::latitudeDecimal, "latitudeDecimal"},
                {&T::longitudeDecimal, "longitudeDecimal"},
                {&T::id_smba, "id_smba"},
                {&T::nao_teve_comercializacao, "nao_teve_comercializacao"},
                {&T::user_alteracao_partida, "user_alteracao_partida"},
                {&T::blockChainHash, "blockChainHash"},
                {&T::analise_cartografica_complemento, "analise_cartografica_complemento"},
                {&T::analise_cartografica_parecer, "analise_cartografica_parecer"},
            };
            for (const auto& [campo, nome] : textos) m.*campo = texto(x, nome);
            m.data_monitoramento = dataHora(texto(x, "data_monitoramento"));
            m.data_cadastro_partida = dataHora(texto(x, "data_cadastro_partida"));
            m.pdf = texto(x, "PDF").remove('\\');
            // Needs status_monitoramento, which the loop above has just filled.
            m.status_monitoramento_descricao = descricaoMonitoramento(m.status_monitoramento);
        }
        // No status counts as "0", which descricaoSolicitacao turns into "Em Aberto".
        if (m.status_solicitacao.isEmpty()) m.status_solicitacao = QStringLiteral("0");
        m.status_solicitacao_descricao = descricaoSolicitacao(m.status_solicitacao);
        r.situacaoIntegracao = kExecutada;
        r.mensagemRetorno = kSucesso;
        if (exibirMensagem) ui::info(kSucesso);
    } catch (const std::exception& e) {
        const QString f = erroMsg(e);
        m.status_servico = f;
        m.smessage = f;
        m.status_monitoramento = QStringLiteral("0");
        m.status_monitoramento_descricao = descricaoMonitoramento(m.status_monitoramento);
        // A new request that failed is reported as "3", "Dados Insuficientes", without an id. An
        // existing one keeps its id and whatever status was read before the failure.
        if (nova) {
            m.status_solicitacao = QStringLiteral("3");
            m.idSolicitacao.clear();
        }
        m.status_solicitacao_descricao = descricaoSolicitacao(m.status_solicitacao);
        r.situacaoIntegracao = QStringLiteral("Falha");
        r.mensagemRetorno = f;
        if (exibirMensagem) ui::warning(f);
    }
    // One row for the whole call, on success and on failure, tied to the resource looked up last.
    if (servicoIdRecurso_ != 0) {
        r.jsonEnvio = envio;
        r.jsonRetorno = reply;
        // A new request's row carries the id the platform gave it, so it can be found again.
        const QString chave =
            m.idSolicitacao.isEmpty() ? "OC " + id_ordem_compra_gado : "idSolicitacao: " + m.idSolicitacao;
        try {
            GravaLog(chave, "Ordem Compra Gado - " + id_ordem_compra_gado, r, servicoIdRecurso_);
        } catch (const std::exception&) {
            // The call never raises; a log that cannot be written loses only its row.
        }
    }
    return m;
}

}  // namespace korva::services
