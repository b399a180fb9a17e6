#include "hostdb/PacoteLoteAbate.h"

#include <span>
#include <string>

#include "db/Connection.h"
#include "db/Routines.h"
#include "hostdb/StoredPackages.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::Connection;
using db::DbError;
using db::Value;
using Args = std::span<const Value>;

std::int64_t required(const Value& v, const char* what) {
    if (v.isNull()) throw DbError(kNotFound, std::string(what) + " não informado!");
    return v.toInt();
}

// The lot must exist; its order comes back.
Value ordemDoLote(Connection& c, std::int64_t lote) {
    db::Cursor cur =
        c.query("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    if (!cur.next()) throw DbError(kNotFound, "Lote de Abate " + std::to_string(lote) + " não encontrado!");
    return cur.value(0);
}

void exigeOrdem(Connection& c, std::int64_t ordem) {
    if (c.queryValue("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", ordem}})
            .toInt() == 0)
        throw DbError(kNotFound, "Ordem de Compra " + std::to_string(ordem) + " não encontrada!");
}

// ---- lot texts the lot list shows (pens, rancher and provenance: the schedule package) ----

// Heads of the lot's receipt items sent to the rendering plant; 0 when none.
Value quantidadeGraxaria(CallContext& ctx, Args a) {
    if (a[0].isNull()) return 0;
    return ctx.connection().queryValue(
        "SELECT NVL(SUM(I.QUANTIDADE_GRAXARIA), 0) FROM KORVA_PEC.ITEM_RECEBIMENTO_GADO I WHERE "
        "I.ID_ITEM_RECEBIMENTO_GADO IN (SELECT LC.ID_ITEM_RECEBIMENTO_GADO FROM KORVA_PEC.LOTE_ABATE_CURRAL LC "
        "WHERE LC.ID_LOTE_ABATE = :L)",
        {{"L", a[0].toInt()}});
}

// ---- closing, releasing ----

// The weighing of the lot is closed: day and user recorded.
Value encerrarPesagem(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t lote = required(a[0], "Lote de Abate");
    ordemDoLote(c, lote);
    c.execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = SYSDATE, USUARIO_ENCERRAMENTO = USER "
        "WHERE ID_LOTE_ABATE = :L",
        {{"L", lote}});
    return {};
}

// The lot's weighings are released for the stock entry.
Value liberarPesagem(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t lote = required(a[0], "Lote de Abate");
    ordemDoLote(c, lote);
    c.execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET LIBERADO_ENTRADA = 1 WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    c.execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_LIBERACAO_PESAGEM = SYSDATE WHERE ID_LOTE_ABATE = :L",
              {{"L", lote}});
    return {};
}

Value gerarLoteAbatePrecoLote(CallContext& ctx, Args a);

// The typification bonus is not modelled: the lot only has to exist. The
// stand-in has no triggers: while a detail window has the lot-price switch
// on, the lot's price rows follow its weighings here, where every change of
// the weighings (reclassification, closing the lot) ends.
Value atualizaBonusTipificacao(CallContext& ctx, Args a) {
    ordemDoLote(ctx.connection(), required(a[0], "Lote de Abate"));
    const Value gerar = ctx.connection().packageVariable("KORVA_PEC.PKG_LOTE_ABATE_PRECO.G_GERAR_REGISTROS");
    if (!gerar.isNull() && gerar.toInt() == 1) gerarLoteAbatePrecoLote(ctx, a.first(1));
    return {};
}

bool loteComAcertoEncerrado(Connection& c, std::int64_t lote) {
    return c.queryValue(
                "SELECT COUNT(*) FROM KORVA_PEC.ACERTO A, KORVA_PEC.ACERTO_LOTE AL WHERE "
                "AL.ID_ACERTO = A.ID_ACERTO AND AL.ID_LOTE_ABATE = :L AND A.ENCERRADO = 1 AND "
                "A.CANCELADO = 0",
                {{"L", lote}})
               .toInt() > 0;
}

