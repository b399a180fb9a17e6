/*
 * Moves a purchase order between its statuses: close, cancel, calculate, approve, the undo of
 * each, and reopening for modification. The Acao methods ask the questions and check rights, then
 * call the plain transition, which runs a database procedure and re-reads the resulting status
 * into the register's row. Follow-up columns are then written through gravaSeguimento, with
 * history entries where approval is concerned. While the row is posted for this, the session's
 * v_atualizando_situacao is raised so its save checks are skipped. A refusal either returns early
 * or throws korva::Abort after its message.
 */
#include "purchase/TransicoesOrdemCompra.h"

#include <map>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "frame/Excecoes.h"
#include "purchase/Ganchos.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraRelatorio.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;

namespace {

// Closing dates come from the server's clock, so they do not depend on how the workstation's clock
// is set.
Value hojeServidor() { return korva::frame::DataHoraServidor().date(); }

// Raises a flag for the length of a scope and puts the earlier value back, also when an exception
// leaves the scope. Restoring the earlier value instead of false is what makes nesting work:
// AcaoCancelar holds the flag while AtualizaSituacaoOrdemCompra raises it again, and it must still
// be up when the inner scope ends.
class Sinalizador {
public:
    explicit Sinalizador(bool& f) : f_(f), antes_(f) { f_ = true; }
    ~Sinalizador() { f_ = antes_; }

private:
    bool& f_;
    bool antes_;
};

}  // namespace

Value TransicoesOrdemCompra::id() const { return s_.MainTable->FieldByName("Número Ordem Compra").Value(); }

// Reads the status from the table, not from the row, so it shows what a procedure has just done. A
// null or blank status counts as "PE", pending.
QString TransicoesOrdemCompra::situacao_ordem_compra(const Value& ordem) {
    const Value v = s_.MainTable->Database().queryValue(
        " select o.situacao    from korva_pec.ordem_compra_gado o   where o.id_ordem_compra_gado = "
        ":id_ordem_compra_gado ",
        {{"id_ordem_compra_gado", ordem}});
    const QString s = v.toQString().trimmed();
    return s.isEmpty() ? QStringLiteral("PE") : s;
}

// Called after a procedure has changed the order: copies the stored status into the row and saves
// it. Other edits waiting in the row are posted along with it, which is how the cancellation
// reason gets stored. The row is left in edit, so code that follows must not assume it is
// browsing.
void TransicoesOrdemCompra::AtualizaSituacaoOrdemCompra() {
    Dataset& t = *s_.MainTable;
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
    Sinalizador sinal(s_.v_atualizando_situacao);
    t.FieldByName("Situação").SetValue(situacao_ordem_compra(id()));
    t.Post();
    t.ApplyUpdates();
    t.CommitUpdates();
    t.Edit();
}

// Saves the fields set by `campos` in one post with the save checks skipped. Unlike
// AtualizaSituacaoOrdemCompra it does not re-read the status and does not reopen the edit
// afterwards.
void TransicoesOrdemCompra::gravaSeguimento(const std::function<void()>& campos) {
    Dataset& t = *s_.MainTable;
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
    Sinalizador sinal(s_.v_atualizando_situacao);
    // Runs after the row is in edit and the flag is up, so the callback needs to do nothing but
    // set fields.
    campos();
    t.Post();
    t.ApplyUpdates();
    t.CommitUpdates();
}

// Builds the call as text, with the procedure name concatenated and the values bound. The name
// must therefore be a literal from the code, never user input. With "CALCULAR" and true the call
// reads CALCULAR(:ID_ORDEM_COMPRA_GADO, :CODIGO_EMPRESA); without the second argument just the
// order is passed.
void TransicoesOrdemCompra::executa(const char* procedimento, bool comEmpresa) {
    std::string bloco =
        std::string("BEGIN\nKORVA_PEC.PKG_ORDEM_COMPRA_GADO.") + procedimento +
        (comEmpresa ? "(:ID_ORDEM_COMPRA_GADO, :CODIGO_EMPRESA);\nEND;" : "(:ID_ORDEM_COMPRA_GADO);\nEND;");
    korva::db::Params p{{"ID_ORDEM_COMPRA_GADO", id()}};
    if (comEmpresa) p.set("CODIGO_EMPRESA", s_.MainTable->FieldByName("Empresa").Value());
    s_.MainTable->Database().execute(bloco, p);
}

