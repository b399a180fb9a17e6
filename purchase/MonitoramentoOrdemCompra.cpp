/*
 * Exchanges an order's monitoring requests with the platform client and mirrors each answer in
 * ORDEM_COMPRA_MONITORAMENTO. The constructor loads the two properties, the unit, the priority and
 * the settings that the later calls share. Solicita inserts a row; Consulta and
 * ConsultaSolicitacao update an existing one and, once a monitoring number is there, copy it into
 * ORDEM_COMPRA_GADO. Answers arrive as text and pass through small converters that turn empty or
 * unusable values into Null. The statements run on the caller's connection and no commit is issued
 * here.
 */
#include "purchase/MonitoramentoOrdemCompra.h"

#include <QDateTime>

#include "db/Connection.h"
#include "services/U_NicePlanetAPI.h"
#include "ui/UiService.h"

namespace korva::purchase {

using db::Value;
using services::TMonitoramento;

namespace {

// The order's rows and the rows not yet tied to an order for one of its properties.
const char* const kLinhas =
    " FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO M WHERE M.ID_PROPRIEDADE_RURAL = :P AND (M.ID_ORDEM_COMPRA_GADO = "
    ":OC OR (NVL(M.ID_ORDEM_COMPRA_GADO, 0) = 0 AND M.ID_PROPRIEDADE_RURAL IN (:P1, :P2)))";

// An empty answer is stored as Null, so that IS NULL tests and NVL treat it as absent.
Value texto(const QString& s) { return s.isEmpty() ? Value() : Value(s); }
// Text that is not a whole int gives Null instead of 0: " 12 " becomes 12 and "0" stays 0, while
// "", "abc" and "12.5" become Null. Pendente relies on this, since a missing id must be Null and
// not a number.
Value numero(const QString& s) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? Value(n) : Value();
}
Value data(const QDateTime& d) { return d.isValid() ? Value(db::DateTime::fromQDateTime(d)) : Value(); }

// The result columns and the record's members that fill them.
db::Params resultado(const TMonitoramento& m) {
    // The keys must be the names in kColunasResultado, because binds builds the placeholders from
    // that list. A column added to one has to be added to the other.
    return {{"BIOMA", texto(m.bioma)},
            {"LATITUDE", texto(m.latitude)},
            {"LONGITUDE", texto(m.longitude)},
            {"COORDENADAS_ALTERADAS", texto(m.coordenadas_alteradas)},
            {"PARECER", texto(m.parecer)},
            {"TIPO_MONITORAMENTO", texto(m.tipo_monitoramento)},
            {"DATA_MONITORAMENTO", data(m.data_monitoramento)},
            {"ANOTACOES", texto(m.anotacoes)},
            {"STATUS", texto(m.status)},
            {"LATITUDE_DECIMAL", texto(m.latitudeDecimal)},
            {"LONGITUDE_DECIMAL", texto(m.longitudeDecimal)},
            {"ID_SMBA", texto(m.id_smba)},
            {"COMERCIALIZACAO", texto(m.nao_teve_comercializacao)},
            {"DATA_CADASTRO_PARTIDA", data(m.data_cadastro_partida)},
            {"USUARIO_ALTERACAO_PERTIDA", texto(m.user_alteracao_partida)},
            {"BLOCKCHAINHASH", texto(m.blockChainHash)},
            {"ANALISE_CARTOGRAFICA_COMPL", texto(m.analise_cartografica_complemento)},
            {"ANALISE_CARTOGRAFICA_PARECER", texto(m.analise_cartografica_parecer)},
            {"LINK_PDF_RESULTADO", texto(m.pdf)}};
}

// Serves both as the insert's column list and as the source that binds splits, so names must stay
// separated by exactly a comma and one space, also where one literal ends and the next begins.
const char* const kColunasResultado =
    "BIOMA, LATITUDE, LONGITUDE, COORDENADAS_ALTERADAS, PARECER, TIPO_MONITORAMENTO, DATA_MONITORAMENTO, "
    "ANOTACOES, STATUS, LATITUDE_DECIMAL, LONGITUDE_DECIMAL, ID_SMBA, COMERCIALIZACAO, DATA_CADASTRO_PARTIDA, "
    "USUARIO_ALTERACAO_PERTIDA, BLOCKCHAINHASH, ANALISE_CARTOGRAFICA_COMPL, ANALISE_CARTOGRAFICA_PARECER, "
    "LINK_PDF_RESULTADO";

// ":COL, ..." for an insert, "COL = :COL, ..." for an update.
QString binds(bool atribui) {
    // With atribui false the result starts ":BIOMA, :LATITUDE"; with true it starts "BIOMA =
    // :BIOMA, LATITUDE = :LATITUDE". The separator is skipped while r is still empty, so the text
    // can be joined to a statement without a leading comma.
    QString r;
    for (const QString& c : QString::fromLatin1(kColunasResultado).split(", "))
        r += (r.isEmpty() ? QString() : QStringLiteral(", ")) + (atribui ? c + " = :" : QStringLiteral(":")) + c;
    return r;
}

}  // namespace

