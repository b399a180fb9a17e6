/*
 * Gathers database helpers for forms: single-value lookups, sequence numbers, session and company
 * data, the audit log, the CLAUSULA_IN table and edits of SQL text. Direct queries run on the
 * connection registered as "Data_Base", found again at each call, and most single values pass
 * through primeiroValor. The audit log keeps a second connection in a static and writes only once
 * a process-wide flag is on. The SQL editing routines work on plain text and find their place by
 * markers, so those markers must survive each edit for the next one to work.
 */
#include "shared/RotinasBanco.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>
#include <memory>

#include "db/Dataset.h"
#include "db/Error.h"
#include "frame/Excecoes.h"

namespace korva::frame {

namespace db = korva::db;

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

// One row, one column by name, or Null.
Value primeiroValor(const std::string& sql, const char* campo, const db::Params& p = {}) {
    db::Cursor c = ConexaoDataBase().query(sql, p);
    // No row and a NULL column both come back as Null, so callers cannot tell them apart. Rows
    // after the first are not read.
    if (!c.next()) return Value::null();
    return c.value(std::string_view(campo));
}

// Starts off; GravaLogAuditoria writes no row until AtivaFlagAuditoria sets it.
bool g_flagAuditoria = false;

// The audit log's own connection: opened as the owner on the same files, its
// SYSDATE read from the main connection's clock.
struct ConexaoAuditoria {
    // Handle and path of the main connection this one was opened for. Both are compared before
    // reuse, as a handle alone could come back for a different database.
    void* principal = nullptr;
    std::string caminho;
    std::unique_ptr<db::Connection> conexao;
};
ConexaoAuditoria& auditoria() {
    static ConexaoAuditoria a;
    return a;
}

// Returns the open audit connection while the main one is unchanged, and otherwise replaces it.
db::Connection& conexaoAuditoria(db::Connection& principal) {
    ConexaoAuditoria& a = auditoria();
    if (!a.conexao || a.principal != principal.handle() || a.caminho != principal.path()) {
        // Dropped before the new one opens: if opening throws, the pointer stays empty and the
        // next call tries again.
        a.conexao.reset();
        a.conexao = db::Connection::openAsOwner(principal.path());
        void* h = principal.handle();
        // The clock keeps the handle rather than a reference, because the main connection may be
        // gone when it is asked. The lookup then gives null and the computer's own time is used.
        a.conexao->setClock([h] {
            db::Connection* c = db::Connection::fromHandle(h);
            return c ? c->now() : db::DateTime::fromQDateTime(QDateTime::currentDateTime());
        });
        a.principal = h;
        a.caminho = principal.path();
    }
    return *a.conexao;
}

}  // namespace

// Throws instead of returning null, so callers use the result directly. A reconnection under the
// same name is picked up by the next call.
db::Connection& ConexaoDataBase() {
    db::Connection* c = db::Connection::byName("Data_Base");
    if (!c) throw db::DbError(1012, "not logged on (Data_Base)");
    return *c;
}

// Table, columns and condition become part of the statement as written; only the key is bound.
// With T, NOME and ID it sends SELECT NOME FROM T WHERE ID = :1.
Value BuscaValor(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Condicao,
                 const Value& Chave) {
    QString sql = "SELECT " + Campo + " FROM " + Tabela + " WHERE " + CampoChave + " = :1";
    // The parentheses keep an OR inside the condition from widening the key filter: ID = :1 AND (A
    // = 1 OR B = 2).
    if (!Condicao.isEmpty()) sql += "\nAND (" + Condicao + ")";
    // As text: a Null key binds '' which is NULL, so nothing matches.
    db::Params p{{"1", Chave.isNull() ? Value(std::string()) : Value(Chave.toText())}};
    db::Cursor c = ConexaoDataBase().query(utf8(sql), p);
    if (!c.next()) return Value::null();
    // Read by position, since Campo may be an expression with no usable name.
    return c.value(0);
}

// Unlike BuscaValor, binds the key with its own type and returns the whole first row. No row gives
// nullopt, which differs from a row of Nulls.
std::optional<std::vector<CampoRegistro>> BuscaRegistro(const QString& Tabela, const QString& Campos,
                                                        const QString& CampoChave, const QString& Condicao,
                                                        const Value& Chave) {
    QString sql = "SELECT " + Campos + " FROM " + Tabela + " WHERE " + CampoChave + " = :1";
    if (!Condicao.isEmpty()) sql += "\nAND (" + Condicao + ")";
    db::Cursor c = ConexaoDataBase().query(utf8(sql), {{"1", Chave}});
    if (!c.next()) return std::nullopt;
    std::vector<CampoRegistro> campos;
    for (int i = 0; i < c.columnCount(); ++i) {
        // A Null becomes an empty string, so the text alone no longer tells the two apart.
        const Value v = c.value(i);
        campos.push_back(
            {QString::fromStdString(c.columnName(i)), c.columnType(i), v.isNull() ? QString() : v.toQString()});
    }
    return campos;
}

