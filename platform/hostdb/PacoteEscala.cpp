#include "hostdb/PacoteEscala.h"

#include <span>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Routines.h"
#include "hostdb/StoredPackages.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::Connection;
using db::DbError;
using db::Value;
using Args = std::span<const Value>;

// The values of one column over a query's rows, joined by `sep` (nulls skipped).
std::string junta(Connection& c, const std::string& sql, const db::Params& p, const char* sep) {
    std::string out;
    db::Cursor cur = c.query(sql, p);
    while (cur.next()) {
        if (cur.value(0).isNull()) continue;
        if (!out.empty()) out += sep;
        out += cur.value(0).toText();
    }
    return out;
}

Value textoOuNulo(const std::string& s) { return s.empty() ? Value() : Value(s); }

// ---- KORVA_PEC.PKG_ORDEM_COMPRA_GADO ----

// ATUALIZA_ORDEM_COMPRA_REPROC(order, slaughter day, shipping day, purchase
// limit flag): the order takes the new days; its lots not yet started move
// to the new day, and its payment terms keep their distance to the
// slaughter. The limit flag only matters where daily limits are booked per
// term, which this database does not do.
Value atualizaOrdemCompraReproc(CallContext& ctx, Args a) {
    if (a[0].isNull()) throw DbError(kNotFound, "Ordem de Compra não informada!");
    if (a[1].isNull() || a[2].isNull()) throw DbError(kRefused, "Datas de abate e embarque são obrigatórias!");
    Connection& c = ctx.connection();
    const std::int64_t ordem = a[0].toInt();
    const Value antiga = c.queryValue(
        "SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", ordem}});
    if (antiga.toInt() == 0) throw DbError(kNotFound, "Ordem de Compra " + std::to_string(ordem) + " não encontrada!");
    const db::Params p{{"ID", ordem}, {"ABATE", a[1]}, {"EMBARQUE", a[2]}};
    c.execute(
        "UPDATE KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F SET DATA = F.DATA + (TRUNC(:ABATE) - "
        "(SELECT TRUNC(O.DATA_ABATE) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :ID)) "
        "WHERE F.ID_ORDEM_COMPRA_GADO = :ID AND F.DATA IS NOT NULL AND EXISTS (SELECT 1 FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :ID AND O.DATA_ABATE IS NOT NULL)",
        p);
    c.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET DATA_ABATE = TRUNC(:ABATE), DATA_EMBARQUE = TRUNC(:EMBARQUE) "
        "WHERE ID_ORDEM_COMPRA_GADO = :ID",
        p);
    c.execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET DATA = TRUNC(:ABATE), DATA_ABATE = TRUNC(:ABATE) "
        "WHERE ID_ORDEM_COMPRA_GADO = :ID AND DATA_INICIO IS NULL",
        p);
    return {};
}

// ---- KORVA_PEC.PKG_ESCALA_ORDEM_COMPRA ----

// reabrir_previsao_escala(line, day): the day's forecast is open again.
Value reabrirPrevisaoEscala(CallContext& ctx, Args a) {
    if (a[0].isNull() || a[1].isNull()) throw DbError(kRefused, "Linha de produção e data são obrigatórias!");
    ctx.connection().execute(
        "DELETE FROM KORVA_PEC.ESCALA_PREVISAO_FECHAMENTO WHERE ID_LINHA_PRODUCAO = :L AND DATA_ABATE = TRUNC(:D)",
        {{"L", a[0].toInt()}, {"D", a[1]}});
    return {};
}

// fechar_previsao_escala(line, day): the day's forecast of the line is
// closed ('F'); closing twice keeps one row.
Value fecharPrevisaoEscala(CallContext& ctx, Args a) {
    reabrirPrevisaoEscala(ctx, a);
    ctx.connection().execute(
        "INSERT INTO KORVA_PEC.ESCALA_PREVISAO_FECHAMENTO (ID_LINHA_PRODUCAO, DATA_ABATE, SITUACAO) "
        "VALUES (:L, TRUNC(:D), 'F')",
        {{"L", a[0].toInt()}, {"D", a[1]}});
    return {};
}

// ---- KORVA_PEC.PKG_LOTE_ABATE ----

// CURRAIS(lot): the codes of the lot's pens, in code order.
Value currais(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    return textoOuNulo(junta(ctx.connection(),
                             "SELECT DISTINCT C.CODIGO FROM KORVA_PEC.LOTE_ABATE_CURRAL LC JOIN KORVA_PEC.CURRAL C ON "
                             "C.ID_CURRAL = LC.ID_CURRAL WHERE LC.ID_LOTE_ABATE = :L ORDER BY C.CODIGO",
                             {{"L", a[0].toInt()}}, ", "));
}

// OBSERVACAO_CURRAIS(lot): the remarks of the lot's pens.
Value observacaoCurrais(CallContext& ctx, Args a) {
    if (a[0].isNull()) return {};
    return textoOuNulo(junta(ctx.connection(),
                             "SELECT DISTINCT C.OBSERVACAO FROM KORVA_PEC.LOTE_ABATE_CURRAL LC JOIN KORVA_PEC.CURRAL C "
                             "ON C.ID_CURRAL = LC.ID_CURRAL WHERE LC.ID_LOTE_ABATE = :L ORDER BY C.OBSERVACAO",
                             {{"L", a[0].toInt()}}, "; "));
}