// The LEFT JOIN keeps the order's own data when its company has no parameter row; the settings
// then read as 0 and the unit as empty.
MonitoramentoOrdemCompra::MonitoramentoOrdemCompra(db::Connection& c, const Value& idOrdem) : c_(c), idOrdem_(idOrdem) {
    db::Cursor q = c_.query(
        "SELECT O.ID_PROPRIEDADE_RURAL, O.ID_PROPRIEDADE_RURAL_RECEB, NVL(O.PRIORIDADE_SOLICITACAO, 0), "
        "NVL(P.UTILIZA_INTEGRACAO_NICEPLANET, 0), NVL(P.OBRIGAT_NUMERO_MONITORAMENTO, 0), "
        "P.NICEPLANET_CODIGO_UNIDADE FROM KORVA_PEC.ORDEM_COMPRA_GADO O LEFT JOIN "
        "KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA WHERE "
        "O.ID_ORDEM_COMPRA_GADO = :OC",
        {{"OC", idOrdem}});
    // Without an order row the properties stay Null and both settings false, so IntegracaoAtiva
    // answers false and the number check passes.
    if (!q.next()) return;
    principal_ = q.value(0);
    // A receiving property of 0 counts as none. recebimento_ then stays Null, and a Null inside
    // the IN list of kLinhas matches no row.
    if (!q.value(1).isNull() && q.value(1).toInt() != 0) recebimento_ = q.value(1);
    prioridade_ = q.value(2).toQString();
    integracao_ = q.value(3).toInt() == 1;
    obrigaNumero_ = q.value(4).toInt() == 1;
    unidade_ = q.value(5).toQString();
}

// Takes the highest key as the newest row and returns Null when nothing matches. The extra
// condition can simply be appended because kLinhas encloses its OR in parentheses; without them
// the AND would bind to one branch alone.
Value MonitoramentoOrdemCompra::ultimaLinha(const Value& p, bool comSolicitacao) const {
    std::string sql = std::string("SELECT MAX(M.ID_ORDEM_COMPRA_MONITORAMENTO)") + kLinhas;
    if (comSolicitacao) sql += " AND M.ID_SOLICITACAO IS NOT NULL";
    return c_.queryValue(sql, {{"P", p}, {"OC", idOrdem_}, {"P1", principal_}, {"P2", recebimento_}});
}

// COUNT yields a row even when nothing matches, so the answer is then 0 and the result false. Rows
// not yet tied to an order count too, as long as they belong to the main or receiving property.
bool MonitoramentoOrdemCompra::Pendente(const Value& p) const {
    return c_.queryValue(std::string("SELECT COUNT(*)") + kLinhas +
                             " AND M.ID_SOLICITACAO IS NOT NULL AND M.ID_MONITORAMENTO IS NULL",
                         {{"P", p}, {"OC", idOrdem_}, {"P1", principal_}, {"P2", recebimento_}})
               .toInt() > 0;
}

