/*
 * Takes a payment term of a cattle purchase order from user input to a stored row, and checks lot
 * prices before an invoice release. LeOrdemDaCondicao gives the order snapshot that the term
 * functions work from; it is not refreshed, so it must be read again once the order's value
 * changes. EscolheFormaPagamento and EscolheEspecie fill the term, then GravaCondicao runs
 * ValidaCondicao, which also computes the instalment, and writes the row. The release check stands
 * apart: it reads the stored terms to choose between cash and term prices and marks the order's
 * items.
 */
#include "purchase/CondicoesPagamento.h"

#include "db/Connection.h"
#include "format/DisplayFormat.h"
#include "ui/UiService.h"

namespace korva::purchase {

using db::Connection;
using db::Params;
using db::Value;

namespace {

// The optional keeps a null column apart from 0, which matters for keys and percentages whose
// presence is tested later.
std::optional<qint64> inteiro(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}
std::optional<double> real(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}
std::optional<db::DateTime> dataDe(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDateTime();
}
// Null reads as an empty string and the QString overload of valor binds an empty string as null,
// so a null text column stays null through a read and a save.
QString texto(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toText()); }
// An empty optional is bound as SQL null, while a present 0 is written as 0.
template <typename T>
Value valor(const std::optional<T>& o) {
    return o ? Value(*o) : Value();
}
Value valor(const QString& s) { return s.isEmpty() ? Value() : Value(s.toStdString()); }

// Two cash figures take part here. CAIXA_DISPONIVEL is read live from the daily limit table for
// the due date, while STATUS_CX compares the instalment with the cash stored in the term's own
// row. ListaCondicoes reads the columns by position, so one added or moved here has to be moved
// there too. The left joins keep a term whose form or species has no match.
const char* kLista =
    "SELECT /*PRG# 3362*/ F.CODIGO_FORMA_PAGAMENTO, FP.DESCRICAO, F.DATA, F.PORCENTAGEM, "
    "F.ID_FORMA_PAGAMEN_ORDEM_COMPRA, F.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE ESPECIE_TITULO, "
    "F.FORMA_PAGAMENTO, FP.DIAS, DECODE(F.FORMA_PAGAMENTO, 'VI', 'A Vista', 'PR', 'A Prazo') "
    "DESCRICAO_FORMA_PAGAMENTO, NVL(F.VALOR_PARCELA, 0) VALOR_PARCELA, NVL((SELECT A.CAIXA_DISPONIVEL FROM "
    "KORVA_PEC.ALCADA_COMPRA_DIARIA A WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND TRUNC(A.DATA) = TRUNC(F.DATA)), 0) "
    "CAIXA_DISPONIVEL, CASE WHEN NVL(F.VALOR_PARCELA, 0) <= NVL(F.CAIXA_DISPONIVEL, 0) THEN 'OK' ELSE 'Excedido' END "
    "STATUS_CX FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F LEFT JOIN KORVA_MAT.FORMA_PAGAMENTO FP ON "
    "FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON "
    "E.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO "
    "ORDER BY F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA";

QString dias(const Value& v) { return QString::number(v.toInt()); }

// Runs one change and commits it at once (in a transaction of its own when
// none is open); on failure it is rolled back.
template <typename F>
void gravaJa(Connection& c, F&& f) {
    // When a transaction is already open this only runs the change; the commit, and the rollback
    // after an exception, stay with the caller that opened it.
    const bool propria = !c.inTransaction();
    if (propria) c.startTransaction();
    try {
        f();
        // The commit stands inside the try so that a failure of the commit itself is rolled back
        // as well.
        if (propria) c.commit();
    } catch (...) {
        if (propria) c.rollback();
        // The exception goes on to the caller, which lets GravaCondicao take back the key it gave
        // to a new term.
        throw;
    }
}

}  // namespace