// Release for invoicing: the day and user are recorded; a lot whose
// slaughter was not closed cannot be invoiced.
Value liberarFaturamento(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t lote = required(a[0], "Lote de Abate");
    ordemDoLote(c, lote);
    if (c.queryValue("SELECT DATA_ENCERRAMENTO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}})
            .isNull())
        throw DbError(kRefused, "Operação não permitida! O Lote " + std::to_string(lote) +
                                    " não foi encerrado e não pode ser liberado para o faturamento.");
    c.execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = SYSDATE, USUARIO_LIBERACAO_FAT = USER "
        "WHERE ID_LOTE_ABATE = :L",
        {{"L", lote}});
    return {};
}

// Undoing the release clears both release dates, unless a closed settlement uses the lot.
Value desfazerLiberacaoFaturamento(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t lote = required(a[0], "Lote de Abate");
    ordemDoLote(c, lote);
    if (loteComAcertoEncerrado(c, lote))
        throw DbError(kRefused, "Operação não permitida! O Lote " + std::to_string(lote) +
                                    " possui acerto encerrado e não pode ter a liberação desfeita.");
    c.execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = NULL, USUARIO_LIBERACAO_FAT = NULL, "
        "DATA_LIBERACAO_FAT_WF = NULL WHERE ID_LOTE_ABATE = :L",
        {{"L", lote}});
    return {};
}

// ---- the order's settlement release (receiving-order links: the receiving packages) ----

Value liberarAcerto(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t ordem = required(a[0], "Ordem de Compra");
    exigeOrdem(c, ordem);
    c.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET LIBERADO_PARA_ACERTO = 1, USUARIO_LIBERACAO_ACERTO = USER, "
        "DATA_LIBERACAO_ACERTO = SYSDATE WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    return {};
}

// Lot prices: one row per species, weight class, typification and quality
// found in the lot's weighings that has none yet, priced at the order's
// arroba for that species, its note and levy species the class's, no
// discount; existing rows get their heads and weights again and keep their
// prices.
Value gerarLoteAbatePrecoLote(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t lote = required(a[0], "Lote de Abate");
    const Value ordem = ordemDoLote(c, lote);
    const char* grupos =
        "SELECT ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, COUNT(*), "
        "SUM(NVL(PESO1, 0) + NVL(PESO2, 0)) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L "
        "GROUP BY ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA";
    db::Cursor cur = c.query(grupos, {{"L", lote}});
    struct Grupo {
        Value especie, classe, tipo, qualidade, cabecas, peso;
    };
    std::vector<Grupo> lista;
    while (cur.next())
        lista.push_back({cur.value(0), cur.value(1), cur.value(2), cur.value(3), cur.value(4), cur.value(5)});
    cur.close();
    const char* mesmoGrupo =
        " WHERE ID_LOTE_ABATE = :L AND NVL(ID_ESPECIE_GADO, -1) = NVL(:E, -1) AND NVL(ID_CLASSIFICACAO_PESAGEM, "
        "-1) = NVL(:C, -1) AND NVL(ID_TIPIFICACAO_GADO, -1) = NVL(:T, -1) AND NVL(ID_QUALIDADE_CARCACA, -1) = "
        "NVL(:Q, -1)";
    for (const auto& g : lista) {
        const db::Params p{{"L", lote},        {"E", g.especie}, {"C", g.classe}, {"T", g.tipo},
                           {"Q", g.qualidade}, {"N", g.cabecas}, {"P", g.peso},   {"O", ordem}};
        const std::int64_t n =
            c.execute(std::string("UPDATE KORVA_PEC.LOTE_ABATE_PRECO SET QUANTIDADE = :N, PESO = :P") + mesmoGrupo, p);
        if (n > 0) continue;
        c.execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
            "ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, TIPO_PESO, QUANTIDADE, PESO, "
            "DESCONTO_PESO, PESO_LIQUIDO, VALOR_UNITARIO, VALOR_UNITARIO_ORIGINAL, ID_ESPECIE_GADO_NOTA, "
            "ESPECIE_PAUTA, DESCONTO) SELECT KORVA_PEC.SQ_LOTE_ABATE_PRECO.NEXTVAL, :L, :E, :C, :T, :Q, 'M', :N, "
            ":P, 0, :P, MAX(VALOR_ARROBA), MAX(VALOR_ARROBA), NVL((SELECT K.ID_ESPECIE_GADO FROM "
            "KORVA_PEC.CLASSIFICACAO_PESAGEM K WHERE K.ID_CLASSIFICACAO_PESAGEM = :C), :E), NVL((SELECT "
            "K.ID_ESPECIE_GADO FROM KORVA_PEC.CLASSIFICACAO_PESAGEM K WHERE K.ID_CLASSIFICACAO_PESAGEM = :C), :E), 0 "
            "FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O AND ID_ESPECIE_GADO = :E",
            p);
    }
    return {};
}

