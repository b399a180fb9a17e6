#include "hostdb/StoredPackages.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <vector>

#include "db/Connection.h"
#include "db/Routines.h"
#include "hostdb/OrdemCompraDados.h"
#include "hostdb/PacoteAcerto.h"
#include "hostdb/PacoteAdiantamento.h"
#include "hostdb/PacoteEscala.h"
#include "hostdb/PacoteLiberacao.h"
#include "hostdb/PacoteLoteAbate.h"
#include "hostdb/PacoteLotePreco.h"
#include "hostdb/PacoteOcorrenciaPagar.h"
#include "hostdb/PacoteRomaneio.h"
#include "hostdb/PacoteTituloPagar.h"
#include "hostdb/PacotesRecebimento.h"
#include "hostdb/PacotesServicos.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::Connection;
using db::DbError;
using db::Routines;
using db::Value;
using Args = std::span<const Value>;

constexpr const char* kEmpresaVar = "KORVA.PKG_KORVA.V_EMPRESA";
constexpr const char* kInconsistenciasVar = "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.V_PENDENTES";

// ---- KORVA, KORVA.PKG_KORVA ----

// The NLS profile of the stand-in is fixed by the db layer (dd/mm/yyyy,
// decimal comma, Portuguese), so there is nothing left to set.
Value setNlsParameters(CallContext&, Args) { return {}; }

// Keeps the company for the connection; GET_EMPRESA gives it back, Null
// before the first SET_EMPRESA. The value is not checked against the company
// table: callers pass the host's DEFAULT COMPANY and read it back as given.
Value setEmpresa(CallContext& ctx, Args a) {
    ctx.setVariable(kEmpresaVar, a[0].isNull() ? Value() : Value(a[0].toInt()));
    return {};
}

Value getEmpresa(CallContext& ctx, Args) { return ctx.variable(kEmpresaVar); }

// The connected user's value in KORVA.PERMISSAO_USUARIO as stored: Null
// without a row. Callers withdraw a right only for 1.
Value rightColumn(CallContext& ctx, const char* column) {
    return ctx.connection().queryValue(std::string("SELECT ") + column +
                                       " FROM KORVA.PERMISSAO_USUARIO WHERE USUARIO = USER");
}
Value getNoInsert(CallContext& ctx, Args) { return rightColumn(ctx, "NO_INSERT"); }
Value getNoUpdate(CallContext& ctx, Args) { return rightColumn(ctx, "NO_UPDATE"); }
Value getNoDelete(CallContext& ctx, Args) { return rightColumn(ctx, "NO_DELETE"); }

// 1 when the connected user may work with the company: the schema owner
// always, any other user through a row of KORVA.USUARIO_EMPRESA; else 0.
Value permissaoEmpresa(CallContext& ctx, Args a) {
    if (a[0].isNull()) return 0;
    Connection& c = ctx.connection();
    if (c.user() == "KORVA") return 1;
    Value v =
        c.queryValue("SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA WHERE USUARIO = USER AND CODIGO_EMPRESA = :EMPRESA",
                     {{"EMPRESA", a[0].toInt()}});
    return v.toInt() > 0 ? 1 : 0;
}