// Follows the property's own pending rows, whereas ModoConsulta looks at the newest row of the
// whole list, so the two can differ. The database is read at each call.
QString MonitoramentoOrdemCompra::Legenda(const Value& p) const {
    return Pendente(p) ? kConsultarMonitoramento : kSolicitarMonitoramento;
}

// Blocks only when the integration is on, the number is mandatory and the text is blank; spaces
// alone count as blank.
bool MonitoramentoOrdemCompra::ValidaNumeroMonitoramento(const QString& numeroTac) const {
    if (integracao_ && obrigaNumero_ && numeroTac.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "));
        return false;
    }
    return true;
}

// Returns the trimmed number, or an empty string after warning the user. Callers turn the empty
// string into SemCar and need no warning of their own.
QString MonitoramentoOrdemCompra::car(const Value& p) const {
    const QString n =
        c_.queryValue("SELECT NUMERO_CAR FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :P", {{"P", p}})
            .toQString()
            .trimmed();
    if (n.isEmpty())
        ui::warning(
            QStringLiteral("É Necessário informar o número do car, verifique o cadastro da propriedade rural!"));
    return n;
}

MonitoramentoOrdemCompra::Resultado MonitoramentoOrdemCompra::Solicita(const Value& p, const QString& prioridade,
                                                                       const QString& observacao) {
    // The priority is kept in the member as well, because later queries send it again. It is
    // stored before the checks below, so it remains changed even when the call ends in SemCar or
    // Pendente.
    prioridade_ = prioridade;
    c_.execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PRIORIDADE_SOLICITACAO = :PR WHERE ID_ORDEM_COMPRA_GADO = :OC",
               {{"PR", numero(prioridade)}, {"OC", idOrdem_}});
    const QString numeroCar = car(p);
    if (numeroCar.isEmpty()) return Resultado::SemCar;
    // Tested before the client is called, so a property with an accepted but unanswered request
    // does not get a second one.
    if (Pendente(p)) {
        ui::warning(QStringLiteral("Operação não permitida! Já existe uma Solicitação Pendente"));
        return Resultado::Pendente;
    }
    services::tNicePlanetAPI api(c_);
    // The empty fourth argument stands where the two query methods pass an existing request id.
    const TMonitoramento m = api.obterMonitoramento(numeroCar, unidade_, idOrdem_.toQString(), QString(), true,
                                                    prioridade, observacao, p.toQString());
    // No status, or an id of "0", leaves no row behind. An empty id with a status goes on to the
    // insert below.
    if (m.status_solicitacao.isEmpty() || m.idSolicitacao == "0") return Resultado::Falhou;
    // A request refused before the platform gave it an id is kept with the
    // failure's state and text, without an id: it blocks no new request.
    db::Params params = resultado(m);
    params.set("OC", idOrdem_);
    params.set("P", p);
    // An empty id becomes Null here, which is what keeps a refused request out of Pendente's
    // count.
    params.set("ID_SOLICITACAO", numero(m.idSolicitacao));
    params.set("SITUACAO_SOLICITACAO", numero(m.status_solicitacao));
    // The service's status text stands in when the answer carries no message.
    params.set("MENSAGEM", texto(m.smessage.isEmpty() ? m.status_servico : m.smessage));
    // The key comes from the sequence, and ultimaLinha and ModoConsulta later read the highest key
    // as the newest row. Date and user are taken from the database session, not from this program.
    c_.execute(("INSERT INTO KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
                "ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, DATA_SOLICITACAO, USUARIO_SOLICITACAO, "
                "SITUACAO_SOLICITACAO, MENSAGEM, " +
                QString::fromLatin1(kColunasResultado) +
                ") VALUES (KORVA_PEC.SQ_ORDEM_COMPRA_MONITORAMENTO.NEXTVAL, :OC, :P, :ID_SOLICITACAO, SYSDATE, USER, "
                ":SITUACAO_SOLICITACAO, :MENSAGEM, " +
                binds(false) + ")")
                   .toStdString(),
               params);
    // Falhou at this point still means a row was written, unlike the earlier Falhou above, which
    // stores nothing.
    return m.idSolicitacao.isEmpty() ? Resultado::Falhou : Resultado::Gravada;
}

