/*
 * Builds the slaughter weighing list in two report layouts, H and M, and shows it in a preview; H
 * can also cover a whole order and be written as a PDF. SQL builders produce the texts, each
 * layout object owns its datasets, Abre or AbreOrdem binds and opens them, and Monta then turns
 * the rows into bands. Monta must follow a successful open. Detail rows are read later through
 * fonte_, while the closing tables are copied into labels at once, so the layout object has to
 * stay alive until the report is rendered.
 */
#include "purchase/settlement/RomaneioAbateJanela.h"

#include "db/Dataset.h"
#include "dialogs/U_Preview.h"
#include "format/DisplayFormat.h"
#include "frame/Excecoes.h"
#include "report/DatasetRowSource.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::Value;
using korva::report::Band;
using korva::report::Element;

// The text goes into the SQL unquoted, so pass a column or expression such as E.DESCRICAO, not a
// value. The match is exact: 'VACAS' gives 4, while another description, or a null one, gives 5
// and sorts last.
QString OrdemEspecieSql(const QString& descricao) {
    return QStringLiteral("DECODE(%1, 'NOVILLOS', 1, 'TOROS', 2, 'VAQUILLAS', 3, 'VACAS', 4, 5)").arg(descricao);
}

namespace {

// The lot's rancher: the lot's own, else the adviser for an order without an
// owner, else the order's rancher, else the owner entity's name.
const char* const kPecuarista =
    "NVL(SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 100),\n"
    "    CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN ASS.NOME\n"
    "         ELSE NVL(SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 100), PRO.NOME) "
    "END)";

// These joins supply the aliases L, O, ASS, PRO, PR, CI and E that kPecuarista and both lists
// read, and they expect the carcass table as C. Lot and order are inner joins; the rest are outer,
// so a carcass whose species, property or city is not found still has its line.
const char* const kJuncoesLote =
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE PRO ON PRO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
    "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
    "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
    "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n"
    "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n";

// Row number of a carcass in its lot, in key order.
const char* const kNumeroCarcaca =
    "(SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM C2\n"
    "  WHERE C2.ID_LOTE_ABATE = C.ID_LOTE_ABATE AND C2.ID_CARCACA_PESAGEM <= C.ID_CARCACA_PESAGEM)";

// The lots of one list: one lot, or the order's lots (those listed under key 1
// of KORVA.CLAUSULA_IN when FILTRA_LOTE_ABATE is 1), for the settlement e-mail.
const char* const kUmLote =
    "SELECT L9.ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE L9 WHERE L9.ID_LOTE_ABATE = :ID_LOTE_ABATE";
// The filter is switched by a parameter rather than by another text: with 0 the first half of the
// OR holds and each lot of the order passes, with 1 a lot must be found under the key, so an empty
// list gives no rows. CI is local to the subquery here and does not clash with the city alias of
// the same name.
const char* const kLotesDaOrdem =
    "SELECT L9.ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE L9 WHERE L9.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO "
    "AND (:FILTRA_LOTE_ABATE = 0 OR L9.ID_LOTE_ABATE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE "
    "CI.CHAVE = 1))";

QString sqlRomaneioAbate(const QString& lotes) {
    // The inner query numbers the carcasses over the whole list, not per lot, by counting the keys
    // up to its own; the outer one derives the half numbers, so carcass 3 has halves 5 and 6.
    // Totals use OVER () and repeat on each row, which lets Monta read them from the first row. A
    // final class weight above 999.98 becomes 0.
    return QStringLiteral(
               "SELECT X.*, 2 * X.NUMERO_CARCACA - 1 SEQBANDA1, 2 * X.NUMERO_CARCACA SEQBANDA2\n"
               "  FROM (SELECT /*PRG# 3362*/\n"
               "       DECODE(O.CODIGO_EMPRESA, 50, 'CENTRAL', 54, 'PLANTA 4', 55, 'PLANTA 5', 56, 'PLANTA 35', '') "
               "ESTABELECIMENTO,\n"
               "       %1 PECUARISTA,\n"
               "       PR.DESCRICAO PROPRIEDADE, PR.ENDERECO, CI.DESCRICAO CIDADE,\n"
               "       L.DATA DATA_ABATE, L.NUMERO_LOTE, O.ID_ORDEM_COMPRA_GADO, MOE.DESCRICAO MOEDA,\n"
               "       KORVA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE) CURRAL,\n"
               "       E.DESCRICAO DESCRICAO_ESPECIE, T.DESCRICAO \"TIPIFICAÇÃO\", CL.PESO_INICIAL,\n"
               "       CASE WHEN CL.PESO_FINAL > 999.98 THEN 0 ELSE CL.PESO_FINAL END PESO_FINAL,\n"
               "       C.PESO1 PESO, C.PESO2, NVL(C.PESO1, 0) + NVL(C.PESO2, 0) TOTAL,\n"
               "       %2 NUMERO_CARCACA,\n"
               "       COUNT(*) OVER () QUANTIDADE_CABECA,\n"
               "       SUM(C.PESO1) OVER () PESO_TOTAL1, SUM(C.PESO2) OVER () PESO_TOTAL2,\n"
               "       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) OVER () TOTAL_GERAL,\n"
               "       C.ID_CARCACA_PESAGEM, C.CARCACA1\n"
               "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
               "%3"
               "  LEFT JOIN KORVA_FIN.INDICE MOE ON MOE.CODIGO_INDICE = O.CODIGO_INDICE\n"
               "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"
               "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = "
               "C.ID_CLASSIFICACAO_PESAGEM\n"
               " WHERE C.ID_LOTE_ABATE IN (%4)) X\n"
               " ORDER BY X.ID_CARCACA_PESAGEM, X.CARCACA1")
        .arg(QString::fromLatin1(kPecuarista),
             QStringLiteral("(SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM C2 WHERE C2.ID_LOTE_ABATE IN (%1) AND "
                            "C2.ID_CARCACA_PESAGEM <= C.ID_CARCACA_PESAGEM)")
                 .arg(lotes),
             QString::fromLatin1(kJuncoesLote), lotes);
}

// Each carcass once, or with the company's half-carcass grading each half on
// its own (0.5 each, with the half's quality and typification).
QString sqlResumoRomaneioAbate(const QString& lotes) {
    // BANDA opens either the first branch (0) or the last two (1). For halves of 120 and 118 kg, 0
    // gives one row of quantity 1 and 238 kg; 1 gives 0.5 with 120 and 0.5 with 118, which add up
    // to the same when both halves share a grading. A second half without its own grading takes
    // the first one's. MEDIA is per whole head: a lone half of 120 kg shows 120 / 0.5 = 240.
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ %1 ORDEM, E.DESCRICAO DESCRICAO_ESPECIE, CL.DESCRICAO CLASSIFICACAO,\n"
               "       CL.PESO_INICIAL, T.SIGLA, T.DESCRICAO TIPIFICACAO, Q.DESCRICAO QUALIDADE,\n"
               "       SUM(X.QTD) QUANTIDADE, SUM(X.PESO) PESO, ROUND(SUM(X.PESO) / SUM(X.QTD), 2) MEDIA\n"
               "  FROM (SELECT C.ID_ESPECIE_GADO ESP, C.ID_CLASSIFICACAO_PESAGEM CLA, C.ID_TIPIFICACAO_GADO TIP,\n"
               "               C.ID_QUALIDADE_CARCACA QUA, 1 QTD, NVL(C.PESO1, 0) + NVL(C.PESO2, 0) PESO\n"
               "          FROM KORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE IN (%2) AND :BANDA = 0\n"
               "        UNION ALL\n"
               "        SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, C.ID_TIPIFICACAO_GADO,\n"
               "               C.ID_QUALIDADE_CARCACA, 0.5, NVL(C.PESO1, 0)\n"
               "          FROM KORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE IN (%2) AND :BANDA = 1\n"
               "        UNION ALL\n"
               "        SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, "
               "NVL(C.ID_TIPIFICACAO_GADO_B, C.ID_TIPIFICACAO_GADO),\n"
               "               NVL(C.ID_QUALIDADE_CARCACA_B, C.ID_QUALIDADE_CARCACA), 0.5, NVL(C.PESO2, 0)\n"
               "          FROM KORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE IN (%2) AND :BANDA = 1) X\n"
               "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ESP\n"
               "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = X.CLA\n"
               "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIP\n"
               "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUA\n"
               " GROUP BY E.DESCRICAO, CL.DESCRICAO, CL.PESO_INICIAL, T.SIGLA, T.DESCRICAO, Q.DESCRICAO\n"
               " ORDER BY 1, T.SIGLA, CL.PESO_INICIAL DESC")
        .arg(OrdemEspecieSql(QStringLiteral("E.DESCRICAO")), lotes);
}