// Both parameter tables are left joined and their nulls become 0, so a company without parameter
// rows reads as having the limit and the quota settings off. Values are taken by position, 0 to 8,
// and must stay in step with the select list.
std::optional<OrdemDaCondicao> LeOrdemDaCondicao(Connection& c, qint64 ordem) {
    db::Cursor cur = c.query(
        "SELECT O.CODIGO_EMPRESA, NVL(O.VALOR_TOTAL, 0), O.DATA_ABATE, O.SITUACAO, NVL(O.COMPRA_TRANSFERENCIA, 0), "
        "NVL(O.DIAS_PRAZO_NEGOCIADO, 0), NVL(P.ATIVA_ALCADA_COMPRA, 0), NVL(PC.VALIDAR_COTA_OC, 0), "
        "NVL(PC.INFORMAR_PRECO_TABELA_OC, 0) FROM KORVA_PEC.ORDEM_COMPRA_GADO O LEFT JOIN KORVA_PEC.PARAMETROS P ON "
        "P.CODIGO_EMPRESA = O.CODIGO_EMPRESA LEFT JOIN KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PC ON PC.CODIGO_EMPRESA = "
        "O.CODIGO_EMPRESA WHERE O.ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    if (!cur.next()) return std::nullopt;
    OrdemDaCondicao o;
    o.id = ordem;
    o.empresa = cur.value(0).toInt();
    o.valorTotal = cur.value(1).toDouble();
    o.dataAbate = dataDe(cur.value(2));
    o.situacao = texto(cur.value(3));
    o.compraTransferencia = cur.value(4).toInt() == 1;
    o.diasPrazoNegociado = static_cast<int>(cur.value(5).toInt());
    o.ativaAlcadaCompra = static_cast<int>(cur.value(6).toInt());
    o.validarCotaOc = static_cast<int>(cur.value(7).toInt());
    o.informarPrecoTabelaOc = static_cast<int>(cur.value(8).toInt());
    return o;
}

// A share of 25 on a total of 80000 gives 25 * 80000 / 100 = 20000.
double ValorParcela(double percentual, double valorTotal) { return percentual * valorTotal / 100; }

// Equality counts as covered: cash of 5000 against an instalment of 5000 gives "OK", against
// 5000.01 it gives "Excedido".
QString StatusCaixa(double caixaDisponivel, double valorParcela) {
    return caixaDisponivel >= valorParcela ? QStringLiteral("OK") : QStringLiteral("Excedido");
}

// EscolheFormaPagamento relies on the empty result for an unknown type: it then leaves the term's
// description as it was.
QString DescricaoFormaPagamento(const QString& tipo) {
    if (tipo == QLatin1String("VI")) return QStringLiteral("A Vista");
    if (tipo == QLatin1String("PR")) return QStringLiteral("A Prazo");
    return {};
}

std::vector<CondicaoPagamento> ListaCondicoes(Connection& c, const OrdemDaCondicao& o) {
    std::vector<CondicaoPagamento> out;
    db::Cursor cur = c.query(kLista, {{"CODIGO_EMPRESA", o.empresa}, {"ID_ORDEM_COMPRA_GADO", o.id}});
    while (cur.next()) {
        CondicaoPagamento t;
        t.codigo = inteiro(cur.value(0));
        t.descricao = texto(cur.value(1));
        t.data = dataDe(cur.value(2));
        t.percentual = real(cur.value(3));
        t.id = inteiro(cur.value(4));
        t.sequencialEspecie = inteiro(cur.value(5));
        t.especieTitulo = texto(cur.value(6));
        t.formaPagamento = texto(cur.value(7));
        // The days come from the joined payment form, not from the term's row, so they follow
        // later changes to the form and stay empty when the code matches none.
        if (const auto d = inteiro(cur.value(8))) t.dias = static_cast<int>(*d);
        t.descricaoFormaPagamento = texto(cur.value(9));
        t.valorParcela = cur.value(10).toDouble();
        t.caixaDisponivel = cur.value(11).toDouble();
        t.statusCx = texto(cur.value(12));
        out.push_back(std::move(t));
    }
    return out;
}

// Without a day there is nothing to look up, so the answer is 0 and no query runs. Both dates are
// truncated in the query, so the time of day in either plays no part.
double CaixaDisponivel(Connection& c, qint64 empresa, const std::optional<db::DateTime>& dia) {
    if (!dia) return 0;
    const Value v = c.queryValue(
        "SELECT /*PRG# 3362*/ NVL(CAIXA_DISPONIVEL, 0) FROM KORVA_PEC.ALCADA_COMPRA_DIARIA WHERE CODIGO_EMPRESA = "
        ":CODIGO_EMPRESA AND TRUNC(DATA) = TRUNC(:DATA)",
        {{"CODIGO_EMPRESA", empresa}, {"DATA", *dia}});
    return v.isNull() ? 0 : v.toDouble();
}

// The order of the steps matters, since the state is derived from the two values set just before
// it. With 40 percent of 50000 the instalment is 20000, and cash of 15000 makes the state
// "Excedido". A term without a percentage counts as 0 percent.
void CalculaParcela(Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t) {
    t.caixaDisponivel = CaixaDisponivel(c, o.empresa, t.data);
    t.valorParcela = ValorParcela(t.percentual.value_or(0), o.valorTotal);
    t.statusCx = StatusCaixa(t.caixaDisponivel, t.valorParcela);
}

// Copies the form into the term and then decides whether the due date must be proposed again. A
// date typed by hand survives when the new form has the same number of days, and is replaced when
// the days differ.
bool EscolheFormaPagamento(Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t, qint64 codigo) {
    db::Cursor cur = c.query(
        " select /*PRG# 3362*/ codigo_forma_pagamento, descricao, data, dias, tipo  from KORVA_MAT.FORMA_PAGAMENTO "
        "where codigo_forma_pagamento = :codigo",
        {{"codigo", static_cast<double>(codigo)}});
    const bool achou = cur.next();
    // Must be saved before t.dias is overwritten below, or a change of days could not be noticed.
    const std::optional<int> diasAntes = t.dias;
    // A code that matches no form leaves the term with empty values.
    t.codigo = achou ? inteiro(cur.value(0)) : std::optional<qint64>(0);
    t.descricao = achou ? texto(cur.value(1)) : QString();
    const QString tipo = achou ? texto(cur.value(4)) : QString();
    t.formaPagamento = tipo;
    // Null days stay empty instead of becoming 0, so going from a form with 0 days to one without
    // days counts as a change.
    t.dias =
        achou && !cur.value(3).isNull() ? std::optional<int>(static_cast<int>(cur.value(3).toInt())) : std::nullopt;
    // Everything needed from the cursor has been copied by now; the business day query below uses
    // the same connection.
    cur.close();
    if (const QString d = DescricaoFormaPagamento(tipo); !d.isEmpty()) t.descricaoFormaPagamento = d;
    // The slaughter date is the base of the calculation, so without it the term keeps its date,
    // even an empty one.
    if ((!t.data || t.dias != diasAntes) && o.dataAbate) {
        // date() drops the time of day before the days are added. Slaughter on the 10th with 15
        // days falls due on the 25th, and empty days count as 0, which gives the slaughter day
        // itself.
        db::DateTime vencimento = o.dataAbate->date().addDays(t.dias.value_or(0));
        if (o.ativaAlcadaCompra == 1) {
            const Value util =
                c.queryValue("SELECT korva_fin.pkg_financeiro.dia_util(:codigo_empresa, to_Date(:data)) DATA FROM DUAL",
                             {{"codigo_empresa", o.empresa}, {"data", vencimento}});
            // A null answer keeps the plain calendar date.
            if (!util.isNull()) vencimento = util.toDateTime();
        }
        t.data = vencimento;
    }
    return achou;
}

// A code that matches nothing sets the key to 0 and clears the text. An empty key and a key of 0
// are refused alike below, and the cleared text makes ValidaCondicao refuse the term if it is
// saved anyway.
bool EscolheEspecie(Connection& c, CondicaoPagamento& t, const QString& codigoEspecie) {
    db::Cursor cur = c.query(std::string("SELECT /*PRG# 3362*/ SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO "
                                         "FROM KORVA_FIN.ESPECIE_TITULO") +
                                 " WHERE CODIGO_ESPECIE = :CODIGO_ESPECIE ",
                             {{"CODIGO_ESPECIE", codigoEspecie.toStdString()}});
    if (cur.next()) {
        t.sequencialEspecie = inteiro(cur.value(0));
        t.especieTitulo = texto(cur.value(1));
    } else {
        t.sequencialEspecie = 0;
        t.especieTitulo.clear();
    }
    if (t.sequencialEspecie.value_or(0) == 0) {
        korva::ui::warning(QStringLiteral("Atenção, Espécie é um campo necessário"));
        return false;
    }
    return true;
}

// Returns the first refusal found, so the user gets one message at a time and the order of the
// checks decides which. The term can be changed even when it is refused, because its type is set
// halfway through.
std::optional<RecusaCondicao> ValidaCondicao(Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t,
                                             double percentualLembrado, bool atualizandoSituacao) {
    // During a status update nothing is checked and CalculaParcela does not run either, so the
    // term keeps the instalment and cash it came with.
    if (atualizandoSituacao) return std::nullopt;
    // Any settled lot of the order makes it invoiced, whichever lot is focused.
    if (c.queryValue("SELECT /*PRG# 3362*/ COUNT(*) FROM KORVA_PEC.ACERTO A, KORVA_PEC.ACERTO_LOTE AL, "
                     "KORVA_PEC.LOTE_ABATE L WHERE AL.ID_ACERTO = A.ID_ACERTO AND L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE "
                     "AND L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND A.ENCERRADO = 1 AND A.CANCELADO = 0",
                     {{"ID_ORDEM_COMPRA_GADO", o.id}})
            .toInt() > 0)
        return RecusaCondicao{QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"), false, true};
    // The percentage is checked only for a term that has a form code; the checks further down
    // apply with or without one.
    if (t.codigo) {
        const QString soma = QStringLiteral("Soma do Percentual não deve ultrapassar 100%");
        if (!t.percentual || *t.percentual <= 0)
            return RecusaCondicao{QStringLiteral("Atenção, Percentual é um campo necessário")};
        if (*t.percentual > 100) return RecusaCondicao{soma};
        // The sum covers stored rows only, so the term being saved has to be accounted for
        // separately.
        const double total = c.queryValue(
                                  "SELECT /*PRG# 3362*/ SUM(PORCENTAGEM) TOTAL FROM "
                                  "KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = "
                                  ":ID_ORDEM_COMPRA_GADO",
                                  {{"ID_ORDEM_COMPRA_GADO", o.id}})
                                 .toDouble();
        // The stored sum already holds an edited term's former share, which is taken out first.
        // With stored shares of 60 and 40, changing the 40 to 30 gives 100 - 40 + 30 = 90 and
        // passes, while a new term of 10 gives 110 and is refused. percentualLembrado must
        // therefore be the stored share, not one typed since.
        const double novoTotal = t.id ? total - percentualLembrado + *t.percentual : total + *t.percentual;
        if (novoTotal > 100) return RecusaCondicao{soma};
    }
    // The type is settled before the account is chosen below, because that choice depends on "VI".
    if (t.descricaoFormaPagamento == QLatin1String("A Vista")) t.formaPagamento = QStringLiteral("VI");
    if (t.descricaoFormaPagamento == QLatin1String("A Prazo")) t.formaPagamento = QStringLiteral("PR");
    // The dates are compared only when both are known, and a payment date equal to the slaughter
    // date passes.
    if (t.data && o.dataAbate && *t.data < *o.dataAbate)
        return RecusaCondicao{QStringLiteral("A Data do Pagamento não pode ser menor do que a Data do Abate !")};
    if (t.especieTitulo.isEmpty()) return RecusaCondicao{QStringLiteral("Informe a espécie corretamente !")};

    // A term without days counts as 0 days, so it fails any positive minimum below.
    const int diasForma = t.dias.value_or(0);
    Value conta;
    // A transfer order takes the account from its company's parameters; other orders take it from
    // the general configuration. There, a type other than "VI", an empty one included, leads to
    // the term account.
    if (o.compraTransferencia)
        conta = c.queryValue("SELECT EMPENHO_TRANSFERENCIA FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                             {{"E", o.empresa}});
    else
        conta =
            c.queryValue(t.formaPagamento == QLatin1String("VI") ? "SELECT EMPENHO_A_VISTA FROM KORVA.CONFIG_KORVA"
                                                                 : "SELECT EMPENHO_A_PRAZO FROM KORVA.CONFIG_KORVA");
    // Without a configured account the minimum days are not checked at all.
    if (!conta.isNull()) {
        db::Cursor cur = c.query(
            "SELECT /*PRG# 3362*/ P.DIAS_MINIMO_VENCIMENTO DIAS_PADRAO, E.DIAS_MINIMO_VENCIMENTO DIAS_CONTA FROM "
            "KORVA_FIN.PARAMETROS P LEFT JOIN KORVA_FIN.PARAMETROS_EMPENHO E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
            "AND "
            "E.CODIGO_EMPENHO = :CONTA WHERE P.CODIGO_EMPRESA = :EMPRESA",
            {{"CONTA", conta}, {"EMPRESA", o.empresa}});
        if (cur.next()) {
            const Value padrao = cur.value(0), daConta = cur.value(1);
            // The account's own minimum replaces the general one even when it is lower. With a
            // general minimum of 10 and an account minimum of 5, a form of 7 days passes; without
            // the account minimum it would be refused. A form with exactly the minimum passes.
            if (daConta.isNull() && !padrao.isNull() && padrao.toInt() > diasForma)
                return RecusaCondicao{QStringLiteral("A forma de pagamento nao será gravada!\rA data informada deverá "
                                                     "ser maior que ") +
                                          dias(padrao) +
                                          QStringLiteral(" dias! Por favor, verifique a configuração nos Parametros "
                                                         "Financeiros, Guia Vencimentos! "),
                                      true};
            if (!daConta.isNull() && daConta.toInt() > diasForma)
                return RecusaCondicao{QStringLiteral("A forma de pagamento nao será gravada!\rPara a conta contabil ") +
                                          QString::fromStdString(conta.toText()) +
                                          QStringLiteral(" a data informada deverá ser maior que ") + dias(daConta) +
                                          QStringLiteral(" dias! Por favor, verifique a configuração nos Parametros "
                                                         "Financeiros, Guia Vencimentos!"),
                                      true};
        }
    }
    // Applies only when both settings have these values, and 0 negotiated days means there is
    // nothing to hold the form to. With 30 days negotiated, a form of 28 days is refused and one
    // of 30 passes.
    if (o.validarCotaOc == 2 && o.informarPrecoTabelaOc == 1 && o.diasPrazoNegociado > 0 &&
        o.diasPrazoNegociado > diasForma)
        return RecusaCondicao{QStringLiteral("Atenção! Forma de Pagamento não permitida. Esta forma de pagamento "
                                             "possui ") +
                              QString::number(diasForma) +
                              QStringLiteral(" dias de prazo e o Prazo Mínimo negociado é de ") +
                              QString::number(o.diasPrazoNegociado) + QStringLiteral(" dias")};
    // Comes last so that a refused term keeps its former instalment, cash and state.
    CalculaParcela(c, o, t);
    return std::nullopt;
}

bool GravaCondicao(Connection& c, const OrdemDaCondicao& o, CondicaoPagamento& t, double percentualLembrado,
                   const QString& caption, bool atualizandoSituacao) {
    if (const auto r = ValidaCondicao(c, o, t, percentualLembrado, atualizandoSituacao)) {
        if (r->erro)
            korva::ui::error(r->texto, caption);
        else
            korva::ui::warning(r->texto);
        return false;
    }
    if (!t.codigo && !t.percentual) return true;  // an empty row is dropped
    // The missing key is what tells an insert from an update, and it has to be noted now because
    // the next step fills it.
    const bool nova = !t.id;
    // The key is drawn before the insert because the statement binds it. Oracle does not give a
    // sequence number back on rollback, so a failed save leaves a gap.
    if (nova) t.id = c.queryValue("SELECT KORVA_PEC.SQ_FORMA_PAGAMENTO_COMPRA.NEXTVAL FROM DUAL").toInt();
    // One parameter list serves both statements. FORMA_PAGAMENTO also feeds the TIPO column, and
    // on insert the key fills both key columns.
    const Params p{{"ID_FORMA_PAGAMEN_ORDEM_COMPRA", *t.id},
                   {"ID_ORDEM_COMPRA_GADO", o.id},
                   {"CODIGO_FORMA_PAGAMENTO", valor(t.codigo)},
                   {"PORCENTAGEM", valor(t.percentual)},
                   {"SEQUENCIAL_ESPECIE_TITULO", valor(t.sequencialEspecie)},
                   {"FORMA_PAGAMENTO", valor(t.formaPagamento)},
                   {"DATA", valor(t.data)},
                   {"VALOR_PARCELA", t.valorParcela},
                   {"CAIXA_DISPONIVEL", t.caixaDisponivel},
                   {"DIAS", valor(t.dias)},
                   {"ESPECIE_TITULO", valor(t.especieTitulo)}};
    try {
        gravaJa(c, [&] {
            // The older key column and the type, days and species code are filled
            // too: the order's webhook and the order report read them.
            if (nova)
                c.execute(
                    "INSERT /*PRG# 3362*/ INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                    "ID_FORMA_PAGAMENTO_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, "
                    "SEQUENCIAL_ESPECIE_TITULO, FORMA_PAGAMENTO, DATA, VALOR_PARCELA, CAIXA_DISPONIVEL, TIPO, DIAS, "
                    "ESPECIE_TITULO) VALUES (:ID_FORMA_PAGAMEN_ORDEM_COMPRA, :ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                    ":ID_ORDEM_COMPRA_GADO, :CODIGO_FORMA_PAGAMENTO, :PORCENTAGEM, :SEQUENCIAL_ESPECIE_TITULO, "
                    ":FORMA_PAGAMENTO, :DATA, :VALOR_PARCELA, :CAIXA_DISPONIVEL, :FORMA_PAGAMENTO, :DIAS, "
                    ":ESPECIE_TITULO)",
                    p);
            else
                c.execute(
                    "UPDATE /*PRG# 3362*/ KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET CODIGO_FORMA_PAGAMENTO = "
                    ":CODIGO_FORMA_PAGAMENTO, PORCENTAGEM = :PORCENTAGEM, SEQUENCIAL_ESPECIE_TITULO = "
                    ":SEQUENCIAL_ESPECIE_TITULO, FORMA_PAGAMENTO = :FORMA_PAGAMENTO, DATA = :DATA, VALOR_PARCELA = "
                    ":VALOR_PARCELA, CAIXA_DISPONIVEL = :CAIXA_DISPONIVEL, TIPO = :FORMA_PAGAMENTO, DIAS = :DIAS, "
                    "ESPECIE_TITULO = :ESPECIE_TITULO WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = "
                    ":ID_FORMA_PAGAMEN_ORDEM_COMPRA",
                    p);
        });
    } catch (...) {
        // Taking the key back makes the next attempt an insert again; with the key kept it would
        // become an update of a row that was not stored.
        if (nova) t.id.reset();
        throw;
    }
    return true;
}

// The other terms need no recalculation, because each instalment depends only on its own
// percentage and the order's total.
void ExcluiCondicao(Connection& c, qint64 id) {
    gravaJa(c, [&] {
        c.execute(
            "DELETE /*PRG# 3362*/ FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = "
            ":ID_FORMA_PAGAMEN_ORDEM_COMPRA",
            {{"ID_FORMA_PAGAMEN_ORDEM_COMPRA", id}});
    });
}

// Runs outside gravaJa, so it neither starts nor commits a transaction. The live cash read by
// ListaCondicoes is written into each row, and this stored figure is the one that STATUS_CX is
// compared with on the next read.
void AtualizaParcelas(Connection& c, const OrdemDaCondicao& o) {
    for (const auto& t : ListaCondicoes(c, o)) {
        if (!t.id) continue;
        c.execute(
            "UPDATE /*PRG# 3362*/ KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET VALOR_PARCELA = :VALOR_PARCELA, "
            "CAIXA_DISPONIVEL = :CAIXA_DISPONIVEL WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = "
            ":ID_FORMA_PAGAMEN_ORDEM_COMPRA AND ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
            {{"VALOR_PARCELA", ValorParcela(t.percentual.value_or(0), o.valorTotal)},
             {"CAIXA_DISPONIVEL", t.caixaDisponivel},
             {"ID_FORMA_PAGAMEN_ORDEM_COMPRA", *t.id},
             {"ID_ORDEM_COMPRA_GADO", o.id}});
    }
}

// The result has three states, and an empty one must not be treated as false: false locks editing,
// empty means that the limit has no say.
std::optional<bool> EdicaoLiberadaPelaAlcada(int ativaAlcadaCompra, const QString& situacao) {
    if (ativaAlcadaCompra != 1) return std::nullopt;
    return situacao == QLatin1String("PE");
}

// The check applies when price release is on, when a contract is in use, or when quota control is
// 1 with method "F". Otherwise the answer is true and the items' marks are left alone. Rows are
// tested in turn and the first refusal ends the check.
bool ValidaLiberacaoPrecoFormaPagamento(Connection& c, const OrdemDaCondicao& o, const LiberacaoPrecoOrdem& l,
                                        const std::vector<PrecoLiberacao>& precos) {
    if (!(l.utilizaLiberacaoPreco == 1 || l.utilizaContratoMp > 0 ||
          (l.validarCotaOc == 1 && l.validarCotaMetodo == QLatin1String("F"))))
        return true;
    // Sets all items of the order in one statement, so one failing price row marks the whole
    // order. It neither starts nor commits a transaction.
    const auto marca = [&](const char* situacao) {
        c.execute(
            "BEGIN\r\n  UPDATE /*PRG# 3362*/ KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = :SITUACAO WHERE "
            "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO;\r\nEND;",
            {{"SITUACAO", situacao}, {"ID_ORDEM_COMPRA_GADO", static_cast<double>(o.id)}});
    };
    const auto recusa = [&](const QString& texto) {
        korva::ui::warning(texto);
        marca("A");
        return false;
    };
    db::Cursor modos = c.query(
        "SELECT /*PRG# 3362*/ COUNT(DISTINCT CASE WHEN FORMA_PAGAMENTO = 'VI' THEN 1 END) AVISTA, COUNT(DISTINCT CASE "
        "WHEN FORMA_PAGAMENTO = 'PR' THEN 1 END) APRAZO FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE "
        "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
        {{"ID_ORDEM_COMPRA_GADO", o.id}});
    // An aggregate without GROUP BY returns exactly one row, so the result of next() needs no
    // test. Each count can only be 0 or 1, however many terms the order has.
    modos.next();
    const bool avista = modos.value(0).toInt() == 1;
    const bool aprazo = modos.value(1).toInt() > 0;
    modos.close();
    // An order without a cash or term payment stops here before any item is marked.
    if (!avista && !aprazo) {
        korva::ui::warning(
            QStringLiteral("É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!"));
        return false;
    }
    const auto preco = [](double v) { return korva::format::formatFloat(QStringLiteral("###,###0.00"), v); };
    // The quota day is the order's date or the slaughter date, depending on the setting. Without
    // that date a null is bound, and as nothing equals null in SQL, the quota lookup finds no row
    // and refuses.
    const std::optional<db::DateTime> dia = l.cotaAbateDataDigitacao ? l.data : l.dataAbate;
    const Value dataCota = dia ? Value(dia->date()) : Value();
    for (const auto& p : precos) {
        double pv = 0, pp = 0, rv = 0, rp = 0;
        // Several quotas may exist for one day; the descending key makes the one with the highest
        // id count.
        if (l.validarCotaOc == 1) {
            db::Cursor cota = c.query(
                "SELECT /*PRG# 3362*/ I.PRECO_AVISTA, I.PRECO_APRAZO FROM KORVA_PEC.COTA_COMPRA_GADO C, "
                "KORVA_PEC.ITEM_COTA_COMPRA_GADO I WHERE I.ID_COTA_COMPRA_GADO = C.ID_COTA_COMPRA_GADO AND "
                "TRUNC(C.DATA) = "
                ":DATA AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND I.UF = :UF "
                "ORDER BY C.ID_COTA_COMPRA_GADO DESC",
                {{"DATA", dataCota},
                 {"CODIGO_EMPRESA", o.empresa},
                 {"ID_ESPECIE_GADO", p.idEspecieGado},
                 {"UF", l.uf.toStdString()}});
            if (!cota.next()) return recusa(QStringLiteral("Não Existe Cota Cadastrada para esta Data!"));
            pv = cota.value(0).toDouble();
            pp = cota.value(1).toDouble();
            // An order with both kinds of terms is held to the cash price. With a cash quota of
            // 300 and a term quota of 310, an original price of 305 is refused if there is a cash
            // term and passes if there are only term payments.
            const double teto = avista ? pv : pp;
            if (p.valorUnitarioOriginal > teto)
                return recusa(QStringLiteral("O Valor Negociado Ultrapassa o valor da cota ") + preco(teto) +
                              QStringLiteral(" !"));
        }
        // Two sources of releases are merged, one by order, species, payment mode and day, the
        // other by lot price row. They are sorted together so that the highest key comes first. A
        // null result means that there is no release.
        const Value liberado = c.queryValue(
            "SELECT /*PRG# 3362*/ VALOR_ARROBA_LIBERADO FROM (SELECT ID_LIBERACAO_COTA CHAVE, VALOR_ARROBA_LIBERADO "
            "FROM KORVA_PEC.LIBERACAO_COTA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ID_ORDEM_COMPRA_GADO = "
            ":ID_ORDEM_COMPRA_GADO AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND FORMA_PAGAMENTO = :FORMA_PAGAMENTO AND "
            "TRUNC(DATA_VENCIMENTO) = :DATA UNION ALL SELECT ID_LOTE_ABATE_PRECO_LIBERADO CHAVE, PRECO_LIBERADO FROM "
            "KORVA_PEC.LOTE_ABATE_PRECO_LIBERADO WHERE ID_LOTE_ABATE_PRECO = :ID_LOTE_ABATE_PRECO) ORDER BY CHAVE DESC",
            {{"CODIGO_EMPRESA", o.empresa},
             {"ID_ORDEM_COMPRA_GADO", o.id},
             {"ID_ESPECIE_GADO", p.idEspecieGado},
             {"FORMA_PAGAMENTO", avista ? "VI" : "PR"},
             {"DATA", dataCota},
             {"ID_LOTE_ABATE_PRECO", p.idLoteAbatePreco}});
        const bool temLiberacao = !liberado.isNull();
        if (temLiberacao) (avista ? rv : rp) = liberado.toDouble();
        const double u = p.valorUnitario, calculado = p.unitarioCalculado, q = avista ? pv : pp;
        // A price above the quota needs a release unless the calculated price reaches it. When
        // quota control is not 1 the quota stays 0 here, so a positive price above its calculated
        // price then needs a release.
        if (u > q && calculado < u && !temLiberacao)
            return recusa(QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"));
        // Without a release the quota serves as the limit. The test before has already refused
        // prices above it, so such a row passes the two tests below.
        if (!temLiberacao && calculado < u) (avista ? rv : rp) = q;
        // With 300 released, a price of 305 and a calculated price of 302 are refused, since 305 >
        // 300 and 302 < 305. If the calculated price were 305 too, the row would pass.
        if (avista && u > rv && calculado < u)
            return recusa(QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é ") +
                          preco(rv));
        if (!avista && u > rp && calculado < u)
            return recusa(QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é ") +
                          preco(rp));
    }
    // Reached only when no row was refused; an empty price list also gets here and marks the items
    // "L".
    marca("L");
    return true;
}

}  // namespace korva::purchase
