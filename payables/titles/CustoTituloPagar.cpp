/*
 * Keeps the cost distribution of a payable title: loads its lines, checks each one before it is
 * posted, and compares their sum with the title's value. AbreCustos comes first, since it reads
 * which chart of accounts is in use and opens the lines and totals the other methods rely on.
 * Hooks on the line dataset then fill new rows, run VerificaLinha before a post and guard
 * deletion. Totals are read from the database, so a line counts in them once it has been applied,
 * not while it is cached. Refusals show a message and throw Abort, which stops the operation under
 * way.
 */
#include "titles/CustoTituloPagar.h"

#include "frame/Excecoes.h"
#include "shared/RotinasBanco.h"
#include "titles/RegistroTituloPagar.h"
#include "ui/UiService.h"

namespace korva::payables {

using korva::Money;
using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Params;
using korva::db::Value;
using namespace korva::frame;

namespace {

// Runs a query for a single value on the shared connection; existe builds on it and expects a
// COUNT, with zero meaning "not found".
Value um(const std::string& sql, const Params& p = {}) { return ConexaoDataBase().queryValue(sql, p); }
bool existe(const std::string& sql, const Params& p) { return um(sql, p).toInt() > 0; }

// Does not return: the exception leaves the BeforePost or BeforeDelete hook it was raised in, so
// code after a call can assume the condition held.
[[noreturn]] void recusa(const QString& texto, korva::ui::Icon icone) {
    korva::ui::Message m;
    m.text = texto;
    m.icon = icone;
    korva::ui::service().message(m);
    throw korva::Abort();
}

// The user's active cost objects linked to the ledger account whose number is
// the commitment (unified chart); `:OBJETO` narrows it when not Null.
const char* kObjetosConta =
    "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO O "
    "JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
    "JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND F.USERNAME = USER "
    "JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
    "JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL "
    "JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA "
    "WHERE O.ATIVO = 1 AND EM.CODIGO_EMPENHO = :EMPENHO AND (:OBJETO IS NULL OR O.CODIGO_OBJETO_CUSTO = :OBJETO)";

// The user's cost objects linked to the commitment for the company (classic
// plan); `:OBJETO` narrows it when not Null.
const char* kObjetosEmpenho =
    "SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO O "
    "JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = O.CODIGO_FUNCIONARIO AND F.USERNAME = USER "
    "JOIN KORVA_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
    "JOIN KORVA_GER.EMPENHO P ON P.CODIGO_EMPENHO = E.CODIGO_EMPENHO "
    "WHERE E.CODIGO_EMPRESA = :EMPRESA AND E.CODIGO_EMPENHO = :EMPENHO "
    "AND (:OBJETO IS NULL OR O.CODIGO_OBJETO_CUSTO = :OBJETO)";

}  // namespace

// Sets up SQL and hooks only; nothing is opened here, so the title's dataset need not be ready
// yet.
CustoTituloPagar::CustoTituloPagar(RegistroTituloPagar& registro, QObject* parent)
    : QObject(parent), registro_(registro) {
    for (Dataset* d : {&Q_Custo_Titulo_Pagar, &Q_Total_Custo}) d->SetDatabaseName("Data_Base");
    Q_Custo_Titulo_Pagar.SQL().setText(
        "SELECT /*PRG #4044*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_EMPENHO,\n"
        "  C.CODIGO_OBJETO_CUSTO, C.VALOR, C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,\n"
        "  CASE WHEN O.CODIGO_OBJETO_CUSTO IS NULL THEN NULL\n"
        "       ELSE '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,\n"
        "  '(' || TRIM(E.CODIGO_EMPENHO) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO,\n"
        "  H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO\n"
        "FROM KORVA_FIN.CUSTO_TITULO_PAGAR C\n"
        "  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
        "  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
        "  LEFT JOIN KORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO\n"
        "WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        "ORDER BY C.CODIGO_OBJETO_CUSTO");
    // Posted and deleted lines stay in memory until ApplyUpdates sends them through the three
    // statements below. The joined descriptions are for display and have no place in those
    // statements.
    Q_Custo_Titulo_Pagar.SetCachedUpdates(true);
    // DECODE stores a missing value as 0. SUM would skip a Null, so this keeps the column filled
    // without changing the total.
    Q_Custo_Titulo_Pagar.UpdateObject().InsertSQL().setText(
        "INSERT /*PRG #4044*/ INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, "
        "CODIGO_EMPENHO, VALOR, ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO) VALUES (:SEQUENCIAL_TITULO_PAGAR, "
        ":CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, DECODE(:VALOR, NULL, 0, :VALOR), :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, "
        ":ID_HISTORICO)");
    // The OLD_ prefix binds the key as it was read, so the row is found by its stored identity.
    Q_Custo_Titulo_Pagar.UpdateObject().ModifySQL().setText(
        "UPDATE /*PRG #4044*/ KORVA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, "
        "CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = DECODE(:VALOR, NULL, 0, "
        ":VALOR), OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO WHERE ID_CUSTO_TITULO_PAGAR = "
        ":OLD_ID_CUSTO_TITULO_PAGAR");
    Q_Custo_Titulo_Pagar.UpdateObject().DeleteSQL().setText(
        "DELETE /*PRG #4044*/ FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = "
        ":OLD_ID_CUSTO_TITULO_PAGAR");
    // For a title of 1000 with lines of 600 and 150 this gives 750 distributed and 250 to
    // distribute. With no lines the grouping returns no row at all, not a zero, and ADistribuir
    // depends on that difference.
    Q_Total_Custo.SQL().setText(
        "SELECT /*PRG #4044*/ SUM(C.VALOR) VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) A_DISTRIBUIR\n"
        "FROM KORVA_FIN.CUSTO_TITULO_PAGAR C JOIN KORVA_FIN.TITULO_PAGAR T\n"
        "  ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR\n"
        "WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR GROUP BY T.VALOR");

    Q_Custo_Titulo_Pagar.AfterOpen = [](Dataset& d) { d.FieldByName("VALOR").SetDisplayFormat("##,###,##0.00"); };
    // A new line takes its key from the sequence at once, so a cancelled line leaves a gap in the
    // numbering. The totals are reopened before the value is proposed: with 600 of 1000 already
    // stored, the line starts at 400.
    Q_Custo_Titulo_Pagar.AfterInsert = [this](Dataset& d) {
        d.FieldByName("ID_CUSTO_TITULO_PAGAR")
            .SetValue(static_cast<std::int64_t>(ProximoSequencial("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR")));
        d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
        AbreTotais();
        d.FieldByName("VALOR").SetValue(ADistribuir());
    };
    Q_Custo_Titulo_Pagar.BeforePost = [this](Dataset&) { VerificaLinha(); };
    // Lines derived from a goods-receipt note have to be changed in the note, so deletion is
    // stopped before the row leaves the dataset.
    Q_Custo_Titulo_Pagar.BeforeDelete = [this](Dataset&) {
        if (regraNotaEntrada())
            recusa(QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos "
                                  "originados de Notas de Entrada, é necessário ajustar a Distribuição Financeira da "
                                  "Nota!"),
                   korva::ui::Icon::Error);
    };
}

// Hands out the record's own dataset, not a copy, so the checks see title fields the user has
// changed but not yet saved.
Dataset& CustoTituloPagar::Titulo() { return registro_.Q_TituloPagar; }

// A missing setting counts as 0, the classic plan. The setting is read again on each call, and
// VerificaLinha picks its branch from the stored result.
void CustoTituloPagar::AbreCustos() {
    const Value p = ValorConfiguracao("plano_contas_unificado");
    plano_contas_unificado = p.isNull() ? 0 : static_cast<int>(p.toInt());
    Q_Custo_Titulo_Pagar.Close();
    Q_Custo_Titulo_Pagar.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Custo_Titulo_Pagar.Open();
    AbreTotais();
}

void CustoTituloPagar::AbreTotais() {
    Q_Total_Custo.Close();
    Q_Total_Custo.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Total_Custo.Open();
}

// Reuses totals that are already open, so call AbreTotais first when lines have changed. No totals
// row means no stored lines, and the title's whole value is left. The result goes negative when
// too much was distributed: 1000 with lines of 1100 gives -100.
Money CustoTituloPagar::ADistribuir() {
    if (!Q_Total_Custo.Active()) AbreTotais();
    if (!Q_Total_Custo.IsEmpty()) return Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsMoney();
    return Titulo().FieldByName("VALOR").AsMoney();
}

// A goods-receipt title whose note carries its own distribution (entered on
// or after the cost-note date).
bool CustoTituloPagar::regraNotaEntrada() {
    Dataset& t = Titulo();
    const Value nota = t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    // Each missing piece of evidence ends in false, which leaves the lines editable: no note,
    // another origin, no configured date, or a note without origin or entry date.
    if (nota.isNull() || t.FieldByName("ORIGEM").AsString() != "M") return false;
    const Value sistema = ValorConfiguracao("Data_Sistema_Custo_NE");
    if (sistema.isNull()) return false;
    auto c = ConexaoDataBase().query(
        " select /*PRG #1754*/ n.origem, n.data_entrada from korva_mat.nota_entrada n where "
        "n.sequencial_nota_entrada = :sequencial_nota_entrada ",
        {{"sequencial_nota_entrada", nota}});
    if (!c.next() || c.value(0).isNull() || c.value(0).toText() != "M" || c.value(1).isNull()) return false;
    // The configured date itself is included: a note entered at exactly that moment already
    // follows the rule.
    return sistema.toDateTime() <= c.value(1).toDateTime();
}

// Requires the stored lines to add up to the title's value, but only while the record's
// AtivaOuDesativa is on, the value is not zero and the title's kind makes the distribution
// mandatory. Lines must have been applied before the call, because the sum is taken from the
// table.
void CustoTituloPagar::Verifica_Rateio() {
    Dataset& t = Titulo();
    if (!registro_.Editor().AtivaOuDesativa) return;
    const Money valor = t.FieldByName("VALOR").AsMoney();
    if (valor.isZero()) return;
    const Value obrigatorio = BuscaValor("KORVA_FIN.ESPECIE_TITULO", "obrigatorio_rateio_custo_pagar", "Codigo_especie",
                                         "", t.FieldByName("CODIGO_ESPECIE").Value());
    if (obrigatorio.isNull() || obrigatorio.toInt() != 1) return;
    const QString v = QString::fromStdString(valor.format(2, true));
    // SUM over no lines is Null and becomes zero, so a mandatory distribution with no lines is
    // refused like one that falls short. Both amounts are compared as text with two decimals, the
    // same text the message shows.
    const Value soma =
        um("SELECT /*PRG #4044*/ SUM(VALOR) TOTAL FROM KORVA_FIN.CUSTO_TITULO_PAGAR  WHERE "
           "SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo ",
           {{"sequencial_titulo", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
    const QString total = QString::fromStdString((soma.isNull() ? Money() : soma.toMoney()).format(2, true));
    if (total == v) return;
    // The callback is optional. It and the return to edit state must come before recusa, which
    // throws; they leave the title open for correction.
    if (AoRecusarRateio) AoRecusarRateio();
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
    recusa(
        QStringLiteral("O total do rateio custo ( %1 ) não confere com o \r\nvalor do título ( %2 ) !").arg(total, v),
        korva::ui::Icon::Error);
}

// Has the database package generate the lines of a title that came from a goods-receipt note. It
// does nothing when lines exist and the value is unchanged, so a plain save keeps the present
// distribution.
void CustoTituloPagar::GeraCustoTituloPagar(const Value& vencimento) {
    Dataset& t = Titulo();
    const Value nota = t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    if (nota.isNull()) return;
    const auto& valor = t.FieldByName("VALOR");
    // Going between Null and a value counts as a change. The amounts are compared only when the
    // old one exists; if just the new one is Null, the first test has already decided.
    const bool mudou = valor.OldValue().isNull() != valor.Value().isNull() ||
                       (!valor.OldValue().isNull() && valor.OldValue().toMoney() != valor.AsMoney());
    const bool semLinhas = !Q_Custo_Titulo_Pagar.Active() || Q_Custo_Titulo_Pagar.IsEmpty();
    if (!semLinhas && !mudou) return;
    const Value sistema = ValorConfiguracao("Data_Sistema_Custo_NE");
    const auto& emissao = t.FieldByName("DATA_EMISSAO");
    // Here the configured date is held against the title's issue date, while regraNotaEntrada uses
    // the note's entry date; the two tests can differ for the same title.
    if (sistema.isNull() || emissao.IsNull() || sistema.toDateTime() > emissao.AsDateTime()) return;
    auto& c = ConexaoDataBase();
    // A title under edit has its new value written and the record saved before the package runs,
    // because the package receives keys and the due date but not the value. Edit afterwards puts
    // the title back in edit state.
    if (t.State() == DatasetState::Edit) {
        c.execute("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE",
                  {{"VALOR", valor.Value()}, {"CHAVE", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
        registro_.Grava();
        t.Edit();
    }
    // The block commits by itself, which also makes permanent whatever else was pending in the
    // same session's transaction.
    c.execute(
        "BEGIN \n  KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,"
        ":SEQUENCIAL_TITULO_PAGAR,:DATA_VENCIMENTO); \n  COMMIT; \nEND; ",
        {{"SEQUENCIAL_NOTA_ENTRADA", nota},
         {"SEQUENCIAL_TITULO_PAGAR", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()},
         {"DATA_VENCIMENTO", vencimento}});
    AbreCustos();
}

// Looks up the ledger account whose number is the commitment, remembers the result in Conta and
// adjusts the cost object of the current line. It is therefore not a pure query: when the line
// dataset is open, the current line is put in edit state.
ContaContabil CustoTituloPagar::verifica_conta_contabil(const Value& empenho) {
    ContaContabil conta;
    const Value empresa = Titulo().FieldByName("CODIGO_EMPRESA").Value();
    // The account may belong to the title's company or to the company that has it as a branch.
    // Only the first row found is used.
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG #4046*/ CC.POSSUI_CENTRO_CUSTO, "
        "(SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = "
        "CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO, CC.CODIGO_CONTA_CONTABIL "
        "FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = :codigo_empenho AND (CC.CODIGO_EMPRESA = :codigo_empresa "
        "OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = "
        ":codigo_empresa))",
        {{"codigo_empenho", empenho}, {"codigo_empresa", empresa}});
    if (c.next()) {
        conta.existe = true;
        conta.possuiCentroCusto = c.value(0).isNull() ? 0 : static_cast<int>(c.value(0).toInt());
        conta.possuiObjetoCusto = static_cast<int>(c.value(1).toInt());
        conta.codigoContaContabil = c.value(2);
        // The object is fetched only when it is the single choice; with two or more the user has
        // to pick one.
        if (conta.possuiObjetoCusto == 1) {
            auto o = ConexaoDataBase().query(
                "SELECT X.CODIGO_OBJETO_CUSTO, O.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X LEFT JOIN "
                "KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO WHERE "
                "X.CODIGO_CONTA_CONTABIL = :CONTA",
                {{"CONTA", conta.codigoContaContabil}});
            if (o.next()) {
                conta.objetoUnico = o.value(0);
                conta.descricaoObjeto = o.value(1);
            }
        }
    }
    // Stored before the dataset test, so Conta is up to date even when the lines are closed. An
    // account that was not found replaces the earlier result with default values.
    Conta = conta;
    Dataset& q = Q_Custo_Titulo_Pagar;
    if (!q.Active()) return conta;
    if (q.State() != DatasetState::Edit && q.State() != DatasetState::Insert) q.Edit();
    // With a cost centre and exactly one object, that object is filled in for the user. Without a
    // cost centre, a Null flag included, the object is cleared. In the remaining cases, such as
    // three linked objects, the user's choice stays.
    if (conta.possuiCentroCusto == 1 && conta.possuiObjetoCusto == 1) {
        q.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(conta.objetoUnico);
        q.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(conta.descricaoObjeto);
    } else if (conta.possuiCentroCusto == 0) {
        q.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        q.FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    }
    return conta;
}

// Checks run from user permission to account, due date and origin, and the first failure aborts
// the post. Both plans share the steps, but the classic one looks for links by company and
// commitment, the unified one by ledger account.
void CustoTituloPagar::VerificaLinha() {
    Dataset& q = Q_Custo_Titulo_Pagar;
    Dataset& t = Titulo();
    const Value empresa = t.FieldByName("CODIGO_EMPRESA").Value();
    const Value empenho = q.FieldByName("CODIGO_EMPENHO").Value();
    // Copied before verifica_conta_contabil, which may fill or clear the field. The checks down to
    // the due date use this copy; the last unified block reads the field again.
    const Value objeto = q.FieldByName("CODIGO_OBJETO_CUSTO").Value();
    const bool unificado = plano_contas_unificado == 1;
    const bool comObjeto = !objeto.isNull();
    if (unificado) verifica_conta_contabil(empenho);
    const bool variosObjetos = Conta.possuiObjetoCusto > 1;
    using korva::ui::Icon;

    const Value calculo = ValorConfiguracao("calculo_faturamento");
    // A missing setting, or one other than METODO_C, brings in these user checks. Passing a Null
    // object switches off the object filter in the query, so the first question is whether the
    // user has some object for the account, the second whether he has this one.
    if (calculo.isNull() || calculo.toText() != "METODO_C") {
        if (unificado) {
            if (variosObjetos && !existe(kObjetosConta, {{"EMPENHO", empenho}, {"OBJETO", Value()}}))
                recusa(QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"), Icon::Warning);
            if (comObjeto && variosObjetos && !existe(kObjetosConta, {{"EMPENHO", empenho}, {"OBJETO", objeto}}))
                recusa(QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado "
                                      "para a conta, verifique no Plano de Contas Unificado, aba Objeto Custo!"),
                       Icon::Warning);
        } else {
            if (!existe(kObjetosEmpenho, {{"EMPRESA", empresa}, {"EMPENHO", empenho}, {"OBJETO", Value()}}))
                recusa(QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"), Icon::Warning);
            if (comObjeto && !existe(kObjetosEmpenho, {{"EMPRESA", empresa}, {"EMPENHO", empenho}, {"OBJETO", objeto}}))
                recusa(QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"), Icon::Warning);
        }
    }

    // In SQL a Null would match nothing, so a line without an object is looked up as object 0 and
    // can match a link stored that way.
    const Value objetoOuZero = comObjeto ? objeto : Value(0);
    if (unificado) {
        const bool par = existe(
            "SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E JOIN KORVA_FIS.CONTA_CONTABIL CC ON "
            "CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = "
            "CC.CONTA WHERE CC.CONTA = :EMPENHO AND E.CODIGO_OBJETO_CUSTO = :OBJETO",
            {{"EMPENHO", empenho}, {"OBJETO", objetoOuZero}});
        // An account with one linked object passes even with the field empty: the pair is not
        // found, but variosObjetos is false. The classic plan below demands the pair in every
        // case.
        if (!par && variosObjetos)
            recusa(QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"),
                   Icon::Warning);
    } else {
        const bool par = existe(
            "SELECT COUNT(*) FROM KORVA_GER.EMPENHO_CONTA EC JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = "
            "EC.CODIGO_EMPENHO WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND EC.CODIGO_EMPENHO = :EMPENHO "
            "AND EC.CODIGO_EMPRESA = :EMPRESA AND EC.CODIGO_OBJETO_CUSTO = :OBJETO",
            {{"EMPENHO", empenho}, {"EMPRESA", empresa}, {"OBJETO", objetoOuZero}});
        if (!par)
            recusa(QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"), Icon::Warning);
    }

    // Stands outside the METODO_C condition, so a line with an object has its user permission
    // checked under that setting too.
    if (comObjeto) {
        const bool permitido =
            unificado ? !variosObjetos || existe(kObjetosConta, {{"EMPENHO", empenho}, {"OBJETO", objeto}})
                      : existe(kObjetosEmpenho, {{"EMPRESA", empresa}, {"EMPENHO", empenho}, {"OBJETO", objeto}});
        if (!permitido)
            recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), Icon::Warning);
    }

    // Applies to both plans: the commitment's group must be of type D or I.
    if (!existe("SELECT /*PRG #4044*/ COUNT(*) FROM korva_ger.empenho e JOIN korva_ger.grupo_empenho g ON "
                "g.id_grupo_empenho = e.id_grupo_empenho WHERE e.codigo_empenho = :EMPENHO AND g.tipo IN ('D', 'I')",
                {{"EMPENHO", empenho}}))
        recusa(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não "
                              "Operacionais' !"),
               Icon::Error);

    {
        int minimo = 0;
        int dias = 0;
        // The general minimum comes from the parameters of CODIGO_EMPRESA_LOCAL, while the one per
        // commitment further down is looked up by CODIGO_EMPRESA.
        auto c = ConexaoDataBase().query(
            "SELECT NVL(P.DIAS_MINIMO_VENCIMENTO, 0) FROM KORVA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA",
            {{"EMPRESA", t.FieldByName("CODIGO_EMPRESA_LOCAL").Value()}});
        if (c.next()) {
            minimo = static_cast<int>(c.value(0).toInt());
            const auto& venc = t.FieldByName("DATA_VENCIMENTO");
            const auto& emis = t.FieldByName("DATA_EMISSAO");
            // Whole days between the dates, ignoring the time: issued on the 10th and due on the
            // 25th of the same month gives 15. If either date is missing, dias stays 0.
            if (!venc.IsNull() && !emis.IsNull())
                dias = static_cast<int>(venc.AsDateTime().date().serial() - emis.AsDateTime().date().serial());
        }
        if (!t.FieldByName("DATA_BAIXA").IsNull()) minimo = 0;
        const Value porEmpenho =
            um("select /*PRG #4044*/ nvl(min(e.dias_minimo_vencimento),-1) dias_minimo_vencimento from "
               "korva_fin.parametros_empenho e where e.codigo_empresa = :EMPRESA and e.codigo_empenho = :EMPENHO",
               {{"EMPRESA", empresa}, {"EMPENHO", empenho}});
        // The query returns -1 when the commitment has no minimum of its own, and the earlier
        // figure stands. Zero is a real setting: with 10 for the company and 0 for the commitment,
        // no minimum applies.
        if (porEmpenho.toInt() >= 0) minimo = static_cast<int>(porEmpenho.toInt());
        // The release is looked up only when the term is too short. With a minimum of 10, a title
        // of 9 days needs a release and one of 10 days passes; a result of 0 means there is none.
        if (minimo > 0 && dias < minimo &&
            VerificaLiberacaoVencimento(
                t.FieldByName("CODIGO_EMPRESA").AsFloat(), t.FieldByName("CODIGO_FORNECEDOR").AsFloat(),
                QString::fromStdString(t.FieldByName("NUMERO_TITULO").AsString()), UsuarioBanco().trimmed().toUpper(),
                t.FieldByName("DATA_VENCIMENTO").AsDateTime()) == 0)
            recusa(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo), Icon::Information);
    }

    if (unificado) {
        verifica_conta_contabil(empenho);
        // Read again after the call above, which may just have filled in the account's single
        // object. A line left without an object at the start can therefore pass here.
        const Value objetoAtual = q.FieldByName("CODIGO_OBJETO_CUSTO").Value();
        if (Conta.possuiObjetoCusto >= 1 &&
            !existe("SELECT /*PRG #1754*/ COUNT(*) FROM KORVA_GER.OBJETO_CUSTO O JOIN "
                    "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO WHERE "
                    "O.ATIVO = 1 AND X.CODIGO_CONTA_CONTABIL = :CONTA AND O.CODIGO_OBJETO_CUSTO = :OBJETO",
                    {{"CONTA", Conta.codigoContaContabil}, {"OBJETO", objetoAtual}}))
            recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de "
                                  "Rateio! "),
                   Icon::Error);
        if (Conta.possuiCentroCusto == 0 && !objetoAtual.isNull()) q.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        // Besides being active and of the financial type, the account must have no child accounts,
        // so amounts are posted to the lowest level of the chart only.
        if (!empenho.isNull() &&
            !existe("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL CC JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = "
                    "CC.CONTA JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO WHERE "
                    "CC.CONTA = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I') "
                    "AND (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM "
                    "KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA)) AND "
                    "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
                    {{"EMPENHO", empenho}, {"EMPRESA", empresa}}))
            recusa(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                                  "configurá-la no cadastro de Plano de Contas! "),
                   Icon::Error);
    }

    // Existing lines of such a title may still change in value or note text; new lines and changes
    // of commitment or object are refused. This runs after the account lookup, so an object filled
    // in or cleared there counts as a change too.
    if (regraNotaEntrada()) {
        const auto& e = q.FieldByName("CODIGO_EMPENHO");
        const auto& o = q.FieldByName("CODIGO_OBJETO_CUSTO");
        auto mudou = [](const korva::db::Field& f) {
            const Value a = f.OldValue(), b = f.Value();
            // Null on both sides is unchanged, Null against "12" is a change, and text is compared
            // only when both sides have a value.
            return a.isNull() != b.isNull() || (!a.isNull() && a.toText() != b.toText());
        };
        if (q.State() == DatasetState::Insert || mudou(e) || mudou(o))
            recusa(QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos "
                                  "originados de Notas de Entrada, é necessário ajustar a Distribuição Financeira da "
                                  "Nota!"),
                   Icon::Error);
    }

    // The user works with the code, but the table stores the key, so the key is derived at each
    // post. An empty code also empties the key.
    const auto& historico = q.FieldByName("CODIGO_HISTORICO");
    q.FieldByName("ID_HISTORICO")
        .SetValue(historico.IsNull()
                      ? Value()
                      : BuscaValor("KORVA_FIS.HISTORICO", "ID_HISTORICO", "Codigo_Historico", "", historico.Value()));
}

// Deletes the current line after confirmation and writes it to the database at once, then warns if
// part of the title is left undistributed.
void CustoTituloPagar::ExcluiLinha() {
    Dataset& q = Q_Custo_Titulo_Pagar;
    if (!q.Active() || q.IsEmpty()) return;
    if (!korva::ui::confirm(QStringLiteral("Deseja excluir registro?"))) return;
    auto& db = q.Database();
    // Joins a transaction that is already open. The commit or rollback below then ends that one as
    // well, together with the caller's earlier work in it.
    if (!db.inTransaction()) db.startTransaction();
    try {
        q.Delete();
        // Delete alone only marks the line in the cache; this sends it, along with other changes
        // still pending in the dataset.
        q.ApplyUpdates();
        if (db.inTransaction()) db.commit();
    } catch (...) {
        // Also reached when the BeforeDelete hook refuses. The database is rolled back first, then
        // the cached deletion is undone so that the line reappears, and the error goes on to the
        // caller.
        if (db.inTransaction()) db.rollback();
        q.CancelUpdates();
        throw;
    }
    // The cache is emptied only after the database commit; done earlier, a failed commit would
    // leave nothing for CancelUpdates to restore.
    q.CommitUpdates();
    AbreTotais();
    const Money falta = ADistribuir();
    // An empty total means the last line is gone, and falta is then the title's whole value. An
    // exact or excessive distribution gives no warning.
    if (Q_Total_Custo.IsEmpty() || falta > Money()) {
        // The amount as a plain number: no grouping, no trailing zeros ("1000", "12,5").
        QString numero = QString::fromStdString(falta.format(4));
        while (numero.contains(',') && (numero.endsWith('0') || numero.endsWith(','))) numero.chop(1);
        korva::ui::warning(
            QStringLiteral("Atenção! Faltam %1 a serem distribuídos na apuração dos custos!!!").arg(numero));
    }
}

// Applies a distribution table to the title inside the database. The block commits by itself, and
// the lines are reopened afterwards because they were written behind the dataset's back.
void CustoTituloPagar::IncluiTabelaRateio(double tabela) {
    ConexaoDataBase().execute(
        " begin     \n   korva_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, "
        ":p_sequencial_titulo_pagar); \n   commit; \n end;      ",
        {{"p_id_tabela_rateio", tabela},
         {"p_sequencial_titulo_pagar", Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
    AbreCustos();
}

}  // namespace korva::payables
