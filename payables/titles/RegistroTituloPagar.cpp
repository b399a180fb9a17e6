/*
 * Keeps payable titles in one dataset with cached updates and hangs the business rules on that
 * dataset's events. AbreTitulos sets the filter parameters and opens it; beforeOpen then reads
 * those parameters and switches blocks of the SQL on or off. The button handlers pass the row to
 * the installed EditorTitulo, whose posts and deletes come back through beforePost, afterPost and
 * beforeDelete. Grava posts, applies and commits in one transaction, and RecarregaTitulo copies
 * the stored row back with the rules suspended through recarregando_. A refused rule shows a
 * message and throws korva::Abort, so the operation that raised the event stops there.
 */
#include "titles/RegistroTituloPagar.h"

#include <QDate>

#include "frame/Excecoes.h"
#include "shared/RotinasBanco.h"
#include "titles/TituloPagarSQL.h"
#include "ui/UiService.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::DateTime;
using korva::db::Value;
using namespace korva::frame;

namespace {

// Insert counts as editing too: Grava uses this to decide whether a Post is due, and B_AlteraClick
// to see that the editor has left the row.
bool editando(const Dataset& t) { return t.State() == DatasetState::Edit || t.State() == DatasetState::Insert; }

QString texto(const Dataset& t, const char* campo) { return QString::fromStdString(t.FieldByName(campo).AsString()); }

// Does not return: the message is shown first and Abort is thrown after it, so callers write no
// else branch and no return after a refusal.
void recusa(const QString& mensagem, korva::ui::Icon icone = korva::ui::Icon::Error, const QString& titulo = {}) {
    korva::ui::Message m;
    m.caption = titulo;
    m.text = mensagem;
    m.icon = icone;
    korva::ui::service().message(m);
    throw korva::Abort();
}

// The field's value as the register's audit text shows it.
QString mostra(const Dataset& t, const char* campo) { return t.FieldByName(campo).DisplayText(); }
// A null amount becomes an empty text rather than a formatted zero, so the audit text tells "no
// value" from "0". Other amounts get two decimals.
QString dinheiro(const Dataset& t, const char* campo) {
    const auto& f = t.FieldByName(campo);
    return f.IsNull() ? QString() : QString::fromStdString(f.AsMoney().format(2, true));
}

Value umValor(const char* sql, const korva::db::Params& p = {}) { return ConexaoDataBase().queryValue(sql, p); }

// Guards the rules while the row is refreshed from the database.
struct Bandeira {
    // A reference to the caller's flag, which must therefore outlive this object.
    bool& b;
    explicit Bandeira(bool& x) : b(x) { b = true; }
    // Runs on every exit, exceptions included, so the rules cannot stay switched off. It writes
    // false rather than the earlier value, so two guards on the same flag must not be nested: the
    // inner one would turn the rules back on too early.
    ~Bandeira() { b = false; }
};

}  // namespace

// Declining the question returns without touching the row and without an error, which is why
// B_ExcluiClick checks the database afterwards instead of relying on this call.
void EditorTitulo::ExcluiRegistro(Dataset& t) {
    if (!korva::ui::confirm(QStringLiteral("Deseja excluir registro?"))) return;
    auto& db = t.Database();
    // Joins a transaction that is already open; the commit below then also commits whatever the
    // caller had done in it.
    if (!db.inTransaction()) db.startTransaction();
    try {
        t.Delete();
        t.ApplyUpdates();
        if (db.inTransaction()) db.commit();
    } catch (...) {
        // The database is rolled back first, then the cached deletion is dropped, so the dataset
        // and the table agree again before the error goes on to the caller.
        if (db.inTransaction()) db.rollback();
        t.CancelUpdates();
        throw;
    }
    // Clears the update cache only after the database commit has succeeded; doing it earlier would
    // leave nothing to cancel if the commit failed.
    t.CommitUpdates();
}