// Closes the order, or undoes the close when the row's status is "FE". Returns false when the user
// answers no and throws korva::Abort when a check refuses, so a caller can take true to mean that
// the procedure ran and the row holds the new status.
bool TransicoesOrdemCompra::Fechar() {
    Dataset& t = *s_.MainTable;
    if (t.FieldByName("Situação").Value().toText() == "FE") {
        if (!korva::ui::confirm(QStringLiteral("Deseja desfazer o fechamento?"))) return false;
        executa("DESFAZER_FECHAR");
        AtualizaSituacaoOrdemCompra();
        return true;
    }
    if (!korva::ui::confirm(QStringLiteral("Deseja fechar a ordem selecionada?"))) return false;
    // The windowed sum repeats the total on every row, so the first fetch answers two questions:
    // whether there are payment forms at all, and what they add up to. Forms of 60 and 40 both
    // come back with 100.
    auto c = t.Database().query(
        "SELECT /*PRG# 3362*/ F.PORCENTAGEM, SUM(F.PORCENTAGEM) OVER () SOMA_PORCENTAGEM FROM "
        "KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
        {{"ID_ORDEM_COMPRA_GADO", id()}});
    if (!c.next()) {
        korva::ui::error(QStringLiteral("É necessário cadastrar as Formas de Pagamento! "));
        throw korva::Abort();
    }
    const korva::Money soma = c.value("SOMA_PORCENTAGEM").toMoney();
    // 10000 cents is 100.00, and the match must be exact. Three forms of 33.33 add up to 99.99 and
    // are refused here; a total of 100.01 is refused by the next check.
    if (soma < korva::Money::fromCents(10000)) {
        korva::ui::error(QStringLiteral("A soma dos Percentuais das Formas de Pagamento não atingiu 100%! "));
        throw korva::Abort();
    }
    if (soma > korva::Money::fromCents(10000)) {
        korva::ui::error(QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! "));
        throw korva::Abort();
    }
    auto& q = *s_.Q_Parametro_Compra;
    // The monitoring number is required when both parameters are 1. A closed or empty parameter
    // query counts as not required, and testing that first keeps the fields from being read
    // without a row.
    const bool tac = q.Active() && !q.IsEmpty() && q.FieldByName("UTILIZA_INTEGRACAO_NICEPLANET").AsInteger() == 1 &&
                     q.FieldByName("OBRIGAT_NUMERO_MONITORAMENTO").AsInteger() == 1;
    if (tac && t.FieldByName("NUMERO_MONITORAMENTO_TAC").Value().toQString().trimmed().isEmpty()) {
        korva::ui::warning(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "));
        throw korva::Abort();
    }
    // Runs after the last check, so a refusal above leaves the order as it was.
    executa("FECHAR");
    AtualizaSituacaoOrdemCompra();
    return true;
}

// Cancels the order, or undoes the cancellation when the status is "CA". The undo skips the search
// for receipts and invoices, which matters just for cancelling.
bool TransicoesOrdemCompra::Cancelar() {
    Dataset& t = *s_.MainTable;
    if (t.FieldByName("Situação").Value().toText() == "CA") {
        if (!korva::ui::confirm(QStringLiteral("Deseja desfazer o cancelamento?"))) return false;
        executa("DESFAZER_CANCELAR");
        AtualizaSituacaoOrdemCompra();
        return true;
    }
    // Either table is enough to block: one receipt or one producer invoice makes the value
    // non-null.
    const Value recebido = t.Database().queryValue(
        "select 1 from korva_pec.recebimento_gado where id_ordem_compra_gado = :ID union all select 1 from "
        "korva_pec.nota_fiscal_produtor where id_ordem_compra_gado = :ID",
        {{"ID", id()}});
    if (!recebido.isNull()) {
        korva::ui::info(QStringLiteral(
            "Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para esta Ordem de Compra,antes de "
            "Cancelar a Ordem de Compra é necessário que o Recebimento e/ou Notas Fiscais sejam excluídos!"));
        throw korva::Abort();
    }
    if (!korva::ui::confirm(QStringLiteral("Deseja cancelar a ordem selecionada?"))) return false;
    // An empty optional does not stop the cancellation; it goes on with no reason written to the
    // row.
    const std::optional<QString> motivo = justificativas().Cancelamento(t);
    if (motivo) {
        // Stored with the status re-read that follows.
        if (t.State() == DatasetState::Browse) t.Edit();
        t.FieldByName("JUSTIFICATIVA_CANCELAMENTO").SetValue(*motivo);
    }
    executa("CANCELAR");
    AtualizaSituacaoOrdemCompra();
    return true;
}

// Calculates the settlement, or undoes it when the status is "AC". The calculation is the one
// procedure here that also receives the order's company.
bool TransicoesOrdemCompra::Calcular() {
    if (s_.MainTable->FieldByName("Situação").Value().toText() == "AC") {
        if (!korva::ui::confirm(QStringLiteral("Deseja desfazer o calculo de acerto?"))) return false;
        executa("DESFAZER_CALCULAR");
    } else {
        if (!korva::ui::confirm(QStringLiteral("Deseja calcular a ordem selecionada?"))) return false;
        executa("CALCULAR", true);
    }
    AtualizaSituacaoOrdemCompra();
    return true;
}

// Approves the order, or undoes the approval when the status is "AP", and tells the webhook. Any
// failure is passed on after the row's status has been set back, so true means that the procedure,
// the status and the integration all went through.
bool TransicoesOrdemCompra::Aprovar() {
    Dataset& t = *s_.MainTable;
    auto& db = t.Database();
    // Decided once at the start, because AtualizaSituacaoOrdemCompra overwrites the field and the
    // webhook still needs the direction afterwards.
    const bool desfaz = t.FieldByName("Situação").Value().toText() == "AP";
    if (!korva::ui::confirm(desfaz ? QStringLiteral("Deseja desfazer aprovação?")
                                   : QStringLiteral("Deseja aprovar a ordem selecionada?")))
        return false;
    // True when no transaction was open, so this method starts and ends its own; otherwise commit
    // and rollback belong to the caller.
    const bool propria = !db.inTransaction();
    // The webhook is posted once the approval is stored, with no transaction
    // open (a slow service must not hold every other workstation's saves);
    // when it fails, the order's row and its new history are put back as they
    // were, so nothing of the approval stays. Inside a caller's transaction
    // the caller's rollback does that.
    const auto antes = propria ? fotografaOrdem() : FotografiaOrdem{};
    if (propria) db.startTransaction();
    try {
        executa(desfaz ? "DESFAZER_APROVAR" : "APROVAR");
        AtualizaSituacaoOrdemCompra();
        // In a caller's transaction the webhook has to go out before the commit, so that its
        // failure reaches the caller while a rollback is still possible.
        if (!propria) IntegrarOrdemCompraAnimais(id().toQString(), desfaz ? QStringLiteral("D") : QStringLiteral("I"));
        if (propria) {
            db.commit();
            try {
                IntegrarOrdemCompraAnimais(id().toQString(), desfaz ? QStringLiteral("D") : QStringLiteral("I"));
            } catch (...) {
                // The approval is already committed at this point, so a rollback would no longer
                // undo it; the copy taken beforehand is written back instead. The rethrow then
                // leads to the outer handler, which corrects the row.
                restauraOrdem(antes);
                throw;
            }
        }
    } catch (...) {
        // After a failed webhook the transaction has already ended, hence the second test.
        if (propria && db.inTransaction()) db.rollback();
        // The row shows the stored status again; nothing of the approval stays.
        const QString guardada = situacao_ordem_compra(id());
        if (t.State() == DatasetState::Browse) t.Edit();
        Sinalizador sinal(s_.v_atualizando_situacao);
        t.FieldByName("Situação").SetValue(guardada);
        t.Post();
        // There is no ApplyUpdates before this: the status was just read from the database, so the
        // row's change is dropped from the pending updates without being sent.
        t.CommitUpdates();
        throw;
    }
    return true;
}

// Copies every column of the stored order, plus the highest history id it has so far. The id works
// as a mark: entries above it were added later. With no history the mark is 0. It must be called
// before the approval procedure runs.
TransicoesOrdemCompra::FotografiaOrdem TransicoesOrdemCompra::fotografaOrdem() {
    auto& db = s_.MainTable->Database();
    FotografiaOrdem f;
    auto c = db.query("SELECT * FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", id()}});
    if (c.next())
        for (int i = 0; i < c.columnCount(); ++i) f.colunas.emplace_back(c.columnName(i), c.value(i));
    c.close();
    f.ultimoHistorico = db.queryValue(
        "SELECT NVL(MAX(ID_HISTORICO_APROVACAO_COMPRA), 0) FROM KORVA_PEC.HISTORICO_APROVACAO_COMPRA WHERE "
        "ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", id()}});
    return f;
}