QString sqlResumoRomaneioAbate2(const QString& lotes) {
    // Counts carcasses whole whatever the half-carcass grading, so it needs no BANDA. COUNT(*) is
    // at least 1 in a group, which keeps the division defined. Species that share rank 5 are put
    // in order by their name, the second sort key.
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ %1 ORDEM, E.DESCRICAO DESCRICAO_ESPECIE, COUNT(*) QUANTIDADE,\n"
               "       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) PESO,\n"
               "       ROUND(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / COUNT(*), 2) MEDIA\n"
               "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
               "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"
               " WHERE C.ID_LOTE_ABATE IN (%2)\n"
               " GROUP BY E.DESCRICAO\n"
               " ORDER BY 1, 2")
        .arg(OrdemEspecieSql(QStringLiteral("E.DESCRICAO")), lotes);
}

// Cut to four places, then rounded to three.
QString corta(const QString& expr) { return QStringLiteral("ROUND(TRUNC(%1, 4), 3)").arg(expr); }

QString sqlLayoutM() {
    const QString total = QStringLiteral("(NVL(C.PESO1, 0) + NVL(C.PESO2, 0))");
    // A scalar subquery with its aggregate left open as %1. The species figures repeat on each
    // carcass row, so the group footer can print them as plain fields without adding anything up.
    const QString especie = QStringLiteral(
        "(SELECT %1 FROM KORVA_PEC.CARCACA_PESAGEM C3 WHERE C3.ID_LOTE_ABATE = X.ID_LOTE_ABATE "
        "AND C3.ID_ESPECIE_GADO = X.ID_ESPECIE_GADO)");
    const QString totalC3 = QStringLiteral("(NVL(C3.PESO1, 0) + NVL(C3.PESO2, 0))");
    // Arrobas are weight / 15, and the species total sums values already rounded per carcass:
    // three of 100 kg give 6.667 each and 20.001 in PESO_ARROBA_ESP, equal to the printed lines,
    // whereas TOTAL_GERAL_ARROBA divides the lot's 300 kg once and gives 20.000. The first arg
    // call fills markers 1 to 10 and leaves %11 and %12 to the second, so a new marker has to
    // respect this numbering.
    return QStringLiteral(
               "SELECT X.*,\n"
               "       X.S TOTAL_GERAL, %1 TOTAL_GERAL_ARROBA,\n"
               "       ROUND(TRUNC(X.S / 15, 4) / X.N, 3) TOTAL_MEDIA_ARROBA,\n"
               "       TRIM(TO_CHAR(X.N, '0000.0')) QUANTIDADE_CABECA, %2 TOTAL_GERAL_MEDIA,\n"
               "       %3 QTD_ANIMAL_ESP, %4 PESO_KG_ESP,\n"
               "       ROUND(%4 / %3, 3) MEDIA_KG_ESP,\n"
               "       %5 PESO_ARROBA_ESP,\n"
               "       ROUND(TRUNC(%5 / %3, 4), 3) MEDIA_ARROBA_ESP\n"
               "  FROM (SELECT /*PRG# 3362*/ L.OBSERVACOES, D.SIGLA || ' - ' || D.DESCRICAO DESCRICAO_DESTINO,\n"
               "       TRIM(%6) PECUARISTA, PR.DESCRICAO PROPRIEDADE, PR.ENDERECO, CI.DESCRICAO CIDADE, CI.UF,\n"
               "       TO_CHAR(L.DATA_INICIO, 'DD/MM/YYYY') DATA_INICIO, TO_CHAR(L.DATA_INICIO, 'HH24:MI') "
               "HORA_INICIO,\n"
               "       O.ID_ORDEM_COMPRA_GADO,\n"
               "       SUBSTR(KORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, O.ID_PROPRIEDADE_RURAL,\n"
               "                                                      L.ID_LOTE_ABATE), 1, 200) ESPECIE,\n"
               "       C.PESO1 PESO, C.PESO2, %7 TOTAL,\n"
               "       %8 PESO_ARROBA, %9 PESO_ARROBA2, %10 TOTAL_ARROBA,\n"
               "       L.NUMERO_LOTE, L.ID_LOTE_ABATE, C.ID_ESPECIE_GADO, E.DESCRICAO DESCRICAO_ESPECIE,\n"
               "       MIN(C.ID_CARCACA_PESAGEM) OVER () PRIMEIRA_CABECA, MAX(C.ID_CARCACA_PESAGEM) OVER () "
               "ULTIMA_CABECA,\n"
               "       %11 NUMERO_CARCACA, COUNT(*) OVER () N, SUM(%7) OVER () S, C.ID_CARCACA_PESAGEM\n"
               "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
               "%12"
               "  LEFT JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE\n"
               " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE) X\n"
               " ORDER BY X.ID_CARCACA_PESAGEM")
        .arg(corta(QStringLiteral("X.S / 15")), corta(QStringLiteral("X.S / X.N")),
             especie.arg(QStringLiteral("COUNT(*)")), especie.arg(QStringLiteral("SUM(%1)").arg(totalC3)),
             especie.arg(QStringLiteral("SUM(ROUND(TRUNC(%1 / 15, 4), 3))").arg(totalC3)),
             QString::fromLatin1(kPecuarista), total, corta(QStringLiteral("C.PESO1 / 15")),
             corta(QStringLiteral("C.PESO2 / 15")), corta(total + QStringLiteral(" / 15")))
        .arg(QString::fromLatin1(kNumeroCarcaca), QString::fromLatin1(kJuncoesLote));
}

// The weight type of the order's price rows: carcass ("M") or live ("V").
const char* const kPrecosDoLote =
    "  FROM KORVA_PEC.LOTE_ABATE_PRECO P\n"
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO\n"
    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM\n"
    " WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
    "   AND P.TIPO_PESO = DECODE(O.PESO_MORTO, 1, 'M', 'V')\n";

// One row per species. The loop in RomaneioLayoutM::Monta runs over it, so a species found only
// among the sanitary rows still gets its tables; such a row counts as one head at PESO_MEDIO. The
// mask '0000.0' writes 12 as "0012.0", and TRIM drops the blank that TO_CHAR keeps for the sign.
// The head range is the lot's first and last carcass key, taken from Q_LayoutM.
const QString kTotalGeral = QStringLiteral(
    "SELECT /*PRG# 3362*/ X.ID_ESPECIE_GADO, E.DESCRICAO DESCRICAO_ESPECIE, SUM(X.PESO) TOTAL_ESPECIE,\n"
    "       TRIM(TO_CHAR(COUNT(*), '0000.0')) QUANTIDADE_CABECA_ESPECIE,\n"
    "       ROUND(TRUNC(SUM(X.PESO) / COUNT(*), 4), 3) TOTAL_MEDIA_ESPECIE,\n"
    "       ROUND(TRUNC(SUM(X.PESO) / COUNT(*) / 15, 4), 3) TOTAL_MEDIA_ESPECIE_ARROBA,\n"
    "       ROUND(TRUNC(SUM(X.PESO) / 15, 4), 3) TOTAL_ESPECIE_ARROBA\n"
    "  FROM (SELECT C.ID_ESPECIE_GADO, NVL(C.PESO1, 0) + NVL(C.PESO2, 0) PESO FROM KORVA_PEC.CARCACA_PESAGEM C\n"
    "         WHERE C.ID_LOTE_ABATE = :LOTE_ABATE\n"
    "           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"
    "        UNION ALL\n"
    "        SELECT S.ID_ESPECIE_GADO, S.PESO_MEDIO FROM KORVA_PEC.ABATE_SANITARIO S\n"
    "         WHERE S.ID_LOTE_ABATE = :LOTE_ABATE) X\n"
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ID_ESPECIE_GADO\n"
    " GROUP BY X.ID_ESPECIE_GADO, E.DESCRICAO\n"
    " ORDER BY X.ID_ESPECIE_GADO");