// Needs a row of this property first, then judges the newest row of the list. For example, if this
// property's row has state 2 and a newer row of the other property has state 1, the answer is
// true. A Null state is read as -1 and gives false.
bool MonitoramentoOrdemCompra::ModoConsulta(const Value& p) const {
    if (ultimaLinha(p, false).isNull()) return false;
    // The newest row of the whole list, whatever its property.
    const Value situacao = c_.queryValue(
        "SELECT NVL(M.SITUACAO_SOLICITACAO, -1) FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO M WHERE "
        "M.ID_ORDEM_COMPRA_MONITORAMENTO = (SELECT MAX(M.ID_ORDEM_COMPRA_MONITORAMENTO) FROM "
        "KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO M WHERE M.ID_ORDEM_COMPRA_GADO = :OC OR (NVL(M.ID_ORDEM_COMPRA_GADO, "
        "0) = 0 AND M.ID_PROPRIEDADE_RURAL IN (:P1, :P2)))",
        {{"OC", idOrdem_}, {"P1", principal_}, {"P2", recebimento_}});
    return !situacao.isNull() && (situacao.toInt() == 0 || situacao.toInt() == 1);
}

// Works on the row given by its key, not on the newest one. A missing row or one without a request
// id ends in Falhou before the client is called, as there is nothing to ask about.
MonitoramentoOrdemCompra::Resultado MonitoramentoOrdemCompra::ConsultaSolicitacao(const Value& chave) {
    db::Cursor r = c_.query(
        "SELECT ID_SOLICITACAO, ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE "
        "ID_ORDEM_COMPRA_MONITORAMENTO = :K",
        {{"K", chave}});
    if (!r.next() || r.value(0).isNull()) return Resultado::Falhou;
    const Value solicitacao = r.value(0), propriedade = r.value(1);
    r.close();
    const QString numeroCar =
        c_.queryValue("SELECT NUMERO_CAR FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :P",
                      {{"P", principal_}})
            .toQString();
    services::tNicePlanetAPI api(c_);
    const TMonitoramento m = api.obterMonitoramento(numeroCar, unidade_, idOrdem_.toQString(), solicitacao.toQString(),
                                                    true, prioridade_, QStringLiteral(" "), QStringLiteral("0"));
    // An answer without an id leaves the row untouched, but the method goes on, since an earlier
    // query may already have stored a monitoring number.
    if (!m.idSolicitacao.isEmpty()) {
        // The CASE ties a row without an order (Null or 0) to this one and leaves an existing link
        // as it is.
        c_.execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO SET SITUACAO_SOLICITACAO = :S, MENSAGEM = :MSG, "
            "ID_ORDEM_COMPRA_GADO = CASE WHEN NVL(ID_ORDEM_COMPRA_GADO, 0) = 0 THEN :OC ELSE ID_ORDEM_COMPRA_GADO END "
            "WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :K",
            {{"S", numero(m.status_solicitacao)}, {"MSG", texto(m.smessage)}, {"OC", idOrdem_}, {"K", chave}});
        // State "2" is the answered one. Conclusion date, monitoring id and its state are written
        // just then, so an open request does not overwrite them with Null.
        if (m.status_solicitacao == "2")
            c_.execute(
                "UPDATE KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO SET DATA_CONCLUSAO = :D, ID_MONITORAMENTO = :M, "
                "SITUACAO_MONITORAMENTO = :SM WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :K",
                {{"D", data(m.data_conclusao)},
                 {"M", numero(m.monitoramento)},
                 {"SM", numero(m.status_monitoramento)},
                 {"K", chave}});
    }
    // Read after the updates, so it finds a number stored a moment ago as well as one from before.
    // The tie to the order made above matters here, because the filter goes by order and request.
    const Value monitoramento = c_.queryValue(
        " select max(o.id_monitoramento) id_monitoramento from korva_pec.ordem_compra_monitoramento o where "
        "o.id_ordem_compra_gado = :OC and o.id_solicitacao = :S",
        {{"OC", idOrdem_}, {"S", solicitacao}});
    // Without a number the order is not touched; the result then tells whether the platform
    // answered.
    if (monitoramento.isNull()) return m.idSolicitacao.isEmpty() ? Resultado::Falhou : Resultado::Gravada;
    // The row's property, compared as text, picks the order's column: the main one fills
    // NUMERO_MONITORAMENTO_TAC, another fills NUMERO_MONIT_TAC_RECEB.
    const bool ehPrincipal = !principal_.isNull() && propriedade.toText() == principal_.toText();
    c_.execute(std::string("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ") +
                   (ehPrincipal ? "NUMERO_MONITORAMENTO_TAC" : "NUMERO_MONIT_TAC_RECEB") +
                   " = :N WHERE ID_ORDEM_COMPRA_GADO = :OC",
               {{"N", monitoramento.toQString()}, {"OC", idOrdem_}});
    return Resultado::Gravada;
}