Value ValorConfiguracao(const QString& Coluna) {
    db::Cursor c = ConexaoDataBase().query(utf8("SELECT " + Coluna + " FROM KORVA.CONFIG_KORVA"));
    if (!c.next()) return Value::null();
    // The same text is used to fetch the value by name, so Coluna has to be a plain column name
    // and not an expression.
    return c.value(std::string_view(utf8(Coluna)));
}

// NEXTVAL advances the sequence at each call, so a number fetched and not used leaves a gap.
double ProximoSequencial(const QString& NomeSequencia) {
    const QString nome = NomeSequencia.trimmed();
    const auto naoExiste = [&] { return Erro("Sequence " + nome + " não existe!"); };
    // Only a (qualified) name can be a sequence; anything else is never sent.
    static const QRegularExpression identificador(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)?$"));
    // KORVA.SEQ_A passes; "SEQ A" and "A.B.C" do not, and get the same message as a sequence the
    // database does not know.
    if (!identificador.match(nome).hasMatch()) throw naoExiste();
    try {
        Value v = primeiroValor(utf8("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL"), "SEQUENCIAL");
        return v.toDouble();
    } catch (const db::DbError& e) {
        // Only the missing-sequence error is reworded; other database errors go on unchanged.
        if (e.code() == db::ora::kSequenceMissing) throw naoExiste();
        throw;
    }
}

db::DateTime DataHoraServidor() { return primeiroValor("SELECT SYSDATE \"Data\" FROM DUAL", "Data").toDateTime(); }

QString UsuarioBanco() { return primeiroValor("select user \"USER\" from dual", "USER").toQString(); }

int CodigoUsuarioBanco() {
    return static_cast<int>(primeiroValor("select uid \"CODIGO_USER\" from dual", "CODIGO_USER").toInt());
}

Value EmpresaAtual() {
    Value v = primeiroValor("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual", "EMPRESA");
    return Value(static_cast<long long>(v.toInt()));
}

QString NomeEmpresa(double Codigo) {
    // Zero and negative codes stand for no single company and are answered without a query.
    if (Codigo <= 0) return QStringLiteral("<Todas>");
    Value v = primeiroValor("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa", "NOME",
                            {{"empresa", Codigo}});
    return v.toQString().toUpper();
}

QImage LogotipoEmpresa() {
    try {
        Value v = primeiroValor(
            "SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA", "LOGOTIPO");
        if (v.isNull() || v.type() != db::ValueType::Blob) return {};
        // May refer to data held by v, so v has to stay alive until the image is loaded.
        const db::Blob& b = v.toBlob();
        QImage img;
        // Bytes that cannot be decoded leave the image null, the same result as a missing logo.
        img.loadFromData(b.data(), static_cast<int>(b.size()));
        return img;
    } catch (...) {
        return {};  // a report without its logo, never an error
    }
}

int EntidadeAtiva(double id_entidade) {
    Value v = primeiroValor(" select ativa \n   from korva_ven.entidade \n  where id_entidade = :id_entidade ", "ativa",
                            {{"id_entidade", id_entidade}});
    return static_cast<int>(v.toInt());
}

bool ExisteRecursoIntegracao(const QString& nomeApi, const QString& NomeRecurso) {
    // The resource name must match in full, ignoring case, while the API name only has to contain
    // nomeApi: "frete" finds "API Frete Sul". An API without a URL does not count.
    const char* sql =
        "select 1\n"
        " from korva_mat.integracao_api     ia\n"
        " ,    korva_mat.integracao_recurso ir\n"
        "where upper(ir.nome_recurso) = upper(:NomeRecurso)\n"
        "  and ir.id_integracao_api   = ia.id_integracao_api\n"
        "  and upper(ia.nome)         like ('%'||upper(:nomeApi)||'%')\n"
        "  and ia.url                 is not null";
    db::Cursor c = ConexaoDataBase().query(sql, {{"NomeRecurso", NomeRecurso}, {"nomeApi", nomeApi}});
    return c.next();
}