QString sqlTotalGeralClassi() {
    // An aggregate without GROUP BY returns one row even when the lot has no price rows, and NVL
    // turns its null sums into 0, so the quantity then reads "0000.0".
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ TRIM(TO_CHAR(NVL(SUM(P.QUANTIDADE), 0), '0000.0')) QUANTIDADE_TOTAL,\n"
               "       NVL(SUM(P.PESO), 0) TOTAL_GERAL_PESO,\n"
               "       ROUND(TRUNC(NVL(SUM(P.PESO), 0) / 15, 4), 3) TOTAL_GERAL_ARROBA\n%1")
        .arg(QString::fromLatin1(kPrecosDoLote));
}

QString sqlClassificacao() {
    // Ends inside the WHERE clause, as kPrecosDoLote does, so conditions can still be added; the
    // constructor of RomaneioLayoutM appends GROUP BY and ORDER BY, without which the text does
    // not run. The price is a group key: one class bought at two prices prints two lines. NVL on
    // GRAXARIA keeps price rows that have no typification.
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ CL.DESCRICAO, TRIM(TO_CHAR(SUM(P.QUANTIDADE), '0000.0')) QUANTIDADE,\n"
               "       SUM(P.QUANTIDADE) QTD, SUM(P.PESO) PESO, ROUND(TRUNC(SUM(P.PESO) / 15, 4), 3) TOTAL_ARROBA,\n"
               "       ROUND(SUM(P.PESO) / SUM(P.QUANTIDADE), 2) MEDIA,\n"
               "       ROUND(TRUNC(SUM(P.PESO) / 15, 4) / SUM(P.QUANTIDADE), 3) MEDIA_ARROBA,\n"
               "       P.VALOR_UNITARIO VALOR\n%1"
               "   AND P.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND NVL(T.GRAXARIA, 0) <> 1\n")
        .arg(QString::fromLatin1(kPrecosDoLote));
}

// Halves of the species' carcasses in the head range (0.5 each, the second
// with its own grading, else the first's) and the lot's sanitary rows (1 each).
QString metades(const char* primeira, const char* segunda, const char* sanitario) {
    // The arguments are column names, spliced in as text. Halves of 120 and 118 kg without a
    // second key both land under the first, together 238 kg and quantity 1.0; with a different
    // second key they split into 0.5 each. CHAVE is what the two callers join their lookup table
    // on.
    return QStringLiteral(
               "  FROM (SELECT C.%1 CHAVE, NVL(C.PESO1, 0) PESO, 0.5 QTD FROM KORVA_PEC.CARCACA_PESAGEM C\n"
               "         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO\n"
               "           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"
               "        UNION ALL\n"
               "        SELECT NVL(C.%2, C.%1), NVL(C.PESO2, 0), 0.5 FROM KORVA_PEC.CARCACA_PESAGEM C\n"
               "         WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO\n"
               "           AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"
               "        UNION ALL\n"
               "        SELECT S.%3, S.PESO_MEDIO, 1 FROM KORVA_PEC.ABATE_SANITARIO S\n"
               "         WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE AND S.ID_ESPECIE_GADO = :ID_ESPECIE_GADO) X\n")
        .arg(QString::fromLatin1(primeira), QString::fromLatin1(segunda), QString::fromLatin1(sanitario));
}

QString sqlTipificacao() {
    // The inner join leaves out halves without a typification, and those flagged GRAXARIA = 1 are
    // skipped too; a carcass flagged so by its first key shows up in the condemned table instead.
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ T.DESCRICAO, ROUND(TRUNC(SUM(X.PESO), 4), 3) PESO,\n"
               "       TRIM(TO_CHAR(SUM(X.QTD), '0000.0')) QUANTIDADE\n%1"
               "  JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.CHAVE\n"
               " WHERE NVL(T.GRAXARIA, 0) <> 1\n"
               " GROUP BY T.DESCRICAO\n"
               " ORDER BY T.DESCRICAO")
        .arg(metades("ID_TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO_B", "ID_TIPIFICACAO_GADO"));
}

QString sqlQualidade() {
    // MEDIA divides by the number of rows, not by QTD, so halves are averaged as halves: 120 and
    // 118 kg give 238 / 2 = 119, while the quantity reads "0001.0".
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ Q.DESCRICAO, TRIM(TO_CHAR(SUM(X.QTD), '0000.0')) QUANTIDADE, SUM(X.PESO) PESO,\n"
               "       ROUND(TRUNC(SUM(X.PESO), 4) / COUNT(*), 3) MEDIA\n%1"
               "  JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.CHAVE\n"
               " GROUP BY Q.DESCRICAO\n"
               " ORDER BY Q.DESCRICAO")
        .arg(metades("ID_QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA_B", "ID_QUALIDADE_CARCACA"));
}

QString sqlAnimaisDetalhe() {
    // Grouped by price first, because VALOR_UNITARIO multiplies outside the SUM; the outer query
    // then adds up the prices of one species. 300 kg at 200 is 300 / 15 * 200 = 4000. The weight
    // is not rounded to arrobas before the price is applied, so the value can differ slightly from
    // the printed arrobas times the price.
    return QStringLiteral(
               "SELECT /*PRG# 3362*/ E.DESCRICAO DESCRICAO_ESPECIE, ROUND(SUM(X.V), 3) VALOR_TOTAL_ARROBA\n"
               "  FROM (SELECT P.ID_ESPECIE_GADO, ROUND(SUM(P.PESO) / 15 * P.VALOR_UNITARIO, 3) V\n%1"
               "         GROUP BY P.ID_ESPECIE_GADO, P.VALOR_UNITARIO) X\n"
               "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ID_ESPECIE_GADO\n"
               " GROUP BY E.DESCRICAO\n"
               " ORDER BY E.DESCRICAO")
        .arg(QString::fromLatin1(kPrecosDoLote));
}

// Goes by the carcass's first typification and counts it whole, whatever its second half was
// graded. The inner join on T loses nothing, as the GRAXARIA test needs that row anyway. Class,
// species and typification are all group keys, so one species may take several lines.
const QString kCondenados = QStringLiteral(
    "SELECT /*PRG# 3362*/ CL.DESCRICAO, C.ID_ESPECIE_GADO, E.DESCRICAO DESCRICAO_ESPECIE,\n"
    "       TRIM(TO_CHAR(COUNT(*), '0000.0')) QUANTIDADE, COUNT(*) QTD,\n"
    "       SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) PESO, T.DESCRICAO TIPIFICACAO_DESCRICAO,\n"
    "       ROUND(TRUNC(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / 15 / COUNT(*), 4), 3) MEDIA_ARROBA\n"
    "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
    "  JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"
    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM\n"
    " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND T.GRAXARIA = 1\n"
    " GROUP BY CL.DESCRICAO, CL.PESO_INICIAL, C.ID_ESPECIE_GADO, E.DESCRICAO, T.DESCRICAO\n"
    " ORDER BY CL.PESO_INICIAL, E.DESCRICAO");

