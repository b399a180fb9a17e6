/*
 * Holds the Oracle queries for cattle slaughter lots as string constants: lot headers, carcass
 * lists, weight totals, discount summaries and settlement figures. Macros carry the joins, filters
 * and row sources that several queries share, and adjacent string literals merge at compile time,
 * so a change to one macro reaches every query that names it. The lot, and for the range queries a
 * species and a first and last carcass id, come in as bind variables. Column aliases are the names
 * the result carries, so renaming one changes what its reader must ask for. Weights divided by 15
 * are arrobas.
 */
#include "printing/ConsultasRomaneio.h"

namespace korva::printing::sql {

// The receipt that stands for the lot: the first one whose items went into it.
#define KORVA_RECEBIMENTO_DO_LOTE                                             \
    "(SELECT MIN(I.ID_RECEBIMENTO_GADO) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC " \
    "JOIN KORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = " \
    "LC.ID_ITEM_RECEBIMENTO_GADO WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"

// Gives one header row for a lot. The farm comes from the lot's first receipt and falls back to
// the purchase order. The breeder is the lowest entity id on the producer invoices for that order
// and farm, then the receipt's owner, then the order's owner. The joins must keep this sequence,
// because the farm's condition uses R and the breeder's uses P. Species names are joined into one
// text and cut at 200 characters, so a long list can end in the middle of a name. The head count
// is Null when the lot has no pen rows.
const char* const PesagemCarcaca =
    "SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE \"Lote\", L.ID_ORDEM_COMPRA_GADO \"Ordem Compra\", L.OBSERVACOES,\n"
    "       D.SIGLA || ' - ' || D.DESCRICAO DESCRICAO_DESTINO, P.DESCRICAO \"Propriedade Rural\",\n"
    "       CI.DESCRICAO \"Cidade\", CI.UF, EN.NOME \"Pecuarista\",\n"
    "       TO_CHAR(L.DATA_INICIO, 'HH24:MI') HORA_INICIO, TO_CHAR(L.DATA_INICIO, 'DD/MM/YYYY') DATA_INICIO,\n"
    "       SUBSTR((SELECT WM_CONCAT(DISTINCT E.DESCRICAO) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC\n"
    "                 JOIN KORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = "
    "LC.ID_ITEM_RECEBIMENTO_GADO\n"
    "                 JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n"
    "                WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 1, 200) \"Espécie\",\n"
    "       (SELECT SUM(LC.QUANTIDADE) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC\n"
    "         WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE) \"Cabeças\",\n"
    "       L.SEQUENCIA, O.DATA_ABATE, L.NUMERO_LOTE\n"
    "  FROM KORVA_PEC.LOTE_ABATE L\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE\n"
    "  LEFT JOIN KORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = " KORVA_RECEBIMENTO_DO_LOTE
    "\n"
    "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P\n"
    "         ON P.ID_PROPRIEDADE_RURAL = NVL(R.ID_PROPRIEDADE_RURAL, O.ID_PROPRIEDADE_RURAL)\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE EN\n"
    "         ON EN.ID_ENTIDADE = NVL((SELECT MIN(N.ID_ENTIDADE) FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N\n"
    "                                   WHERE N.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO\n"
    "                                     AND N.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL),\n"
    "                                 NVL(R.ID_ENTIDADE_PROPRIETARIO, O.ID_ENTIDADE_PROPRIETARIO))\n"
    "  LEFT JOIN KORVA_FIN.CEP CE ON CE.CEP = P.CEP\n"
    "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE\n"
    " WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE";

// Joins shared by the two carcass lists. Only the species is required; class, quality,
// typification and registration are outer joins, so a carcass still waiting for one of them stays
// in the list with Nulls. The registration is matched by carcass id, which means the list has one
// row per carcass only while a carcass has at most one registration.
#define KORVA_CARCACA_JUNCOES                                                                                      \
    "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"                                                                         \
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"                                   \
    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM\n" \
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA\n"               \
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"                  \
    "  LEFT JOIN KORVA_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM\n"

// A missing half weighs nothing: a Null would drop the whole carcass from the sums.
const char* const Principal =
    "SELECT E.DESCRICAO \"Espécie\", C.CARCACA1 \"Número Carcaça1\", C.PESO1 \"Peso\",\n"
    "       C.CARCACA2 \"Número Carcaça2\", C.PESO2 \"Peso2\", NVL(C.PESO1, 0) + NVL(C.PESO2, 0) \"Total\",\n"
    "       ROUND((NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / 15, 2) \"Peso@\", T.SIGLA, T.DESCRICAO \"Tipificação\",\n"
    "       Q.DESCRICAO \"Qualidade\", CL.DESCRICAO \"Classificação\", C.ID_CARCACA_PESAGEM,\n"
    "       C.ID_CLASSIFICACAO_PESAGEM, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO, C.ID_LOTE_ABATE,\n"
    "       C.ID_ESPECIE_GADO, E.PESAGEM PESAGEM_UNICA,\n"
    "       DECODE(:SO_REGISTRADAS, 1, NVL(R.SEQUENCIA_ABATE, 0), 0) \"Sequência Abate\",\n"
    "       DECODE(:SO_REGISTRADAS, 1, 0, NVL(R.SEQUENCIA_ABATE, 0)) SEQUENCIA_ABATE_REGISTRO\n" KORVA_CARCACA_JUNCOES
    " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
    "   AND (:SO_REGISTRADAS = 0 OR R.ID_REGISTRO_ABATE IS NOT NULL)\n"
    " ORDER BY C.ID_CARCACA_PESAGEM";

// The shorter list for settlement. Unlike Principal it takes no :SO_REGISTRADAS bind and returns
// carcasses whether registered or not. A carcass with a first half of 120.5 and no second half
// shows a Total of 120.5. Rows come in the order of the carcass id, the same key that the range
// queries use for their first and last carcass.
const char* const PrincipalAcerto =
    "SELECT E.DESCRICAO \"Espécie\", C.CARCACA1 \"Número Carcaça1\", C.PESO1 \"Peso\",\n"
    "       C.CARCACA2 \"Número Carcaça2\", C.PESO2 \"Peso2\", NVL(C.PESO1, 0) + NVL(C.PESO2, 0) \"Total\",\n"
    "       T.SIGLA, C.ID_CARCACA_PESAGEM, C.ID_TIPIFICACAO_GADO, C.ID_ESPECIE_GADO, E.PESAGEM "
    "PESAGEM_UNICA\n" KORVA_CARCACA_JUNCOES
    " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
    " ORDER BY C.ID_CARCACA_PESAGEM";

// Filter for the carcass side of the range queries; the table must carry the alias C. A species
// bind of 0 or Null compares the column with itself and so lets every species through, while 7
// keeps species 7 alone. Both limits are carcass ids, not positions within the lot, and both ends
// are included; a Null limit matches no row. The lot bind is :LOTE_ABATE here, not :ID_LOTE_ABATE
// as in the list queries.
#define KORVA_CARCACAS_DA_FAIXA                                                                             \
    " WHERE C.ID_LOTE_ABATE = :LOTE_ABATE\n"                                                                \
    "   AND C.ID_ESPECIE_GADO = DECODE(NVL(:ID_ESPECIE_GADO, 0), 0, C.ID_ESPECIE_GADO, :ID_ESPECIE_GADO)\n" \
    "   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"

// The same species rule for the sanitary rows, alias S. There is no carcass range, so a partial
// range still brings in all sanitary rows of the lot. Totalizacao gives these rows ITEM 0 to keep
// two sets of figures: with carcasses of 240 and 260 and one sanitary row of 100, the plain
// average is 600 / 3 = 200, and the ITENS average is 500 / 2 = 250.
#define KORVA_SANITARIOS_DO_LOTE             \
    " WHERE S.ID_LOTE_ABATE = :LOTE_ABATE\n" \
    "   AND S.ID_ESPECIE_GADO = DECODE(NVL(:ID_ESPECIE_GADO, 0), 0, S.ID_ESPECIE_GADO, :ID_ESPECIE_GADO)\n"

// Lists each species present in the lot once: UNION, unlike UNION ALL, removes the duplicate when
// a species has both carcasses and sanitary rows. A species with sanitary rows alone is listed
// too, whatever the carcass range. Sorting a UNION by position, here the species id, avoids naming
// a column of either branch.
const char* const TotalEspecie =
    "SELECT E.ID_ESPECIE_GADO, E.DESCRICAO FROM KORVA_PEC.CARCACA_PESAGEM C\n"
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"
    " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
    "   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"
    "UNION\n"
    "SELECT E.ID_ESPECIE_GADO, E.DESCRICAO FROM KORVA_PEC.ABATE_SANITARIO S\n"
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = S.ID_ESPECIE_GADO\n"
    " WHERE S.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
    " ORDER BY 1";

// Sums over no row stay Null instead of dividing by zero.
const char* const Totalizacao =
    "SELECT SUM(X.PESO) \"Total Final\", COUNT(*) \"Qtde Cabeças\",\n"
    "       ROUND(SUM(X.PESO) / DECODE(COUNT(*), 0, NULL, COUNT(*)), 2) \"Média\",\n"
    "       ROUND((SUM(X.PESO) / DECODE(COUNT(*), 0, NULL, COUNT(*))) / 15, 2) \"Média Arroba\",\n"
    "       SUM(X.ITEM) QTDE_CABECAS_ITENS, SUM(X.PESO * X.ITEM) TOTAL_FINAL_ITENS,\n"
    "       ROUND(NVL(SUM(X.PESO * X.ITEM), 0) / DECODE(SUM(X.ITEM), 0, 1, NULL, 1, SUM(X.ITEM)), 2) MEDIA_ITENS,\n"
    "       ROUND(NVL(SUM(X.PESO * X.ITEM), 0) / DECODE(SUM(X.ITEM), 0, 1, NULL, 1, SUM(X.ITEM)) / 15, 2)"
    " MEDIA_ARROBA_ITEM,\n"
    "       TRUNC(SUM(X.PESO) / 15, 2) \"TOTAL@\"\n"
    "  FROM (SELECT NVL(C.PESO1, 0) + NVL(C.PESO2, 0) PESO, 1 ITEM FROM KORVA_PEC.CARCACA_PESAGEM "
    "C\n" KORVA_CARCACAS_DA_FAIXA
    "        UNION ALL\n"
    "        SELECT NVL(S.PESO_MEDIO, 0), 0 FROM KORVA_PEC.ABATE_SANITARIO S\n" KORVA_SANITARIOS_DO_LOTE ") X";

// Totals by weight class for the carcasses in the range. The inner join leaves out carcasses
// without a class, and sanitary rows are not read, so these quantities can add up to less than the
// count in Totalizacao. The division needs no guard because a group has at least one row. Classes
// that share a description fall into one group, and the list runs in descending order.
const char* const CalcTotalClassif =
    "SELECT CL.DESCRICAO, COUNT(*) \"Quantidade\", SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) \"Peso\",\n"
    "       ROUND(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / COUNT(*), 2) \"Média\"\n"
    "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
    "  JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = "
    "C.ID_CLASSIFICACAO_PESAGEM\n" KORVA_CARCACAS_DA_FAIXA
    " GROUP BY CL.DESCRICAO\n"
    " ORDER BY CL.DESCRICAO DESC";

// Rows of the per-half tables: (class, typification, quality, species, weight, count).
#define KORVA_METADES                                                                                    \
    "  FROM (SELECT C.ID_ESPECIE_GADO ESP, C.ID_CLASSIFICACAO_PESAGEM CLA, C.ID_TIPIFICACAO_GADO TIP,\n" \
    "               C.ID_QUALIDADE_CARCACA QUA, NVL(C.PESO1, 0) PESO, 0.5 QTDE\n"                        \
    "          FROM KORVA_PEC.CARCACA_PESAGEM C\n" KORVA_CARCACAS_DA_FAIXA                               \
    "        UNION ALL\n"                                                                                \
    "        SELECT C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM, NVL(C.ID_TIPIFICACAO_GADO_B, "        \
    "C.ID_TIPIFICACAO_GADO),\n"                                                                          \
    "               NVL(C.ID_QUALIDADE_CARCACA_B, C.ID_QUALIDADE_CARCACA), NVL(C.PESO2, 0), 0.5\n"       \
    "          FROM KORVA_PEC.CARCACA_PESAGEM C\n" KORVA_CARCACAS_DA_FAIXA                               \
    "        UNION ALL\n"                                                                                \
    "        SELECT S.ID_ESPECIE_GADO, NULL, S.ID_TIPIFICACAO_GADO, S.ID_QUALIDADE_CARCACA,\n"           \
    "               NVL(S.PESO_MEDIO, 0), 1\n"                                                           \
    "          FROM KORVA_PEC.ABATE_SANITARIO S\n" KORVA_SANITARIOS_DO_LOTE ") X\n"

// Row source with the same columns as KORVA_METADES but one row per carcass, counted as 1. The
// second half's own typification and quality are not looked at. Take halves of 120 and 118 with
// different qualities: KORVA_METADES gives 0.5 head and 120 to the first quality, 0.5 and 118 to
// the second, while this gives 1 head and 238 to the first. UNION ALL is essential, since UNION
// would merge animals with equal values and lose their weight. The branches match by column
// position, so a new column must go in the same place in both.
#define KORVA_CARCACAS_INTEIRAS                                                                          \
    "  FROM (SELECT C.ID_ESPECIE_GADO ESP, C.ID_CLASSIFICACAO_PESAGEM CLA, C.ID_TIPIFICACAO_GADO TIP,\n" \
    "               C.ID_QUALIDADE_CARCACA QUA, NVL(C.PESO1, 0) + NVL(C.PESO2, 0) PESO, 1 QTDE\n"        \
    "          FROM KORVA_PEC.CARCACA_PESAGEM C\n" KORVA_CARCACAS_DA_FAIXA                               \
    "        UNION ALL\n"                                                                                \
    "        SELECT S.ID_ESPECIE_GADO, NULL, S.ID_TIPIFICACAO_GADO, S.ID_QUALIDADE_CARCACA,\n"           \
    "               NVL(S.PESO_MEDIO, 0), 1\n"                                                           \
    "          FROM KORVA_PEC.ABATE_SANITARIO S\n" KORVA_SANITARIOS_DO_LOTE ") X\n"

// Opening of the typification totals. It must be followed by a row source that supplies X and then
// by KORVA_POR_TIPIFICACAO_FIM, which supplies T. Over the half-carcass source the quantity can be
// fractional: five halves of one typification give 2.5.
#define KORVA_POR_TIPIFICACAO \
    "SELECT T.ID_TIPIFICACAO_GADO, T.DESCRICAO, SUM(X.PESO) \"Peso\", SUM(X.QTDE) \"Quantidade\"\n"

// The inner join drops rows with no typification. Grouping by id as well as description keeps two
// typifications with the same text apart, and both columns have to stay in the GROUP BY because
// the opening selects them outside an aggregate.
#define KORVA_POR_TIPIFICACAO_FIM                                            \
    "  JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIP\n" \
    " GROUP BY T.ID_TIPIFICACAO_GADO, T.DESCRICAO\n"                         \
    " ORDER BY T.DESCRICAO"

// Opening of the quality totals. The average is per whole head even when the rows are halves: 120
// and 118 at 0.5 each give 238 / 1 = 238. The divisor cannot be zero, because each source row adds
// either 0.5 or 1.
#define KORVA_POR_QUALIDADE                                                   \
    "SELECT Q.DESCRICAO, SUM(X.QTDE) \"Quantidade\", SUM(X.PESO) \"Peso\",\n" \
    "       ROUND(SUM(X.PESO) / SUM(X.QTDE), 2) \"Média\"\n"

// Closing of the quality totals. Rows without a quality are dropped by the inner join. The
// grouping is by description alone, so quality records with the same text are added together,
// which differs from the typification totals.
#define KORVA_POR_QUALIDADE_FIM                                                \
    "  JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUA\n" \
    " GROUP BY Q.DESCRICAO\n"                                                  \
    " ORDER BY Q.DESCRICAO"

// Opening of the totals by species, class, typification and quality together. The DECODE treats a
// group made of a single half as one unit: a lone half of 120 shows an average of 120, not 240.
// Other fractions are divided as they are, so three halves weighing 360 give 360 / 1.5 = 240. With
// whole carcasses the sum is never 0.5 and the rule has no effect.
#define KORVA_COMBINADA                                                                                   \
    "SELECT E.DESCRICAO \"Espécie\", CL.DESCRICAO \"Classificação\", T.DESCRICAO \"Tipificação\",\n" \
    "       Q.DESCRICAO \"Qualidade\", SUM(X.QTDE) \"Quantidade\", SUM(X.PESO) \"Peso\",\n"               \
    "       ROUND(SUM(X.PESO) / DECODE(SUM(X.QTDE), 0.5, 1, SUM(X.QTDE)), 2) \"Média\"\n"

// Class, typification and quality are outer joins here because sanitary rows reach this point with
// a Null class; an inner join on the class would remove them all. Rows missing a value form their
// own group, and Oracle sorts Nulls last in ascending order. The aliases E, CL, T and Q used by
// the opening are defined here.
#define KORVA_COMBINADA_FIM                                                                   \
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = X.ESP\n"                          \
    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = X.CLA\n" \
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = X.TIP\n"             \
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = X.QUA\n"           \
    " GROUP BY E.DESCRICAO, CL.DESCRICAO, T.DESCRICAO, Q.DESCRICAO\n"                         \
    " ORDER BY E.DESCRICAO, CL.DESCRICAO, T.DESCRICAO, Q.DESCRICAO"

// Halves are counted separately, so a carcass whose halves differ in typification adds 0.5 head to
// each. This and the five queries below take the same binds: :LOTE_ABATE, :ID_ESPECIE_GADO,
// :PRIMEIRA_CABECA and :ULTIMA_CABECA.
const char* const TotalTipificacao = KORVA_POR_TIPIFICACAO KORVA_METADES KORVA_POR_TIPIFICACAO_FIM;
// A second half without a quality of its own takes the first half's, so both land in the same
// group and the carcass counts as 1.
const char* const TotalQualidade = KORVA_POR_QUALIDADE KORVA_METADES KORVA_POR_QUALIDADE_FIM;
// This one also keeps rows with no typification or quality, so its sums can exceed those of the
// two queries above.
const char* const TotalLayout_D = KORVA_COMBINADA KORVA_METADES KORVA_COMBINADA_FIM;
// The settlement forms differ from the three above only in the row source. Here a carcass counts
// whole under its main typification.
const char* const TotalTipificacaoAcerto = KORVA_POR_TIPIFICACAO KORVA_CARCACAS_INTEIRAS KORVA_POR_TIPIFICACAO_FIM;
// Quality works the same way: the full weight goes to the carcass's main quality, so the
// quantities are whole numbers.
const char* const TotalQualidadeAcerto = KORVA_POR_QUALIDADE KORVA_CARCACAS_INTEIRAS KORVA_POR_QUALIDADE_FIM;
// Each combination gets the full carcass weight; sanitary rows still appear, with an empty class.
const char* const TotalLayout_DAcerto = KORVA_COMBINADA KORVA_CARCACAS_INTEIRAS KORVA_COMBINADA_FIM;

const char* const ClassificacaoPreco =
    "SELECT CL.DESCRICAO, COUNT(C.ID_CARCACA_PESAGEM) \"Quantidade\", SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) "
    "\"Peso\",\n"
    "       TRUNC(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / 15, 3) \"Total@\",\n"
    "       ROUND(SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / COUNT(C.ID_CARCACA_PESAGEM), 2) \"Média\",\n"
    "       TRUNC((SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) / 15) / COUNT(C.ID_CARCACA_PESAGEM), 3) \"Média@\",\n"
    "       L.VALOR_UNITARIO \"Valor@\"\n"
    "  FROM KORVA_PEC.CLASSIFICACAO_PESAGEM CL\n"
    "  JOIN KORVA_PEC.CARCACA_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = CL.ID_CLASSIFICACAO_PESAGEM\n"
    "  JOIN KORVA_PEC.LOTE_ABATE_PRECO L ON L.ID_CLASSIFICACAO_PESAGEM = CL.ID_CLASSIFICACAO_PESAGEM\n"
    "                                   AND L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
    " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
    "   AND C.ID_ESPECIE_GADO = DECODE(:ID_ESPECIE_GADO, 0, C.ID_ESPECIE_GADO, :ID_ESPECIE_GADO)\n"
    "   AND C.ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA\n"
    " GROUP BY CL.DESCRICAO, L.VALOR_UNITARIO\n"
    " ORDER BY CL.DESCRICAO";

// Header taken wholly from the purchase order: owner and farm are the order's, with no look at
// receipts or invoices as in PesagemCarcaca. The company is an inner join, so the row disappears
// if the order has none; adviser, owner, farm and city may be missing. The print date is the
// database server's day with the time removed, and the user is the database login of the session.
const char* const CabecalhoAbate =
    "SELECT EMP.RAZAO_SOCIAL razao_empresa, L.NUMERO_LOTE lote, TRUNC(SYSDATE) data_impressa, O.DATA_ABATE,\n"
    "       P.NOME pecuarista, TRIM(USER) usuario, E.NOME assessor, PR.DESCRICAO FAZENDA, CI.DESCRICAO CIDADE,\n"
    "       O.ID_ORDEM_COMPRA_GADO CONTRATO\n"
    "  FROM KORVA_PEC.LOTE_ABATE L\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
    "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
    "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
    "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n"
    " WHERE L.ID_LOTE_ABATE = :id_lote_abate";

// Carcasses of a lot whose company has its cattle parameters; a carcass
// without a discount rate keeps its weights.
#define KORVA_CARCACAS_DESCONTO                                                                                    \
    "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"                                                                         \
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"                                   \
    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM\n" \
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA\n"               \
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"                  \
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"                                         \
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"                    \
    "  JOIN KORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"                                     \
    "  LEFT JOIN KORVA_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM\n"                      \
    " WHERE C.ID_LOTE_ABATE = :id_lote_abate\n"

// The inner SELECT computes the weights and the outer one converts the net total to arrobas, since
// Oracle cannot use an alias in the select list that defines it. Each half and the total are
// rounded separately and may differ slightly: two halves of 100.3 with a 1.5 percent discount give
// 98.80 each, but the total is 200.6 - 3.01 = 197.59, or 13.17 arrobas. The total needs both
// halves; a Null one makes it Null. Note that CLASSIFICACAO carries the typification text here and
// FAIXA_PESO the weight class.
const char* const CarcacasDesconto =
    "SELECT TMP.*, ROUND(TMP.PESO_TOTAL_DESCONTADO / 15, 2) PESO_ARROBA FROM (\n"
    "SELECT R.SEQUENCIA_ABATE, E.DESCRICAO ESPECIE, C.PESO1, C.PESO2, (C.PESO2 + C.PESO1) PESO_TOTAL,\n"
    "       C.PESO1 - ROUND(((C.PESO1 * NVL(C.PERCENTUAL_DESCONTO_PESO, 0)) / 100), 2) PESO1_DESCONTADO,\n"
    "       C.PESO2 - ROUND(((C.PESO2 * NVL(C.PERCENTUAL_DESCONTO_PESO, 0)) / 100), 2) PESO2_DESCONTADO,\n"
    "       (C.PESO2 + C.PESO1) - ROUND((((C.PESO2 + C.PESO1) * NVL(C.PERCENTUAL_DESCONTO_PESO, 0)) / 100), 2)"
    " PESO_TOTAL_DESCONTADO,\n"
    "       T.DESCRICAO CLASSIFICACAO, CL.DESCRICAO FAIXA_PESO\n" KORVA_CARCACAS_DESCONTO
    ") TMP\n"
    " ORDER BY TMP.SEQUENCIA_ABATE";

// Works in three levels: G sums each group, X derives net weight and averages, and the outer
// SELECT repeats the lot totals on every row through OVER (). Ten carcasses grossing 2500 with a 2
// percent discount lose 50, leaving 2450 net, 245 per head and 16.33 arrobas; the arroba average
// starts from the already rounded kilo average. Grouping uses the raw percentage, so a Null rate
// and a rate of 0 stay in separate rows although both show 0. Here CLASSIFICACAO is the weight
// class and DESTINO the typification.
const char* const ResumoDesconto =
    "SELECT X.*, SUM(X.QTDE_CABECAS) OVER () QTDE_CABECAS_TOTAL, SUM(X.PESO_BRUTO) OVER () PESO_BRUTO_TOTAL,\n"
    "       SUM(X.PESO_LIQUIDO) OVER () PESO_LIQUIDO_TOTAL,\n"
    "       SUM(X.PESO_BRUTO) OVER () - SUM(X.PESO_LIQUIDO) OVER () QUEBRA_PESO_TOTAL,\n"
    "       ROUND(SUM(X.PESO_LIQUIDO) OVER () / SUM(X.QTDE_CABECAS) OVER (), 2) MEDIA_KG_TOTAL\n"
    "  FROM (SELECT G.*, G.PESO_BRUTO - G.QUEBRA_PESO PESO_LIQUIDO,\n"
    "               ROUND((G.PESO_BRUTO - G.QUEBRA_PESO) / G.QTDE_CABECAS, 2) MEDIA_KG,\n"
    "               ROUND(ROUND((G.PESO_BRUTO - G.QUEBRA_PESO) / G.QTDE_CABECAS, 2) / 15, 2) MEDIA_KG_ARROBA\n"
    "          FROM (SELECT E.DESCRICAO ESPECIE, T.DESCRICAO DESTINO, CL.DESCRICAO CLASSIFICACAO,\n"
    "                       NVL(C.PERCENTUAL_DESCONTO_PESO, 0) DESCONTO, COUNT(*) QTDE_CABECAS,\n"
    "                       SUM(C.PESO1 + C.PESO2) PESO_BRUTO,\n"
    "                       ROUND(SUM(C.PESO1 + C.PESO2) * NVL(C.PERCENTUAL_DESCONTO_PESO, 0) / 100, 2) "
    "QUEBRA_PESO\n" KORVA_CARCACAS_DESCONTO
    "                 GROUP BY E.DESCRICAO, T.DESCRICAO, CL.DESCRICAO, C.PERCENTUAL_DESCONTO_PESO) G) X\n"
    " ORDER BY X.ESPECIE, X.DESTINO, X.CLASSIFICACAO, X.DESCONTO";

// Header for the weighing report, one row per lot. Adviser and owner come from the purchase order
// and may be Null. The times are formatted as text in 24-hour form, and a lot without an end date
// returns a Null HORA_FIM.
const char* const CabecalhoPesagens =
    "SELECT O.DATA_ABATE, E.NOME assessor, P.NOME pecuarista, L.NUMERO_LOTE lote,\n"
    "       TO_CHAR(L.DATA_INICIO, 'HH24:MI') HORA_INICIO, TO_CHAR(L.DATA_FIM, 'HH24:MI') HORA_FIM\n"
    "  FROM KORVA_PEC.LOTE_ABATE L\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
    " WHERE L.ID_LOTE_ABATE = :id_lote_abate";

// A condemnation with a discount takes a carcass out of the normal groups.
#define KORVA_CONDENADA "(T.CONDENACAO = 1 AND T.DESCONTO > 0)"
// Second part of the label: the quality when it is out of the ordinary, otherwise the weight
// class. Species BOI with quality FRACO reads BOI FRACO; with quality NORMAL and class A it reads
// BOI A. The match is on the exact text NORMAL. A carcass without a quality gets Null, which
// Oracle concatenates as nothing, leaving the species alone.
#define KORVA_QUALIDADE_OU_CLASSE "DECODE(Q.DESCRICAO, 'NORMAL', CL.DESCRICAO, Q.DESCRICAO)"
// Sort rank shared by the weighing list and its summary: ordinary carcasses rank by quality from 0
// to 2, condemned ones get 3 for TF and 4 for CONSERVA, and everything else is 5. The parentheses
// inside KORVA_CONDENADA matter, because NOT would otherwise bind to its first comparison alone.
// The IS NULL test is needed as well: without a typification the condition is unknown, NOT leaves
// it unknown, and the carcass would fall into the ELSE branch.
#define KORVA_ORDENACAO                                                         \
    "CASE WHEN NOT " KORVA_CONDENADA                                            \
    " OR T.ID_TIPIFICACAO_GADO IS NULL THEN\n"                                  \
    "          DECODE(Q.DESCRICAO, 'NORMAL', 0, 'REGULAR', 1, 'FRACO', 2, 5)\n" \
    "     ELSE DECODE(T.DESCRICAO, 'TF', 3, 'CONSERVA', 4, 5) END"

// One row per carcass with a fixed label of 20 characters. The species part is cut at 18, then a
// space and the condemnation name are added; RPAD both pads short text and cuts long text. BOI
// FRACO with CONSERVA makes 18 characters and gets two blanks, but a species part that fills all
// 18 leaves room for a single letter of the name. A condemnation with discount 0 adds no name.
// Within the same rank and label the heaviest carcass comes first.
const char* const CarcacasPesagens =
    "SELECT RPAD(SUBSTR((E.DESCRICAO || ' ' || " KORVA_QUALIDADE_OU_CLASSE
    "), 1, 18) || ' ' ||\n"
    "            DECODE(T.CONDENACAO, 1, DECODE(T.DESCONTO, 0, NULL, T.DESCRICAO), NULL), 20, ' ') \"Espécie\",\n"
    "       C.PESO1 \"Peso\", C.PESO2 \"Peso2\", NVL(C.PESO1, 0) + NVL(C.PESO2, 0) TOTAL, C.ID_CARCACA_PESAGEM,\n"
    "       " KORVA_ORDENACAO
    " ORDENACAO\n"
    "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"
    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM\n"
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA\n"
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"
    " WHERE C.ID_LOTE_ABATE = :id_lote_abate\n"
    " ORDER BY ORDENACAO, 1, TOTAL DESC";

// Summary of the same carcasses, normal groups before condemned ones. The typification is part of
// the grouping though it is not selected, so two lines may show the same label. The average starts
// from the rounded sum: three carcasses totalling 733.26 show 733.3 and an average of 244.4.
// GRAXARIA is added up for condemned carcasses only, and the others contribute 0. CONDENADO must
// be computed in the inner query so that the outer one can group and sort by it.
const char* const ResumoPesagens =
    "SELECT X.ESPECIE, X.CONDENADO, ROUND(SUM(X.PESO), 1) PESO, COUNT(*) QUANTIDADE,\n"
    "       ROUND(ROUND(SUM(X.PESO), 1) / COUNT(*), 1) MEDIA, SUM(X.GRAXARIA) GRAXARIA\n"
    "  FROM (SELECT CASE WHEN " KORVA_CONDENADA
    " THEN\n"
    "                    SUBSTR(E.DESCRICAO || ' ' || " KORVA_QUALIDADE_OU_CLASSE
    " || '-' || T.DESCRICAO, 1, 18)\n"
    "               ELSE SUBSTR(E.DESCRICAO || ' ' || " KORVA_QUALIDADE_OU_CLASSE
    ", 1, 18) END ESPECIE,\n"
    "               CASE WHEN " KORVA_CONDENADA
    " THEN 1 ELSE 0 END CONDENADO,\n"
    "               CASE WHEN " KORVA_CONDENADA
    " THEN NVL(T.GRAXARIA, 0) ELSE 0 END GRAXARIA,\n"
    "               " KORVA_ORDENACAO
    " ORDENACAO, C.ID_TIPIFICACAO_GADO TIPIFICACAO,\n"
    "               NVL(C.PESO1, 0) + NVL(C.PESO2, 0) PESO\n"
    "          FROM KORVA_PEC.CARCACA_PESAGEM C\n"
    "          JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"
    "          LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL\n"
    "                 ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM\n"
    "          LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA\n"
    "          LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"
    "         WHERE C.ID_LOTE_ABATE = :id_lote_abate) X\n"
    " GROUP BY X.ESPECIE, X.CONDENADO, X.ORDENACAO, X.TIPIFICACAO\n"
    " ORDER BY X.CONDENADO, X.ORDENACAO, X.ESPECIE";

// The lot's weights and yields, one row, joined to every registration.
#define KORVA_TOTAIS_LOTE                                                                                              \
    "(SELECT B.*,\n"                                                                                                   \
    "        CASE WHEN B.peso_propriedade_bruto > 0\n"                                                                 \
    "             THEN B.peso_propriedade_bruto - B.peso_frigorifico_bruto ELSE 0 END quebra,\n"                       \
    "        CASE WHEN B.peso_frigorifico_liquido > 0\n"                                                               \
    "             THEN ROUND((B.peso_carcacas - B.peso_graxaria) / B.peso_frigorifico_liquido * 100, 2) || ' %'\n"     \
    "             ELSE '0 %' END rendimento_frigorifico,\n"                                                            \
    "        CASE WHEN B.peso_propriedade_liquido > 0\n"                                                               \
    "             THEN ROUND(B.peso_carcacas / B.peso_propriedade_liquido * 100, 2) || ' %'\n"                         \
    "             ELSE '0 %' END rendimento_propriedade,\n"                                                            \
    "        ROUND(B.peso_propriedade_liquido / B.divisor, 2) media_propriedade,\n"                                    \
    "        ROUND(NVL(B.peso_frigorifico_liquido, 0) / B.divisor, 2) media_frigorifico,\n"                            \
    "        ROUND(B.peso_carcacas / B.divisor, 2) media_abate,\n"                                                     \
    "        ROUND(CASE WHEN B.peso_propriedade_bruto > 0\n"                                                           \
    "                   THEN B.peso_propriedade_bruto - B.peso_frigorifico_bruto ELSE 0 END / B.divisor, 2) "          \
    "media_quebra,\n"                                                                                                  \
    "        CASE WHEN B.peso_propriedade_bruto > 0\n"                                                                 \
    "             THEN ROUND((B.peso_propriedade_bruto - B.peso_frigorifico_bruto) / B.peso_propriedade_bruto * 100, " \
    "2)"                                                                                                               \
    " || ' %'\n"                                                                                                       \
    "             ELSE '0 %' END percentual_quebra\n"                                                                  \
    "   FROM (SELECT NVL(L.PESO_FAZENDA, 0) peso_propriedade_bruto,\n"                                                 \
    "                NVL(L.PESO_FAZENDA, 0) - NVL(V.DESCONTO_QUILOS_LOTE, 0) peso_propriedade_liquido,\n"              \
    "                NVL(V.BALANCAO_LOTE_BRUTO, 0) peso_frigorifico_bruto,\n"                                          \
    "                V.BALANCAO_LOTE_LIQUIDO peso_frigorifico_liquido,\n"                                              \
    "                NVL((SELECT SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) FROM KORVA_PEC.CARCACA_PESAGEM C\n"            \
    "                      WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE), 0) peso_carcacas,\n"                              \
    "                NVL((SELECT SUM(NVL(C.PESO1, 0) + NVL(C.PESO2, 0)) FROM KORVA_PEC.CARCACA_PESAGEM C\n"            \
    "                       JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"      \
    "                      WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND T.GRAXARIA = 1), 0) peso_graxaria,\n"           \
    "                (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"                                               \
    "                   JOIN KORVA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"             \
    "                  WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) cabecas,\n"                                            \
    "                (SELECT DECODE(COUNT(*), 0, 1, COUNT(*)) FROM KORVA_PEC.REGISTRO_ABATE R\n"                       \
    "                   JOIN KORVA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"             \
    "                  WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE) divisor\n"                                             \
    "           FROM KORVA_PEC.LOTE_ABATE L\n"                                                                         \
    "           LEFT JOIN KORVA_PEC.V_CARCACA_PESAGEM_BALANCAO V ON V.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"               \
    "          WHERE L.ID_LOTE_ABATE = :id_lote_abate) B)"

// One row per registration, with the lot's totals repeated on each through the ON 1 = 1 join; TL
// has a single row, so it does not multiply the list, and its columns must not be summed again.
// With 10000 gross at the farm, 9600 at the plant and 20 registered heads, the loss is 400, 20 per
// head and '4 %'. The divisor becomes 1 when nothing is registered. Yields are text ending in a
// percent sign, so they cannot be used as numbers. A sex other than F, Null included, prints as
// MACHO.
const char* const RelatorioAbate =
    "SELECT O.ID_ORDEM_COMPRA_GADO, NVL(L.DATA_ABATE, O.DATA_ABATE) data_abate, L.SEQUENCIA, L.NUMERO_LOTE, "
    "L.ID_LOTE_ABATE,\n"
    "       F.CODIGO_ENTIDADE codigo_fornecedor,\n"
    "       TO_CHAR(F.CODIGO_ENTIDADE, 'FM00000000') || ' - ' || F.NOME nome_fornecedor,\n"
    "       A.CODIGO_ENTIDADE codigo_assessor,\n"
    "       DECODE(A.ID_ENTIDADE, NULL, NULL, TO_CHAR(A.CODIGO_ENTIDADE, 'FM00000000') || ' - ' || A.NOME)"
    " nome_assessor,\n"
    "       SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE), 1, 200) procedencia,\n"
    "       KORVA_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(L.ID_LOTE_ABATE) notas_produtor,\n"
    "       KORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(O.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, 0) gtas,\n"
    "       R.SEQUENCIA_ABATE, DECODE(R.SEXO, 'F', 'FÊMEA', 'MACHO') sexo,\n"
    "       I.CODIGO || ' - ' || I.DESCRICAO idade, TC.DESCRICAO tipificacao,\n"
    "       Q.ID_QUALIDADE_CARCACA || ' - ' || Q.DESCRICAO qualidade, CL.DESCRICAO classificacao_pesagem,\n"
    "       T.DESCRICAO destino,\n"
    "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE_OCORRENCIA RO\n"
    "                          WHERE RO.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE) THEN 'Sim' ELSE 'Não' END"
    " \"Ocorrencia\",\n"
    "       CA.CODIGO || ' - ' || CA.DESCRICAO \"Camara\",\n"
    "       NVL(C.PESO1, 0) + NVL(C.PESO2, 0) peso_carcaca,\n"
    "       TL.peso_propriedade_bruto, TL.peso_propriedade_liquido, TL.peso_frigorifico_bruto,\n"
    "       TL.peso_frigorifico_liquido, TL.quebra, TL.peso_carcacas, TL.peso_carcacas peso_carcacas_liquido,\n"
    "       TL.cabecas, TL.peso_graxaria, TL.rendimento_frigorifico, TL.rendimento_propriedade,\n"
    "       TL.media_propriedade, TL.media_frigorifico, TL.media_abate, TL.media_quebra, TL.percentual_quebra\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE F ON F.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
    "  LEFT JOIN KORVA_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE\n"
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_CARCACA TC ON TC.ID_TIPIFICACAO_CARCACA = R.ID_TIPIFICACAO_CARCACA\n"
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = C.ID_TIPIFICACAO_GADO\n"
    "  LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = C.ID_CLASSIFICACAO_PESAGEM\n"
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = C.ID_QUALIDADE_CARCACA\n"
    "  LEFT JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO\n"
    "  LEFT JOIN KORVA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA\n"
    "  JOIN " KORVA_TOTAIS_LOTE
    " TL ON 1 = 1\n"
    " WHERE L.ID_LOTE_ABATE = :id_lote_abate\n"
    " ORDER BY L.ID_LOTE_ABATE, R.SEQUENCIA_ABATE";

// One row per occurrence, so a registration with two appears twice. Only occurrences that discount
// kilos are listed, while the Ocorrencia column of RelatorioAbate says Sim for one of any kind; an
// animal marked there can therefore be absent here.
const char* const OcorrenciasAbate =
    "SELECT R.SEQUENCIA_ABATE, E.DESCRICAO descricao_especie, TQ.DESCRICAO, OQ.CODIGO,\n"
    "       OQ.DESCONTO_QUILO desconto_quilos\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"
    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO\n"
    "  JOIN KORVA_PEC.REGISTRO_ABATE_OCORRENCIA RO ON RO.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE\n"
    "  JOIN KORVA_PEC.OCORRENCIA_QUALIDADE OQ ON OQ.ID_OCORRENCIA_QUALIDADE = RO.ID_OCORRENCIA_QUALIDADE\n"
    "  JOIN KORVA_PEC.TIPO_OCORRENCIA_QUALIDADE TQ\n"
    "    ON TQ.ID_TIPO_OCORRENCIA_QUALIDADE = OQ.ID_TIPO_OCORRENCIA_QUALIDADE\n"
    " WHERE C.ID_LOTE_ABATE = :id_lote_abate AND OQ.DESCONTO_QUILO > 0\n"
    " ORDER BY R.SEQUENCIA_ABATE";

// Reads the lot's price lines, not its carcasses, so quantity and net weight are the stored
// figures and nothing is summed. The TIPO_PESO filter keeps lines of type M, the type
// NegociacaoAbate uses when the order has PESO_MORTO = 1. A line must have a weight class to
// appear; its other descriptions may be Null.
const char* const ResumoAbate =
    "SELECT E.DESCRICAO, I.DESCRICAO descricao_idade, Q.DESCRICAO descricao_qualidade,\n"
    "       CL.DESCRICAO descricao_classificacao, T.DESCRICAO descricao_destino, P.QUANTIDADE, P.PESO_LIQUIDO\n"
    "  FROM KORVA_PEC.LOTE_ABATE_PRECO P\n"
    "  JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM CL ON CL.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM\n"
    "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO\n"
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA\n"
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO\n"
    "  LEFT JOIN KORVA_PEC.IDADE I ON I.ID_IDADE = P.ID_IDADE\n"
    " WHERE P.ID_LOTE_ABATE = :id_lote_abate AND P.TIPO_PESO = 'M'\n"
    " ORDER BY E.DESCRICAO, CL.DESCRICAO";

// The inner query groups price lines by species, destination and unit price; the outer one takes
// off the charges. Unless the unit is exactly KG, the price is per arroba: 3000 net at 300 is 200
// x 300 = 60000. With a rate of 1.5 and 2 per head for 10 heads, 900 and 20 come off, leaving
// 59080. A company needs AGRUPAR_ITENS_VALOR_UNITARIO = 1, or the query returns no rows. The
// format FM90.00 holds two digits before the point; a value of 100 or more prints as # signs.
const char* const NegociacaoAbate =
    "SELECT X.*, ROUND(X.valor_bruto * X.aliquota / 100, 2) valor_funrural, X.quantidade_cabeca * X.fundesa"
    " valor_fundesa,\n"
    "       X.valor_bruto - ROUND(X.valor_bruto * X.aliquota / 100, 2) - X.quantidade_cabeca * X.fundesa"
    " valor_liquido,\n"
    "       'R$ ' || TO_CHAR(X.fundesa, 'FM90.00') fundesa_cabeca, TO_CHAR(X.aliquota, 'FM90.00') || '%'"
    " aliquota_funrural\n"
    "  FROM (\n"
    "SELECT 'Negociação ' || DECODE(O.PESO_MORTO, 1, 'Peso de Carcaça (Morto)', 'Peso Vivo') descricao_negociacao,\n"
    "       PO.UNIDADE_COMPRA, E.DESCRICAO descricao_especie, T.DESCRICAO destino,\n"
    "       SUM(P.QUANTIDADE) quantidade_cabeca, SUM(P.PESO) peso_bruto, SUM(NVL(P.DESCONTO_PESO, 0)) desconto_peso,\n"
    "       SUM(P.PESO_LIQUIDO) peso_liquido, P.VALOR_UNITARIO valor_unitario,\n"
    "       SUM(P.VALOR_UNITARIO * DECODE(PO.UNIDADE_COMPRA, 'KG', P.PESO_LIQUIDO, P.PESO_LIQUIDO / 15)) valor_bruto,\n"
    "       KORVA_PEC.PKG_PARAMETROS.ALIQUTA_FUNRURAL_PECUARISTA(O.ID_ORDEM_COMPRA_GADO) aliquota,\n"
    "       KORVA_PEC.PKG_PARAMETROS.VALOR_FUNDESA_CABECA(O.ID_ORDEM_COMPRA_GADO, P.ID_ESPECIE_GADO) fundesa\n"
    "  FROM KORVA_PEC.LOTE_ABATE_PRECO P\n"
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  JOIN KORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND PA.AGRUPAR_ITENS_VALOR_UNITARIO = 1\n"
    "  JOIN KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PO ON PO.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
    "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO\n"
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO\n"
    " WHERE P.ID_LOTE_ABATE = :id_lote_abate AND P.PESO > 0\n"
    "   AND P.TIPO_PESO = DECODE(O.PESO_MORTO, 1, 'M', 'V')\n"
    " GROUP BY O.ID_ORDEM_COMPRA_GADO, O.PESO_MORTO, PO.UNIDADE_COMPRA, P.ID_ESPECIE_GADO, E.DESCRICAO,\n"
    "          P.VALOR_UNITARIO, T.DESCRICAO) X\n"
    " ORDER BY X.descricao_especie, X.destino, X.valor_unitario";

// The name is cut to 30 characters. The alias is needed to keep the column's plain name, since
// Oracle would otherwise name it after the expression.
const char* const NomeEmpresa =
    "SELECT substr(RAZAO_SOCIAL,1,30) RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

// Returns one row even for an empty range, with 0. It counts species among the carcasses only, so
// a species that TotalEspecie lists from sanitary rows alone is not included.
const char* const QtdeEspecies =
    "SELECT COUNT(DISTINCT ID_ESPECIE_GADO) QTDE    FROM KORVA_PEC.CARCACA_PESAGEM   WHERE ID_LOTE_ABATE = "
    ":ID_LOTE_ABATE     AND ID_CARCACA_PESAGEM BETWEEN :PRIMEIRA_CABECA AND :ULTIMA_CABECA ";

// Looks up a single typification; an unknown id gives no row, not a row of Nulls. Oracle reports
// the unquoted lower-case columns as SIGLA and DESCRICAO.
const char* const SiglaTipificacao =
    "select sigla, descricao from KORVA_PEC.tipificacao_gado where id_tipificacao_gado = :id_tipificacao_gado ";

}  // namespace korva::printing::sql