// Undoes a committed approval by writing the copied columns back and deleting the newer history.
// It opens its own transaction, so the caller's must have ended.
void TransicoesOrdemCompra::restauraOrdem(const FotografiaOrdem& f) {
    // No columns means that no row was found when the copy was taken; without this return the
    // UPDATE would have an empty SET list.
    if (f.colunas.empty()) return;
    auto& db = s_.MainTable->Database();
    std::string sql = "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ";
    korva::db::Params p{{"ID_ORDEM_COMPRA_GADO_", id()}};
    for (size_t i = 0; i < f.colunas.size(); ++i) {
        if (i) sql += ", ";
        // Columns are bound by position: the first becomes :C0, the second :C1. The key's bind has
        // a trailing underscore, which keeps it apart from these and from the column of the same
        // name.
        sql += f.colunas[i].first + " = :C" + std::to_string(i);
        p.set("C" + std::to_string(i), f.colunas[i].second);
    }
    sql += " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO_";
    db.startTransaction();
    try {
        // If the last entry was 40 and the approval added 41, this removes 41 and keeps the rest.
        db.execute(
            "DELETE FROM KORVA_PEC.HISTORICO_APROVACAO_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :ID AND "
            "ID_HISTORICO_APROVACAO_COMPRA > :ULTIMO",
            {{"ID", id()}, {"ULTIMO", f.ultimoHistorico}});
        db.execute(sql, p);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Sends the order to the webhook with "I" for an approval and "D" for its undo. When the
// integration is not registered it returns quietly, and the approval stands without it.
void TransicoesOrdemCompra::IntegrarOrdemCompraAnimais(const QString& ordem, const QString& operacao) {
    if (!korva::frame::ExisteRecursoIntegracao(QStringLiteral("MorvelanWebhooks"),
                                               QStringLiteral("OrdemCompraAnimais")))
        return;
    QString resposta;
    try {
        resposta = webhookOrdemCompra().Posta(ordem.toLongLong(), operacao);
    } catch (const std::exception& e) {
        // An exception's text is treated like a reply, so a failed call and a refusal by the
        // service end in the same error below. Any reply other than exactly "OK" counts as
        // failure.
        resposta = QString::fromUtf8(e.what());
    }
    if (resposta != QStringLiteral("OK"))
        throw korva::frame::Erro(QStringLiteral("Erro ao comunicar com o WebHooks \r") + resposta);
}

// Lets negotiated values be changed after three checks: no settlement that is still valid, a fresh
// login, and the employee's right. It returns true or throws korva::Abort; there is no false
// result.
bool TransicoesOrdemCompra::LiberaAlteracaoNegociacao() {
    auto& db = s_.MainTable->Database();
    if (!db.queryValue(" select /*PRG# 3362*/ 1 from korva_pec.acerto  where id_ordem_compra_gado =  "
                       ":id_ordem_compra_gado   and cancelado = 0",
                       {{"id_ordem_compra_gado", id()}})
             .isNull()) {
        korva::ui::warning(
            QStringLiteral("Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"));
        throw korva::Abort();
    }
    const ResultadoLogin login = relogin().Entra(dono_);
    const QString usuario = korva::frame::UsuarioBanco();
    // The login must be by the user already connected to the database, ignoring case, so "ABC"
    // matches "abc". A colleague's valid login is refused too, with no message from here.
    if (!login.conectou || login.usuario.compare(usuario, Qt::CaseInsensitive) != 0) throw korva::Abort();
    if (db.queryValue(" select /*PRG# 3362*/ 1 from korva_rh.funcionario  where alterar_valor_negociado = 1    and "
                      "username = :usuario",
                      {{"usuario", usuario}})
            .isNull()) {
        korva::ui::warning(
            QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as "
                           "permissões no cadastro de funcionário."));
        throw korva::Abort();
    }
    return true;
}

// Reopens a negotiated order for modification; an approved one goes back to closed. Returns false
// after showing a message when a receipt exists or the change fails. A refusal in
// LiberaAlteracaoNegociacao arises outside the try block and reaches the caller as korva::Abort.
bool TransicoesOrdemCompra::Modificar(const QString& titulo) {
    Dataset& t = *s_.MainTable;
    auto& db = t.Database();
    if (!db.queryValue("select 1 from korva_pec.recebimento_gado R where R.id_ordem_compra_gado = "
                       ":p_id_ordem_compra_gado",
                       {{"p_id_ordem_compra_gado", id()}})
             .isNull()) {
        korva::ui::error(QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento, exclua o "
                                        "recebimento para modificar!"),
                         titulo);
        return false;
    }
    LiberaAlteracaoNegociacao();
    try {
        db.execute("Begin\n   korva_pec.pkg_ordem_compra_gado.gera_log_modificao_oc(:id_ordem_compra_gado);\nEnd;",
                   {{"id_ordem_compra_gado", id()}});
        s_.v_modifica = true;
        // Read after the log procedure has run, so the row is saved with the id the table holds
        // now.
        const Value modifica =
            korva::frame::BuscaValor("korva_pec.ordem_compra_gado", "id_modifica_oc", "id_ordem_compra_gado", "", id());
        // Kept in a variable because the callback changes the status to "FE", and the history
        // entry after it still depends on the earlier one.
        const bool aprovada = t.FieldByName("Situação").Value().toText() == "AP";
        gravaSeguimento([&] {
            t.FieldByName("ID_MODIFICA_OC").SetValue(modifica);
            if (!aprovada) return;
            t.FieldByName("Situação").SetValue("FE");
            t.FieldByName("Descrição Situação").SetValue("Fechada");
            t.FieldByName("DATA_FECHAMENTO").SetValue(hojeServidor());
            t.FieldByName("USUARIO_FECHAMENTO").SetValue(korva::frame::UsuarioBanco());
        });
        if (aprovada) InsereLog(id(), QStringLiteral("CA"));
    } catch (const korva::Abort&) {
        // An abort is a refusal, not a failure, so it passes through without the failure message
        // below.
        throw;
    } catch (const std::exception&) {
        korva::ui::error(QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."));
        return false;
    }
    return true;
}

// Adds an approval history entry, numbered by the sequence. Callers pass "AP" when an order
// becomes approved and "CA" when an approval is taken back.
void TransicoesOrdemCompra::InsereLog(const Value& ordem, const QString& tipo) {
    s_.MainTable->Database().execute(
        "INSERT INTO /*PRG# 3356*/ korva_pec.historico_aprovacao_compra (id_historico_aprovacao_compra, "
        "id_ordem_compra_gado, tipo) VALUES (korva_pec.sq_historico_aprovacao_compra.NEXTVAL, :id_ordem_compra_gado, "
        ":tipo)",
        {{"id_ordem_compra_gado", ordem.toDouble()}, {"tipo", tipo}});
}

// Checks the payment forms before a close or its undo, throwing korva::Abort on refusal. A total
// below 100 is refused, and with no forms the sum is null and counts as 0. The second part, on
// available cash, applies when ATIVA_ALCADA_COMPRA is 1.
void TransicoesOrdemCompra::validaFormaPagamento(const Value& ordem) {
    auto& db = s_.MainTable->Database();
    const Value total = db.queryValue(
        "SELECT /*PRG# 7173*/ sum(f.porcentagem) total_percentual FROM korva_pec.forma_pagamento_ordem_compra f "
        "WHERE f.id_ordem_compra_gado = :id",
        {{"id", ordem}});
    const korva::Money soma = total.isNull() ? korva::Money() : total.toMoney();
    if (soma < korva::Money::fromCents(10000)) {
        korva::ui::error(
            QStringLiteral("Somente é permitido fazer o fechamento da ordem de compra caso o percentual de "
                           "pagamento seja igual a 100%! \rPercentual informado na Ordem de Compra: ") +
            (total.isNull() ? QStringLiteral("0") : total.toQString()) + QStringLiteral("%!"));
        throw korva::Abort();
    }
    auto& par = *s_.Q_Parametros;
    if (!(par.Active() && !par.IsEmpty() && par.FieldByName("ATIVA_ALCADA_COMPRA").AsInteger() == 1)) return;
    // Nulls count as 0 in the comparison: an instalment of 500 against 400 available is
    // "Excedido", while one of 400 against 400 is "OK". The date order makes the earliest excess
    // the one reported.
    auto c = db.query(
        "SELECT /*PRG# 3362*/ f.data \"Data\", nvl(f.valor_parcela, 0) valor_parcela,"
        " nvl((select a.caixa_disponivel from korva_pec.alcada_compra_diaria a where a.codigo_empresa = :empresa and "
        "a.data = f.data), 0) caixa_dia,"
        " case when nvl(f.valor_parcela, 0) <= nvl(f.caixa_disponivel, 0) then 'OK' else 'Excedido' end status_cx"
        " FROM korva_pec.forma_pagamento_ordem_compra f WHERE f.id_ordem_compra_gado = :id ORDER BY f.data",
        {{"id", ordem}, {"empresa", static_cast<long long>(s_.EmpresaLinha())}});
    while (c.next()) {
        if (c.value("status_cx").toText() != "Excedido") continue;
        korva::ui::warning(
            QStringLiteral("Não foi possível fechar a Ordem de Compra, porque o \"Valor da Parcela\" com vencimento ") +
            c.value("Data").toQString() + QStringLiteral(" excedeu o \"Caixa Disponível\" para esta data na empresa ") +
            QString::number(s_.EmpresaLinha()) + "!\rValor Parcela: " +
            QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.value("valor_parcela").toDouble(), 'f', 2) +
            ", Caixa Disponível: " +
            QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.value("caixa_dia").toDouble(), 'f', 2));
        throw korva::Abort();
    }
}