// A CNPJ's 14 digits as "99.999.999/9999-99"; anything else comes back as given.
Value formataCnpj(CallContext&, Args a) {
    if (a[0].isNull()) return {};
    const std::string text = a[0].toText();
    std::string d;
    for (char ch : text)
        if (ch >= '0' && ch <= '9') d += ch;
    if (d.size() != 14) return text;
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

// ---- korva.pkg_erro ----

// The text the error dialog shows for a raw error message:
// - an application error (ORA-20000 .. ORA-20999) is already written for the
//   user: its own text, up to the next line or the next ORA code;
// - another ORA code: its Portuguese text in KORVA.MENSAGEM_ERRO, Null when
//   the table has none;
// - a message without an ORA code is the module's own text: given back as is.
Value mensagemErro(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    const std::string raw = a[0].toText();
    static const std::regex ora("ORA-(\\d{5}):?\\s*");
    std::smatch m;
    if (!std::regex_search(raw, m, ora)) return raw;
    const int code = std::stoi(m[1].str());
    if (code >= 20000 && code <= 20999) {
        std::string rest = m.suffix().str();
        const size_t end = std::min(rest.find('\n'), rest.find("ORA-"));
        rest = rest.substr(0, end);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
        return rest.empty() ? Value() : Value(rest);
    }
    return ctx.connection().queryValue("SELECT MENSAGEM FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = :CODIGO",
                                       {{"CODIGO", code}});
}

// ---- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL ----
// The online accounting notes its findings in the connection's memory (they
// must outlive the rollback of the failed accounting); grava_inconsistencia
// writes them into the connection's private inconsistency table and forgets
// them, zera_inconsistencia forgets them. The caller empties the table.

nlohmann::json pendentes(CallContext& ctx) {
    const Value v = ctx.variable(kInconsistenciasVar);
    return v.isNull() ? nlohmann::json::array() : nlohmann::json::parse(v.toText());
}

nlohmann::json asJson(const Value& v) {
    switch (v.type()) {
        case db::ValueType::Null:
            return nullptr;
        case db::ValueType::DateTime:
            return {{"data", v.dateTimeValue().serial()}};
        case db::ValueType::Text:
            return v.textValue();
        default:
            return v.toDouble();
    }
}

Value fromJson(const nlohmann::json& j) {
    if (j.is_null()) return {};
    if (j.is_object()) return db::DateTime::fromSerial(j.at("data").get<double>());
    if (j.is_string()) return j.get<std::string>();
    const double d = j.get<double>();
    return d == static_cast<double>(static_cast<std::int64_t>(d)) ? Value(static_cast<std::int64_t>(d)) : Value(d);
}

Value gravaInconsistencia(CallContext& ctx, Args) {
    for (const auto& row : pendentes(ctx)) {
        ctx.connection().execute(
            "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
            "DESCRICAO_ERRO, USUARIO) VALUES (:EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO, USER)",
            {{"EMPRESA", fromJson(row.at(0))},
             {"DATA", fromJson(row.at(1))},
             {"CHAVE", fromJson(row.at(2))},
             {"ESPECIE", fromJson(row.at(3))},
             {"DOCUMENTO", fromJson(row.at(4))},
             {"DESCRICAO", fromJson(row.at(5))}});
    }
    ctx.setVariable(kInconsistenciasVar, {});
    return {};
}

Value zeraInconsistencia(CallContext& ctx, Args) {
    ctx.setVariable(kInconsistenciasVar, {});
    return {};
}

// ---- KORVA_PEC.PKG_ORDEM_COMPRA_GADO ----

const char* descricao(const std::string& situacao) {
    static const std::pair<const char*, const char*> names[] = {{"PE", "Pendente"},  {"FE", "Fechada"},
                                                                {"AP", "Aprovada"},  {"RE", "Recebida"},
                                                                {"AC", "Calculada"}, {"CA", "Cancelada"}};
    for (const auto& [code, name] : names)
        if (situacao == code) return name;
    return nullptr;
}

// The status's description; Null for an unknown code.
Value descricaoSituacao(CallContext&, Args a) {
    if (a[0].isNull()) return {};
    const char* d = descricao(a[0].toText());
    return d ? Value(d) : Value();
}

// One status move: the statuses it may start from, the status it leaves and
// the columns that go with it. The moves run in the caller's transaction and
// commit nothing.
struct Move {
    std::vector<std::string> from;
    const char* to;
    const char* refusal;  // "... e não pode ser fechada."
    const char* also;     // further SET assignments, or ""
};

Value move(CallContext& ctx, const Value& id, const Move& mv) {
    if (id.isNull()) throw DbError(kNotFound, "Ordem de Compra não informada!");
    Connection& c = ctx.connection();
    const std::int64_t order = id.toInt();
    db::Cursor cur =
        c.query("SELECT SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", order}});
    if (!cur.next()) throw DbError(kNotFound, "Ordem de Compra " + std::to_string(order) + " não encontrada!");
    const std::string situacao = cur.value(0).toText();
    cur.close();
    bool allowed = false;
    for (const auto& f : mv.from) allowed = allowed || f == situacao;
    if (!allowed) {
        const char* d = descricao(situacao);
        const std::string estado = d ? std::string(d) : "com a situação \"" + situacao + "\"";
        throw DbError(kRefused, "Operação não permitida! A Ordem de Compra " + std::to_string(order) + " está " +
                                    estado + " e " + mv.refusal);
    }
    std::string sql = "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = :SITUACAO";
    if (*mv.also) sql += std::string(", ") + mv.also;
    sql += " WHERE ID_ORDEM_COMPRA_GADO = :ID";
    c.execute(sql, {{"SITUACAO", mv.to}, {"ID", order}});
    return {};
}