int VerificaLiberacaoVencimento(double codigo_empresa, double codigo_fornecedor, const QString& numero_titulo,
                                const QString& usuario_liberado, db::DateTime data_vencimento) {
    const char* sql =
        "select korva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa,\n"
        ":codigo_fornecedor,\n"
        ":numero_titulo,\n"
        ":usuario_liberado,\n"
        ":data_vencimento )liberacao\n"
        "from korva.dual";
    Value v = primeiroValor(sql, "liberacao",
                            {{"codigo_empresa", codigo_empresa},
                             {"codigo_fornecedor", codigo_fornecedor},
                             {"numero_titulo", numero_titulo},
                             {"usuario_liberado", usuario_liberado},
                             {"data_vencimento", data_vencimento}});
    return static_cast<int>(v.toInt());
}

void AtivaFlagAuditoria() { g_flagAuditoria = true; }
bool FlagAuditoria() { return g_flagAuditoria; }
void ReiniciaFlagAuditoria() { g_flagAuditoria = false; }

// Opens the connection ahead of the first log entry. Errors surface here, whereas
// GravaLogAuditoria swallows them while writing.
void PreparaConexaoAuditoria() { conexaoAuditoria(ConexaoDataBase()); }
void LiberaConexaoAuditoria() {
    ConexaoAuditoria& a = auditoria();
    // Clearing the connection along with its handle and path makes the next use open a new one.
    a.conexao.reset();
    a.principal = nullptr;
    a.caminho.clear();
}

// Writes a row only if the configuration switches auditing on, the user is not KORVA and the flag
// is set. The configuration and user queries run outside the try around the insert, so their
// errors reach the caller.
void GravaLogAuditoria(const QString& Observacao, const QString& Acao, const QString& Form) {
    const Value ativa = ValorConfiguracao(QStringLiteral("ativa_log_auditoria"));
    bool ativo = false;  // 0 switches the audit on; Null or anything else leaves it off
    if (!ativa.isNull() && ativa.type() != db::ValueType::Blob) {
        try {
            // Text that does not read as a number throws, and the audit stays off.
            ativo = ativa.toDouble() == 0;
        } catch (const db::DbError&) {
        }
    }
    if (!ativo) return;
    const QString usuario = UsuarioBanco();
    if (usuario == QLatin1String("KORVA")) return;
    if (!g_flagAuditoria) return;
    // The block commits by itself. That is why it runs on the audit connection: on the main one it
    // would also commit the user's open transaction.
    const char* bloco =
        "begin\n"
        " begin\n"
        "  insert into KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
        "    values (:usuario, sysdate, :form, :action, :log ); \n"
        "  commit;\n"
        " EXCEPTION WHEN others THEN\n"
        "   null;\n"
        " end;\n"
        "end;";
    try {
        conexaoAuditoria(ConexaoDataBase())
            .execute(bloco, {{"usuario", usuario}, {"form", Form}, {"action", Acao}, {"log", Observacao}});
    } catch (const db::DbError&) {
        // An audit row that cannot be written never stops the user's work.
    }
}

void LimpaClausulaIn(int Chave) {
    // Values of one list share a Chave. Rows left from an earlier list under that number would
    // count as part of the new one unless deleted first.
    ConexaoDataBase().execute("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", Chave}});
}

// The value's type picks the column that receives it. Each fragment also closes the column list,
// so NUMERO yields ( CHAVE , NUMERO ).
void InsereClausulaIn(int Chave, const Value& Valor) {
    const char* coluna = nullptr;
    switch (Valor.type()) {
        case db::ValueType::Integer:
        case db::ValueType::Float:
        case db::ValueType::Money:
            coluna = "NUMERO ) ";
            break;
        case db::ValueType::DateTime:
            coluna = "DATA )";
            break;
        case db::ValueType::Text:
            coluna = "CARACTER ) ";
            break;
        default:
            // Types without a column, such as Blob, are refused before any SQL is sent.
            throw Erro("Tipo de dado inválido!");
    }
    const std::string sql =
        std::string("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \n") + coluna + "\nVALUES ( :CHAVE , :DADOS )";
    // Bound with its own type: a date keeps its time and a number its decimals,
    // which a round trip through text under the NLS profile would not promise.
    ConexaoDataBase().execute(sql, {{"CHAVE", Chave}, {"DADOS", Valor}});
}

QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo) {
    // An empty search text is found at every position without moving forward, so the loop below
    // would not end.
    if (Antigo.isEmpty()) return Texto;
    QString r;
    qsizetype de = 0;
    // Goes once from left to right and does not search what it inserted, so replacing ":" with
    // "::" in "a:b" gives "a::b" and stops.
    for (qsizetype i = Texto.indexOf(Antigo); i >= 0; i = Texto.indexOf(Antigo, de)) {
        r += QStringView(Texto).mid(de, i - de);
        r += Novo;
        de = i + Antigo.size();
    }
    r += QStringView(Texto).mid(de);
    return r;
}

void SubstituiTextoSQL(QStringList& Linhas, const QString& Antigo, const QString& Novo) {
    for (QString& l : Linhas) l = SubstituiTexto(l, Antigo, Novo);
}

void SubstituiTextoSQL(korva::db::Dataset& Query, const QString& Antigo, const QString& Novo) {
    korva::db::SqlLines& sql = Query.SQL();
    // Works line by line, so a text that spans two lines is not found.
    for (int i = 0; i < sql.count(); ++i)
        sql.set(i, SubstituiTexto(QString::fromStdString(sql[i]), Antigo, Novo).toStdString());
}

void AlternaBlocosSQL(korva::db::Dataset& Query, const QStringList& Nomes, bool Ativa) {
    // Blocks may run over several lines, so the whole text is changed at once and then set back.
    QString texto = QString::fromStdString(Query.SQL().text());
    AlternaBlocosSQL(texto, Nomes, Ativa);
    Query.SQL().setText(texto.toStdString());
}

std::unique_ptr<korva::db::Dataset> AbreConsulta(const QString& SQL) {
    auto q = std::make_unique<korva::db::Dataset>();
    q->SetDatabaseName("data_base");
    q->SQL().clear();
    q->SQL().add(SQL.toStdString());
    q->Open();
    return q;
}

korva::db::Dataset& AbreConsulta(std::unique_ptr<korva::db::Dataset>& Query, const QString& SQL) {
    // The new dataset is opened before the old one is released. If opening throws, Query keeps
    // what it had; on success, references to the old dataset are no longer valid.
    Query = AbreConsulta(SQL);
    return *Query;
}

void AlternaBlocosSQL(QString& Sql, const QStringList& Nomes, bool Ativa) {
    for (const QString& nome : Nomes) {
        const QString inicioOn = "/*" + nome + "(I)*/", fimOn = "/*" + nome + "(F)*/";
        const QString inicioOff = "/*" + nome + "(R)", fimOff = nome + "(R)*/";
        const QString& abre = Ativa ? inicioOff : inicioOn;
        const QString& fecha = Ativa ? fimOff : fimOn;
        const QString& novoAbre = Ativa ? inicioOn : inicioOff;
        const QString& novoFecha = Ativa ? fimOn : fimOff;
        // Each pass rewrites one block into the other form, which no longer matches the opening
        // mark, so the loop runs out of blocks.
        for (;;) {
            const qsizetype i = Sql.indexOf(abre);
            const qsizetype f = i < 0 ? -1 : Sql.indexOf(fecha, i + abre.size());
            // An opening mark with no closing one ends the work for this name and leaves the rest
            // of the text as it is.
            if (i < 0 || f < 0) break;
            QString trecho = Sql.mid(i + abre.size(), f - i - abre.size());
            // Colons are doubled while the block is off and halved when it returns, so a round
            // trip restores :P exactly.
            trecho = Ativa ? SubstituiTexto(trecho, "::", ":") : SubstituiTexto(trecho, ":", "::");
            Sql = Sql.left(i) + novoAbre + trecho + novoFecha + Sql.mid(f + fecha.size());
        }
    }
}

QString NomeEstacao() {
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString t = cliente.trimmed();
    // Values that do not look like a station name are passed over: blank, two fixed names, fewer
    // than 4 characters, or a '?' or 0xFF character. "PC1" is too short, so the machine's own name
    // is used.
    const bool inutil = t.isEmpty() || t == QLatin1String("Console") || t == QLatin1String("MS Sans Serif") ||
                        t.size() < 4 || cliente.contains('?') || cliente.contains(QChar(0xFF));
    if (!inutil) return cliente.toUpper();
    // The system's computer name fits 15 characters.
    return QSysInfo::machineHostName().left(15).toUpper();
}