// A single transport with an end date blocks reopening, so AcaoFechar asks this before undoing a
// close.
bool TransicoesOrdemCompra::ValidaPlanejamentos() {
    const Value n = s_.MainTable->Database().queryValue(
        "SELECT /*PRG# 3356*/ COUNT(1) QTDE     FROM KORVA_PEC.TRANSPORTE_ANIMAL T WHERE T.ID_ORDEM_COMPRA_GADO = :ID "
        "AND "
        "T.DATA_ENCERRAMENTO IS NOT NULL",
        {{"ID", id()}});
    if (n.toInt() > 0) {
        korva::ui::warning(QStringLiteral(
            "ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há planejamento de transporte finalizado "
            "para a mesma.\rPara realizar essa operação será necessário desfazer a finalização do(s) planejamento(s) "
            "de transporte desta ordem de compra!"));
        return false;
    }
    return true;
}

// Refuses one combination: automatic approval is set up while order approval itself is off or
// null. The first two conditions are the same parameters that make fecha approve on its own, so
// the close is stopped before it could do that.
bool TransicoesOrdemCompra::validarParametrizacaoAprovacaoPrecoAcimaTabela() {
    const Value v = s_.MainTable->Database().queryValue(
        "select 1 from korva_pec.parametros p join korva_pec.parametro_ordem_compra_gado pc on pc.codigo_empresa = "
        "p.codigo_empresa where p.codigo_empresa = :e and pc.aprovacao_preco_acima_wf = 1 and pc.validar_cota_oc = 2 "
        "and nvl(p.aprovacao_ordem_compra, 0) = 0",
        {{"e", static_cast<long long>(s_.EmpresaLinha())}});
    if (v.isNull()) return true;
    korva::ui::warning(QStringLiteral(
        "Atenção! Está configurada Aprovar Automaticamente O.C. com Preços dentro da Tolerância. É ncessário habilitar "
        "\"Utiliza Aprovação de Ordens de Compra\" nos Parâmetros de Compra de Matéria-Prima"));
    return false;
}