// The datasets are held by unique_ptr, so the references returned here stay valid while the vector
// grows. The layout constructors call this in their initialiser lists, so consultas_ has to be
// constructed before the members that use it.
Dataset& consulta(std::vector<std::unique_ptr<Dataset>>& dono, const char* nome, const QString& sql) {
    auto& q = dono.emplace_back(std::make_unique<Dataset>());
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName("Data_Base");
    q->SQL().setText(sql.toStdString());
    return *q;
}

void reabre(Dataset& q, std::initializer_list<std::pair<const char*, Value>> params) {
    // Closed before the new values go in, so that opening runs the query again with them. Names
    // not in the list are left untouched, so pass each parameter the SQL text uses.
    q.Close();
    for (const auto& [n, v] : params) q.ParamByName(n).SetValue(v);
    q.Open();
}

QString texto(const Dataset& q, const char* campo) { return QString::fromStdString(q.FieldByName(campo).AsString()); }
double numero(const Dataset& q, const char* campo) { return q.FieldByName(campo).AsFloat(); }
QString fmt(const QString& mascara, double v) { return korva::format::formatFloat(mascara, v); }

const QString kKg = QStringLiteral("##,###,##0.00");
const QString kArroba = QStringLiteral("##,###,##0.000");

Element& rotulo(Band& b, const QString& t, double x, double y, double w, double h = 4, double pt = 7,
                Qt::Alignment a = Qt::AlignLeft) {
    // Vertical centring is added here, so callers give the horizontal side alone. The element is
    // returned so that a call can go on with bold().
    return b.addLabel(t, QRectF(x, y, w, h)).size(pt).aligned(a | Qt::AlignVCenter);
}

// A column of a table in a closing band.
struct Coluna {
    QString titulo;
    // Called once per row while the table is drawn, with the dataset standing on that row.
    std::function<QString(const Dataset&)> valor;
    double x, largura;
    Qt::Alignment alinhamento = Qt::AlignRight;
};

// A table after the summary, kept whole on a page: title, headings, one line
// per row of `q`, then the closing line `rodape` (label and texts by column).
void tabela(korva::report::Report& r, double largura, const QString& titulo, Dataset& q,
            const std::vector<Coluna>& colunas, const QString& rotuloRodape = {}, const QStringList& rodape = {}) {
    // All rows are written out as labels right here, so the dataset may be reopened for the next
    // species afterwards. y runs down the band and fixes its height: with two rows and a closing
    // line it is 1 + 5 + 4 + 0.5 + 7 + 5 + 3 = 25.5. An empty dataset still prints title, headings
    // and, if asked for, the closing line.
    Band& b = r.summaryParts.emplace_back(korva::report::BandKind::Summary);
    b.name = titulo;
    double y = 1;
    rotulo(b, titulo, 0, y, largura, 5, 8).bold();
    y += 5;
    for (const auto& c : colunas) rotulo(b, c.titulo, c.x, y, c.largura, 4, 7, c.alinhamento).bold();
    y += 4;
    b.addLine(QPointF(0, y), QPointF(largura, y));
    y += 0.5;
    for (q.First(); !q.Eof(); q.Next()) {
        for (const auto& c : colunas) rotulo(b, c.valor(q), c.x, y, c.largura, 3.5, 7, c.alinhamento);
        y += 3.5;
    }
    if (!rotuloRodape.isEmpty()) {
        b.addLine(QPointF(0, y + 0.5), QPointF(largura, y + 0.5));
        rotulo(b, rotuloRodape, 0, y + 1, colunas.front().largura, 3.5, 7).bold();
        // Entry i goes under column i. Column 0 already holds the label, which is why callers pass
        // an empty text first; entries beyond the columns are dropped, and a short list leaves the
        // last columns blank.
        for (int i = 0; i < rodape.size() && i < static_cast<int>(colunas.size()); ++i)
            if (!rodape[i].isEmpty())
                rotulo(b, rodape[i], colunas[i].x, y + 1, colunas[i].largura, 3.5, 7, colunas[i].alinhamento).bold();
        y += 5;
    }
    b.height = y + 3;
}

std::function<QString(const Dataset&)> campoTexto(const char* c) {
    // The lambda keeps the bare pointer, not a copy of the name, so pass a string literal or
    // something else that outlives the table.
    return [c](const Dataset& q) { return texto(q, c); };
}
std::function<QString(const Dataset&)> campoNumero(const char* c, const QString& m) {
    return [c, m](const Dataset& q) { return fmt(m, numero(q, c)); };
}

// Sets the footer's height and the parts both layouts share; each Monta adds its user label
// afterwards, because text and position differ. Page label and number are placed from the right
// edge, so they follow the paper width, while the date stays at a fixed x.
void rodapeUsuario(korva::report::Report& r, double largura, const QString& empresa, const QString& formatoData) {
    Band& f = r.pageFooter;
    f.height = 8;
    f.addLine(QPointF(0, 1), QPointF(largura, 1));
    rotulo(f, empresa, 0, 2, 60, 4);
    rotulo(f, "Emissão:", 95, 2, 15, 4, 7, Qt::AlignRight);
    f.addSystem(korva::report::SystemVar::PrintDateTime, QRectF(111, 2, 30, 4), formatoData).size(7);
    rotulo(f, "Pag.:", largura - 25, 2, 10, 4, 7, Qt::AlignRight);
    f.addSystem(korva::report::SystemVar::PageNumber, QRectF(largura - 14, 2, 14, 4)).size(7);
}

void previsualiza(QWidget* dono, korva::report::Report& r) {
    // The report holds a plain pointer to a row source it does not own. The callers keep the
    // layout object on the stack until this returns, and the preview object itself ends with this
    // function.
    auto preview = std::make_unique<korva::frame::TF_Preview>(dono);
    preview->Execute(r);
}

}  // namespace

// ---------------------------------------------------------------- layout H

RomaneioLayoutH::RomaneioLayoutH()
    : Q_RomaneioAbate(consulta(consultas_, "Q_RomaneioAbate", sqlRomaneioAbate(kUmLote))),
      Q_ResumoRomaneioAbate(consulta(consultas_, "Q_ResumoRomaneioAbate", sqlResumoRomaneioAbate(kUmLote))),
      Q_ResumoRomaneioAbate2(consulta(consultas_, "Q_ResumoRomaneioAbate2", sqlResumoRomaneioAbate2(kUmLote))) {}

// Defaulted in this file, where the row source behind fonte_ is a complete type and can be
// deleted.
RomaneioLayoutH::~RomaneioLayoutH() = default;

namespace {

// The half-carcass grading of the order's company (1 or 0).
Value bandaDaOrdem(const Value& ordem) {
    const Value v = korva::frame::ConexaoDataBase().queryValue(
        "SELECT NVL(P.UTILIZA_DESCLASSIFICACAO_BANDA, 0) FROM KORVA_PEC.ORDEM_COMPRA_GADO O\n"
        "  JOIN KORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        " WHERE O.ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    // Anything but a stored 1 counts as 0, including an order whose company has no PARAMETROS row,
    // where the query gives null. The result so fits the :BANDA tests, which know just 0 and 1.
    return Value(!v.isNull() && v.toDouble() == 1 ? 1.0 : 0.0);
}

}  // namespace

bool RomaneioLayoutH::Abre(double idLoteAbate) {
    // The old row source reads Q_RomaneioAbate, so it is dropped before that query is closed and
    // reopened; Monta makes a new one.
    fonte_.reset();
    const Value ordem = korva::frame::ConexaoDataBase().queryValue(
        "SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", idLoteAbate}});
    // AbreOrdem leaves the texts for a whole order behind, with other parameters. Setting the
    // one-lot texts again lets the same object be opened either way in turn.
    Q_RomaneioAbate.SQL().setText(sqlRomaneioAbate(kUmLote).toStdString());
    Q_ResumoRomaneioAbate.SQL().setText(sqlResumoRomaneioAbate(kUmLote).toStdString());
    Q_ResumoRomaneioAbate2.SQL().setText(sqlResumoRomaneioAbate2(kUmLote).toStdString());
    reabre(Q_RomaneioAbate, {{"ID_LOTE_ABATE", idLoteAbate}});
    reabre(Q_ResumoRomaneioAbate, {{"ID_LOTE_ABATE", idLoteAbate}, {"BANDA", bandaDaOrdem(ordem)}});
    reabre(Q_ResumoRomaneioAbate2, {{"ID_LOTE_ABATE", idLoteAbate}});
    return !Q_RomaneioAbate.IsEmpty();
}

