/*
 * Keeps the occurrence history of the title that is current in the caller's dataset. The
 * constructor hangs the rules on the dataset's events: an insert fills the key, the title, the
 * user and the server time, while a post and a delete first read the row's type from the database
 * and check it. A refusal shows its message and throws korva::Abort, which ends the event before
 * the operation goes on. The two Verifica methods are not tied to an event, so the caller has to
 * run them before it asks for a deletion. The remaining functions need no object: they set up the
 * complement edit, normalize numbers and configure the list of cancelled settlements.
 */
#include "titles/OcorrenciasTitulo.h"

#include <QLocale>
#include <QRegularExpression>

#include "frame/Excecoes.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Params;
using korva::db::Value;
using namespace korva::frame;

namespace {

// Does not come back: the throw lets callers write a check as a plain `if`, and the code after it
// runs only when the check passed.
[[noreturn]] void recusa(const QString& texto, korva::ui::Icon icone) {
    korva::ui::Message m;
    m.text = texto;
    m.icon = icone;
    korva::ui::service().message(m);
    throw korva::Abort();
}

// A null becomes an empty text, so a null kind or field simply matches none of the letters
// compared later.
QString texto(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toText()); }

}  // namespace

// The locked cases get "." because beforePost refuses an empty complement for every type, even one
// that takes no complement.
ConfiguracaoComplemento ConfiguraComplemento(const QString& tipoComplemento, const QString& campoModificacao,
                                             bool temComplemento, const QString& numeroTitulo,
                                             const QString& numeroTituloBanco) {
    ConfiguracaoComplemento c;
    // Tested before the kind, so a type without complement ignores it: "D" with temComplemento
    // false gives "." and no date mask.
    if (!temComplemento) {
        c.habilitado = false;
        c.valor = QStringLiteral(".");
        c.corMenu = true;
        return c;
    }
    if (tipoComplemento == "D") {
        c.mascara = QStringLiteral("!99/99/0000;0;");
    } else if (tipoComplemento == "C") {
        // With a field other than "U", "R" or "G" `valor` stays unset and the user types freely.
        // An empty bank number under "R" is different: `valor` is then set, to an empty text.
        if (campoModificacao == "U")
            c.valor = numeroTitulo;
        else if (campoModificacao == "R")
            c.valor = numeroTituloBanco;
        else if (campoModificacao == "G") {
            c.valor = QStringLiteral(".");
            c.habilitado = false;
        }
    } else if (tipoComplemento == "V") {
        c.valor = QStringLiteral(".");
        c.habilitado = false;
    }
    return c;
}

// The comma decides how "." is read. "1.234,50" loses its point, becomes "1234.50" and is returned
// as "1234.5"; "1.234" has no comma, so its point stays the decimal one and the result is 1.234.
std::optional<QString> NormalizaComplementoNumerico(const QString& entrada) {
    QString t = entrada.trimmed();
    if (t.contains(',')) {
        t.remove('.');
        t.replace(',', '.');
    }
    // Accepts "5." and ".5", but not an empty text, a lone "-", a leading "+" or an exponent. It
    // also stops a second comma: "1,2,3" has become "1.2.3" here and does not match.
    static const QRegularExpression numero(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!numero.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Digits alone can still fail to convert, when the number is too large for a double.
    if (!ok) return std::nullopt;
    // Shortest text that reads back as the same number ("12.50" -> "12.5").
    return QLocale::c().toString(v, 'g', 15);
}

// Queries on every call, so a changed right or type counts at once. A null id and an unknown id
// both return the defaults, with `existe` and `permitido` false.
TipoOcorrencia LeTipoOcorrencia(const Value& id) {
    TipoOcorrencia t;
    if (id.isNull()) return t;
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG #4044*/ tipo_complemento, descricao, campo_modificacao, complemento tem_complemento, "
        "korva_fin.pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) permissao_usuario, atualiza_titulo "
        "FROM korva_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = :codigo",
        {{"codigo", id}});
    if (!c.next()) return t;
    t.existe = true;
    t.tipoComplemento = texto(c.value(0));
    t.descricao = texto(c.value(1));
    t.campoModificacao = texto(c.value(2));
    t.temComplemento = !c.value(3).isNull() && c.value(3).toInt() == 1;
    // Any non-zero result of the database function grants the right, whereas the two flags around
    // it must be exactly 1. A null counts as no in all three.
    t.permitido = !c.value(4).isNull() && c.value(4).toInt() != 0;
    t.atualizaTitulo = !c.value(5).isNull() && c.value(5).toInt() == 1;
    return t;
}