// True when an item has status "AM" or was negotiated above the table price plus its margin. With
// a table price of 300 and a margin of 5, 305 still passes and 305.01 counts as above; a null
// margin is taken as 0.
bool TransicoesOrdemCompra::PrecoAcimaTabela() {
    return !s_.MainTable->Database()
                .queryValue(
                    "select 1 from korva_pec.item_ordem_compra_gado i where i.id_ordem_compra_gado = :id and "
                    "i.situacao = 'AM' "
                    "union all "
                    "select 1 from korva_pec.preco_originacao_item_oc n join korva_pec.preco_originacao_item pi on "
                    "pi.id_preco_originacao_item = n.id_preco_originacao_item where n.id_ordem_compra_gado = :id and "
                    "n.valor_negociado > n.valor_tabela + nvl(pi.valor_margem_negociacao, 0)",
                    {{"id", id()}})
                .isNull();
}

// Entry point for closing and for its undo. The questions come first, then the work runs in fecha,
// inside a transaction when closing.
void TransicoesOrdemCompra::AcaoFechar() {
    Dataset& t = *s_.MainTable;
    const bool desfaz = t.FieldByName("Situação").Value().toText() == "FE";
    if (desfaz && !ValidaPlanejamentos()) return;
    std::optional<QString> justificativa;
    validaFormaPagamento(id());  // also before an undo
    if (!desfaz) {
        // Everything that could refuse the follow-up is asked before the order is closed.
        if (!validarParametrizacaoAprovacaoPrecoAcimaTabela()) return;
        if (PrecoAcimaTabela()) {
            // A blank reason is treated like none, and the order stays open.
            justificativa = justificativas().PrecoAcimaTabela();
            if (!justificativa || justificativa->trimmed().isEmpty()) {
                korva::ui::warning(
                    QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"));
                return;
            }
        }
    }
    // A close, its follow-up and its PDFs are stored together or not at all.
    auto& db = t.Database();
    // An undo opens no transaction here, and neither does a close called inside one; in the latter
    // case the caller has to roll back.
    const bool propria = !desfaz && !db.inTransaction();
    if (propria) db.startTransaction();
    try {
        fecha(justificativa);
        if (propria) db.commit();
    } catch (...) {
        if (propria) {
            db.rollback();
            // Must follow the rollback, since it compares the row with what the database holds
            // after it.
            restauraGuardado();
        }
        throw;
    }
}

// Brings the row back in line with the database after a close was rolled back. The row may already
// show "FE", with a closing date and user, although the table no longer does.
void TransicoesOrdemCompra::restauraGuardado() {
    Dataset& t = *s_.MainTable;
    auto c = t.Database().query(
        "SELECT SITUACAO, DATA_FECHAMENTO, USUARIO_FECHAMENTO, JUSTIFICATIVA_ACIMA_TABELA FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", id()}});
    // Nothing was stored when the refusal came first: the row (and what the user typed) stays.
    if (!c.next() || c.value("SITUACAO").toQString() == t.FieldByName("Situação").Value().toQString()) return;
    if (t.State() == DatasetState::Browse) t.Edit();
    Sinalizador sinal(s_.v_atualizando_situacao);
    static const std::map<QString, const char*> textos{
        {"PE", "Pendente"}, {"FE", "Fechada"}, {"CA", "Cancelada"}, {"AC", "Calculada"}, {"AP", "Aprovada"}};
    const QString situacao = c.value("SITUACAO").toQString();
    t.FieldByName("Situação").SetValue(situacao);
    // A status that is not in the list leaves the description as it is.
    if (const auto it = textos.find(situacao); it != textos.end())
        t.FieldByName("Descrição Situação").SetValue(it->second);
    for (const char* campo : {"DATA_FECHAMENTO", "USUARIO_FECHAMENTO", "JUSTIFICATIVA_ACIMA_TABELA"})
        t.FieldByName(campo).SetValue(c.value(campo));
    t.Post();
    // The values came from the database, so the pending change is cleared without being applied.
    // The row then goes back to edit, as AtualizaSituacaoOrdemCompra leaves it.
    t.CommitUpdates();
    t.Edit();
}