// The rancher (`coluna` "E.NOME") or property ("P.DESCRICAO") of the
// receipts behind a lot's pens, or of an order's main receipt.
Value doRecebimento(CallContext& ctx, const Value& chave, bool porLote, const char* coluna) {
    if (chave.isNull()) return {};
    const std::string juncoes =
        std::string(
            " FROM KORVA_PEC.RECEBIMENTO_GADO R LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
            "R.ID_ENTIDADE_PROPRIETARIO LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = "
            "R.ID_PROPRIEDADE_RURAL WHERE ") +
        (porLote ? "R.ID_RECEBIMENTO_GADO IN (SELECT I.ID_RECEBIMENTO_GADO FROM KORVA_PEC.LOTE_ABATE_CURRAL LC JOIN "
                   "KORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
                   "WHERE LC.ID_LOTE_ABATE = :K)"
                 : "R.ID_ORDEM_COMPRA_GADO = :K AND NVL(R.PECUARISTA_PRINCIPAL, 0) = 1");
    return textoOuNulo(
        junta(ctx.connection(), std::string("SELECT DISTINCT ") + coluna + juncoes, {{"K", chave.toInt()}}, " / "));
}
Value nomePecuaristaLote(CallContext& ctx, Args a) { return doRecebimento(ctx, a[0], true, "E.NOME"); }
Value nomePecuarista(CallContext& ctx, Args a) { return doRecebimento(ctx, a[0], false, "E.NOME"); }
Value propriedadeRuralLote(CallContext& ctx, Args a) { return doRecebimento(ctx, a[0], true, "P.DESCRICAO"); }
Value propriedadeRural(CallContext& ctx, Args a) { return doRecebimento(ctx, a[0], false, "P.DESCRICAO"); }

// ADIANTA_ABATE / RETARDA_ABATE(lot, day, company, line): the lot changes
// place with its neighbour in the day's order of the company and line (any
// line for 0). The two swap their sequence numbers; when they share one the
// day is numbered 1..n in the new order. The first lot does not move
// earlier, the last not later.
Value trocaVizinho(CallContext& ctx, Args a, int passo) {
    if (a[0].isNull() || a[1].isNull() || a[2].isNull()) throw DbError(kRefused, "Lote de abate não informado!");
    Connection& c = ctx.connection();
    struct Lote {
        std::int64_t id;
        std::int64_t sequencia;
    };
    std::vector<Lote> dia;
    {
        db::Cursor cur = c.query(
            "SELECT L.ID_LOTE_ABATE, NVL(L.SEQUENCIA, 0) FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.ORDEM_COMPRA_GADO "
            "O "
            "ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE TRUNC(L.DATA) = TRUNC(:D) AND O.CODIGO_EMPRESA "
            "= :E AND (NVL(:LINHA, 0) = 0 OR O.ID_LINHA_PRODUCAO = :LINHA) ORDER BY L.SEQUENCIA, L.NUMERO_LOTE, "
            "L.ID_LOTE_ABATE",
            {{"D", a[1]}, {"E", a[2].toInt()}, {"LINHA", a[3]}});
        while (cur.next()) dia.push_back({cur.value(0).toInt(), cur.value(1).toInt()});
    }
    const std::int64_t lote = a[0].toInt();
    std::size_t i = 0;
    while (i < dia.size() && dia[i].id != lote) ++i;
    if (i == dia.size())
        throw DbError(kNotFound, "Lote " + std::to_string(lote) + " não pertence à escala de abate do dia!");
    const std::size_t j = passo < 0 ? i - 1 : i + 1;
    if ((passo < 0 && i == 0) || j >= dia.size()) return {};
    auto grava = [&c](std::int64_t id, std::int64_t seq) {
        c.execute("UPDATE KORVA_PEC.LOTE_ABATE SET SEQUENCIA = :S WHERE ID_LOTE_ABATE = :ID", {{"S", seq}, {"ID", id}});
    };
    if (dia[i].sequencia != dia[j].sequencia) {
        grava(dia[i].id, dia[j].sequencia);
        grava(dia[j].id, dia[i].sequencia);
        return {};
    }
    std::swap(dia[i], dia[j]);
    for (std::size_t k = 0; k < dia.size(); ++k) grava(dia[k].id, static_cast<std::int64_t>(k + 1));
    return {};
}
Value adiantaAbate(CallContext& ctx, Args a) { return trocaVizinho(ctx, a, -1); }
Value retardaAbate(CallContext& ctx, Args a) { return trocaVizinho(ctx, a, +1); }

}  // namespace

void registerEscalaPackages() {
    constexpr auto proc = &registerExactProcedure;
    constexpr auto func = &registerExactFunction;
    proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.ATUALIZA_ORDEM_COMPRA_REPROC", atualizaOrdemCompraReproc, 4);
    proc("KORVA_PEC.PKG_ESCALA_ORDEM_COMPRA.FECHAR_PREVISAO_ESCALA", fecharPrevisaoEscala, 2);
    proc("KORVA_PEC.PKG_ESCALA_ORDEM_COMPRA.REABRIR_PREVISAO_ESCALA", reabrirPrevisaoEscala, 2);
    proc("KORVA_PEC.PKG_LOTE_ABATE.ADIANTA_ABATE", adiantaAbate, 4);
    proc("KORVA_PEC.PKG_LOTE_ABATE.RETARDA_ABATE", retardaAbate, 4);
    func("KORVA_PEC.PKG_LOTE_ABATE.CURRAIS", currais, 1);
    func("KORVA_PEC.PKG_LOTE_ABATE.OBSERVACAO_CURRAIS", observacaoCurrais, 1);
    func("KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", nomePecuaristaLote, 1);
    func("KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", nomePecuarista, 1);
    func("KORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", propriedadeRuralLote, 1);
    func("KORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL", propriedadeRural, 1);
}

}  // namespace korva::hostdb