// Both results are computed by the caller before the choice is made, so neither may depend on the
// condition to be valid.
Value IIfVariant(const Value& Condicao, const Value& SeVerdadeiro, const Value& SeFalso) {
    bool verdade = false;
    if (Condicao.isNumber()) {
        verdade = Condicao.toDouble() != 0;
    } else if (Condicao.type() == db::ValueType::Text) {
        // Words are tried first, ignoring case and outer spaces; other text is read as a number,
        // so "1" is true and "0" is false.
        const QString t = Condicao.toQString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            verdade = true;
        else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            verdade = false;
        else
            verdade = Condicao.toDouble() != 0;  // ORA-01722 on anything else
    } else {
        throw Erro("Could not convert variant of type (" + QString::fromStdString(Condicao.debugString()) +
                   ") into type (Boolean)");
    }
    return verdade ? SeVerdadeiro : SeFalso;
}

// Quoting keeps spaces and letter case, so the name must match the column exactly. Inner quotes
// are doubled so they do not end the name early: A"B becomes "A""B".
QString CampoEntreAspas(const QString& Campo) {
    QString c = Campo;
    c.replace('"', QLatin1String("\"\""));
    return '"' + c + '"';
}

namespace {
qsizetype ultimaLinhaCom(const QStringList& l, const QString& marcador) {
    // Searches from the end, so when a marker occurs more than once the last one is taken.
    for (qsizetype i = l.size() - 1; i >= 0; --i)
        if (l[i].contains(marcador)) return i;
    return -1;
}
}  // namespace

// Replaces the current sort, leaving the filter alone. A second sort cuts from the ORDER BY marker
// down and writes that section again, so sorts do not pile up.
void OrdenaSQL(QStringList& Linhas, const QString& Campo) {
    const bool temWhere = Linhas.join('\n').contains(MarcadorWhere);
    const qsizetype o = ultimaLinhaCom(Linhas, MarcadorOrderBy);
    if (o > 0) Linhas.erase(Linhas.begin() + o, Linhas.end());
    // Added even when there is no filter, so that a later FiltraSQL has its place ahead of the
    // sort.
    if (!temWhere) Linhas << MarcadorWhere;
    Linhas << MarcadorOrderBy << "ORDER BY " + CampoEntreAspas(Campo);
}

QStringList CortaSecoesSQL(QStringList& Linhas) {
    QStringList ordem;
    // A marker on the very first line is not taken as one, as in OrdenaSQL.
    const qsizetype o = ultimaLinhaCom(Linhas, MarcadorOrderBy);
    if (o > 0) {
        // Keeps the marker together with its lines, so the caller can append the section
        // unchanged.
        ordem = Linhas.mid(o);
        Linhas.erase(Linhas.begin() + o, Linhas.end());
    }
    // Done after the sort section is taken out, because this cut runs to the end of the list and
    // would remove the sort too.
    const qsizetype w = ultimaLinhaCom(Linhas, MarcadorWhere);
    if (w > 0) Linhas.erase(Linhas.begin() + w, Linhas.end());
    return ordem;
}

// Replaces the previous filter and keeps the sort: what precedes the markers stays, then come the
// WHERE marker, the new conditions and the saved ORDER BY section.
void FiltraSQL(QStringList& Linhas, const QStringList& Condicao) {
    const QStringList ordem = CortaSecoesSQL(Linhas);
    // The marker stays even without a condition, so a later sort adds no second one.
    Linhas << MarcadorWhere << Condicao << ordem;
}

// Tells whether the record being edited holds changes. A missing, closed or empty dataset, or one
// not in edit or insert state, counts as unchanged.
bool RegistroAlterado(const korva::db::Dataset* Query) {
    using korva::db::DatasetState;
    using korva::db::ValueType;
    if (!Query || !Query->Active() || Query->IsEmpty()) return false;
    const DatasetState estado = Query->State();
    if (estado != DatasetState::Edit && estado != DatasetState::Insert) return false;
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const korva::db::Field& f = Query->Fields(i);
        // Only fields of kind Data are compared.
        if (f.Kind() != korva::db::FieldKind::Data) continue;
        const Value novo = f.NewValue();
        if (estado == DatasetState::Insert) {
            // A new record is not compared with old values: one non-null field is enough, even if
            // the user did not type it.
            if (!novo.isNull()) return true;
            continue;
        }
        const Value antigo = f.OldValue();
        // Blobs are compared as values; other types by their text, so the number 5 and the text
        // "5" count as equal.
        if (novo.type() == ValueType::Blob || antigo.type() == ValueType::Blob) {
            if (!(novo == antigo)) return true;
        } else if (novo.toText() != antigo.toText()) {  // Null reads as ''
            return true;
        }
    }
    return false;
}

}  // namespace korva::frame