// Negotiated prices: the order's origination table (else the company's open
// table covering the slaughter date) gives one row per item of a species the
// order buys that is not loaded yet, negotiated at the table's value.
Value carregarPrecosNegociacao(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t ordem = required(a[0], "Ordem de Compra");
    exigeOrdem(c, ordem);
    c.execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC (ID_PRECO_ORIGINACAO_ITEM_OC, ID_ORDEM_COMPRA_GADO, "
        "ID_PRECO_ORIGINACAO_ITEM, VALOR_TABELA, VALOR_NEGOCIADO, VALOR_MARGEM_NEGOCIACAO) SELECT "
        "KORVA_PEC.SQ_PRECO_ORIGINACAO_ITEM_OC.NEXTVAL, O.ID_ORDEM_COMPRA_GADO, PI.ID_PRECO_ORIGINACAO_ITEM, "
        "PI.VALOR_ARROBA, PI.VALOR_ARROBA, 0 FROM KORVA_PEC.ORDEM_COMPRA_GADO O, KORVA_PEC.PRECO_ORIGINACAO P, "
        "KORVA_PEC.PRECO_ORIGINACAO_ITEM PI WHERE O.ID_ORDEM_COMPRA_GADO = :O AND PI.ID_PRECO_ORIGINACAO = "
        "P.ID_PRECO_ORIGINACAO AND (P.ID_PRECO_ORIGINACAO = O.ID_PRECO_ORIGINACAO OR (O.ID_PRECO_ORIGINACAO IS "
        "NULL AND P.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND P.SITUACAO = 'A' AND P.ENCERRADA = 0 AND "
        "TRUNC(O.DATA_ABATE) BETWEEN P.DATA_INICIO AND P.DATA_FIM)) AND PI.ID_ESPECIE_GADO IN (SELECT "
        "I.ID_ESPECIE_GADO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I WHERE I.ID_ORDEM_COMPRA_GADO = :O) AND NOT "
        "EXISTS (SELECT 1 FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC X WHERE X.ID_ORDEM_COMPRA_GADO = :O AND "
        "X.ID_PRECO_ORIGINACAO_ITEM = PI.ID_PRECO_ORIGINACAO_ITEM)",
        {{"O", ordem}});
    return {};
}

// ---- daily purchase cash ----