MonitoramentoOrdemCompra::Resultado MonitoramentoOrdemCompra::Consulta(const Value& p) {
    // The property's newest row, the one the list makes current.
    const Value linha = ultimaLinha(p, false);
    // No row means no request to query, and the method ends before the CAR check can warn.
    if (linha.isNull()) return Resultado::Falhou;
    const QString numeroCar = car(p);
    if (numeroCar.isEmpty()) return Resultado::SemCar;
    const QString solicitacao = c_.queryValue(
                                      "SELECT ID_SOLICITACAO FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE "
                                      "ID_ORDEM_COMPRA_MONITORAMENTO = :K",
                                      {{"K", linha}})
                                    .toQString();
    services::tNicePlanetAPI api(c_);
    const TMonitoramento m = api.obterMonitoramento(numeroCar, unidade_, idOrdem_.toQString(), solicitacao, true,
                                                    prioridade_, QStringLiteral(" "), p.toQString());
    // Without an id in the answer the stored row keeps its last state and message.
    if (m.idSolicitacao.isEmpty()) return Resultado::Falhou;
    // The state and message of every answer; a row recorded without an order is tied to this one.
    c_.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO SET SITUACAO_SOLICITACAO = :S, MENSAGEM = :MSG, "
        "ID_ORDEM_COMPRA_GADO = :OC WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :K",
        {{"S", numero(m.status_solicitacao)}, {"MSG", texto(m.smessage)}, {"OC", idOrdem_}, {"K", linha}});
    // A request still unanswered ends here as Gravada: state and message are saved, while the
    // result columns and the order's number stay as they were.
    if (m.status_solicitacao != "2") return Resultado::Gravada;
    // Unlike ConsultaSolicitacao, this stores the full set of result columns, and it overwrites: a
    // field missing from the answer sets its column to Null.
    db::Params params = resultado(m);
    params.set("K", linha);
    params.set("DATA_CONCLUSAO", data(m.data_conclusao));
    params.set("ID_MONITORAMENTO", numero(m.monitoramento));
    params.set("SITUACAO_MONITORAMENTO", numero(m.status_monitoramento));
    c_.execute(("UPDATE KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO SET DATA_CONCLUSAO = :DATA_CONCLUSAO, "
                "ID_MONITORAMENTO = :ID_MONITORAMENTO, SITUACAO_MONITORAMENTO = :SITUACAO_MONITORAMENTO, " +
                binds(true) + " WHERE ID_ORDEM_COMPRA_MONITORAMENTO = :K")
                   .toStdString(),
               params);
    const bool ehPrincipal = !principal_.isNull() && p.toText() == principal_.toText();
    // The column name is chosen from two fixed literals because a name cannot be a bind variable;
    // the values stay bound. The number comes straight from the answer, and an empty one clears
    // the column.
    c_.execute(std::string("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ") +
                   (ehPrincipal ? "NUMERO_MONITORAMENTO_TAC" : "NUMERO_MONIT_TAC_RECEB") +
                   " = :N WHERE ID_ORDEM_COMPRA_GADO = :OC",
               {{"N", texto(m.monitoramento)}, {"OC", idOrdem_}});
    return Resultado::Gravada;
}

}  // namespace korva::purchase