// Closing: only a pending order; the closing day and user are recorded.
Value fechar(CallContext& ctx, Args a) {
    return move(ctx, a[0],
                {.from = {"PE"},
                 .to = "FE",
                 .refusal = "não pode ser fechada.",
                 .also = "DATA_FECHAMENTO = TRUNC(SYSDATE), USUARIO_FECHAMENTO = USER"});
}

// Undoing the close: only a closed order goes back to pending, without closing data.
Value desfazerFechar(CallContext& ctx, Args a) {
    return move(ctx, a[0],
                {.from = {"FE"},
                 .to = "PE",
                 .refusal = "não pode ter o fechamento desfeito.",
                 .also = "DATA_FECHAMENTO = NULL, USUARIO_FECHAMENTO = NULL"});
}

// Cancelling: a pending, closed or approved order (the statuses whose windows
// offer the cancellation); a received or settled order is refused.
Value cancelar(CallContext& ctx, Args a) {
    return move(ctx, a[0], {.from = {"PE", "FE", "AP"}, .to = "CA", .refusal = "não pode ser cancelada.", .also = ""});
}

// Undoing the cancellation: the order goes back to pending, its closing and
// approval data cleared, so it is closed and approved again before it goes on
// (the status it had before is not kept).
Value desfazerCancelar(CallContext& ctx, Args a) {
    return move(ctx, a[0],
                {.from = {"CA"},
                 .to = "PE",
                 .refusal = "não pode ter o cancelamento desfeito.",
                 .also = "DATA_FECHAMENTO = NULL, USUARIO_FECHAMENTO = NULL, DATA_APROVACAO = NULL, "
                         "USUARIO_APROVACAO = NULL"});
}

// Approving: only a closed order; the approval time and user are recorded.
Value aprovar(CallContext& ctx, Args a) {
    return move(ctx, a[0],
                {.from = {"FE"},
                 .to = "AP",
                 .refusal = "não pode ser aprovada.",
                 .also = "DATA_APROVACAO = SYSDATE, USUARIO_APROVACAO = USER"});
}

// Undoing the approval: only an approved order goes back to closed.
Value desfazerAprovar(CallContext& ctx, Args a) {
    return move(ctx, a[0],
                {.from = {"AP"},
                 .to = "FE",
                 .refusal = "não pode ter a aprovação desfeita.",
                 .also = "DATA_APROVACAO = NULL, USUARIO_APROVACAO = NULL"});
}

// Calculating the settlement: only a received order. The settlement figures
// themselves belong to the settlement routines; this move records the status
// only. The company argument is accepted as the callers pass it.
Value calcular(CallContext& ctx, Args a) {
    return move(ctx, a[0], {.from = {"RE"}, .to = "AC", .refusal = "não pode ser calculada.", .also = ""});
}

Value desfazerCalcular(CallContext& ctx, Args a) {
    return move(ctx, a[0], {.from = {"AC"}, .to = "RE", .refusal = "não pode ter o cálculo desfeito.", .also = ""});
}

// ---- other functions the register and the shared routines read ----

// The species of the order's items, distinct, in alphabetical order, joined
// by ", "; Null for an order without items. Property and lot do not narrow it
// (items carry neither).
Value especieGado(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    db::Cursor cur = ctx.connection().query(
        "SELECT DISTINCT E.DESCRICAO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I, KORVA_PEC.ESPECIE_GADO E "
        "WHERE E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND I.ID_ORDEM_COMPRA_GADO = :ID ORDER BY 1",
        {{"ID", a[0].toInt()}});
    std::string out;
    while (cur.next()) out += (out.empty() ? "" : ", ") + cur.value(0).toText();
    return out.empty() ? Value() : Value(out);
}

// 1 when KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR releases the due date of the
// title (company, supplier, title number; the row's user empty or the given
// user; the row's due date empty or the given day), else 0.
Value liberacaoVencimentoPagar(CallContext& ctx, Args a) {
    for (const auto& v : a.first(3))
        if (v.isNull()) return 0;
    const Value n = ctx.connection().queryValue(
        "SELECT COUNT(*) FROM KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR L WHERE L.CODIGO_EMPRESA = :EMPRESA "
        "AND L.CODIGO_FORNECEDOR = :FORNECEDOR AND L.NUMERO_TITULO = :TITULO "
        "AND (L.USUARIO_LIBERADO IS NULL OR UPPER(L.USUARIO_LIBERADO) = UPPER(:USUARIO)) "
        "AND (L.DATA_VENCIMENTO IS NULL OR TRUNC(L.DATA_VENCIMENTO) = TRUNC(:VENCIMENTO))",
        {{"EMPRESA", a[0].toInt()},
         {"FORNECEDOR", a[1].toInt()},
         {"TITULO", a[2].toText()},
         {"USUARIO", a[3]},
         {"VENCIMENTO", a[4]}});
    return n.toInt() > 0 ? 1 : 0;
}