// Keeps a reference to the title dataset, which must outlive this object. The event handlers
// capture `this`, so the object must also stay at its address while the dataset is in use.
OcorrenciasTitulo::OcorrenciasTitulo(Dataset& titulo) : titulo_(titulo) {
    Q_HistoricoOcorrencia.SetDatabaseName("Data_Base");
    // The logistics join is a LEFT JOIN, so occurrences without a link stay in the list with a
    // null ID_OCORRENCIA_LOGISTICA, which VerificaOcorrenciaLogistica reads as not linked.
    Q_HistoricoOcorrencia.SQL().setText(
        "SELECT /*PRG #4044*/ H.*, O.descricao descricao_ocorrencia, O.campo_modificacao,\n"
        "  SUBSTR(H.observacao, 1, 250) observacao_mostrar, OL.id_ocorrencia_logistica\n"
        "FROM korva_fin.historico_ocorrencia H\n"
        "  JOIN korva_fin.ocorrencia_pagar O ON O.id_ocorrencia_pagar = H.id_ocorrencia_pagar\n"
        "  LEFT JOIN korva_fin.ocorrencia_logistica OL ON OL.id_historico_ocorrencia = H.id_historico_ocorrencia\n"
        "WHERE H.sequencial_titulo_pagar = :sequencial_titulo_pagar\n"
        "ORDER BY H.data_criacao, H.sequencial_titulo_pagar");
    // The rows come from a join of three tables, so the statements below name the one table that
    // is written, HISTORICO_OCORRENCIA.
    Q_HistoricoOcorrencia.SetCachedUpdates(true);
    auto& u = Q_HistoricoOcorrencia.UpdateObject();
    u.InsertSQL().setText(
        "INSERT /*PRG #4044*/ INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
        "SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO) VALUES "
        "(:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, "
        ":OBSERVACAO, :DATA_CRIACAO)");
    // DATA_CRIACAO is left out on purpose of the order of deletion: an edited occurrence keeps its
    // creation moment, which beforeDelete compares. The row is found by its OLD_ key.
    u.ModifySQL().setText(
        "UPDATE /*PRG #4044*/ KORVA_FIN.HISTORICO_OCORRENCIA SET ID_HISTORICO_OCORRENCIA = :ID_HISTORICO_OCORRENCIA, "
        "ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, "
        "USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO "
        "WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
    u.DeleteSQL().setText(
        "DELETE /*PRG #4044*/ FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = "
        ":OLD_ID_HISTORICO_OCORRENCIA");
    Q_HistoricoOcorrencia.AfterInsert = [this](Dataset&) { afterInsert(); };
    Q_HistoricoOcorrencia.BeforePost = [this](Dataset&) { beforePost(); };
    Q_HistoricoOcorrencia.BeforeDelete = [this](Dataset&) { beforeDelete(); };
}

// Prepares the query without opening it; the caller sets sequencial_titulo_pagar and opens. The
// quoted aliases are the field names from then on, so renaming "Valor" in the SQL breaks the
// AfterOpen handler.
void ConfiguraHistoricoCancelamento(Dataset& q) {
    q.SetDatabaseName("Data_Base");
    q.SQL().setText(
        "SELECT /*PRG #4044*/ h.data_criacao \"Cancelamento\", h.usuario \"Usuário\", h.data \"Baixa\", h.valor "
        "\"Valor\"\n"
        "FROM korva_fin.historico_cancelamento_liquida h\n"
        "WHERE h.tipo = 'P' AND h.id_documento = :sequencial_titulo_pagar\n"
        "ORDER BY h.data_criacao DESC");
    q.AfterOpen = [](Dataset& d) { d.FieldByName("Valor").SetDisplayFormat(QStringLiteral("##,###,##0.00")); };
}

// Closes first so that the new key takes effect, and has to be called again when the title
// changes. A null key gives an empty list, as an SQL comparison with null matches no row.
void OcorrenciasTitulo::Abre() {
    const Value chave = titulo_.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_HistoricoOcorrencia.Close();
    Q_HistoricoOcorrencia.ParamByName("sequencial_titulo_pagar").SetValue(chave);
    Q_HistoricoOcorrencia.Open();
}

void OcorrenciasTitulo::afterInsert() {
    auto f = [&](const char* c) -> korva::db::Field& { return Q_HistoricoOcorrencia.FieldByName(c); };
    f("ID_HISTORICO_OCORRENCIA").SetValue(ProximoSequencial(QStringLiteral("korva_fin.sq_historico_ocorrencia")));
    f("SEQUENCIAL_TITULO_PAGAR").SetValue(titulo_.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    f("USUARIO").SetValue(UsuarioBanco());
    // One reading of the server clock serves both fields, so they cannot fall on different days
    // around midnight. DATA keeps the day, DATA_CRIACAO also the time that orders the deletions.
    const auto agora = DataHoraServidor();
    f("DATA").SetValue(agora.date());
    f("DATA_CRIACAO").SetValue(agora);
}

void RecusaTipoNaoPermitido(const QString& descricao, const std::function<void()>& foca) {
    korva::ui::Message m;
    m.text = QStringLiteral(
                 "Operação não permitida! Usuário: \"%1\", não tem permissão na oocorrencia a pagar: \"%2\".  Por "
                 "favor, verifique!")
                 .arg(UsuarioBanco(), descricao);
    m.icon = korva::ui::Icon::Error;
    korva::ui::service().message(m);
    // Runs after the message is closed and before the throw, the last point where focus can still
    // be moved; an empty function is allowed.
    if (foca) foca();
    throw korva::Abort();
}

// Throwing here keeps the row from being posted. The order of the checks matters: a missing type
// also has `permitido` false and no description, so testing the right first would report a
// permission problem for a nameless type.
void OcorrenciasTitulo::beforePost() {
    auto& q = Q_HistoricoOcorrencia;
    const TipoOcorrencia tipo = LeTipoOcorrencia(q.FieldByName("ID_OCORRENCIA_PAGAR").Value());
    auto recusaFocando = [&](const QString& texto, korva::ui::Icon icone, bool foca) {
        korva::ui::Message m;
        m.text = texto;
        m.icon = icone;
        korva::ui::service().message(m);
        if (foca && FocaTipo) FocaTipo();
        throw korva::Abort();
    };
    // An occurrence must name a type that exists: nothing later can read one
    // that does not.
    if (!tipo.existe)
        recusaFocando(QStringLiteral("Ocorrência não cadastrada! Por favor, verifique."), korva::ui::Icon::Error, true);
    if (!tipo.permitido) RecusaTipoNaoPermitido(tipo.descricao, FocaTipo);
    auto& complemento = q.FieldByName("COMPLEMENTO");
    if (complemento.IsNull() || QString::fromStdString(complemento.AsString()).isEmpty())
        recusaFocando(QStringLiteral("Por Favor informe o Complemento!"), korva::ui::Icon::Warning, true);
    // A numeric complement is summed by the database (the title's rebate): it
    // must be a number, stored with a decimal point.
    if (tipo.tipoComplemento == "N") {
        const auto n = NormalizaComplementoNumerico(QString::fromStdString(complemento.AsString()));
        if (!n)
            recusaFocando(QStringLiteral("O Complemento desta ocorrência deve ser um número! Por favor, verifique."),
                          korva::ui::Icon::Warning, false);
        // Rewrites the field before the post, so an entry of "1.234,50" is stored as "1234.5".
        complemento.SetValue(n->toStdString());
    }
}

// Two separate refusals: a row generated by the fixed due day rule, and a title-updating row that
// is not the latest of its title.
void OcorrenciasTitulo::beforeDelete() {
    auto& q = Q_HistoricoOcorrencia;
    const QString origem = QString::fromStdString(q.FieldByName("ORIGEM").AsString());
    // All three marks are needed: a goods-receipt note, origin "A" and an observation starting
    // with "(CVF)". With one of them absent the row goes on to the order check.
    if (!q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull() && origem == "A" &&
        QString::fromStdString(q.FieldByName("OBSERVACAO").AsString()).startsWith(QStringLiteral("(CVF)")))
        recusa(QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
                              "Vencimento em dias Fixo. Por favor verifique."),
               korva::ui::Icon::Error);
    const TipoOcorrencia tipo = LeTipoOcorrencia(q.FieldByName("ID_OCORRENCIA_PAGAR").Value());
    // Types that leave the title alone may be deleted in any order. A type that no longer exists
    // ends here too, since its flag is false.
    if (!tipo.atualizaTitulo) return;
    const Value ultima = ConexaoDataBase().queryValue(
        "SELECT /*PRG #4044*/ MAX(h.data_criacao) ult_data_criacao FROM korva_fin.historico_ocorrencia h "
        "JOIN korva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar "
        "WHERE h.sequencial_titulo_pagar = :CHAVE AND o.atualiza_titulo = 1",
        {{"CHAVE", q.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
    const Value criacao = q.FieldByName("DATA_CRIACAO").Value();
    // Brings both moments to a plain number, so that a date-time and a numeric value can be
    // compared.
    const auto momento = [](const Value& v) {
        return v.type() == korva::db::ValueType::DateTime ? v.dateTimeValue().serial() : v.toDouble();
    };
    // With rows created at 10:00 and 11:00 the maximum is 11:00: the 10:00 row is refused until
    // the other is gone. Two rows with the same moment both equal the maximum, so either may go
    // first. A row without a creation moment is refused while a maximum exists.
    if (!ultima.isNull() && (criacao.isNull() || momento(ultima) != momento(criacao)))
        recusa(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                              "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última criada "
                              "deverá ser a primeira a ser excluída."),
               korva::ui::Icon::Error);
}

// One query reads both rights for the database session's user, and the employee's general right is
// judged before the right on the type.
void OcorrenciasTitulo::VerificaPermissaoExclusao() {
    auto c = ConexaoDataBase().query(
        "SELECT  PERMITE_EXCLUIR_OCORRENCIA, "
        "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:ID_OCORRENCIA_PAGAR) PERMISSAO_USUARIO "
        "FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)",
        {{"ID_OCORRENCIA_PAGAR", Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_PAGAR").Value()}});
    const bool linha = c.next();
    // A user without an employee row is refused like one whose flag is null or 0.
    if (!linha || c.value(0).isNull() || c.value(0).toInt() == 0)
        recusa(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"),
               korva::ui::Icon::Information);
    if (c.value(1).isNull() || c.value(1).toInt() == 0)
        recusa(QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na Ocorrência à pagar.  Por "
                              "favor, verifique!")
                   .arg(UsuarioBanco()),
               korva::ui::Icon::Error);
}

void OcorrenciasTitulo::VerificaOcorrenciaLogistica() {
    const auto& l = Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_LOGISTICA");
    // Null and 0 both mean no link; a positive number is shown in the message so the user can find
    // the logistics occurrence.
    if (!l.IsNull() && l.AsFloat() > 0)
        recusa(
            QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (%1). Por favor, "
                           "efetue a exclusão pela tela de Ocorrência de Logística.")
                .arg(QString::fromStdString(l.AsString())),
            korva::ui::Icon::Information);
}

}  // namespace korva::payables