// Uses the same three datasets with the order's lots in place of one lot. The parameters change
// with the text: ID_LOTE_ABATE gives way to the order and the filter flag, while BANDA still goes
// to the class summary alone. With the filter on, lots not listed beforehand under the key are
// left out, and the result is false if no carcass remains.
bool RomaneioLayoutH::AbreOrdem(double idOrdemCompraGado, bool filtraLote) {
    fonte_.reset();
    Q_RomaneioAbate.SQL().setText(sqlRomaneioAbate(kLotesDaOrdem).toStdString());
    Q_ResumoRomaneioAbate.SQL().setText(sqlResumoRomaneioAbate(kLotesDaOrdem).toStdString());
    Q_ResumoRomaneioAbate2.SQL().setText(sqlResumoRomaneioAbate2(kLotesDaOrdem).toStdString());
    const Value ordem(idOrdemCompraGado), filtro(filtraLote ? 1.0 : 0.0);
    reabre(Q_RomaneioAbate, {{"ID_ORDEM_COMPRA_GADO", ordem}, {"FILTRA_LOTE_ABATE", filtro}});
    reabre(Q_ResumoRomaneioAbate,
           {{"ID_ORDEM_COMPRA_GADO", ordem}, {"FILTRA_LOTE_ABATE", filtro}, {"BANDA", bandaDaOrdem(ordem)}});
    reabre(Q_ResumoRomaneioAbate2, {{"ID_ORDEM_COMPRA_GADO", ordem}, {"FILTRA_LOTE_ABATE", filtro}});
    return !Q_RomaneioAbate.IsEmpty();
}

void RomaneioLayoutH::Monta() {
    auto& r = rbRelatorioRomaneioAbate;
    // Starting from a new Report drops the bands of an earlier call; summaryParts is appended to,
    // so its tables would otherwise print twice.
    r = korva::report::Report();
    r.title = QStringLiteral("Romaneio de Abate");
    const double largura = r.page.printableWidth();
    Dataset& q = Q_RomaneioAbate;
    q.First();
    auto campo = [&](const char* c) { return q.IsEmpty() ? QString() : texto(q, c); };

    Band& t = r.pageHeader;
    t.height = 47;
    const QImage logo = korva::frame::LogotipoEmpresa();
    if (!logo.isNull()) t.addImage(logo, QRectF(0, 0, 40, 14));
    rotulo(t, "Romaneio de Abate", 60, 0, largura - 60, 8, 14, Qt::AlignRight).bold();
    // Heading values come from the first row, the one with the lowest carcass key. In a list over
    // several lots, NUMERO_LOTE, DATA_ABATE and CURRAL are thus those of that row, while
    // QUANTIDADE_CABECA counts the whole list.
    const std::pair<const char*, QString> esquerda[] = {{"Estabelecimento:", campo("ESTABELECIMENTO")},
                                                        {"Pecuarista:", campo("PECUARISTA")},
                                                        {"Propriedade:", campo("PROPRIEDADE")},
                                                        {"Endereço:", campo("ENDERECO")},
                                                        {"Cidade:", campo("CIDADE")},
                                                        {"Curral:", campo("CURRAL")}};
    double y = 15;
    for (const auto& [rot, v] : esquerda) {
        rotulo(t, rot, 0, y, 25, 4, 7, Qt::AlignRight).bold();
        rotulo(t, v, 26, y, 100, 4);
        y += 4;
    }
    const QString data =
        q.IsEmpty() || q.FieldByName("DATA_ABATE").IsNull()
            ? QString()
            : korva::format::formatDateTime(QStringLiteral("dd/mm/yyyy"),
                                            q.FieldByName("DATA_ABATE").Value().toQVariant().toDateTime());
    const std::pair<const char*, QString> direita[] = {{"Lote:", campo("NUMERO_LOTE")},
                                                       {"OC:", campo("ID_ORDEM_COMPRA_GADO")},
                                                       {"Data de Abate:", data},
                                                       {"Moeda:", campo("MOEDA")},
                                                       {"Quantidade:", campo("QUANTIDADE_CABECA")}};
    // Back to the top of the left block. Its six lines of 4 from 15 end at 39, just above the
    // column headings at 41; a seventh would run into them.
    y = 15;
    for (const auto& [rot, v] : direita) {
        rotulo(t, rot, 130, y, 25, 4, 7, Qt::AlignRight).bold();
        rotulo(t, v, 156, y, largura - 156, 4);
        y += 4;
    }
    struct Col {
        const char* titulo;
        const char* campo;
        double x, w;
        QString formato;
        Qt::Alignment a;
    };
    // One table serves headings and detail fields, so both keep the same x and width. The mask of
    // PESO_FINAL has an empty negative section and a dash for zero, the value the query gives to
    // limits above 999.98.
    const Col colunas[] = {
        {"Banda Um", "SEQBANDA1", 0, 16, QStringLiteral("0000"), Qt::AlignRight},
        {"Kilos", "PESO", 16, 20, kKg, Qt::AlignRight},
        {"Banda Dois", "SEQBANDA2", 38, 18, QStringLiteral("0000"), Qt::AlignRight},
        {"Kilos", "PESO2", 56, 20, kKg, Qt::AlignRight},
        {"Total", "TOTAL", 78, 22, kKg, Qt::AlignRight},
        {"Categoria", "DESCRICAO_ESPECIE", 104, 30, QString(), Qt::AlignLeft},
        {"CG", "TIPIFICAÇÃO", 135, 20, QString(), Qt::AlignLeft},
        {"Desde", "PESO_INICIAL", 156, 16, QStringLiteral("#0.00"), Qt::AlignRight},
        {"Até", "PESO_FINAL", 172, 18, QStringLiteral("#0.00;;  -    "), Qt::AlignRight},
    };
    for (const auto& c : colunas) rotulo(t, c.titulo, c.x, 41, c.w, 5, 7, c.a).bold();
    t.addLine(QPointF(0, 46.5), QPointF(largura, 46.5));
    Band& d = r.detail;
    d.height = 4;
    // The field names are read as UTF-8 because "TIPIFICAÇÃO" has letters outside ASCII; read as
    // Latin-1 it would not match the column alias.
    for (const auto& c : colunas)
        d.addField(QString::fromUtf8(c.campo), QRectF(c.x, 0, c.w, 4), c.formato)
            .size(7)
            .aligned(c.a | Qt::AlignVCenter);

    Band& s = r.summary;
    s.height = 7;
    s.addLine(QPointF(0, 0.5), QPointF(largura, 0.5));
    rotulo(s, "TOTAL", 0, 1, 15, 4).bold();
    // The window totals sit on each row, so the current one is enough. The x values 16, 56 and 78
    // are those of the PESO, PESO2 and TOTAL columns above.
    if (!q.IsEmpty()) {
        rotulo(s, fmt(kKg, numero(q, "PESO_TOTAL1")), 16, 1, 20, 4, 7, Qt::AlignRight).bold();
        rotulo(s, fmt(kKg, numero(q, "PESO_TOTAL2")), 56, 1, 20, 4, 7, Qt::AlignRight).bold();
        rotulo(s, fmt(kKg, numero(q, "TOTAL_GERAL")), 78, 1, 22, 4, 7, Qt::AlignRight).bold();
    }

    // Summary by class, with each species' totals under its rows.
    {
        Band& b = r.summaryParts.emplace_back(korva::report::BandKind::Summary);
        double yy = 1;
        const double x[] = {0, 35, 80, 110, 140, 165};
        const char* titulos[] = {"Espécie", "Classificação Kg", "CG", "Quantidade", "Peso", "Média"};
        for (int i = 0; i < 6; ++i)
            rotulo(b, titulos[i], x[i], yy, 25, 4, 7, i >= 3 ? Qt::AlignRight : Qt::AlignLeft).bold();
        yy += 4.5;
        b.addLine(QPointF(0, yy), QPointF(largura, yy));
        Dataset& rr = Q_ResumoRomaneioAbate;
        QString especie;
        double qtd = 0, peso = 0;
        // Prints the subtotal of the species just ended, with the sums gathered so far. It runs on
        // a change of species, before the name and sums are replaced, and once more after the
        // loop, since the last species has no following row. The empty-name test skips the call
        // before the first row and the one for an empty dataset.
        auto fecha = [&] {
            if (especie.isEmpty()) return;
            rotulo(b, "Total " + especie, x[0], yy, 60, 3.5).bold();
            rotulo(b, fmt(QStringLiteral("#,0.0"), qtd), x[3], yy, 25, 3.5, 7, Qt::AlignRight).bold();
            rotulo(b, fmt(kKg, peso), x[4], yy, 25, 3.5, 7, Qt::AlignRight).bold();
            // The average is weight over heads, not a mean of the MEDIA column: 2 heads with 500
            // kg and 1 with 220 kg give 720 / 3 = 240, where the mean of 250 and 220 would be 235.
            // A quantity of 0 prints 0 instead of dividing.
            rotulo(b, fmt(kKg, qtd ? std::round(peso / qtd * 100) / 100 : 0), x[5], yy, 25, 3.5, 7, Qt::AlignRight)
                .bold();
            yy += 4.5;
        };
        for (rr.First(); !rr.Eof(); rr.Next()) {
            const QString e = texto(rr, "DESCRICAO_ESPECIE");
            if (e != especie) {
                fecha();
                especie = e;
                qtd = peso = 0;
            }
            qtd += numero(rr, "QUANTIDADE");
            peso += numero(rr, "PESO");
            rotulo(b, e, x[0], yy, 35, 3.5);
            rotulo(b, texto(rr, "CLASSIFICACAO"), x[1], yy, 45, 3.5);
            rotulo(b, texto(rr, "TIPIFICACAO"), x[2], yy, 30, 3.5);
            rotulo(b, fmt(QStringLiteral("#,0.0"), numero(rr, "QUANTIDADE")), x[3], yy, 25, 3.5, 7, Qt::AlignRight);
            rotulo(b, fmt(kKg, numero(rr, "PESO")), x[4], yy, 25, 3.5, 7, Qt::AlignRight);
            rotulo(b, fmt(kKg, numero(rr, "MEDIA")), x[5], yy, 25, 3.5, 7, Qt::AlignRight);
            yy += 3.5;
        }
        fecha();
        b.height = yy + 3;
    }
    // Summary by species and the lot's totals.
    {
        Dataset& r2 = Q_ResumoRomaneioAbate2;
        double qtd = 0, peso = 0;
        // Totals are gathered in a first pass because tabela takes the closing texts ready made;
        // it goes back to the first row itself for the printed lines.
        for (r2.First(); !r2.Eof(); r2.Next()) {
            qtd += numero(r2, "QUANTIDADE");
            peso += numero(r2, "PESO");
        }
        const QString media = fmt(kKg, qtd ? std::round(peso / qtd * 100) / 100 : 0);
        tabela(r, largura, QStringLiteral("Resumo por Espécie"), r2,
               {{"Espécie", campoTexto("DESCRICAO_ESPECIE"), 0, 40, Qt::AlignLeft},
                {"Quantidade", campoTexto("QUANTIDADE"), 45, 30},
                {"Peso", campoNumero("PESO", kKg), 80, 35},
                {"Média", campoNumero("MEDIA", kKg), 120, 35}},
               QStringLiteral("Quantidade de Animais"),
               {QString(), QString::number(qtd), "Total " + fmt(kKg, peso) + " Kg", "Média " + media + " Kg"});
    }
    Band& f = r.pageFooter;
    rodapeUsuario(r, largura, QStringLiteral("Morvelan - Sistemas Corporativos"), QStringLiteral("dd/mm/yyyy hh:nn"));
    rotulo(f, "Usuário: " + korva::frame::UsuarioBanco(), 50, 2, 45, 4);

    // r.source is a raw pointer into fonte_, and the detail band gets the rows of Q_RomaneioAbate
    // through it when the report is laid out. Reopening the query or destroying this object before
    // that would pull the rows away.
    fonte_ = std::make_unique<korva::report::DatasetRowSource>(Q_RomaneioAbate);
    r.source = fonte_.get();
}

