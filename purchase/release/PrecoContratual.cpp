/*
 * Works out a purchase order's contract price from market indicators and hedge allocations, and
 * releases or reopens its settlement. The contract in force on the slaughter date gives the number
 * of working days, JanelaDeIndicadores turns that into a date range, and the range selects the
 * indicators to list, average or store. CalculaPrecoContratual is plain arithmetic over values
 * already read, while the functions that change hedges or the settlement talk to the user and
 * write to the database. Writes of several steps go through emTransacao, so they can also run
 * inside a caller's transaction.
 */
#include "purchase/release/PrecoContratual.h"

#include <algorithm>

#include "db/Connection.h"
#include "purchase/BaseContrato.h"
#include "purchase/settlement/RegrasAcerto.h"
#include "ui/UiService.h"

namespace korva::purchase {

using db::Connection;
using db::DateTime;
using db::Value;

namespace {

// Runs `fn` in a transaction of its own, or inside the caller's.
template <class Fn>
void emTransacao(Connection& c, Fn&& fn) {
    // With a transaction already open, commit and rollback stay with whoever opened it. An
    // exception from `fn` simply passes through, and the caller must roll back.
    if (c.inTransaction()) {
        fn();
        return;
    }
    c.startTransaction();
    // The exception is thrown again after the rollback so that callers do not take a failed write
    // for a success. A plain return inside `fn` is no failure and leads to the commit.
    try {
        fn();
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

// The binds shared by SqlIndicadores and the average's query. The names must match the
// placeholders in both, which keeps list and average on the same contract and period.
db::Params janela(qint64 contrato, const JanelaIndicadores& j) {
    return {{"ID_CONTRATO_MP", contrato}, {"DATA_INICIAL", j.inicio}, {"DATA_FINAL", j.fim}};
}

}  // namespace

// Only an approved contract ('A') of the company that lists the property and whose validity covers
// the slaughter date will do. Dates are compared without time, so the first and the last day both
// count. If several contracts fit, the lowest id wins. Null numbers become 0, while the adjustment
// type is taken as it is.
std::optional<ContratoVigente> LeContratoVigente(Connection& c, qint64 empresa, qint64 propriedade,
                                                 const DateTime& dataAbate) {
    db::Cursor cur = c.query(
        "SELECT /*PRG# 3362*/ C.ID_CONTRATO_MP, NVL(C.DIAS_MEDIA_INDICADORES, 0), NVL(C.AJUSTE_PRECO_MACHO_APRAZO, 0), "
        "C.TP_AJUSTE_PRECO_MACHO_APRAZO, NVL(C.ACRESCIMO_PERCENTUAL_FUNRURAL, 0) FROM KORVA_PEC.CONTRATO_MP C WHERE "
        "C.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.SITUACAO_APROVACAO = 'A' AND TRUNC(:DATA_ABATE) BETWEEN "
        "TRUNC(C.DATA_VIGENCIA_INICIAL) AND TRUNC(C.DATA_VIGENCIA_FINAL) AND EXISTS (SELECT 1 FROM "
        "KORVA_PEC.CONTRATO_MP_PROPRIEDADES P WHERE P.ID_CONTRATO_MP = C.ID_CONTRATO_MP AND P.ID_PROPRIEDADE_RURAL = "
        ":ID_PROPRIEDADE_RURAL) ORDER BY C.ID_CONTRATO_MP",
        {{"CODIGO_EMPRESA", empresa}, {"DATA_ABATE", dataAbate}, {"ID_PROPRIEDADE_RURAL", propriedade}});
    if (!cur.next()) return std::nullopt;
    ContratoVigente k;
    k.id = cur.value(0).toInt();
    k.diasMediaIndicadores = static_cast<int>(cur.value(1).toInt());
    k.ajustePrecoMachoAprazo = cur.value(2).toDouble();
    k.tipoAjuste = cur.value(3).toQString();
    k.acrescimoPercentualFunrural = cur.value(4).toDouble();
    return k;
}

// Finds the period before the slaughter that holds at least `dias` working days. It begins with
// that many calendar days ending the day before, then moves the start back one day at a time. For
// a Monday slaughter and 5 days, the range Wednesday to Sunday holds 3 working days, so without
// holidays the start moves to the Monday before. With 0 days the start is the slaughter day, one
// day past the end, and such a range matches no indicator.
std::optional<JanelaIndicadores> JanelaDeIndicadores(const DateTime& dataAbate, int dias,
                                                     const ContaDiasUteis& diasUteis) {
    const DateTime abate = dataAbate.date();
    JanelaIndicadores j{abate.addDays(-dias), abate.addDays(-1)};
    const DateTime limite = j.inicio.addDays(-kLimiteJanelaIndicadores);
    while (dias > diasUteis(j.inicio, j.fim)) {
        // Keeps the loop from running forever on a calendar without working days. The start may
        // reach the limit itself, and that widest range is still counted before the search gives
        // up with nullopt.
        if (!(limite < j.inicio)) return std::nullopt;
        j.inicio = j.inicio.addDays(-1);
    }
    return j;
}

// The returned function runs one query per call, so JanelaDeIndicadores costs a query for each day
// it moves back. It holds the connection by reference and must not outlive it; the company is
// copied.
ContaDiasUteis DiasUteisDaEmpresa(Connection& c, qint64 empresa) {
    return [&c, empresa](const DateTime& de, const DateTime& ate) {
        return static_cast<int>(
            c.queryValue("SELECT korva.dias_uteis(:E, :DE, :ATE) FROM DUAL", {{"E", empresa}, {"DE", de}, {"ATE", ate}})
                .toInt());
    };
}

// The earliest date shown repeats the limit used by JanelaDeIndicadores, `dias` plus
// kLimiteJanelaIndicadores days before the slaughter. If the limit changes there, this calculation
// must follow.
QString MensagemCalendarioIncompleto(const DateTime& dataAbate, int dias) {
    return QStringLiteral(
               "Atenção! O calendário de dias úteis da empresa está incompleto: não há %1 dia(s) útil(eis) "
               "entre %2 e o dia anterior ao abate de %3.\rVerifique o calendário de dias úteis.\rProcesso "
               "Interrompido")
        .arg(dias)
        .arg(QString::fromStdString(dataAbate.date().addDays(-dias - kLimiteJanelaIndicadores).toString()))
        .arg(QString::fromStdString(dataAbate.toString()));
}

// DISTINCT keeps a movement on one row even if the contract links its index twice. The region is
// an outer join, so movements without one stay in the list. ListaIndicadores reads the columns by
// position, so their order is fixed, and the movement id at the end of the sort keeps the sequence
// stable for equal dates and descriptions.
const char* SqlIndicadores() {
    return "SELECT DISTINCT /*PRG# 3362*/ M.ID_INDICE_PRECO_MP_MOVIMENTO, M.DATA DATA_INDICADOR, I.DESCRICAO INDICE, "
           "M.UF, M.ID_REGIAO_COMPRA_MATERIA_PRIMA, R.DESCRICAO REGIAO, M.VALOR_MACHO, M.VALOR_FEMEA "
           "FROM KORVA_PEC.CONTRATO_MP_INDICE_PRECO_MP CI "
           "JOIN KORVA_PEC.INDICE_PRECO_MP_MOVIMENTO M ON M.ID_INDICE_PRECO_MP = CI.ID_INDICE_PRECO_MP "
           "JOIN KORVA_PEC.INDICE_PRECO_MP I ON I.ID_INDICE_PRECO_MP = M.ID_INDICE_PRECO_MP "
           "LEFT JOIN KORVA_PEC.REGIAO_COMPRA_MATERIA_PRIMA R ON R.ID_REGIAO_COMPRA_MATERIA_PRIMA = "
           "M.ID_REGIAO_COMPRA_MATERIA_PRIMA "
           "WHERE CI.ID_CONTRATO_MP = :ID_CONTRATO_MP AND TRUNC(M.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL "
           "ORDER BY M.DATA, I.DESCRICAO, M.ID_INDICE_PRECO_MP_MOVIMENTO";
}

std::vector<Indicador> ListaIndicadores(Connection& c, qint64 contrato, const JanelaIndicadores& j) {
    db::Cursor cur = c.query(SqlIndicadores(), janela(contrato, j));
    std::vector<Indicador> lista;
    while (cur.next()) {
        Indicador i;
        i.idMovimento = cur.value(0).toInt();
        i.data = cur.value(1).toDateTime();
        i.indice = cur.value(2).toQString();
        i.uf = cur.value(3).toQString();
        // Kept as a database value and not as a number, so that a missing region is still null
        // when LiberaAcerto stores the indicator.
        i.idRegiao = cur.value(4);
        i.regiao = cur.value(5).toQString();
        i.valorMacho = cur.value(6).toDouble();
        i.valorFemea = cur.value(7).toDouble();
        lista.push_back(std::move(i));
    }
    return lista;
}

// Averages the male price only, with every movement weighing the same whichever index it belongs
// to. Readings of 300 and 310 from one index and 320 from another give 310, not the 312.50 of an
// average per index. Movements without a male price do not enter the average, and a period without
// any gives 0.
double MediaIndicadores(Connection& c, qint64 contrato, const JanelaIndicadores& j) {
    return c
        .queryValue(
            "SELECT /*PRG# 3362*/ NVL(AVG(M.VALOR_MACHO), 0) FROM KORVA_PEC.CONTRATO_MP_INDICE_PRECO_MP CI JOIN "
            "KORVA_PEC.INDICE_PRECO_MP_MOVIMENTO M ON M.ID_INDICE_PRECO_MP = CI.ID_INDICE_PRECO_MP WHERE "
            "CI.ID_CONTRATO_MP = :ID_CONTRATO_MP AND TRUNC(M.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL",
            janela(contrato, j))
        .toDouble();
}

// The detail prints' slaughter weight (a one-half carcass keeps its half).
double PesoAbateArroba(Connection& c, qint64 ordem) { return pesoAbateArroba(c, static_cast<double>(ordem)); }

// Pairs the price released for the hedge with the weight this order took from it. Both default to
// 0, so an incomplete row does not upset the sums made from the list.
std::vector<AlocacaoHedge> AlocacoesDaOrdem(Connection& c, qint64 ordem) {
    db::Cursor cur = c.query(
        "SELECT NVL(N.VALOR_ARROBA_LIBERADO, 0), NVL(O.PESO_UTILIZADO, 0) FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC O "
        "JOIN KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO N ON N.ID_CONTRATO_HEDGE_NEGOCIADO = O.ID_CONTRATO_HEDGE_NEGOCIADO "
        "WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ORDER BY O.ID_CONTRATO_HEDGE_NEGOCIADO_OC",
        {{"ID_ORDEM_COMPRA_GADO", ordem}});
    std::vector<AlocacaoHedge> lista;
    while (cur.next()) lista.push_back({cur.value(0).toDouble(), cur.value(1).toDouble()});
    return lista;
}

// Blends two prices by weight: the allocated weight at the average hedge price, the rest at the
// indicators' average. Take 1000 slaughtered, an average of 300, and allocations of 200 at 320 and
// 200 at 310. The hedge average is 126000 / 400 = 315, the remaining 600 go at 300, and the base
// is (180000 + 126000) / 1000 = 306.
PrecoContratual CalculaPrecoContratual(double mediaIndicadores, double pesoAbateArroba,
                                       const std::vector<AlocacaoHedge>& alocacoes, const ContratoVigente& contrato,
                                       const QString& formaPagamento) {
    PrecoContratual p;
    p.mediaIndicadores = mediaIndicadores;
    double ponderado = 0;
    for (const auto& a : alocacoes) {
        p.pesoAplicadoContrato += a.pesoUtilizado;
        ponderado += a.valorArrobaLiberado * a.pesoUtilizado;
    }
    // Without allocations there is no hedge price to average.
    p.mediaHedge = p.pesoAplicadoContrato != 0 ? ponderado / p.pesoAplicadoContrato : 0;
    // Nothing limits this to zero. It relies on the allocations not exceeding the slaughter
    // weight, which IncluiHedge sees to when it adds one.
    p.pesoAplicadoIndicadores = pesoAbateArroba - p.pesoAplicadoContrato;
    // The two parts add up to the slaughter weight again; an order without weight gets a base of 0
    // instead of a division by zero.
    const double peso = p.pesoAplicadoContrato + p.pesoAplicadoIndicadores;
    p.valorBaseMacho =
        peso != 0 ? (p.mediaIndicadores * p.pesoAplicadoIndicadores + p.mediaHedge * p.pesoAplicadoContrato) / peso : 0;
    // Only reported in the result. The settlement value further down takes its adjustment straight
    // from the contract, so a change here does not alter that value.
    p.ajusteMachoPrazo = formaPagamento == QLatin1String("VI") ? 0 : contrato.ajustePrecoMachoAprazo;
    p.percentualAcrescimoFunrural = contrato.acrescimoPercentualFunrural;
    p.tipoAjusteMachoPrazo = contrato.tipoAjuste;
    // The contract's adjustment even when paid in cash; the contract's type is
    // "P" for a percentage, anything else a value.
    p.valorFatAcerto =
        ValorBaseContrato(korva::Money::fromDouble(p.valorBaseMacho),
                          korva::Money::fromDouble(contrato.acrescimoPercentualFunrural),
                          korva::Money::fromDouble(contrato.ajustePrecoMachoAprazo),
                          contrato.tipoAjuste == QLatin1String("P") ? QStringLiteral("P") : QStringLiteral("V"))
            .toDouble();
    return p;
}

// The weight of a negotiated hedge still free: weight per contract times number of contracts, less
// what all orders have taken. With 3 contracts of 330 and 700 used, 290 remain. The balance is
// stored nowhere, so adding or deleting an allocation changes it at once. An unused hedge counts 0
// as taken.
double SaldoHedge(Connection& c, qint64 hedgeNegociado) {
    return c
        .queryValue(
            "SELECT NVL(N.PESO_ARROBA_POR_CONTRATO, 0) * NVL(N.QUANTIDADE_CONTRATOS, 0) - NVL((SELECT "
            "SUM(O.PESO_UTILIZADO) FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC O WHERE O.ID_CONTRATO_HEDGE_NEGOCIADO = "
            "N.ID_CONTRATO_HEDGE_NEGOCIADO), 0) FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO N WHERE "
            "N.ID_CONTRATO_HEDGE_NEGOCIADO = :ID",
            {{"ID", hedgeNegociado}})
        .toDouble();
}

// Returns finished SQL with the values written into the text, not bound, so the date's text must
// follow the DD/MM/YYYY mask. It offers the supplier's hedges in situation 'L', fixed no later
// than the slaughter day and with a balance left. The balance expression is the one in SaldoHedge,
// and the two must stay alike, or the search would offer hedges that IncluiHedge then turns down.
QString SqlPesquisaHedge(qint64 pecuarista, const DateTime& dataAbate) {
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ N.ID_CONTRATO_HEDGE_NEGOCIADO \"ID\", H.CODIGO_HEDGE \"Código\", N.OBSERVACAO "
               "\"Observação\", N.DATA_TRAVA \"Data\", N.VALOR_ARROBA_LIBERADO \"Valor@\" FROM "
               "KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO N, KORVA_PEC.CONTRATO_HEDGE H, KORVA_MAT.FORNECEDOR F WHERE "
               "H.ID_CONTRATO_HEDGE = N.ID_CONTRATO_HEDGE AND H.SITUACAO_HEDGE = 'L' AND F.CODIGO_FORNECEDOR = "
               "H.CODIGO_FORNECEDOR AND F.ID_ENTIDADE = %1 AND TRUNC(N.DATA_TRAVA) <= TO_DATE('%2', 'DD/MM/YYYY') "
               "AND NVL(N.PESO_ARROBA_POR_CONTRATO, 0) * NVL(N.QUANTIDADE_CONTRATOS, 0) - NVL((SELECT "
               "SUM(O.PESO_UTILIZADO) FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC O WHERE "
               "O.ID_CONTRATO_HEDGE_NEGOCIADO = N.ID_CONTRATO_HEDGE_NEGOCIADO), 0) > 0")
        .arg(pecuarista)
        .arg(QString::fromStdString(dataAbate.toString()));
}

// IncluiHedge and ExcluiHedge do not call this themselves, so it has to be asked before either. A
// released settlement blocks both adding and removing. Open lots block only adding, because the
// weight that caps a new allocation comes from the slaughter.
bool PodeAlterarHedges(Connection& c, qint64 ordem, bool incluindo) {
    const db::Params p{{"ID_ORDEM_COMPRA_GADO", ordem}};
    if (c.queryValue("SELECT NVL(LIBERADO_PARA_ACERTO, 0) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO "
                     "= :ID_ORDEM_COMPRA_GADO",
                     p)
            .toInt() == 1) {
        korva::ui::error(QStringLiteral("Atenção! Acerto liberado!"));
        return false;
    }
    // A cancelled lot is never closed, so only the others hold the hedges back.
    if (incluindo && c.queryValue("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = "
                                  ":ID_ORDEM_COMPRA_GADO AND DATA_ENCERRAMENTO IS NULL AND NVL(SITUACAO, 'A') <> 'C'",
                                  p)
                             .toInt() > 0) {
        korva::ui::info(
            QStringLiteral("Atenção! É Necessário encerrar o abate para que seja possível incluir Contratos Hedge!"));
        return false;
    }
    return true;
}

// Allocates as much as both sides allow: the smaller of the order's weight not yet covered and the
// hedge's balance. With 1000 slaughtered and 600 allocated, a balance of 290 gives 290 and a
// balance of 500 gives 400. The user does not choose the weight; the return value tells it.
std::optional<double> IncluiHedge(Connection& c, qint64 ordem, qint64 hedgeNegociado) {
    std::optional<double> peso;
    emTransacao(c, [&] {
        double alocado = 0;
        for (const auto& a : AlocacoesDaOrdem(c, ordem)) alocado += a.pesoUtilizado;
        const double disponivel = PesoAbateArroba(c, ordem) - alocado;
        const double saldo = SaldoHedge(c, hedgeNegociado);
        const double p = std::min(disponivel, saldo);
        // Leaves only the lambda, with nothing inserted and `peso` still empty, which is what
        // triggers the warning below.
        if (p <= 0) return;
        c.execute(
            "INSERT INTO KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC (ID_CONTRATO_HEDGE_NEGOCIADO_OC, "
            "ID_CONTRATO_HEDGE_NEGOCIADO, ID_ORDEM_COMPRA_GADO, PESO_UTILIZADO) VALUES "
            "(korva_pec.sq_contrato_hedge_negociado_oc.NEXTVAL, :ID_CONTRATO_HEDGE_NEGOCIADO, :ID_ORDEM_COMPRA_GADO, "
            ":PESO_UTILIZADO)",
            {{"ID_CONTRATO_HEDGE_NEGOCIADO", hedgeNegociado}, {"ID_ORDEM_COMPRA_GADO", ordem}, {"PESO_UTILIZADO", p}});
        // Set only after the insert has gone through, so a value always stands for a stored
        // allocation.
        peso = p;
    });
    // The warning waits until emTransacao has returned, so a transaction opened there is not held
    // while the message is on screen.
    if (!peso)
        korva::ui::warning(
            QStringLiteral("Atenção! Não há peso de abate da Ordem de Compra nem saldo do Contrato Hedge "
                           "a alocar.\rProcesso Interrompido"));
    return peso;
}

// Expects the id of the allocation row, not that of the hedge or the order. The freed weight needs
// no update elsewhere, since SaldoHedge sums the remaining rows. The result tells that the user
// agreed and the statement ran, not that a row was found.
bool ExcluiHedge(Connection& c, qint64 alocacao) {
    if (!korva::ui::confirm(QStringLiteral("Deseja Excluir o registro?"))) return false;
    c.execute("DELETE FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC WHERE ID_CONTRATO_HEDGE_NEGOCIADO_OC = :ID",
              {{"ID", alocacao}});
    return true;
}

// Everything that can refuse the release is read before the first write, so a refusal leaves
// nothing to undo. False covers both the user's no and a failed condition, and in the second case
// a warning has already been shown.
bool LiberaAcerto(Connection& c, const OrdemAcerto& o, const std::function<void()>& confirmado) {
    if (!korva::ui::confirm(QStringLiteral("Confirma a Liberação do Acerto?"))) return false;
    // Runs as soon as the user agrees, before the contract is looked up, so it must not assume
    // that the release will succeed. It may be empty.
    if (confirmado) confirmado();
    const auto contrato = LeContratoVigente(c, o.empresa, o.propriedade, o.dataAbate);
    if (!contrato) {
        korva::ui::warning(QStringLiteral("Atenção! Não foi localizado contrato vigente em ") +
                           QString::fromStdString(o.dataAbate.toString()));
        return false;
    }
    // The period always follows the contract in force, even when the order names its own contract
    // below. That is why a missing contract in force stops the release in either case.
    const auto j = JanelaDeIndicadores(o.dataAbate, contrato->diasMediaIndicadores, DiasUteisDaEmpresa(c, o.empresa));
    if (!j) {
        korva::ui::warning(MensagemCalendarioIncompleto(o.dataAbate, contrato->diasMediaIndicadores));
        return false;
    }
    // The order's own contract, when it has one, decides which indices are read; otherwise it is
    // the contract in force.
    const auto indicadores = ListaIndicadores(c, o.contrato > 0 ? o.contrato : contrato->id, *j);
    if (indicadores.empty()) {
        korva::ui::warning(QStringLiteral("Atenção! Indicadores não Localizado!"));
        return false;
    }
    // The indicators, the package and the order's flags stand or fall together,
    // so a retry after a failure never stores the indicators twice.
    emTransacao(c, [&] {
        // The prices are stored along with the movement's id, so the order keeps the values it was
        // released with. A null region is bound as null and not converted to a number.
        for (const auto& i : indicadores)
            c.execute(
                "BEGIN\r\n  INSERT INTO korva_pec.ordem_compra_gado_indicador (id_ordem_compra_gado_indicador, "
                "id_indice_preco_mp_movimento, data_indicador, id_regiao_compra_materia_prima, uf, valor_macho, "
                "valor_femea, id_ordem_compra_gado) VALUES (korva_pec.SQ_ORDEM_COMPRA_GADO_INDICADOR.nextval, "
                ":id_indice_preco_mp_movimento, :data_indicador, :id_regiao_compra_materia_prima, :uf, :valor_macho, "
                ":valor_femea, :id_ordem_compra_gado);\r\nEND;",
                {{"id_indice_preco_mp_movimento", i.idMovimento},
                 {"data_indicador", i.data},
                 {"id_regiao_compra_materia_prima", i.idRegiao.isNull() ? Value() : Value(i.idRegiao.toDouble())},
                 {"uf", i.uf},
                 {"valor_macho", i.valorMacho},
                 {"valor_femea", i.valorFemea},
                 {"id_ordem_compra_gado", o.ordem}});
        // Runs with the indicators already inserted and the order not yet flagged. An exception
        // here also undoes the indicators, or leaves that to the caller if the transaction is the
        // caller's.
        c.execute("BEGIN\r\n  KORVA_PEC.PKG_ORDEM_COMPRA_GADO.liberar_acerto(:ID_ORDEM_COMPRA_GADO); \r\nEND;",
                  {{"ID_ORDEM_COMPRA_GADO", static_cast<double>(o.ordem)}});
        // This flag is what PodeAlterarHedges reads, so from here on the order's hedges are
        // locked.
        c.execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET LIBERADO_PARA_ACERTO = 1, USUARIO_LIBERACAO_ACERTO = USER, "
            "DATA_LIBERACAO_ACERTO = SYSDATE WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
            {{"ID_ORDEM_COMPRA_GADO", o.ordem}});
    });
    return true;
}

// Clears the flag, user and date together, which also makes PodeAlterarHedges allow changes to the
// hedges again.
bool DesfazLiberacaoAcerto(Connection& c, qint64 ordem) {
    if (!korva::ui::confirm(QStringLiteral("Confirma Desfazer a Liberação do Acerto?"))) return false;
    emTransacao(c, [&] {
        c.execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET LIBERADO_PARA_ACERTO = 0, USUARIO_LIBERACAO_ACERTO = NULL, "
            "DATA_LIBERACAO_ACERTO = NULL WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
            {{"id_ordem_compra_gado", ordem}});
        // Removes all the order's stored indicators, since LiberaAcerto only inserts and a new
        // release would otherwise add a second set. Being in the same transaction as the flag, a
        // failure cannot leave a released order without its indicators, provided a caller's own
        // transaction is rolled back too.
        c.execute(
            "BEGIN\r\n  DELETE FROM KORVA_PEC.ORDEM_COMPRA_GADO_INDICADOR WHERE ID_ORDEM_COMPRA_GADO = "
            ":id_ordem_compra_gado; \r\nEND;",
            {{"id_ordem_compra_gado", static_cast<double>(ordem)}});
    });
    return true;
}

}  // namespace korva::purchase