// Distance from the property to the company's plant: 'T' on dirt, 'A' on
// asphalt; 0 when no distance is recorded.
Value distanciaPropriedadeRural(CallContext& ctx, Args a) {
    if (a[0].isNull() || a[1].isNull()) return 0;
    const std::string column = a[2].toText() == "A" ? "DISTANCIA_ASFALTO" : "DISTANCIA_TERRA";
    const Value v = ctx.connection().queryValue(
        "SELECT NVL(" + column +
            ", 0) FROM KORVA_PEC.PROPRIEDADE_RURAL_DISTANCIA WHERE ID_PROPRIEDADE_RURAL = :P "
            "AND CODIGO_EMPRESA = :E",
        {{"P", a[0].toInt()}, {"E", a[1].toInt()}});
    return v.isNull() ? Value(0) : v;
}

// "F" when the line's forecast for that day is closed, else "P".
Value situacaoPrevisaoEmpresa(CallContext& ctx, Args a) {
    if (a[0].isNull() || a[1].isNull()) return "P";
    const Value v = ctx.connection().queryValue(
        "SELECT SITUACAO FROM KORVA_PEC.ESCALA_PREVISAO_FECHAMENTO WHERE ID_LINHA_PRODUCAO = :L "
        "AND DATA_ABATE = TRUNC(:D)",
        {{"L", a[0].toInt()}, {"D", a[1]}});
    return v.isNull() ? Value("P") : v;
}

}  // namespace

void anotarInconsistencia(Connection& connection, const Inconsistencia& row) {
    CallContext ctx(connection);
    nlohmann::json all = pendentes(ctx);
    all.push_back({asJson(row.codigoEmpresa), asJson(row.data), asJson(row.chave), row.especie, row.documento,
                   row.descricaoErro});
    connection.setPackageVariable(kInconsistenciasVar, all.dump());
}

void registerExactProcedure(const char* name, db::RoutineFn fn, int args) {
    Routines::registerProcedure(name, std::move(fn), args, args);
}

void registerExactFunction(const char* name, db::RoutineFn fn, int args) {
    Routines::registerFunction(name, std::move(fn), args, args);
}

void registerStoredPackages() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr auto proc = &registerExactProcedure;
        constexpr auto func = &registerExactFunction;
        proc("KORVA.SET_NLS_PARAMETERS", setNlsParameters, 0);
        proc("KORVA.PKG_KORVA.SET_EMPRESA", setEmpresa, 1);
        func("KORVA.PKG_KORVA.GET_EMPRESA", getEmpresa, 0);
        func("KORVA.PKG_KORVA.GET_NO_INSERT", getNoInsert, 0);
        func("KORVA.PKG_KORVA.GET_NO_UPDATE", getNoUpdate, 0);
        func("KORVA.PKG_KORVA.GET_NO_DELETE", getNoDelete, 0);
        func("KORVA.PERMISSAO_EMPRESA", permissaoEmpresa, 1);
        func("KORVA.FORMATA_CNPJ", formataCnpj, 1);
        func("KORVA.PKG_ERRO.MENSAGEM_ERRO", mensagemErro, 1);
        proc("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", gravaInconsistencia, 0);
        proc("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", zeraInconsistencia, 0);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR", fechar, 1);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_FECHAR", desfazerFechar, 1);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.CANCELAR", cancelar, 1);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_CANCELAR", desfazerCancelar, 1);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.APROVAR", aprovar, 1);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_APROVAR", desfazerAprovar, 1);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.CALCULAR", calcular, 2);
        proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_CALCULAR", desfazerCalcular, 1);
        func("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO", descricaoSituacao, 1);
        func("KORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO", especieGado, 3);
        func("KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR", liberacaoVencimentoPagar, 5);
        func("KORVA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL", distanciaPropriedadeRural, 3);
        func("KORVA_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA", situacaoPrevisaoEmpresa, 2);
        registerOrderRoutines();
        registerServicesPackages();
        registerReceivingPackages();
        registerTituloPagarPackage();
        registerEscalaPackages();
        registerAdiantamentoPackage();
        registerOcorrenciaPagarPackage();
        registerLotePackages();
        registerLotePrecoPackages();
        registerLiberacaoPackages();
        registerAcertoPackage();
        registerRomaneioPackage();
    });
}

}  // namespace korva::hostdb
