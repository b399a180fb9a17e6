#pragma once
// Shared database routines of the module: small questions to the database on
// the connection named "Data_Base" (look-ups, settings, sequences, server
// clock and user, audit rows, key lists for IN clauses) and the rewrites of a
// query's SQL text (optional criteria blocks, the sort and filter sections).
// Database errors pass through to the caller unless a routine says otherwise.
#include <QImage>
#include <QString>
#include <QStringList>
#include <concepts>
#include <memory>
#include <optional>
#include <vector>

#include "db/Connection.h"
#include "db/OracleType.h"
#include "db/Value.h"

namespace korva::db {
class Dataset;
}

namespace korva::frame {

using korva::db::Value;

// The module's connection ("Data_Base", any letter case). Throws DbError
// ORA-01012 when no connection carries that name.
korva::db::Connection& ConexaoDataBase();

// First column of the first row of "SELECT Campo FROM Tabela WHERE CampoChave
// = :1" (plus "AND (Condicao)" on a line of its own); Null when no row. The
// key is bound as text, so the server's implicit conversion decides, as for
// every caller of this routine. Tabela, Campo, CampoChave and Condicao are SQL
// written by the caller, never user input.
Value BuscaValor(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Condicao,
                 const Value& Chave);

// One column of the first row found by BuscaRegistro: name, declared type,
// value as text ("" when Null).
struct CampoRegistro {
    QString nome;
    korva::db::OracleType tipo;
    QString valor;
};
// Like BuscaValor for several columns, the key bound with its own type;
// nullopt when there is no row.
std::optional<std::vector<CampoRegistro>> BuscaRegistro(const QString& Tabela, const QString& Campos,
                                                        const QString& CampoChave, const QString& Condicao,
                                                        const Value& Chave);

// One column of the one-row KORVA.CONFIG_KORVA; Null when the table is empty.
Value ValorConfiguracao(const QString& Coluna);

// Next value of a sequence. A sequence that does not exist (or a name that
// cannot be one) raises Erro "Sequence <name> não existe!"; other database
// errors pass through unchanged.
double ProximoSequencial(const QString& NomeSequencia);

korva::db::DateTime DataHoraServidor();
QString UsuarioBanco();
int CodigoUsuarioBanco();
// The connection's current company (KORVA.PKG_KORVA.GET_EMPRESA) as an integer.
Value EmpresaAtual();
// The company's name in capitals; "<Todas>" for a code of 0 or less; "" when unknown.
QString NomeEmpresa(double Codigo);
// The current company's logo; a null image when there is none or anything fails.
QImage LogotipoEmpresa();
// The entity's ATIVA flag; 0 when the entity does not exist.
int EntidadeAtiva(double id_entidade);
// Whether a resource of an outside API is configured (the API row has a URL).
bool ExisteRecursoIntegracao(const QString& nomeApi, const QString& NomeRecurso);
// korva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar for a title payable.
int VerificaLiberacaoVencimento(double codigo_empresa, double codigo_fornecedor, const QString& numero_titulo,
                                const QString& usuario_liberado, korva::db::DateTime data_vencimento);

// The audit flag: false at load, set by the register base forms, never cleared
// by the module (Reinicia is for the load block and tests).
void AtivaFlagAuditoria();
bool FlagAuditoria();
void ReiniciaFlagAuditoria();

// Writes one row of KORVA.LOG_KORVA when the setting ativa_log_auditoria is 0,
// the user is not the schema owner KORVA and the audit flag is set. The row is
// written and committed on a connection of its own (the audit log lives in the
// second-writer file), so the caller's pending work is neither committed nor
// blocked, and the row survives the caller's rollback. A failing insert is
// ignored; errors reading the setting or the user reach the caller.
void GravaLogAuditoria(const QString& Observacao, const QString& Acao, const QString& Form);
// Opens the audit connection now (outside any transaction): the data module
// calls it when it adopts the host's connection. Released by LiberaConexaoAuditoria.
void PreparaConexaoAuditoria();
void LiberaConexaoAuditoria();

// The key lists of KORVA.CLAUSULA_IN. Numbers go to NUMERO, dates to DATA,
// texts to CARACTER; Null or a blob raises Erro "Tipo de dado inválido!"
// before the database is touched (a Boolean does not compile).
void LimpaClausulaIn(int Chave);
void InsereClausulaIn(int Chave, const Value& Valor);
template <class T>
requires std::same_as<T, bool>
void InsereClausulaIn(int Chave, T Valor) = delete;

// Replaces every occurrence of Antigo (case-sensitive) left to right; what was
// inserted is not scanned again. An empty Antigo changes nothing.
QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo);
// SubstituiTexto on each line (an occurrence split across lines is not found).
void SubstituiTextoSQL(QStringList& Linhas, const QString& Antigo, const QString& Novo);
// The same on a query's SQL, which closes it; parameter values stay.
void SubstituiTextoSQL(korva::db::Dataset& Query, const QString& Antigo, const QString& Novo);

// Switches the named optional blocks "/*NAME(I)*/ ... /*NAME(F)*/" of a SQL
// text off (one comment "/*NAME(R) ... NAME(R)*/", colons doubled inside) or
// back on. Every occurrence of each block is switched; a block already in the
// requested state is left alone.
void AlternaBlocosSQL(QString& Sql, const QStringList& Nomes, bool Ativa);
// The same on a query's whole SQL text, which closes it; parameter values stay.
void AlternaBlocosSQL(korva::db::Dataset& Query, const QStringList& Nomes, bool Ativa);

// A new query on "Data_Base" with SQL as its only line, open. Errors of the
// open pass through (the query is then freed). The second form puts the new
// query into Query (freeing the one it held) only once it is open.
std::unique_ptr<korva::db::Dataset> AbreConsulta(const QString& SQL);
korva::db::Dataset& AbreConsulta(std::unique_ptr<korva::db::Dataset>& Query, const QString& SQL);

// The user's workstation: the remote-desktop client name when usable, else
// the computer's name; in capitals.
QString NomeEstacao();

// SeVerdadeiro when Condicao is true (a non-zero number, or the text
// "true"/"1"), else SeFalso.
Value IIfVariant(const Value& Condicao, const Value& SeVerdadeiro, const Value& SeFalso);

// Whether the current record holds a change: in edit state a field whose new
// value prints unlike its old one, in insert state a field that is not Null, in
// either a blob that differs from what was read. False for a missing, closed
// or empty query and in browse state.
bool RegistroAlterado(const korva::db::Dataset* Query);

// Sort and filter sections of a browse query, marked by these comment lines.
inline const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Title-click sort: drops the previous ORDER BY section (a marker on the
// first line is not a section: the statement starts there), adds the WHERE marker
// when the text has none, then the ORDER BY marker and "ORDER BY "Field"".
void OrdenaSQL(QStringList& Linhas, const QString& Campo);
// Filter: replaces the WHERE section (the last WHERE marker and what follows
// it up to the sort section) by the marker and the condition lines, keeping
// the sort section after it. An empty condition removes the filter.
void FiltraSQL(QStringList& Linhas, const QStringList& Condicao);
// Cuts the sort section (from the last ORDER BY marker) and then the WHERE
// section (from the last WHERE marker) off the text and returns the sort
// section. A marker on the first line is not a section, as in OrdenaSQL.
QStringList CortaSecoesSQL(QStringList& Linhas);
// A field name in double quotes, inner quotes doubled.
QString CampoEntreAspas(const QString& Campo);

}  // namespace korva::frame