// Runs Fechar and writes what belongs to the outcome. The direction is read from the status
// afterwards: "PE" means the close was undone, anything else that the order is now closed.
void TransicoesOrdemCompra::fecha(const std::optional<QString>& justificativa) {
    Dataset& t = *s_.MainTable;
    if (!Fechar()) return;
    auto& q = *s_.Q_Parametro_Compra;
    // Gives 0 when the parameter query is closed or empty, so each feature tested with it is then
    // off.
    auto parametro = [&](const char* c) { return q.Active() && !q.IsEmpty() ? q.FieldByName(c).AsInteger() : 0; };
    const bool futuro =
        parametro("ACEITE_NEGOCIACAO_FUTURA") == 1 && t.FieldByName("NEGOCIACAO_MERCADO_FUTURO").AsInteger() == 1;
    if (t.FieldByName("Situação").Value().toText() == "PE") {
        // Reopening clears the closing date and user; for a futures deal it also drops the answer
        // and sets the negotiation back to pending.
        gravaSeguimento([&] {
            t.FieldByName("Descrição Situação").SetValue("Pendente");
            t.FieldByName("DATA_FECHAMENTO").Clear();
            t.FieldByName("USUARIO_FECHAMENTO").Clear();
            if (futuro) {
                t.FieldByName("SITUACAO_NEGOCIACAO_M_FUTURO").SetValue("P");
                t.FieldByName("DESCR_SIT_NEGOCIACAO_M_FUTURO").SetValue("Pendente");
                t.FieldByName("RESPOSTA_NEGOCIACAO_M_FUTURO").Clear();
                t.FieldByName("JUSTIFICA_RECUSA_NEGOCIACAO").Clear();
            }
        });
        return;
    }
    // A justification means that the price is above the table, so such an order stays closed and
    // waits for someone to approve it. Without one, and with both parameters set, it is approved
    // at once.
    const bool automatica =
        !justificativa && parametro("VALIDAR_COTA_OC") == 2 && parametro("APROVACAO_PRECO_ACIMA_WF") == 1;
    gravaSeguimento([&] {
        if (automatica) {
            t.FieldByName("Situação").SetValue("AP");
            t.FieldByName("Descrição Situação").SetValue("Aprovada");
            // Leaves just the callback: the post, the history entry and the attachments still
            // follow. The closing date and user are not set on this path.
            return;
        }
        if (justificativa) t.FieldByName("JUSTIFICATIVA_ACIMA_TABELA").SetValue(*justificativa);
        t.FieldByName("Situação").SetValue("FE");
        t.FieldByName("Descrição Situação").SetValue("Fechada");
        t.FieldByName("DATA_FECHAMENTO").SetValue(hojeServidor());
        t.FieldByName("USUARIO_FECHAMENTO").SetValue(korva::frame::UsuarioBanco());
    });
    if (automatica) InsereLog(id(), QStringLiteral("AP"));
    // The documents come last but still inside AcaoFechar's transaction, so an exception from
    // either call also takes back the close.
    gerarAnexoParaAprovacao(id().toDouble());
    if (futuro) gravaPDFOrdemCompra(id().toDouble());
}