// ---------------------------------------------------------------- layout M

RomaneioLayoutM::RomaneioLayoutM()
    : Q_LayoutM(consulta(consultas_, "Q_LayoutM", sqlLayoutM())),
      Q_TotalGeral(consulta(consultas_, "Q_TotalGeral", kTotalGeral)),
      Q_TotalGeral_Classi(consulta(consultas_, "Q_TotalGeral_Classi", sqlTotalGeralClassi())),
      Q_Classificacao(
          consulta(consultas_, "Q_Classificacao",
                   sqlClassificacao() + QStringLiteral(" GROUP BY CL.DESCRICAO, CL.PESO_INICIAL, P.VALOR_UNITARIO\n"
                                                       " ORDER BY CL.PESO_INICIAL, P.VALOR_UNITARIO"))),
      Q_Tipificacao(consulta(consultas_, "Q_Tipificacao", sqlTipificacao())),
      Q_Qualidade(consulta(consultas_, "Q_Qualidade", sqlQualidade())),
      Q_Animais_Detalhe(consulta(consultas_, "Q_Animais_Detalhe", sqlAnimaisDetalhe())),
      Q_Condenados(consulta(consultas_, "Q_Condenados", kCondenados)) {}

RomaneioLayoutM::~RomaneioLayoutM() = default;

bool RomaneioLayoutM::Abre(double idLoteAbate) {
    fonte_.reset();
    lote_ = idLoteAbate;
    // The carcass query opens first, since the species query needs the head range from it. The
    // three in the loop depend on the lot alone; Q_Classificacao, Q_Tipificacao and Q_Qualidade
    // are left to AbreEspecie.
    reabre(Q_LayoutM, {{"ID_LOTE_ABATE", idLoteAbate}});
    for (Dataset* q : {&Q_TotalGeral_Classi, &Q_Animais_Detalhe, &Q_Condenados})
        reabre(*q, {{"ID_LOTE_ABATE", idLoteAbate}});
    // Without a carcass there is no row to take the range from, so the species query is not opened
    // for this lot and Monta must not follow.
    if (Q_LayoutM.IsEmpty()) return false;
    Q_LayoutM.First();
    reabre(Q_TotalGeral, {{"LOTE_ABATE", idLoteAbate},
                          {"PRIMEIRA_CABECA", Q_LayoutM.FieldByName("PRIMEIRA_CABECA").Value()},
                          {"ULTIMA_CABECA", Q_LayoutM.FieldByName("ULTIMA_CABECA").Value()}});
    return true;
}

void RomaneioLayoutM::AbreEspecie(const Value& especie) {
    reabre(Q_Classificacao, {{"ID_LOTE_ABATE", lote_}, {"ID_ESPECIE_GADO", especie}});
    // The range is computed over the whole lot and is the same on each row of Q_LayoutM, so its
    // cursor may stand on any row. The list's backing array lives as long as faixa, which allows
    // passing it twice.
    const std::initializer_list<std::pair<const char*, Value>> faixa = {
        {"ID_LOTE_ABATE", lote_},
        {"ID_ESPECIE_GADO", especie},
        {"PRIMEIRA_CABECA", Q_LayoutM.FieldByName("PRIMEIRA_CABECA").Value()},
        {"ULTIMA_CABECA", Q_LayoutM.FieldByName("ULTIMA_CABECA").Value()}};
    reabre(Q_Tipificacao, faixa);
    reabre(Q_Qualidade, faixa);
}

