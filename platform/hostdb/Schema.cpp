#include "hostdb/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <set>
#include <stdexcept>

#include "db/Connection.h"
#include "db/EngineAccess.h"
#include "db/OracleType.h"
#include "db/SqlTokenizer.h"
#include "db/SqlTranslator.h"
#include "hostdb/OrdemCompraDados.h"

namespace korva::hostdb {

namespace {

using db::Connection;
using db::DbError;

// Qualified names of the tables kept in the second-writer file.
const std::vector<std::string>& sideTables() {
    static const std::vector<std::string> tables{"KORVA.LOG_KORVA", "KORVA_MAT.INTEGRACAO_LOG",
                                                 "KORVA_MAT.INTEGRACAO_RECURSO"};
    return tables;
}

QByteArray readResource(const std::string& file) {
    QFile f(QStringLiteral(":/korva/hostdb/") + QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("schema file missing: " + file);
    return f.readAll();
}

// Plain engine SQL, for what the Oracle dialect has no words for (catalog
// look-ups, ALTER TABLE ADD COLUMN, pragmas).
void native(Connection& c, const std::string& sqlText) { db::engine::execute(c, sqlText); }

bool exists(Connection& c, const std::string& schema, const std::string& type, const std::string& name) {
    return db::engine::objectExists(c, schema, type, name);
}

// The object a translated CREATE names: schema ("main", "korva_side",
// "temp") and the flattened name, the first quoted identifier.
struct Target {
    std::string schema = "main";
    std::string name;
};

Target targetOf(const std::string& translated) {
    Target t;
    const size_t q1 = translated.find('"');
    const size_t q2 = q1 == std::string::npos ? q1 : translated.find('"', q1 + 1);
    if (q2 == std::string::npos) throw DbError(db::ora::kInvalidSql, "schema statement without a name: " + translated);
    t.name = translated.substr(q1 + 1, q2 - q1 - 1);
    if (translated.compare(0, q1, "CREATE TABLE korva_side.") == 0) t.schema = "korva_side";
    if (translated.rfind("CREATE TEMP", 0) == 0) t.schema = "temp";
    return t;
}

// A stored NUMBER column declared narrower than the definition (an older
// database) takes the definition's type; its values stay as they are.
void widenNumberColumns(Connection& c, const Target& t, const std::vector<db::engine::Column>& wanted,
                        const std::vector<db::engine::Column>& have) {
    std::string sql = db::engine::objectSql(c, t.schema, "table", t.name);
    bool changed = false;
    for (const auto& w : wanted) {
        for (const auto& h : have) {
            if (db::sql::upper(h.name) != db::sql::upper(w.name)) continue;
            const db::OracleType a = db::OracleType::parse(h.type), b = db::OracleType::parse(w.type);
            if (a == b || !a.isNumber() || !b.isNumber()) continue;
            const QRegularExpression decl(
                QStringLiteral("(\\b|\")") + QRegularExpression::escape(QString::fromStdString(h.name)) +
                    QStringLiteral("(\\b|\")\\s+") + QRegularExpression::escape(QString::fromStdString(h.type)),
                QRegularExpression::CaseInsensitiveOption);
            QString text = QString::fromStdString(sql);
            const auto m = decl.match(text);
            if (!m.hasMatch()) continue;
            text.replace(m.capturedStart(), m.capturedLength(),
                         m.captured(1) + QString::fromStdString(h.name) + m.captured(2) + QStringLiteral(" ") +
                             QString::fromStdString(w.type));
            sql = text.toStdString();
            changed = true;
        }
    }
    if (changed) db::engine::replaceTableSql(c, t.schema, t.name, sql);
}

// NUMBER(p,s) as Oracle keeps it: a value with more integer digits than p - s
// is refused with ORA-01438 naming the column, and decimals beyond s round
// (half away from zero). The engine keeps any number in any column, so a
// table's number columns get four triggers, built once every file ran and
// rebuilt only when the columns change. Each fires only when its WHEN
// clause, written with the engine's own functions, finds something to do.
void ensureNumberChecks(Connection& c, const Target& t) {
    std::string tooLarge, checks, rounds, needsRound;
    for (const auto& col : db::engine::columns(c, t.schema, t.name)) {
        const db::OracleType type = db::OracleType::parse(col.type);
        if (type.kind != db::OracleType::Kind::Number || type.precision <= 0 || type.precision >= 38) continue;
        const int scale = type.scale < 0 ? 0 : type.scale;
        const std::string q = "\"" + col.name + "\"";
        const std::string s = std::to_string(scale);
        // What rounds to 10^(p-s) or more at the scale does not fit.
        const std::string over = "abs(NEW." + q + ") >= (1e" + std::to_string(type.precision - scale) + " - 5e-" +
                                 std::to_string(scale + 1) + ")";
        tooLarge += std::string(tooLarge.empty() ? "" : " OR ") + over;
        checks += " SELECT RAISE(ABORT, 'ORA-01438: value larger than specified precision allowed for this column (" +
                  t.name + "." + col.name + ")') WHERE " + over + ";";
        rounds += std::string(rounds.empty() ? "" : ", ") + q + " = korva_round(" + q + ", " + s + ")";
        needsRound += std::string(needsRound.empty() ? "" : " OR ") + "round(NEW." + q + ", " + s + ") <> NEW." + q;
    }
    const std::string table = "\"" + t.name + "\"";
    const std::string base = "korva_num_" + t.name;
    const std::string check = " WHEN " + tooLarge + " BEGIN" + checks + " END";
    const std::string round =
        " WHEN " + needsRound + " BEGIN UPDATE " + table + " SET " + rounds + " WHERE rowid = NEW.rowid; END";
    const struct {
        std::string name, sql;
    } triggers[] = {
        {base + "_bi", "CREATE TRIGGER \"" + base + "_bi\" BEFORE INSERT ON " + table + check},
        {base + "_bu", "CREATE TRIGGER \"" + base + "_bu\" BEFORE UPDATE ON " + table + check},
        {base + "_ai", "CREATE TRIGGER \"" + base + "_ai\" AFTER INSERT ON " + table + round},
        {base + "_au", "CREATE TRIGGER \"" + base + "_au\" AFTER UPDATE ON " + table + round},
    };
    for (const auto& trg : triggers) {
        const bool wanted = !checks.empty();
        const std::string stored = db::engine::objectSql(c, t.schema, "trigger", trg.name);
        if (wanted && stored == trg.sql) continue;
        if (!stored.empty()) native(c, "DROP TRIGGER " + t.schema + ".\"" + trg.name + "\"");
        if (wanted) native(c, trg.sql);
    }
}

// Adds the columns a table's definition has and the stored table lacks: the
// definition is built once more as an empty scratch table, and each missing
// column is added with its declared type and default.
void addMissingColumns(Connection& c, const Target& t, const std::string& translated) {
    const size_t open = translated.find('(');
    native(c, "DROP TABLE IF EXISTS temp.korva_probe");
    native(c, "CREATE TEMP TABLE korva_probe " + translated.substr(open));
    const auto wanted = db::engine::columns(c, "temp", "korva_probe");
    native(c, "DROP TABLE temp.korva_probe");
    const auto have = db::engine::columns(c, t.schema, t.name);
    widenNumberColumns(c, t, wanted, have);
    for (const auto& col : wanted) {
        bool present = false;
        for (const auto& h : have) present = present || db::sql::upper(h.name) == db::sql::upper(col.name);
        if (present) continue;
        std::string add = "ALTER TABLE " + t.schema + ".\"" + t.name + "\" ADD COLUMN " + col.name + " " + col.type;
        if (!col.defaultValue.empty()) add += " DEFAULT " + col.defaultValue;
        native(c, add);
    }
}

void apply(Connection& c, const std::string& statement, std::set<std::string>* tables = nullptr) {
    const db::Translation tr = db::engine::translate(c, statement);
    using K = db::Translation::Kind;
    if (tr.kind == K::CreateSequence) {
        if (!db::engine::sequenceExists(c, tr.sequence)) c.execute(statement);
        return;
    }
    if (tr.kind != K::Ddl) throw DbError(db::ora::kInvalidSql, "not a schema statement: " + statement);
    const Target t = targetOf(tr.sql);
    const std::string head = db::sql::upper(tr.sql.substr(0, 20));
    if (head.rfind("CREATE VIEW", 0) == 0) {
        // Views hold no data: rebuilt every time, so a changed definition lands.
        if (exists(c, t.schema, "view", t.name)) native(c, "DROP VIEW " + t.schema + ".\"" + t.name + "\"");
        c.execute(statement);
    } else if (head.rfind("CREATE INDEX", 0) == 0 || head.rfind("CREATE UNIQUE", 0) == 0) {
        if (!exists(c, t.schema, "index", t.name)) c.execute(statement);
    } else if (head.rfind("CREATE TABLE", 0) == 0 || head.rfind("CREATE TEMP", 0) == 0) {
        if (exists(c, t.schema, "table", t.name))
            addMissingColumns(c, t, tr.sql);
        else
            c.execute(statement);
        if (tables && t.schema == "main") tables->insert(t.name);
    } else {
        throw DbError(db::ora::kInvalidSql, "not a schema statement: " + statement);
    }
}

// Databases built before the account columns took their present names keep
// values under the old ones: copy them over where the new column is empty.
void carryOverAccountColumns(Connection& c) {
    struct Renamed {
        const char *schema, *table, *from, *to;
    };
    const Renamed renamed[] = {
        {"KORVA_MAT", "FORNECEDOR", "CONTA_CORRENTE", "CONTA_CORRENTE_FORNECEDOR"},
        {"KORVA_FIN", "CONTA_CORRENTE_ENTIDADE", "CONTA_CORRENTE", "CONTA"},
        {"KORVA_FIN", "CONTA_CORRENTE_ENTIDADE", "TIPO_PESSOA", "TIPO_PESSOA_FAVORECIDO"},
        {"KORVA_FIN", "CONTA_CORRENTE_ENTIDADE", "CNPJ_CPF", "CNPJ_CPF_FAVORECIDO"},
    };
    for (const auto& r : renamed) {
        bool old = false;
        for (const auto& col : db::engine::columns(c, "main", db::Catalog::flatten(r.schema, r.table)))
            old = old || db::sql::upper(col.name) == r.from;
        if (old)
            c.execute(std::string("UPDATE ") + r.schema + "." + r.table + " SET " + r.to + " = " + r.from + " WHERE " +
                      r.to + " IS NULL AND " + r.from + " IS NOT NULL");
    }
}

}  // namespace

const std::vector<std::string>& schemaFiles() {
    static const std::vector<std::string> files{
        "korva.sql",
        "korva_fis.sql",
        "korva_ven.sql",
        "korva_rh.sql",
        "korva_fin.sql",
        "korva_mat.sql",
        "korva_pcp.sql",
        "korva_pec.sql",
        "korva_pec_romaneio.sql",
        "korva_servicos.sql",
        "korva_fin_titulos.sql",
        "korva_fin_modalidade.sql",
        "korva_pec_ordem.sql",
        "korva_fin_titulos_eventos.sql",
        "korva_pec_relatorio_oc.sql",
        "korva_pec_escala.sql",
        "korva_pec_adiantamento.sql",
        "korva_pec_itens.sql",
        "korva_pec_recebimento.sql",
        "korva_fin_bancos.sql",
        "korva_pec_lotes.sql",
        "korva_pec_pesagens.sql",
        "korva_pec_acerto_relatorio.sql",
        "korva_pec_lote_precos.sql",
        "korva_pec_liberacao.sql",
        "korva_pec_acerto.sql",
        "korva_fin_recibos.sql",
        "korva_pec_negociacao.sql",
        "korva_fin_titulos_baixas.sql",
        "korva_indices.sql",
    };
    return files;
}

std::vector<std::string> schemaStatements(const std::string& file) {
    const QByteArray text = readResource(file);
    const std::string_view all(text.constData(), static_cast<size_t>(text.size()));
    std::vector<std::string> out;
    size_t start = 0;
    bool meaningful = false;
    auto flush = [&](size_t end) {
        if (meaningful) out.emplace_back(all.substr(start, end - start));
        meaningful = false;
    };
    for (const auto& tok : db::sql::tokenize(all)) {
        if (tok.isOp(";")) {
            flush(tok.offset);
            start = tok.offset + 1;
        } else if (tok.kind != db::sql::TokenKind::Space && tok.kind != db::sql::TokenKind::Comment) {
            if (!meaningful) start = tok.offset;
            meaningful = true;
        }
    }
    flush(all.size());
    return out;
}

void declareSideTables() {
    for (const auto& t : sideTables()) Connection::declareSideTable(t);
}

void ensureSchema(Connection& owner) {
    std::set<std::string> tables;
    for (const auto& file : schemaFiles())
        for (const auto& statement : schemaStatements(file)) apply(owner, statement, &tables);
    for (const auto& t : tables) ensureNumberChecks(owner, Target{"main", t});
    ensureOrderKeys(owner);
    db::engine::reloadCatalog(owner);
    carryOverAccountColumns(owner);
}

void openSession(Connection& connection) {
    // Private rows stay in memory: the hand-over table carries the password.
    native(connection, "PRAGMA temp_store = MEMORY");
    for (const auto& statement : schemaStatements("session.sql")) apply(connection, statement);
}

}  // namespace korva::hostdb