// Runs Cancelar and then removes the reason unless the order really ended up cancelled. The flag
// is held throughout, so the post further down skips the save checks as well.
void TransicoesOrdemCompra::AcaoCancelar() {
    Sinalizador sinal(s_.v_atualizando_situacao);
    Cancelar();
    // The stored status is asked instead of using Cancelar's result, because true is also returned
    // for an undo. Both a declined question and an undone cancellation must end without a reason.
    if (situacao_ordem_compra(id()) != QStringLiteral("CA")) {
        s_.MainTable->Database().execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO O     SET O.JUSTIFICATIVA_CANCELAMENTO = NULL   WHERE "
            "O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ",
            {{"ID_ORDEM_COMPRA_GADO", id()}});
        Dataset& t = *s_.MainTable;
        if (!t.FieldByName("JUSTIFICATIVA_CANCELAMENTO").IsNull()) {
            // The row forgets it too, so no later save writes it back.
            if (t.State() == DatasetState::Browse) t.Edit();
            t.FieldByName("JUSTIFICATIVA_CANCELAMENTO").Clear();
            t.Post();
            t.CommitUpdates();
        }
    }
}

// Entry point for approving and for its undo. It needs a fresh login by the connected user and the
// approval right, and writes the follow-up columns and history after Aprovar has succeeded.
void TransicoesOrdemCompra::AcaoAprovar() {
    const ResultadoLogin login = relogin().Entra(dono_);
    if (!login.conectou) {
        korva::ui::warning(QStringLiteral("Usuário e Senha não conferem!"));
        return;
    }
    const QString usuario = korva::frame::UsuarioBanco();
    Dataset& t = *s_.MainTable;
    // The right is the one of the order's own company.
    if (!s_.TemPermissaoAprovacao(t.FieldByName("Empresa").Value().toDouble()) ||
        login.usuario.compare(usuario, Qt::CaseInsensitive) != 0) {
        korva::ui::warning(QStringLiteral("Usuário sem permissão para esta operação!"));
        return;
    }
    if (!Aprovar()) return;
    // Aprovar has refreshed the status, so "FE" here means that the approval was undone and the
    // order is closed again; any other status is recorded as approved.
    if (t.FieldByName("Situação").Value().toText() != "FE") {
        gravaSeguimento([&] {
            t.FieldByName("Situação").SetValue("AP");
            t.FieldByName("Descrição Situação").SetValue("Aprovada");
        });
        InsereLog(id(), QStringLiteral("AP"));
    } else {
        // The status is already "FE", so just its description is set, and the closing date and
        // user become those of this undo.
        gravaSeguimento([&] {
            t.FieldByName("Descrição Situação").SetValue("Fechada");
            t.FieldByName("DATA_FECHAMENTO").SetValue(hojeServidor());
            t.FieldByName("USUARIO_FECHAMENTO").SetValue(usuario);
        });
        InsereLog(id(), QStringLiteral("CA"));
    }
}

}  // namespace korva::purchase