void RomaneioLayoutM::Monta() {
    auto& r = ppLayout_M;
    r = korva::report::Report();
    r.title = QStringLiteral("Romaneio de Abate");
    r.page.size = QPageSize::Letter;
    const double largura = r.page.printableWidth();
    Dataset& q = Q_LayoutM;
    q.First();
    auto campo = [&](const char* c) { return q.IsEmpty() ? QString() : texto(q, c); };

    Band& t = r.titleBand;
    t.height = 36;
    const QImage logo = korva::frame::LogotipoEmpresa();
    if (!logo.isNull()) t.addImage(logo, QRectF(0, 0, 40, 14));
    rotulo(t, "Romaneio de Abate", 60, 0, largura - 60, 8, 14, Qt::AlignRight).bold();
    const std::pair<const char*, QString> esquerda[] = {{"Pecuarista:", campo("PECUARISTA")},
                                                        {"Propriedade:", campo("PROPRIEDADE")},
                                                        {"Cidade:", campo("CIDADE")},
                                                        {"UF:", campo("UF")},
                                                        {"Quantidade:", campo("QUANTIDADE_CABECA")},
                                                        {"Espécie:", campo("ESPECIE")}};
    double y = 12;
    for (const auto& [rot, v] : esquerda) {
        rotulo(t, rot, 0, y, 22, 4, 7, Qt::AlignRight).bold();
        rotulo(t, v, 23, y, 110, 4);
        y += 4;
    }
    const std::pair<const char*, QString> direita[] = {
        {"Destino:", campo("DESCRICAO_DESTINO")}, {"OBS:", campo("OBSERVACOES")},  {"Lote:", campo("NUMERO_LOTE")},
        {"OC:", campo("ID_ORDEM_COMPRA_GADO")},   {"Data:", campo("DATA_INICIO")}, {"Hora:", campo("HORA_INICIO")}};
    y = 12;
    for (const auto& [rot, v] : direita) {
        rotulo(t, rot, 135, y, 15, 4, 7, Qt::AlignRight).bold();
        rotulo(t, v, 151, y, largura - 151, 4);
        y += 4;
    }

    // One group per species with its carcasses and its totals.
    auto& g = r.groups.emplace_back();
    g.field = QStringLiteral("ID_ESPECIE_GADO");
    g.header.height = 10;
    g.header.addField(QStringLiteral("ID_ESPECIE_GADO"), QRectF(0, 0, 10, 5)).size(8).bold();
    g.header.addField(QStringLiteral("DESCRICAO_ESPECIE"), QRectF(11, 0, 80, 5)).size(8).bold();
    const double x[] = {0, 15, 70, 100, 130, 165};
    const char* titulos[] = {"Seq", "Produto", "Peso A", "Peso B", "Peso Liquído", "Peso @"};
    for (int i = 0; i < 6; ++i)
        rotulo(g.header, titulos[i], x[i], 5, 30, 4.5, 7, i >= 2 ? Qt::AlignRight : Qt::AlignLeft).bold();
    Band& d = r.detail;
    d.height = 4;
    d.addField(QStringLiteral("NUMERO_CARCACA"), QRectF(x[0], 0, 12, 4)).size(7);
    d.addField(QStringLiteral("DESCRICAO_ESPECIE"), QRectF(x[1], 0, 50, 4)).size(7);
    d.addField(QStringLiteral("PESO"), QRectF(x[2], 0, 30, 4), kKg).size(7).aligned(Qt::AlignRight | Qt::AlignVCenter);
    d.addField(QStringLiteral("PESO2"), QRectF(x[3], 0, 30, 4), kKg).size(7).aligned(Qt::AlignRight | Qt::AlignVCenter);
    d.addField(QStringLiteral("TOTAL"), QRectF(x[4], 0, 30, 4), kKg).size(7).aligned(Qt::AlignRight | Qt::AlignVCenter);
    d.addField(QStringLiteral("TOTAL_ARROBA"), QRectF(x[5], 0, 30, 4), kArroba)
        .size(7)
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
    Band& gf = g.footer;
    gf.height = 9;
    const std::pair<const char*, const char*> totaisEspecie[] = {{"Qtd. de Animais:", "QTD_ANIMAL_ESP"},
                                                                 {"Total Kg:", "PESO_KG_ESP"},
                                                                 {"Total @:", "PESO_ARROBA_ESP"},
                                                                 {"Média por cabeça @:", "MEDIA_ARROBA_ESP"},
                                                                 {"Média Kg:", "MEDIA_KG_ESP"}};
    double gx = 0;
    // These fields already hold the species' totals in the lot, so the band just places them. The
    // head count prints without a mask, the weight with two decimals, the three others with three.
    // Steps of 39 put the fifth block at 156.
    for (const auto& [rot, c] : totaisEspecie) {
        rotulo(gf, rot, gx, 1, 38, 4, 6.5).bold();
        gf.addField(QString::fromLatin1(c), QRectF(gx, 4.5, 36, 4),
                    qstrcmp(c, "QTD_ANIMAL_ESP") == 0 ? QString()
                    : qstrcmp(c, "PESO_KG_ESP") == 0  ? kKg
                                                      : kArroba)
            .size(7);
        gx += 39;
    }

    // The lot's totals.
    Band& s = r.summary;
    s.height = 10;
    s.addLine(QPointF(0, 0.5), QPointF(largura, 0.5));
    // Taken from the first row as ready text. The arroba average starts from the cut total: 700 kg
    // over 3 heads is 46.6666 / 3, printed as 15.556.
    const std::pair<const char*, QString> totais[] = {
        {"Qtd. de Animais:", campo("QUANTIDADE_CABECA")},
        {"Total Kg:", q.IsEmpty() ? QString() : fmt(kKg, numero(q, "TOTAL_GERAL"))},
        {"Total @:", q.IsEmpty() ? QString() : fmt(kArroba, numero(q, "TOTAL_GERAL_ARROBA"))},
        {"Média por cabeça @:", q.IsEmpty() ? QString() : fmt(kArroba, numero(q, "TOTAL_MEDIA_ARROBA"))},
        {"Média Kg:", q.IsEmpty() ? QString() : fmt(kArroba, numero(q, "TOTAL_GERAL_MEDIA"))}};
    gx = 0;
    for (const auto& [rot, v] : totais) {
        rotulo(s, rot, gx, 1, 38, 4, 6.5).bold();
        rotulo(s, v, gx, 5, 36, 4).bold();
        gx += 39;
    }

    // Per species: classes, typifications and qualities.
    for (Q_TotalGeral.First(); !Q_TotalGeral.Eof(); Q_TotalGeral.Next()) {
        // Reopens the three detail queries for this species. The tables below must be built before
        // the loop moves on, since the next pass replaces their rows. Q_TotalGeral itself is not
        // reopened by this call, so the loop keeps its place.
        AbreEspecie(Q_TotalGeral.FieldByName("ID_ESPECIE_GADO").Value());
        const QString especie =
            texto(Q_TotalGeral, "ID_ESPECIE_GADO") + " - " + texto(Q_TotalGeral, "DESCRICAO_ESPECIE");
        double qtd = 0, peso = 0, arroba = 0, valor = 0;
        // Adds up the TOTAL_ARROBA of each line, already rounded by the query, so the closing line
        // agrees with the figures printed above it.
        for (Q_Classificacao.First(); !Q_Classificacao.Eof(); Q_Classificacao.Next()) {
            qtd += numero(Q_Classificacao, "QTD");
            peso += numero(Q_Classificacao, "PESO");
            arroba += numero(Q_Classificacao, "TOTAL_ARROBA");
            valor += numero(Q_Classificacao, "TOTAL_ARROBA") * numero(Q_Classificacao, "VALOR");
        }
        // "%06.1f" pads the total to the same shape as the query's '0000.0' mask: 12 heads read
        // "0012.0" in both.
        tabela(r, largura, especie, Q_Classificacao,
               {{"Classificação", campoTexto("DESCRICAO"), 0, 40, Qt::AlignLeft},
                {"Qtd", campoTexto("QUANTIDADE"), 40, 18},
                {"Peso", campoNumero("PESO", kKg), 60, 25},
                {"Média", campoNumero("MEDIA", kKg), 87, 20},
                {"Média@", campoNumero("MEDIA_ARROBA", kArroba), 109, 20},
                {"Valor@", campoNumero("VALOR", kKg), 131, 20},
                {"Total@", campoNumero("TOTAL_ARROBA", kArroba), 153, largura - 153}},
               QStringLiteral("Total Produto:"),
               {QString(), QString::asprintf("%06.1f", qtd), fmt(kKg, peso), QString(), QString(), QString(),
                fmt(kArroba, arroba)});
        // The weight is in kg but takes the three-decimal mask, in line with the rounding to three
        // places in sqlTipificacao.
        tabela(r, largura, QStringLiteral("Tipificação"), Q_Tipificacao,
               {{"Tipificação", campoTexto("DESCRICAO"), 0, 60, Qt::AlignLeft},
                {"Qtd", campoTexto("QUANTIDADE"), 60, 25},
                {"Peso", campoNumero("PESO", kArroba), 90, 30}});
        tabela(r, largura, QStringLiteral("Qualidade"), Q_Qualidade,
               {{"Qualidade", campoTexto("DESCRICAO"), 0, 60, Qt::AlignLeft},
                {"Qtd", campoTexto("QUANTIDADE"), 60, 25},
                {"Peso", campoNumero("PESO", kKg), 90, 30},
                {"Média", campoNumero("MEDIA", kArroba), 125, 30}});
    }
    // "Total Geral:" of the price rows and the value table.
    {
        Band& b = r.summaryParts.emplace_back(korva::report::BandKind::Summary);
        // The positions 40, 60 and 153 match the columns of the classification tables. This query
        // does not leave out GRAXARIA rows, so the total can be higher than the "Total Produto:"
        // lines added together.
        Q_TotalGeral_Classi.First();
        rotulo(b, "Total Geral:", 0, 1, 30, 4, 8).bold();
        if (!Q_TotalGeral_Classi.IsEmpty()) {
            rotulo(b, texto(Q_TotalGeral_Classi, "QUANTIDADE_TOTAL"), 40, 1, 18, 4, 8, Qt::AlignRight).bold();
            rotulo(b, fmt(kKg, numero(Q_TotalGeral_Classi, "TOTAL_GERAL_PESO")), 60, 1, 25, 4, 8, Qt::AlignRight)
                .bold();
            rotulo(b, fmt(kArroba, numero(Q_TotalGeral_Classi, "TOTAL_GERAL_ARROBA")), 153, 1, largura - 153, 4, 8,
                   Qt::AlignRight)
                .bold();
        }
        b.height = 7;
    }
    double totalRomaneio = 0;
    for (Q_Animais_Detalhe.First(); !Q_Animais_Detalhe.Eof(); Q_Animais_Detalhe.Next())
        totalRomaneio += numero(Q_Animais_Detalhe, "VALOR_TOTAL_ARROBA");
    // The values are added as doubles, so the sum is rounded to three places again to shed binary
    // residue before it is printed.
    tabela(r, largura, QStringLiteral("Valores"), Q_Animais_Detalhe,
           {{"Animal", campoTexto("DESCRICAO_ESPECIE"), 0, 60, Qt::AlignLeft},
            {"Valor T.", campoNumero("VALOR_TOTAL_ARROBA", kArroba), 60, 35}},
           QStringLiteral("Total Romaneio"), {QString(), fmt(kArroba, std::round(totalRomaneio * 1000) / 1000)});
    // Condemned carcasses; without any the totals read "0,0" and "0".
    double qtdCond = 0, pesoCond = 0;
    for (Q_Condenados.First(); !Q_Condenados.Eof(); Q_Condenados.Next()) {
        qtdCond += numero(Q_Condenados, "QTD");
        pesoCond += numero(Q_Condenados, "PESO");
    }
    // Guards the average below, where a count of 0 would be the divisor. With 250 kg over 2 heads
    // it is 250 / 15 / 2 = 8.33333, cut to 8.3333 and printed with three decimals.
    const bool temCondenados = !Q_Condenados.IsEmpty();
    tabela(r, largura, QStringLiteral("Condenados"), Q_Condenados,
           {{"Classificação", campoTexto("DESCRICAO"), 0, 45, Qt::AlignLeft},
            {"Espécie", campoTexto("DESCRICAO_ESPECIE"), 45, 35, Qt::AlignLeft},
            {"Qtd", campoTexto("QUANTIDADE"), 80, 20},
            {"Peso", campoNumero("PESO", kKg), 100, 30},
            {"Media@", campoNumero("MEDIA_ARROBA", kArroba), 130, 30}},
           QStringLiteral("Total Condenados:"),
           {QString(), QString(), temCondenados ? QString::asprintf("%06.1f", qtdCond) : QStringLiteral("0"),
            temCondenados ? fmt(kArroba, pesoCond) : QStringLiteral("0,0"),
            temCondenados ? fmt(kArroba, std::trunc(pesoCond / 15 / qtdCond * 10000) / 10000) : QString()});

    Band& f = r.pageFooter;
    rodapeUsuario(r, largura, QStringLiteral("MORVELAN Software"), QStringLiteral("dd/mm/yyyy hh:nn"));
    rotulo(f, "Nome Usuário: " + korva::frame::UsuarioBanco(), 45, 2, 50, 4);

    // The report borrows this source and the layout object owns it; the next Abre resets it, so
    // render the report before opening another lot.
    fonte_ = std::make_unique<korva::report::DatasetRowSource>(Q_LayoutM);
    r.source = fonte_.get();
}

