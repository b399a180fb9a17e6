/*
 * Lists the slaughter lots of a purchase order, decides which lot buttons apply, and writes lot
 * changes to the Oracle database. ListaLotes turns the big query into LoteDaOrdem values; the two
 * button functions read them, and CancelaLote and RetornaLote act on one after asking the user.
 * Lot changes are followed by ReprocessaAlcada when the order's status calls for it, and that step
 * commits, so it has to come after the lot has been written. The remaining functions are yes or no
 * checks on the order, and the connection is passed in to whatever needs the database.
 */
#include "purchase/LotesAbateOrdem.h"

#include "db/Connection.h"
#include "ui/UiService.h"

namespace korva::purchase {

using db::Connection;
using db::Value;

namespace {

// The inner level gathers the lot's figures, the middle one adds the property, taken from the
// lot's first pen, with the order's property as fallback for PROPRIEDADE_HABILITADO_UE alone. The
// outer level hides lots of a PESO_MORTO order that have a start date and a quantity of exactly 0;
// a lot without pens has a null quantity, read as -1 there, and stays. EXISTE_ACERTO is null
// without a closed settlement, 0 when all closed ones are cancelled and 1 otherwise: two with one
// cancelled compare 1 to 2 and give 1. ListaLotes selects from this text by column name, so those
// names must stay.
const char* kLotes =
    "SELECT /*PRG# 3362*/ * FROM (SELECT X.*, PR.DESCRICAO PROPRIEDADE_RURAL, CI.DESCRICAO CIDADE, CI.UF, "
    "ES.DESCRICAO \"NomeUF\", NVL(PR.HABILITADO_UE, PO.HABILITADO_UE) PROPRIEDADE_HABILITADO_UE FROM (SELECT "
    "L.ID_LOTE_ABATE, L.NUMERO_LOTE, L.SEQUENCIA, L.DATA, L.DATA_INICIO, L.DATA_FIM, L.ID_ORDEM_COMPRA_GADO, "
    "SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) CURRAL, O.PESO_MORTO, "
    "SUBSTR(KORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200) ESPECIE, "
    "COALESCE(CASE WHEN KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE) IS NULL AND "
    "O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME ELSE "
    "SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 200) END, CASE WHEN "
    "KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO) IS NULL AND O.ID_ENTIDADE_PROPRIETARIO IS "
    "NULL THEN A.NOME ELSE SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 200) END, "
    "P.NOME) PECUARISTA, A.NOME ASSESSOR, "
    "NVL(SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE), 1, 200), "
    "SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(O.ID_ORDEM_COMPRA_GADO), 1, 200)) PROCEDENCIA, "
    "(SELECT SUM(LC.QUANTIDADE) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC, KORVA_PEC.ITEM_RECEBIMENTO_GADO I, "
    "KORVA_PEC.RECEBIMENTO_GADO R WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND I.ID_ITEM_RECEBIMENTO_GADO = "
    "LC.ID_ITEM_RECEBIMENTO_GADO AND R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO AND R.ID_ORDEM_COMPRA_GADO = "
    "O.ID_ORDEM_COMPRA_GADO) QUANTIDADE, CASE WHEN EXISTS (SELECT 1 FROM KORVA_PEC.CARCACA_PESAGEM CP WHERE "
    "CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE) THEN 'ABATIDO' ELSE 'CURRAL' END SITUACAO_LOTE_GRID, (SELECT "
    "SUM(IT.QUANTIDADE) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO IT WHERE IT.ID_ORDEM_COMPRA_GADO = "
    "O.ID_ORDEM_COMPRA_GADO) QUANTIDADE_PREVISTA, O.SITUACAO SITUACAO_OC, (SELECT CASE WHEN COUNT(*) = 0 THEN NULL "
    "WHEN SUM(AC.CANCELADO) <> COUNT(*) THEN 1 ELSE 0 END FROM KORVA_PEC.ACERTO AC, KORVA_PEC.ACERTO_LOTE AL WHERE "
    "AL.ID_ACERTO = AC.ID_ACERTO AND AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND AC.ENCERRADO = 1) EXISTE_ACERTO, "
    "L.DATA_ENCERRAMENTO, L.USUARIO_ENCERRAMENTO, L.OBSERVACOES_ACERTO, L.HABILITADO_UE, L.SITUACAO, "
    "NVL(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF) DATA_LIBERACAO_FAT, "
    "KORVA_PEC.PKG_LOTE_ABATE.QUANTIDADE_GRAXARIA(L.ID_LOTE_ABATE) \"quantidade_graxaria\", NVL(L.SITUACAO, 'A') "
    "SITUACAO_LOTE_ABATE, CASE WHEN L.SITUACAO = 'C' THEN 'Sim' ELSE 'Não' END SITUACAO_LOTE_DESCRICAO, (SELECT "
    "R.ID_PROPRIEDADE_RURAL FROM KORVA_PEC.LOTE_ABATE_CURRAL LC, KORVA_PEC.ITEM_RECEBIMENTO_GADO I, "
    "KORVA_PEC.RECEBIMENTO_GADO R WHERE LC.ID_LOTE_ABATE_CURRAL = (SELECT MIN(LC2.ID_LOTE_ABATE_CURRAL) FROM "
    "KORVA_PEC.LOTE_ABATE_CURRAL LC2 WHERE LC2.ID_LOTE_ABATE = L.ID_LOTE_ABATE) AND I.ID_ITEM_RECEBIMENTO_GADO = "
    "LC.ID_ITEM_RECEBIMENTO_GADO AND R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO) ID_PROPRIEDADE_CURRAL, "
    "O.ID_PROPRIEDADE_RURAL ID_PROPRIEDADE_ORDEM FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
    "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO LEFT JOIN KORVA_VEN.ENTIDADE A ON A.ID_ENTIDADE = "
    "O.ID_ENTIDADE_ACESSOR LEFT JOIN KORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO WHERE "
    "L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA) X LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON "
    "PR.ID_PROPRIEDADE_RURAL = X.ID_PROPRIEDADE_CURRAL LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PO ON "
    "PO.ID_PROPRIEDADE_RURAL = X.ID_PROPRIEDADE_ORDEM LEFT JOIN KORVA_FIN.CEP CE ON CE.CEP = PR.CEP LEFT JOIN "
    "KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = CI.UF) Y "
    "WHERE NOT (NVL(Y.PESO_MORTO, 0) = 1 AND Y.DATA_INICIO IS NOT NULL AND NVL(Y.QUANTIDADE, -1) = 0) "
    "ORDER BY Y.SEQUENCIA";

// Null becomes an empty string, which then matches none of the status codes compared in this code.
QString numero(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toText()); }

QString situacaoOrdem(Connection& c, qint64 ordem) {
    return numero(c.queryValue("SELECT SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                               {{"O", ordem}}));
}

qint64 empresaDa(Connection& c, qint64 ordem) {
    return c
        .queryValue("SELECT CODIGO_EMPRESA FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                    {{"O", ordem}})
        .toInt();
}

// Orders in "PE" or "CA" are left out of the reprocessing. Any other status passes, an empty one
// included.
bool reprocessaPara(const QString& situacaoOc) {
    return situacaoOc != QLatin1String("PE") && situacaoOc != QLatin1String("CA");
}

// Nothing is written when the user declines, and the result is then false. para goes into the
// statement text rather than a bind, so it must stay a fixed code like the "C" and "A" passed
// below. lote itself is not updated; a caller has to run ListaLotes again to see the new status.
// ATIVA_ALCADA_COMPRA is not read here, unlike in GravaLote.
bool mudaSituacao(Connection& c, const LoteDaOrdem& lote, qint64 ordem, const QString& pergunta, const char* para) {
    if (!korva::ui::confirm(pergunta + lote.numeroLote + QStringLiteral("?"))) return false;
    c.execute(std::string(" update korva_pec.lote_abate set situacao = '") + para +
                  "'  \r\n  where id_lote_abate = :id_lote_abate \r\n",
              {{"id_lote_abate", static_cast<double>(lote.id)}});
    if (reprocessaPara(situacaoOrdem(c, ordem))) ReprocessaAlcada(c, empresaDa(c, ordem), ordem);
    return true;
}

void avisa(const char* texto) { korva::ui::warning(QString::fromUtf8(texto), QStringLiteral("Atenção")); }

}  // namespace

// Whoever runs this text must bind ID_ORDEM_COMPRA.
const char* SqlLotesAbate() { return kLotes; }

// The value indexes follow the column order of the outer SELECT, so the two must change together.
// A null quantity or settlement flag leaves the field at its default, which keeps "no pens" apart
// from a real 0.
std::vector<LoteDaOrdem> ListaLotes(Connection& c, qint64 ordem) {
    std::vector<LoteDaOrdem> out;
    db::Cursor cur =
        c.query(std::string("SELECT ID_LOTE_ABATE, NUMERO_LOTE, QUANTIDADE, SITUACAO_LOTE_ABATE, EXISTE_ACERTO, "
                            "PROPRIEDADE_HABILITADO_UE FROM (") +
                    kLotes + ")",
                {{"ID_ORDEM_COMPRA", static_cast<double>(ordem)}});
    while (cur.next()) {
        LoteDaOrdem l;
        l.id = cur.value(0).toInt();
        l.numeroLote = numero(cur.value(1));
        if (!cur.value(2).isNull()) l.quantidade = cur.value(2).toDouble();
        l.situacaoLoteAbate = numero(cur.value(3));
        if (!cur.value(4).isNull()) l.existeAcerto = static_cast<int>(cur.value(4).toInt());
        l.propriedadeHabilitadoUe = static_cast<int>(cur.value(5).toInt());
        out.push_back(std::move(l));
    }
    return out;
}

// The query turns a null status into 'A', so a lot without one shows in black.
QColor CorLote(const QString& situacaoLoteAbate) {
    return situacaoLoteAbate == QLatin1String("C") ? QColor(Qt::red) : QColor(Qt::black);
}

// Visibility follows the lot's status and enabling follows its content, so a lot with heads or
// prices still shows its button, only disabled. "A" offers the cancel, "C" the return, and another
// status neither.
BotoesLoteAlcada AtivaBotoesLoteAlcada(int ativaAlcadaCompra, const LoteDaOrdem* lote, bool lotePossuiPrecos) {
    if (ativaAlcadaCompra != 1 || !lote) return {};
    BotoesLoteAlcada b;
    // A lot without pens has no heads: it counts as empty.
    b.habilitados = lote->quantidade.value_or(0) == 0 && !lotePossuiPrecos;
    b.cancelaVisivel = lote->situacaoLoteAbate == QLatin1String("A");
    b.retornaVisivel = lote->situacaoLoteAbate == QLatin1String("C");
    return b;
}

// There are three outcomes: no lot, a settled lot and an open one. The print flags are set before
// the settlement test, so a settled lot can still be printed while its prices, reclassification
// and release are off. An existeAcerto of 0, with all settlements cancelled, counts as open unless
// acertoEncerrado says otherwise.
PlanoBotoesLote PlanoBotoesLoteAtual(const LoteDaOrdem* lote, bool acertoEncerrado) {
    PlanoBotoesLote p;
    // Without a lot every lot tool stays off (none has a lot to act on).
    if (!lote) {
        p.alteraPrecos = p.reclassifica = p.liberaFaturamento = false;
        p.comissaoTravada = true;
        return p;
    }
    p.habilitadoUeSomenteLeitura = lote->propriedadeHabilitadoUe == 0;
    p.imprime = p.imprimeAcerto = p.reciboUnico = true;
    if (acertoEncerrado || lote->existeAcerto == 1) {
        p.alteraPrecos = p.reclassifica = p.liberaFaturamento = false;
        p.comissaoTravada = true;
        return p;
    }
    p.aplicaEstadoLiberacao = true;
    p.geraPesagens = true;
    return p;
}

// The COMMIT inside the block makes permanent whatever is pending on this connection, the caller's
// own work included. Call it once that work may be kept.
void ReprocessaAlcada(Connection& c, qint64 empresa, qint64 ordem) {
    c.execute(
        "begin \r\n   KORVA_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC(:P_CODIGO_EMPRESA,"
        ":P_ID_ORDEM_COMPRA_GADO);\r\n   COMMIT; \r\nend; \r\n",
        {{"P_CODIGO_EMPRESA", static_cast<double>(empresa)}, {"P_ID_ORDEM_COMPRA_GADO", static_cast<double>(ordem)}});
}

bool CancelaLote(Connection& c, const LoteDaOrdem& lote, qint64 ordem) {
    return mudaSituacao(c, lote, ordem, QStringLiteral("Confirma o cancelamento do Lote "), "C");
}

bool RetornaLote(Connection& c, const LoteDaOrdem& lote, qint64 ordem) {
    return mudaSituacao(c, lote, ordem, QStringLiteral("Confirma o retono do Lote "), "A");
}

// Joins a transaction the caller has already opened and leaves its commit or rollback to the
// caller; otherwise it runs its own and rolls back before passing the error on. With its own
// transaction the lot is committed before the reprocessing starts, so a failure there does not
// undo the update.
void GravaLote(Connection& c, qint64 lote, const Value& observacoesAcerto, const Value& habilitadoUe,
               const Value& situacao, qint64 ordem) {
    const bool propria = !c.inTransaction();
    if (propria) c.startTransaction();
    try {
        c.execute(
            "update KORVA_PEC.LOTE_ABATE set OBSERVACOES_ACERTO = :OBSERVACOES_ACERTO, HABILITADO_UE = "
            ":HABILITADO_UE, SITUACAO = :SITUACAO where ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE",
            {{"OBSERVACOES_ACERTO", observacoesAcerto},
             {"HABILITADO_UE", habilitadoUe},
             {"SITUACAO", situacao},
             {"OLD_ID_LOTE_ABATE", lote}});
        if (propria) c.commit();
    } catch (...) {
        if (propria) c.rollback();
        throw;
    }
    const qint64 empresa = empresaDa(c, ordem);
    const Value ativa = c.queryValue(
        "SELECT NVL(ATIVA_ALCADA_COMPRA, 0) FROM KORVA_PEC.PARAMETROS WHERE "
        "CODIGO_EMPRESA = :E",
        {{"E", empresa}});
    // The parameter is tested first, which spares the status query for companies that have it off.
    if (ativa.toInt() == 1 && reprocessaPara(situacaoOrdem(c, ordem))) ReprocessaAlcada(c, empresa, ordem);
}

// The receipt test comes first, so a received order gets that message even if it also has a lot.
// True is returned only for an order with neither, which limits this route to a single lot per
// order. A null result means no row was found.
bool LancarLoteAbatePreco(Connection& c, qint64 ordem) {
    const db::Params p{{"id_ordem_compra_gado", static_cast<double>(ordem)}};
    if (!c.queryValue("  select 1         \r\n    from korva_pec.item_recebimento_gado i,              \r\n"
                      "         korva_pec.recebimento_gado r                    \r\n"
                      "   where i.id_recebimento_gado = r.id_recebimento_gado   \r\n"
                      "     and r.id_ordem_compra_gado = :id_ordem_compra_gado  \r\n",
                      p)
             .isNull()) {
        avisa(
            "Esta Ordem de Compra já foi recebida.\rCaso deseje incluir um novo lote, faça através do programa "
            "\"Altera Escala do Abate\"");
        return false;
    }
    if (c.queryValue(" SELECT 1 FROM korva_pec.lote_abate \r\n  WHERE id_ordem_compra_gado = :id_ordem_compra_gado  "
                     "\r\n",
                     p)
            .isNull())
        return true;
    avisa(
        "Já existe um Lote Abate lançado para esta Ordem de Compra\rCaso deseje incluir um novo lote, somente será "
        "possível após o Recebimento do Gado, através do programa \"Altera Escala do Abate\"");
    return false;
}

// Orders outside the negotiated-species control pass without a query. max(1) returns one row even
// when nothing matches, with null in it, hence the null test. A single lot with both closing date
// and user filled in is enough to refuse.
bool ValidarLoteEncerradoComNegociacaoOC(Connection& c, qint64 ordem, int validarEspecieNegociadaOc) {
    if (validarEspecieNegociadaOc != 1) return true;
    const Value encerrado = c.queryValue(
        " SELECT max(1) encerrado \r\n   FROM korva_pec.lote_abate \r\n  WHERE data_encerramento IS NOT NULL \r\n"
        "    AND usuario_encerramento IS NOT NULL \r\n    AND id_ordem_compra_gado = :id_ordem_compra_gado \r\n",
        {{"id_ordem_compra_gado", static_cast<double>(ordem)}});
    if (!encerrado.isNull() && encerrado.toInt() == 1) {
        avisa("Atenção!! O Lote já foi encerrado.");
        return false;
    }
    return true;
}

// True means that no settlement stands in the way. Cancelled ones do not count, nor does a row
// whose cancelado is null, as it does not equal 0. No message is shown, so telling the user is up
// to the caller.
bool VerificaAcertoOrdemCompra(Connection& c, qint64 ordem) {
    return c
        .queryValue(
            " select 1 \r\n   from korva_pec.acerto a \r\n where a.id_ordem_compra_gado = "
            ":id_ordem_compra_gado \r\n   and a.cancelado = 0 \r\n",
            {{"id_ordem_compra_gado", static_cast<double>(ordem)}})
        .isNull();
}

}  // namespace korva::purchase