// Every day of the company's purchase cash: available = the day's limit less
// the instalments due that day of its orders that are neither pending nor
// cancelled and still have a lot to invoice (or no lot yet). The order only
// starts the recount; the whole company is recounted, so a moved due date
// frees its old day too.
Value reprocessaSaldoPelaOc(CallContext& ctx, Args a) {
    Connection& c = ctx.connection();
    const std::int64_t empresa = required(a[0], "Empresa");
    exigeOrdem(c, required(a[1], "Ordem de Compra"));
    c.execute(
        "UPDATE KORVA_PEC.ALCADA_COMPRA_DIARIA D SET USADO = (SELECT NVL(SUM(F.VALOR_PARCELA), 0) FROM "
        "KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F, KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = "
        "F.ID_ORDEM_COMPRA_GADO AND O.CODIGO_EMPRESA = D.CODIGO_EMPRESA AND TRUNC(F.DATA) = TRUNC(D.DATA) AND "
        "O.SITUACAO NOT IN ('PE', 'CA') AND (NOT EXISTS (SELECT 1 FROM KORVA_PEC.LOTE_ABATE L WHERE "
        "L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) OR EXISTS (SELECT 1 FROM KORVA_PEC.LOTE_ABATE L WHERE "
        "L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND NVL(L.SITUACAO, 'A') <> 'C'))) WHERE "
        "D.CODIGO_EMPRESA = :E",
        {{"E", empresa}});
    c.execute(
        "UPDATE KORVA_PEC.ALCADA_COMPRA_DIARIA SET CAIXA_DISPONIVEL = NVL(LIMITE, 0) - NVL(USADO, 0) "
        "WHERE CODIGO_EMPRESA = :E AND LIMITE IS NOT NULL",
        {{"E", empresa}});
    return {};
}

// The day itself when it is a weekday and no holiday, else the next such day.
Value diaUtil(CallContext& ctx, Args a) {
    if (a[1].isNull()) return {};
    db::DateTime d = a[1].toDateTime().date();
    for (int i = 0; i < 366; ++i, d = d.addDays(1)) {
        if (d.dayOfWeek() >= 6) continue;
        if (ctx.connection()
                .queryValue("SELECT COUNT(*) FROM KORVA_FIN.FERIADO WHERE TRUNC(DATA) = :D", {{"D", d}})
                .toInt() == 0)
            return d;
    }
    return d;
}

// Replication is not modelled: switching it is accepted and does nothing.
Value semEfeito(CallContext&, Args) { return {}; }

}  // namespace

void registerLotePackages() {
    constexpr auto proc = &registerExactProcedure;
    constexpr auto func = &registerExactFunction;
    func("KORVA_PEC.PKG_LOTE_ABATE.QUANTIDADE_GRAXARIA", quantidadeGraxaria, 1);
    proc("KORVA_PEC.PKG_LOTE_ABATE.ENCERRAR_PESAGEM", encerrarPesagem, 2);
    proc("KORVA_PEC.PKG_LOTE_ABATE.LIBERAR_PESAGEM", liberarPesagem, 2);
    proc("KORVA_PEC.PKG_LOTE_ABATE.LIBERAR_FATURAMENTO", liberarFaturamento, 1);
    proc("KORVA_PEC.PKG_LOTE_ABATE.DESFAZER_LIBERACAO_FATURAMENTO", desfazerLiberacaoFaturamento, 1);
    proc("KORVA_PEC.PKG_CARCACA_PESAGEM.ATUALIZA_BONUS_TIPIFICACAO", atualizaBonusTipificacao, 2);
    proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.LIBERAR_ACERTO", liberarAcerto, 1);
    proc("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.GERAR_LOTE_ABATE_PRECO_LOTE", gerarLoteAbatePrecoLote, 1);
    proc("KORVA_PEC.PKG_PRECO_ORIGINACAO.CARREGAR_PRECOS_NEGOCIACAO", carregarPrecosNegociacao, 1);
    proc("KORVA_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC", reprocessaSaldoPelaOc, 2);
    func("KORVA_FIN.PKG_FINANCEIRO.DIA_UTIL", diaUtil, 2);
    proc("KORVA.PKG_RPL.ENABLE_REPLICATION_MODE", semEfeito, 0);
    proc("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE", semEfeito, 0);
}

}  // namespace korva::hostdb