void VisualizaLayoutH(QWidget* dono, double idLoteAbate) {
    RomaneioLayoutH h;
    // A lot without carcasses ends here with a message, so no empty report reaches the preview.
    if (!h.Abre(idLoteAbate)) {
        korva::ui::info(QStringLiteral("Não há dados para impressão do relatório!"));
        return;
    }
    h.Monta();
    previsualiza(dono, h.rbRelatorioRomaneioAbate);
}

QString NomeArquivoRomaneioH(double idOrdemCompraGado) {
    // Fifteen digits keep the key whole: with the default precision of six, 1234567 would become
    // "1.23457e+06" in the file name.
    return QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC") + QString::number(idOrdemCompraGado, 'g', 15) +
           QStringLiteral(".PDF");
}

bool GravaRomaneioLayoutHPdf(double idOrdemCompraGado, bool filtraLote, const QString& arquivo) {
    RomaneioLayoutH h;
    // No carcass means false and no file. A failed write is thrown as Erro with the writer's text,
    // so true is returned solely after writePdf has reported success.
    if (!h.AbreOrdem(idOrdemCompraGado, filtraLote)) return false;
    h.Monta();
    QString erro;
    if (!korva::report::writePdf(korva::report::layout(h.rbRelatorioRomaneioAbate), arquivo, &erro))
        throw korva::frame::Erro(erro);
    return true;
}

void VisualizaLayoutM(QWidget* dono, double idLoteAbate) {
    RomaneioLayoutM m;
    if (!m.Abre(idLoteAbate)) {
        korva::ui::info(QStringLiteral("Não há dados para impressão do relatório!"));
        return;
    }
    m.Monta();
    previsualiza(dono, m.ppLayout_M);
}

}  // namespace korva::purchase