RegistroTituloPagar::RegistroTituloPagar(QObject* parent) : QObject(parent) {
    AtivaFlagAuditoria();
    for (Dataset* d : {&Q_TituloPagar, &Q_Empresa, &Q_BloqueiaAlteracaoTitulo}) d->SetDatabaseName("Data_Base");
    sql_titulo_pagar = SqlTituloPagar();
    Q_TituloPagar.SQL().setText(sql_titulo_pagar.toStdString());
    // Parameters start as null, then the three numeric ones get 0, the value beforeOpen reads as
    // "no filter" for key and company and as "off" for RETORNO_PAGFOR.
    for (const auto& p : ParametrosTituloPagar()) Q_TituloPagar.ParamByName(p.toStdString()).SetValue({});
    for (const char* p : {"CHAVE", "EMPRESA", "RETORNO_PAGFOR"}) Q_TituloPagar.ParamByName(p).SetValue(0);
    // With cached updates a Post changes only the row in memory; the table is written by
    // ApplyUpdates, through the three statements set below. Grava and RecarregaTitulo both depend
    // on this split.
    Q_TituloPagar.SetCachedUpdates(true);
    Q_TituloPagar.UpdateObject().InsertSQL().setText(SqlInsertTituloPagar().toStdString());
    Q_TituloPagar.UpdateObject().ModifySQL().setText(SqlModifyTituloPagar().toStdString());
    Q_TituloPagar.UpdateObject().DeleteSQL().setText(SqlDeleteTituloPagar().toStdString());
    Q_TituloPagar.BeforeOpen = [this](Dataset&) { beforeOpen(); };
    Q_TituloPagar.AfterOpen = [this](Dataset&) { afterOpen(); };
    Q_TituloPagar.AfterInsert = [this](Dataset&) { afterInsert(); };
    Q_TituloPagar.BeforePost = [this](Dataset&) { beforePost(); };
    Q_TituloPagar.AfterPost = [this](Dataset&) { afterPost(); };
    Q_TituloPagar.AfterEdit = [this](Dataset&) { afterEdit(); };
    Q_TituloPagar.BeforeDelete = [this](Dataset&) { beforeDelete(); };

    Q_Empresa.SQL().setText(SqlEmpresaTitulo().toStdString());
    Q_BloqueiaAlteracaoTitulo.SQL().setText(
        "SELECT /*PRG #4043*/ ALTERA_TITULO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_BloqueiaAlteracaoTitulo.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    Q_BloqueiaAlteracaoTitulo.Open();
}

RegistroTituloPagar::~RegistroTituloPagar() {
    // Nothing of an unsaved row outlives the register.
    Q_TituloPagar.BeforeOpen = nullptr;
    Q_TituloPagar.Close();
}

// Null brings back the default editor, so editor_ can be used everywhere without a null check.
// Only the pointer is kept: an installed editor must be replaced here before it is destroyed.
void RegistroTituloPagar::InstalaEditor(EditorTitulo* editor) { editor_ = editor ? editor : &defaultEditor_; }

void RegistroTituloPagar::Parametro(const QString& nome, const Value& valor) {
    if (!Q_TituloPagar.FindParam(nome.toStdString())) {
        // A block switched off by the last opening hides its parameter: the
        // designed text has them all (values are kept by name).
        Q_TituloPagar.Close();
        Q_TituloPagar.SQL().setText(sql_titulo_pagar.toStdString());
    }
    Q_TituloPagar.ParamByName(nome.toStdString()).SetValue(valor);
}

void RegistroTituloPagar::AbreTitulos(double chave, double empresa, const QString& aberto, const QString& liquidado,
                                      const QString& vencido) {
    // Closed first so that Open really runs again and fires beforeOpen. The values must all be set
    // before Open, because beforeOpen chooses the SQL blocks from them.
    Q_TituloPagar.Close();
    Parametro("chave", chave);
    Parametro("empresa", empresa);
    Parametro("Usuario", UsuarioBanco());
    Parametro("aberto", aberto);
    Parametro("liquidado", liquidado);
    Parametro("vencido", vencido);
    Q_TituloPagar.Open();
}

// Turns the three "S" flags into the status blocks to switch on. Open only gives CRITERIO-A and
// CRITERIO-B; open and settled give CRITERIO-F alone. With all three flags set, or none, the list
// is empty and no status block is added. Any text other than "S" counts as off.
QStringList BlocosSituacao(const QString& aberto, const QString& liquidado, const QString& vencido) {
    const bool a = aberto == "S", l = liquidado == "S", v = vencido == "S";
    if (a && !l && !v) return {"CRITERIO-A", "CRITERIO-B"};
    if (a && l && !v) return {"CRITERIO-F"};
    if (a && !l && v) return {"CRITERIO-A"};
    if (!a && l && !v) return {"CRITERIO-D"};
    if (!a && l && v) return {"CRITERIO-C"};
    if (!a && !l && v) return {"CRITERIO-A", "CRITERIO-C"};
    return {};
}

void AjustaOperadorPesquisa(QString& sql, const QString& bloco, const QString& operador) {
    const bool like = operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado";
    const QString novo = like ? QStringLiteral("LIKE") : operador;
    // "CRITERIO-0" must not match "CRITERIO-01": the marker is looked up whole.
    const QString marca = "/*" + bloco + "(I)*/";
    QStringList linhas = sql.split('\n');
    for (auto& linha : linhas)
        if (linha.contains(marca)) linha.replace("=", novo);
    sql = linhas.join('\n');
}

// Builds the value for the operator that AjustaOperadorPesquisa puts in the SQL, so both must
// receive the same operator. " Silva " in upper case gives "%SILVA%" for Contendo, "SILVA%" for
// Iniciado, "%SILVA" for Finalizado and "SILVA" for anything else. Trimming comes before the
// wildcards, otherwise the outer blanks would become part of the pattern.
QString TextoPesquisa(const QString& texto, const QString& operador, CaixaPesquisa caixa) {
    QString t = caixa == CaixaPesquisa::Maiusculas   ? texto.toUpper()
                : caixa == CaixaPesquisa::Minusculas ? texto.toLower()
                                                     : texto;
    t = t.trimmed();
    if (operador == "Contendo") return "%" + t + "%";
    if (operador == "Iniciado") return t + "%";
    if (operador == "Finalizado") return "%" + t;
    return t;
}

// Works on the current SQL text, which may still carry the blocks of the last opening. All
// criteria are therefore switched off first and only those that apply now are switched on.
void RegistroTituloPagar::beforeOpen() {
    QString sql = QString::fromStdString(Q_TituloPagar.SQL().text());
    AlternaBlocosSQL(sql, BlocosCriterio(), false);
    QStringList ligar{"CRITERIO-U2"};
    const QString usuario = UsuarioBanco().trimmed();
    const Value ver =
        umValor("SELECT VISUALIZAR_TITULO_PAGAR FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :U", {{"U", usuario}});
    // A user with no employee row, a null permission or 0 gets the extra block CRITERIO-U;
    // CRITERIO-U2 is on for everyone.
    if (ver.isNull() || ver.toInt() == 0) ligar << "CRITERIO-U";
    auto param = [&](const char* n) { return Q_TituloPagar.ParamByName(n).Value(); };
    const Value empresa = param("EMPRESA");
    if (!empresa.isNull() && empresa.toDouble() != 0) ligar << "CRITERIO-E";
    const Value retorno = param("RETORNO_PAGFOR");
    if (!retorno.isNull() && retorno.toInt() == 1) ligar << "CRITERIO-R";
    const Value chave = param("CHAVE");
    // A key takes the place of the status filter: with a key given, the open, settled and overdue
    // flags are not looked at.
    if (!chave.isNull() && chave.toDouble() != 0)
        ligar << "CRITERIO-01";
    else
        ligar << BlocosSituacao(QString::fromStdString(param("ABERTO").toText()),
                                QString::fromStdString(param("LIQUIDADO").toText()),
                                QString::fromStdString(param("VENCIDO").toText()));
    QString bloco;
    if (!Word_Search.isEmpty()) {
        // The field index is padded to two digits to form the block name: 6 gives "CRITERIO-06",
        // 12 gives "CRITERIO-12".
        bloco = QStringLiteral("CRITERIO-%1").arg(CampoPesquisa, 2, 10, QChar('0'));
        ligar << bloco;
    }
    AlternaBlocosSQL(sql, ligar, true);
    // Must come after the block is switched on and before the text goes back to the query, since
    // it edits the same local copy.
    if (!bloco.isEmpty()) AjustaOperadorPesquisa(sql, bloco, OperadorPesquisa);
    Q_TituloPagar.SQL().setText(sql.toStdString());
    // Parameters are set only after the new text is in place, because the text decides which
    // parameters exist. The date comes from the server, not from the workstation.
    Q_TituloPagar.ParamByName("HOJE").SetValue(DataHoraServidor().date());
    Q_TituloPagar.ParamByName("USUARIO").SetValue(usuario);
    if (bloco.isEmpty()) return;
    // Keeps the index inside the parameter list before it is used to read the list below.
    if (CampoPesquisa < 0 || CampoPesquisa >= ParametrosPesquisa().size()) return;
    const QString t = TextoPesquisa(Word_Search, OperadorPesquisa, Caixa);
    auto& p = Q_TituloPagar.ParamByName(ParametrosPesquisa()[CampoPesquisa].toStdString());
    switch (CampoPesquisa) {
        case 1:
        case 9: {
            // Amount and number fields are bound as numbers. Text that does not parse raises an
            // error here, before the query runs.
            const auto n = korva::Money::parse(t.toStdString());
            if (!n) throw Erro(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
            p.SetValue(*n);
            break;
        }
        case 6:
        case 7:
        case 8: {
            // Only day/month/year with a four-digit year is accepted: "05/03/2026" is bound as 5
            // March 2026, while "5/3/26" raises the error below.
            const QDate d = QDate::fromString(t, "dd/MM/yyyy");
            if (!d.isValid()) throw Erro(QStringLiteral("'%1' não é uma data válida").arg(t));
            p.SetValue(DateTime::fromParts(d.year(), d.month(), d.day()));
            break;
        }
        default:
            p.SetValue(t);
    }
}

// Amounts show two decimals and exchange values four. afterInsert later copies the format given to
// VALOR here.
void RegistroTituloPagar::afterOpen() {
    for (const char* c :
         {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO",
          "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL", "VALOR_LIQUIDO_DOLAR"})
        Q_TituloPagar.FieldByName(c).SetDisplayFormat(",0.00");
    for (const char* c : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        Q_TituloPagar.FieldByName(c).SetDisplayFormat(",0.0000");
}

// Fills in the defaults of a new title. The company is settled first because the index further
// down is looked up from it.
void RegistroTituloPagar::afterInsert() {
    Dataset& t = Q_TituloPagar;
    auto set = [&](const char* campo, const Value& v) { t.FieldByName(campo).SetValue(v); };
    set("SEQUENCIAL_TITULO_PAGAR", static_cast<std::int64_t>(ProximoSequencial("KORVA_FIN.SQ_TITULO_PAGAR")));

    // The company chosen in Q_Empresa wins if that query is open, has a row and its code is
    // neither null nor 0; otherwise the title belongs to the user's current company.
    const Value atual = EmpresaAtual();
    Value empresa = atual;
    if (Q_Empresa.Active() && !Q_Empresa.IsEmpty()) {
        const Value escolhida = Q_Empresa.FieldByName("CODIGO_EMPRESA").Value();
        if (!escolhida.isNull() && escolhida.toDouble() != 0) empresa = escolhida;
    }
    set("CODIGO_EMPRESA", empresa);
    set("RAZAO_SOCIAL_EMPRESA", BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa));

    // The place of collection is looked up with the current company, not with the one chosen
    // above, and falls back to the current company when no value is configured.
    Value local = BuscaValor("KORVA_FIN.PARAMETROS", "CODIGO_EMPRESA_LOCAL_TIT_PAGAR", "CODIGO_EMPRESA", "", atual);
    if (local.isNull()) local = atual;
    set("CODIGO_EMPRESA_LOCAL", local);
    set("RAZAO_SOCIAL_LOCAL", BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", local));

    set("CODIGO_USUARIO", CodigoUsuarioBanco());
    set("USUARIO_CRIACAO", UsuarioBanco());
    set("ORIGEM", "D");
    set("MODALIDADE_PAGAMENTO", "00");
    // Amounts start at zero instead of null, so a new row holds numbers from the beginning.
    for (const char* c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
                          "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        set(c, korva::Money());
    set("TIPO_DESCONTO", "P");
    set("DESC_TIPO_DESCONTO", "%");

    // Only the first row is used, so the ordering picks the default among the kinds this user may
    // use: DUP, then TIT, then the lowest id of the others. A user allowed id 1 (another kind), id
    // 3 (TIT) and id 7 (DUP) gets 7. With none allowed, the id stays 0 and the code null.
    auto cur = ConexaoDataBase().query(
        "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM KORVA_FIN.ESPECIE_TITULO E "
        "JOIN KORVA_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO "
        "WHERE U.USUARIO = UPPER(TRIM(:USUARIO)) "
        "ORDER BY DECODE(E.CODIGO_ESPECIE, 'DUP', 1, 'TIT', 2, 3), E.SEQUENCIAL_ESPECIE_TITULO",
        {{"USUARIO", UsuarioBanco()}});
    if (cur.next()) {
        set("SEQUENCIAL_ESPECIE_TITULO", cur.value(0));
        set("CODIGO_ESPECIE", cur.value(1));
        set("DESCRICAO_ESPECIE_TITULO", cur.value(2));
    } else {
        set("SEQUENCIAL_ESPECIE_TITULO", 0);
        set("CODIGO_ESPECIE", Value());
    }

    const Value indice = BuscaValor("KORVA_FIS.EMPRESA", "CODIGO_INDICE", "CODIGO_EMPRESA", "", empresa);
    set("CODIGO_INDICE", indice);
    set("DESCRICAO_INDICE", BuscaValor("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", indice));
    const QString formato = t.FieldByName("VALOR").DisplayFormat();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) t.FieldByName(c).SetDisplayFormat(formato);
    const QDate hoje = korva::ui::today();
    set("DATA_EMISSAO", DateTime::fromParts(hoje.year(), hoje.month(), hoje.day()));
}

// A missing row and a null value both read as 0, and 0 switches off the issue date rule in
// habilitarDataEmissao and beforePost.
int RegistroTituloPagar::DiasEmissaoTituloAvulso() {
    const Value v =
        umValor("SELECT VALOR_N FROM KORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = 'p$dias_emissao_titulo_avulso'");
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

// True only for a row being inserted whose origin starts with "D" and when the day limit is above
// 0. The setting is tested last, so the query runs only when the first two conditions hold.
bool RegistroTituloPagar::habilitarDataEmissao(Dataset& dataset) {
    return dataset.State() == DatasetState::Insert &&
           QString::fromStdString(dataset.FieldByName("ORIGEM").AsString()).startsWith('D') &&
           DiasEmissaoTituloAvulso() > 0;
}

// Checks and completes the row before each post. Order matters: derived fields such as the kind's
// id are set before the checks that read them, and a refusal throws, so the steps after it do not
// run.
void RegistroTituloPagar::beforePost() {
    // RecarregaTitulo posts values that are already stored; running the rules on them could refuse
    // or alter the refreshed row.
    if (recarregando_) return;
    Dataset& t = Q_TituloPagar;
    auto f = [&](const char* c) -> korva::db::Field& { return t.FieldByName(c); };
    if (f("MODALIDADE_PAGAMENTO").IsNull()) f("MODALIDADE_PAGAMENTO").SetValue("00");
    if (f("RAZAO_SOCIAL_FORNECEDOR").IsNull()) recusa(QStringLiteral("Fornecedor inexistente ou inativo!"));

    // The id is derived again from the code at every save, so a code typed by hand cannot keep the
    // id of the previous kind. The permission check further down uses this new id.
    f("SEQUENCIAL_ESPECIE_TITULO")
        .SetValue(BuscaValor("KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                             f("CODIGO_ESPECIE").Value()));
    // FAVORECIDO is overwritten at every save with the text the database function returns, cut to
    // 40 characters.
    const Value descricao = umValor("SELECT SUBSTR(KORVA_FIN.DESCRICAO_TITULO(:CHAVE), 1, 40) FROM DUAL",
                                    {{"CHAVE", f("SEQUENCIAL_TITULO_PAGAR").Value()}});
    f("FAVORECIDO").SetValue(descricao);

    const QString origem = texto(t, "ORIGEM");
    const Value empresa = f("CODIGO_EMPRESA").Value();
    // For origin "C" the document number is an enrolment number. It must be a whole number, so an
    // empty text raises the error, and the enrolment's course must belong to the title's company.
    if (origem == "C") {
        bool ok = false;
        const qlonglong matricula = texto(t, "DOCUMENTO").trimmed().toLongLong(&ok);
        if (!ok) throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto(t, "DOCUMENTO")));
        const Value n = umValor(
            "SELECT COUNT(*) FROM KORVA_ACAD.MATRICULA M JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE "
            "JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO WHERE M.NUMERO_MATRICULA = :M AND C.CODIGO_EMPRESA = "
            ":E",
            {{"M", static_cast<std::int64_t>(matricula)}, {"E", empresa}});
        if (n.toInt() == 0) recusa(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"));
    }

    // The limit on future due dates applies only when the editor has cost lines, and is taken from
    // the parameters of the place of collection. Null or 0 means no limit.
    if (editor_->LinhasCusto() > 0) {
        const Value dias =
            umValor("SELECT DIAS_VENCIMENTO_FUTURO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                    {{"E", f("CODIGO_EMPRESA_LOCAL").Value()}});
        if (!dias.isNull() && dias.toInt() > 0 && !f("DATA_VENCIMENTO").IsNull() && !f("DATA_EMISSAO").IsNull()) {
            const double prazo =
                f("DATA_VENCIMENTO").AsDateTime().date().serial() - f("DATA_EMISSAO").AsDateTime().date().serial();
            // The difference is in days and the limit itself is allowed: with 30 configured, a
            // title issued on 01/03 may fall due on 31/03 (30 days) but not on 01/04 (31 days).
            if (prazo > static_cast<double>(dias.toInt()))
                recusa(QStringLiteral("Data vencimento maior que %1 dias!").arg(dias.toInt()),
                       korva::ui::Icon::Information);
        }
    }

    {
        auto cur = ConexaoDataBase().query(
            "SELECT SITUACAO, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F",
            {{"F", f("CODIGO_FORNECEDOR").Value()}});
        // Two separate states can block the supplier: its own status "I" and its inactive entity.
        // A supplier without an entity is checked on status alone, and when no supplier row is
        // found neither check applies.
        if (cur.next()) {
            if (cur.value(0).toText() == "I") recusa(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"));
            if (!cur.value(1).isNull() && EntidadeAtiva(cur.value(1).toDouble()) == 0)
                recusa(
                    QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                                   "Cadastro de Entidades! "));
        }
    }

    if (origem == "T") {
        // A field missing from the dataset, a null and a 0 all count as "not informed".
        const auto zero = [&](const char* c) {
            auto* fld = t.FindField(c);
            return !fld || fld->IsNull() || fld->AsFloat() == 0;
        };
        // Either exchange contract field is enough to skip the contract checks. Without both, a
        // contract is required, of type FO, DP or CG, and either tied to this supplier or to none.
        if (zero("CONTRATO_CAMBIO") && zero("ID_CONTRATO_CAMBIO")) {
            if (zero("ID_CONTRATO"))
                recusa(QStringLiteral("É necessário informar o contrato !"), korva::ui::Icon::Warning);
            const Value ok = umValor(
                "SELECT COUNT(*) FROM KORVA_FIN.CONTRATO C JOIN KORVA_FIN.TIPO_CONTRATO TC "
                "ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO WHERE C.ID_CONTRATO = :C AND TC.TIPO IN ('FO', 'DP', "
                "'CG') AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :F)",
                {{"C", f("ID_CONTRATO").Value()}, {"F", f("CODIGO_FORNECEDOR").Value()}});
            if (ok.toInt() == 0)
                recusa(QStringLiteral("Este contrato não pertence a este fornecedor !"), korva::ui::Icon::Warning);
        }
    }

    {
        // The rebate is taken from the title's recorded occurrences, not from what was typed: a
        // differing value is replaced by their sum, which is 0 when there are none. The field is
        // written only on a difference, so an unchanged row is not touched.
        const Value abatimento = umValor(
            "SELECT NVL(SUM(TO_NUMBER(H.COMPLEMENTO)), 0) FROM KORVA_FIN.HISTORICO_OCORRENCIA H "
            "JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR "
            "WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A' "
            "AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1",
            {{"CHAVE", f("SEQUENCIAL_TITULO_PAGAR").Value()}});
        if (f("ABATIMENTO").IsNull() || f("ABATIMENTO").AsMoney() != abatimento.toMoney())
            f("ABATIMENTO").SetValue(abatimento.toMoney());
    }

    // Applied to both the title's company and its place of collection; each must be in the list of
    // permitted companies.
    auto permitida = [&](const Value& e) {
        return umValor("SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :E", {{"E", e}}).toInt() >
               0;
    };
    if (!permitida(empresa)) recusa(QStringLiteral("Empresa não permitida para este usuário! "));
    if (!permitida(f("CODIGO_EMPRESA_LOCAL").Value()))
        recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "));

    // Written out instead of calling recusa because the focus has to move between the message and
    // the Abort. The check of the kind below does the same.
    if (!f("DESCONTO").IsNull() && f("DESCONTO").AsFloat() != 0 && f("DATA_DESCONTO").IsNull()) {
        korva::ui::Message m;
        m.text = QStringLiteral(
            "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, "
            "verifique!");
        m.icon = korva::ui::Icon::Error;
        korva::ui::service().message(m);
        editor_->FocaDataDesconto();
        throw korva::Abort();
    }

    {
        const Value n = umValor(
            "SELECT COUNT(*) FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = :S AND USUARIO = "
            "UPPER(TRIM(:U))",
            {{"S", f("SEQUENCIAL_ESPECIE_TITULO").Value()}, {"U", UsuarioBanco()}});
        if (n.toInt() == 0) {
            korva::ui::Message m;
            m.text = QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!");
            m.icon = korva::ui::Icon::Error;
            korva::ui::service().message(m);
            editor_->FocaEspecie();
            throw korva::Abort();
        }
    }

    // The stored type follows the symbol shown: "%" gives "P", and anything else, an empty text
    // included, gives "V".
    f("TIPO_DESCONTO").SetValue(texto(t, "DESC_TIPO_DESCONTO") == "%" ? "P" : "V");

    if (habilitarDataEmissao(t)) {
        const int dias = DiasEmissaoTituloAvulso();
        const QDate hoje = korva::ui::today();
        const QDate primeiro = hoje.addDays(-dias);
        // A null date becomes an invalid QDate, which fails the range test below and is refused
        // like a date out of range.
        const QDate emissao =
            f("DATA_EMISSAO").IsNull() ? QDate() : f("DATA_EMISSAO").AsDateTime().toQDateTime().date();
        // Both ends are allowed: with 5 days and today 10/03, dates from 05/03 to 10/03 pass. Once
        // accepted, the date is locked in the editor.
        if (emissao.isValid() && emissao >= primeiro && emissao <= hoje) {
            editor_->BloqueiaDataEmissao();
        } else {
            recusa(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre %1 e %2")
                       .arg(primeiro.toString("dd/MM/yyyy"), hoje.toString("dd/MM/yyyy")),
                   korva::ui::Icon::Warning, QStringLiteral("Atenção"));
        }
    }

    // The bank account is derived from the pair supplier and payee, so it is worked out again at
    // every save. Without a payee it is cleared; with several accounts for the pair the lowest id
    // is taken, and with none the result is null.
    const Value favorecido = f("CODIGO_FAVORECIDO").Value();
    if (favorecido.isNull() || favorecido.toDouble() <= 0) {
        f("ID_CONTA_CORRENTE_ENTIDADE").Clear();
    } else {
        const Value conta = umValor(
            "SELECT MIN(C.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C "
            "WHERE C.ID_ENTIDADE = (SELECT ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F) "
            "AND C.ID_ENTIDADE_FAVORECIDO = (SELECT ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = "
            ":P)",
            {{"F", f("CODIGO_FORNECEDOR").Value()}, {"P", favorecido}});
        f("ID_CONTA_CORRENTE_ENTIDADE").SetValue(conta);
    }
    if (t.State() == DatasetState::Edit) {
        const Value antes = f("CODIGO_FAVORECIDO").OldValue();
        // Going from null to a payee, or back, counts as a change. The numbers are compared only
        // when both sides have a value, so a null is not converted.
        const bool mudou =
            antes.isNull() != favorecido.isNull() || (!antes.isNull() && antes.toDouble() != favorecido.toDouble());
        if (mudou) {
            // The approval is read from the table rather than from the row, so an approval given
            // after the row was loaded still blocks the change of payee.
            const Value situacao =
                umValor("SELECT SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                        {{"K", f("SEQUENCIAL_TITULO_PAGAR").Value()}});
            if (situacao.toText() == "A")
                recusa(
                    QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso "
                                   "necessário desfaça o processo de aprovação!"));
        }
    }
}

// Runs when the row is posted to the cache, which is before ApplyUpdates writes the title in
// Grava. gravou_ tells B_AlteraClick that the editor did post something.
void RegistroTituloPagar::afterPost() {
    if (recarregando_) return;
    gravou_ = true;
    editor_->GeraCustoTituloPagar();
    const Value replicacao = ValorConfiguracao("utiliza_replicacao_dados");
    if (!replicacao.isNull() && replicacao.toInt() == 1 && !Q_TituloPagar.FieldByName("CODIGO_EMPRESA").IsNull())
        editor_->BloqueiaEmpresa();
    editor_->AjustaItensOrigem();
}

// Takes the approval state and the due date from the table when editing starts, since both may
// have changed after the list was opened. If the title is no longer stored, the row is left as it
// is.
void RegistroTituloPagar::afterEdit() {
    if (recarregando_) return;
    Dataset& t = Q_TituloPagar;
    t.FieldByName("VALOR_LIQUIDO").SetDisplayFormat("##,###,##0.00");
    editor_->AjustaItensOrigem();
    auto cur = ConexaoDataBase().query(
        "SELECT SITUACAO_APROVACAO, DATA_VENCIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"K", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (!cur.next()) return;
    const Value situacao = cur.value(0);
    t.FieldByName("SITUACAO_APROVACAO").SetValue(situacao);
    const std::string s = situacao.isNull() ? std::string() : situacao.toText();
    // The text shown is kept in step with the code just read; an unknown or null code leaves it
    // null.
    t.FieldByName("SITUACAO")
        .SetValue(s == "N"   ? Value("Pendente")
                  : s == "V" ? Value("Vistado")
                  : s == "A" ? Value("Aprovado")
                  : s == "R" ? Value("Não Aprovado")
                             : Value());
    const Value venc = cur.value(1);
    const Value atual = t.FieldByName("DATA_VENCIMENTO").Value();
    // Assigned only when the stored date differs, null against a date included, so that an equal
    // date causes no needless write.
    if (venc.isNull() != atual.isNull() || (!venc.isNull() && venc.dateTimeValue() != atual.dateTimeValue()))
        t.FieldByName("DATA_VENCIMENTO").SetValue(venc);
}

void RegistroTituloPagar::beforeDelete() {
    Dataset& t = Q_TituloPagar;
    const QString origem = texto(t, "ORIGEM");
    // Titles of origin M, T, A and O are deleted from their own screens. v_origem equal to "O"
    // lifts the block for all four origins, not just for "O".
    if (v_origem != "O" && (origem == "M" || origem == "T" || origem == "A" || origem == "O"))
        recusa(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                              "Adiantamentos e Conversão por suas respectivas Telas!"),
               korva::ui::Icon::Information);
    const Value aprovacao = ValorConfiguracao("APROVACAO_PAGAMENTO");
    // The approval checks below apply only when the setting is 1; null or another value lets the
    // deletion go on.
    if (aprovacao.isNull() || aprovacao.toInt() != 1) return;
    auto conta = [&](const char* tipo) {
        return umValor(
                   "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :K AND "
                   "TIPO = :T",
                   {{"K", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}, {"T", tipo}})
                   .toInt() > 0;
    };
    // The first kind of record found decides the message, in the order approved, seen, rejected.
    // One record of any of the three is enough to refuse.
    if (conta("A"))
        recusa(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"), korva::ui::Icon::Information);
    if (conta("V"))
        recusa(QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"), korva::ui::Icon::Information);
    if (conta("R"))
        recusa(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"), korva::ui::Icon::Information);
}

// Reads the row as it stands, so the caller must take the text before editing if it is to show the
// old values.
QString TextoLogAlteracao(const Dataset& t) {
    return "Chave: " + mostra(t, "SEQUENCIAL_TITULO_PAGAR") + "; Emissao: " + mostra(t, "DATA_EMISSAO") +
           "; Vencimento: " + mostra(t, "DATA_VENCIMENTO") + "; Valor: " + dinheiro(t, "VALOR") +
           "; Baixa: " + mostra(t, "DATA_BAIXA") + "; Valor Pago: " + dinheiro(t, "VALOR_PAGO") +
           "; Local de cobrança: " + mostra(t, "CODIGO_EMPRESA_LOCAL");
}

// Identifies the title by its number, where the text for changes uses the key and also gives the
// place of collection.
QString TextoLogExclusao(const Dataset& t) {
    return "Número: " + mostra(t, "NUMERO_TITULO") + "; Emissao: " + mostra(t, "DATA_EMISSAO") +
           "; Vencimento: " + mostra(t, "DATA_VENCIMENTO") + "; Valor: " + dinheiro(t, "VALOR") +
           "; Baixa: " + mostra(t, "DATA_BAIXA") + "; Valor Pago: " + dinheiro(t, "VALOR_PAGO");
}

void RegistroTituloPagar::Registra_Log_Korva(QString& log, const QString& action, const QString& form) {
    const Value ativa = ValorConfiguracao("ativa_log_auditoria");
    if (ativa.isNull() || ativa.toInt() != 0) return;
    // The texts travel as bound values; the log row is written on the audit
    // connection, so it neither commits nor waits for the caller's work.
    GravaLogAuditoria(log, action, form);
    log.clear();
}

void RegistroTituloPagar::B_NovoClick() {
    editor_->AtivaOuDesativa = true;
    editor_->HabilitaParcela(true);
    editor_->NovoRegistro(Q_TituloPagar);
}

void RegistroTituloPagar::B_AlteraClick() {
    Dataset& t = Q_TituloPagar;
    if (!t.Active() || t.IsEmpty()) return;
    // Null counts as not above zero, so a title without approval information stays editable.
    const auto maiorQueZero = [&](const char* c) {
        const auto& f = t.FieldByName(c);
        return !f.IsNull() && f.AsFloat() > 0;
    };
    // An approval or a "seen" mark does not lock the title at once: the parameter of the title's
    // own company decides. The query was opened for the user's company in the constructor, hence
    // the closing and reopening with the new code. No row, null or 0 means the title is only
    // shown.
    bool editavel = !maiorQueZero("EXISTE_APROVACAO") && !maiorQueZero("EXISTE_VISTO");
    if (!editavel) {
        Q_BloqueiaAlteracaoTitulo.Close();
        Q_BloqueiaAlteracaoTitulo.ParamByName("CODIGO_EMPRESA").SetValue(t.FieldByName("CODIGO_EMPRESA").Value());
        Q_BloqueiaAlteracaoTitulo.Open();
        const Value altera = Q_BloqueiaAlteracaoTitulo.IsEmpty()
                                 ? Value()
                                 : Q_BloqueiaAlteracaoTitulo.FieldByName("ALTERA_TITULO_PAGAR").Value();
        editavel = !altera.isNull() && altera.toInt() != 0;
    }
    if (editavel) {
        editor_->AtivaOuDesativa = true;
        // Taken before the editor opens, because afterwards the row holds the new values.
        Log_Korva = TextoLogAlteracao(t);
        editor_->HabilitaParcela(false);
        // Reset before the editor runs, so that a post from an earlier edit is not mistaken for
        // one made now.
        gravou_ = false;
        editor_->AlteraRegistro(t);
        // Logged only if something was posted, nothing waits in the cache and the row is out of
        // editing. A cancelled edit fails the first test, and a post not yet applied fails the
        // second.
        if (gravou_ && !t.UpdatesPending() && !editando(t))
            Registra_Log_Korva(Log_Korva, "Alteração", "TF_Titulo_Pagar");
    } else {
        editor_->AtivaOuDesativa = false;
        editor_->ConsultaRegistro(t);
    }
}

void RegistroTituloPagar::B_ExcluiClick() {
    Dataset& t = Q_TituloPagar;
    if (!t.Active() || t.IsEmpty()) return;
    editor_->AtivaOuDesativa = true;
    Log_Korva = TextoLogExclusao(t);
    // Key and audit text are read before the deletion, since the current row may be another one,
    // or none, afterwards.
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    editor_->ExcluiRegistro(t);
    // The editor reports no result, so the table is asked: a count of 0 means the title is gone
    // and is logged, while a declined question leaves it at 1 and nothing is logged.
    const Value ainda =
        umValor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", chave}});
    if (ainda.toInt() == 0) Registra_Log_Korva(Log_Korva, "Exclusão", "TF_Titulo_Pagar");
}

// Post runs the rules, ApplyUpdates writes the row and commit makes it final. Any failure undoes
// the database work and reaches the caller as the original exception.
void RegistroTituloPagar::Grava() {
    Dataset& t = Q_TituloPagar;
    auto& db = t.Database();
    if (!db.inTransaction()) db.startTransaction();
    try {
        if (editando(t)) t.Post();
        t.ApplyUpdates();
        if (db.inTransaction()) db.commit();
    } catch (...) {
        // An error in the rollback itself is swallowed so that the throw below passes on the first
        // error, which tells why the save failed.
        try {
            if (db.inTransaction()) db.rollback();
        } catch (...) {
        }
        if (!editando(t) && t.UpdatesPending()) t.Edit();
        throw;
    }
    // Reached only after a successful commit; until then the cache must keep the changes.
    t.CommitUpdates();
}

// Brings values changed by database routines into the current row without reopening the list,
// which would lose the position. Does nothing when there is no row or the title is no longer
// stored.
void RegistroTituloPagar::RecarregaTitulo() {
    Dataset& t = Q_TituloPagar;
    if (!t.Active() || t.IsEmpty()) return;
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    QString colunas;
    // Each column is added as "T.NAME, "; the comma left at the end is closed by E.CODIGO_ESPECIE
    // in the text below. The two columns skipped here keep the value they have in the row.
    for (const auto& c : ColunasGravadas())
        if (c != "ID_CONTA_CORRENTE_ENTIDADE" && c != "ID_CONTRATO_CAMBIO") colunas += "T." + c + ", ";
    auto cur = ConexaoDataBase().query(
        ("SELECT " + colunas +
         "E.CODIGO_ESPECIE, KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) "
         "VALOR_LIQUIDO FROM KORVA_FIN.TITULO_PAGAR T LEFT JOIN KORVA_FIN.ESPECIE_TITULO E "
         "ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO WHERE T.SEQUENCIAL_TITULO_PAGAR = :K")
            .toStdString(),
        {{"K", chave}});
    if (!cur.next()) return;
    // Must be set before Edit and Post below, as afterEdit, beforePost and afterPost all test it.
    // It is cleared when the method ends, by whatever way.
    Bandeira guarda(recarregando_);
    // The row takes what is stored; the modify statement is switched to a
    // comment meanwhile, so applying the row writes nothing.
    auto& modify = t.UpdateObject().ModifySQL();
    // A copy, not a reference, because the next line overwrites the text. It is declared before
    // the object that restores it, so it still exists when that destructor runs.
    const std::string salvo = modify.text();
    modify.setText("/* recarga do titulo: nada a gravar */");
    struct Volta {
        korva::db::SqlLines& m;
        const std::string& s;
        // Puts the real statement back on every exit, exceptions included. Without it the next
        // save of a title would write nothing.
        ~Volta() { m.setText(s); }
    } volta{modify, salvo};
    // A row still being inserted is left alone, so what the user has typed is not overwritten.
    if (t.State() == DatasetState::Insert) return;
    if (t.State() != DatasetState::Edit) t.Edit();
    for (int i = 0; i < cur.columnCount(); ++i) {
        const std::string& nome = cur.columnName(i);
        // Columns are matched by name, and one the dataset does not have is skipped.
        if (auto* f = t.FindField(nome)) f->SetValue(cur.value(i));
    }
    // The query computes the updated value once, under the name VALOR_LIQUIDO, and both fields
    // take it.
    if (auto* f = t.FindField("VALOR_ATUALIZADO")) f->SetValue(cur.value("VALOR_LIQUIDO"));
    t.Post();
    // Sends the row through the comment statement, so the cache is emptied as after a save and
    // UpdatesPending does not report the refresh as a user's change.
    t.ApplyUpdates();
    t.CommitUpdates();
}

}  // namespace korva::payables
