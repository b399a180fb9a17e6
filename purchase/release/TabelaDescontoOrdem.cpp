/*
 * Keeps each cattle purchase order's own copy of the rows of its company's discount table, so the
 * order's percentages can differ from the company's. Rows come in through one INSERT text, either
 * for the species of a saved item or through the filters of the copy dialog, and both paths leave
 * out rows the order already holds. They go out when the last item of their species does. The
 * inserts and the delete run as PL/SQL blocks whose COMMIT depends on whether the caller has a
 * transaction open. The remaining functions change one percentage or read the copy back for the
 * grid and the pricing rules.
 */
#include "purchase/release/TabelaDescontoOrdem.h"

#include <string>

#include "db/Connection.h"
#include "ui/UiService.h"

namespace korva::purchase {

using db::Connection;
using db::Value;

namespace {

// An empty optional becomes a null Value, which the NVL(:T, -1) and NVL(:Q, -1) tests of
// PercentualDescontoDaOrdem rely on.
Value opcional(const std::optional<qint64>& v) { return v ? Value(static_cast<long long>(*v)) : Value(); }

// Inserts the order's copy of a table row.
const std::string kInsereCopia =
    "  INSERT /*PRG# 8968*/ INTO KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO (ID_OC_TABELA_DESCONTO, "
    "ID_TABELA_DESCONTO, ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO, DATA_CRIACAO, USUARIO_CRIACAO) SELECT "
    "KORVA_PEC.SQ_ORDEM_COMPRA_TABELA_DESCONT.NEXTVAL, T.ID_TABELA_DESCONTO, :ID_ORDEM_COMPRA_GADO, "
    "T.PERCENTUAL_DESCONTO, SYSDATE, USER FROM KORVA_PEC.TABELA_DESCONTO T WHERE T.ID_TABELA_DESCONTO = "
    ":ID_TABELA_DESCONTO;\r\n";

// A block that commits by itself, unless the caller holds a transaction (an
// item being saved): then the change joins it and stands or falls with it.
std::string bloco(Connection& c, const std::string& corpo) {
    // The transaction state is read each time the text is built, so the same body gives "BEGIN ...
    // COMMIT; END;" outside a transaction and "BEGIN ... END;" inside one. A COMMIT inside would
    // end the caller's transaction halfway, and its rollback could no longer undo the item. The
    // body must end its own statements with a semicolon and a line break.
    return "BEGIN\r\n" + corpo + (c.inTransaction() ? "" : "  COMMIT;\r\n") + "END;";
}

}  // namespace

// NVL turns an unset parameter into 0, so only a stored 1 switches the control on.
bool ControlaTabelaDesconto(Connection& c, qint64 empresa) {
    return c.queryValue(
                "SELECT NVL(CONTROLE_DESCONTO, 0) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE "
                "CODIGO_EMPRESA = :E",
                {{"E", empresa}})
               .toInt() == 1;
}

// Finds the missing rows with NOT EXISTS, then inserts them one by one. A repeated call for the
// same species therefore copies nothing and returns 0, and percentages already changed in the
// order are not overwritten.
int IncluiTabelaDescontoItem(Connection& c, double empresa, double especie, double ordem) {
    db::Cursor cur = c.query(
        "SELECT /*PRG# 3362*/ T.ID_TABELA_DESCONTO FROM KORVA_PEC.TABELA_DESCONTO T, "
        "KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM AND "
        "T.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND :TIPO = 'I' AND NOT EXISTS "
        "(SELECT 1 FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O WHERE O.ID_TABELA_DESCONTO = T.ID_TABELA_DESCONTO "
        "AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) ORDER BY T.ID_TABELA_DESCONTO",
        {{"CODIGO_EMPRESA", empresa}, {"ID_ESPECIE_GADO", especie}, {"TIPO", "I"}, {"ID_ORDEM_COMPRA_GADO", ordem}});
    // The keys are collected and the cursor closed before the first insert, so no block commits
    // while the query on the same table is still open.
    std::vector<Value> linhas;
    while (cur.next()) linhas.push_back(cur.value(0));
    cur.close();
    for (const auto& l : linhas)
        c.execute(bloco(c, kInsereCopia), {{"ID_ORDEM_COMPRA_GADO", ordem}, {"ID_TABELA_DESCONTO", l}});
    return static_cast<int>(linhas.size());
}

// Rows belong to a species, not to an item, so they may go only with the last item of that
// species. With two items of species 1, removing the first returns 0 and deletes nothing; removing
// the second deletes the rows. The item being removed is excluded by its key, so it makes no
// difference whether its own row is still in the database.
int ExcluiTabelaDescontoItem(Connection& c, double empresa, double especie, double ordem, double item) {
    // These parameters serve the count only. The delete builds its own list because its text has
    // no :ID_ITEM_ORDEM_COMPRA_GADO to bind.
    const db::Params p{{"CODIGO_EMPRESA", empresa},
                       {"ID_ESPECIE_GADO", especie},
                       {"ID_ORDEM_COMPRA_GADO", ordem},
                       {"ID_ITEM_ORDEM_COMPRA_GADO", item}};
    // Another item of the same species still needs the rows.
    if (c.queryValue(
             "SELECT /*PRG# 3362*/ COUNT(*) FROM KORVA_PEC.TABELA_DESCONTO T, KORVA_PEC.CLASSIFICACAO_PESAGEM C, "
             "KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O WHERE C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM "
             "AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND "
             "O.ID_TABELA_DESCONTO = T.ID_TABELA_DESCONTO AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND "
             "EXISTS (SELECT 1 FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I WHERE I.ID_ORDEM_COMPRA_GADO = "
             "O.ID_ORDEM_COMPRA_GADO AND I.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO AND I.ID_ITEM_ORDEM_COMPRA_GADO <> "
             ":ID_ITEM_ORDEM_COMPRA_GADO)",
             p)
            .toInt() > 0)
        return 0;
    // The delete runs inside a PL/SQL block, so the number of rows deleted is worked out from the
    // order's row count before and after it.
    const Value antes = c.queryValue(
        "SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", ordem}});
    // The subquery limits the delete to the classes of this species in this company; the order's
    // rows of other species stay.
    c.execute(bloco(c,
                    "  DELETE FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O WHERE O.ID_ORDEM_COMPRA_GADO = "
                    ":ID_ORDEM_COMPRA_GADO AND O.ID_TABELA_DESCONTO IN (SELECT T.ID_TABELA_DESCONTO FROM "
                    "KORVA_PEC.TABELA_DESCONTO T, KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE C.ID_CLASSIFICACAO_PESAGEM = "
                    "T.ID_CLASSIFICACAO_PESAGEM AND C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO AND T.CODIGO_EMPRESA = "
                    ":CODIGO_EMPRESA);\r\n"),
              {{"CODIGO_EMPRESA", empresa}, {"ID_ESPECIE_GADO", especie}, {"ID_ORDEM_COMPRA_GADO", ordem}});
    // With 12 rows before and 8 after, the result is 4.
    return static_cast<int>(
        antes.toInt() -
        c.queryValue("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO WHERE ID_ORDEM_COMPRA_GADO = :O",
                     {{"O", ordem}})
            .toInt());
}

// A filter of 0 or less makes its condition true for every row. A positive typification or quality
// matches only rows with that key, so a table row where the column is null is left out once that
// filter is set. With especie 2 and the other filters 0, all missing rows of species 2 are listed.
std::vector<qint64> LinhasACopiar(Connection& c, qint64 empresa, qint64 ordem, const FiltroTabelaDesconto& f) {
    db::Cursor cur = c.query(
        "SELECT /*PRG# 8968*/ T.ID_TABELA_DESCONTO FROM KORVA_PEC.TABELA_DESCONTO T, KORVA_PEC.CLASSIFICACAO_PESAGEM "
        "C WHERE C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA AND "
        "(:ID_ESPECIE_GADO <= 0 OR C.ID_ESPECIE_GADO = :ID_ESPECIE_GADO) AND (:ID_CLASSIFICACAO_PESAGEM <= 0 OR "
        "T.ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM) AND (:ID_TIPIFICACAO_GADO <= 0 OR "
        "T.ID_TIPIFICACAO_GADO = :ID_TIPIFICACAO_GADO) AND (:ID_QUALIDADE_CARCACA <= 0 OR T.ID_QUALIDADE_CARCACA = "
        ":ID_QUALIDADE_CARCACA) AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O WHERE "
        "O.ID_TABELA_DESCONTO = T.ID_TABELA_DESCONTO AND O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) ORDER BY "
        "T.CODIGO_EMPRESA, C.ID_ESPECIE_GADO, T.ID_CLASSIFICACAO_PESAGEM, T.ID_TIPIFICACAO_GADO, "
        "T.ID_QUALIDADE_CARCACA",
        {{"CODIGO_EMPRESA", empresa},
         {"ID_ESPECIE_GADO", f.especie},
         {"ID_CLASSIFICACAO_PESAGEM", f.classificacao},
         {"ID_TIPIFICACAO_GADO", f.tipificacao},
         {"ID_QUALIDADE_CARCACA", f.qualidade},
         {"ID_ORDEM_COMPRA_GADO", ordem}});
    std::vector<qint64> linhas;
    while (cur.next()) linhas.push_back(cur.value(0).toInt());
    return linhas;
}

// The INSERT doesn't check whether the order already holds the row, so the key should come from
// LinhasACopiar or a similar test. The percentage is read from the company's table at this moment;
// later changes there don't reach the order's copy.
void CopiaLinhaTabelaDesconto(Connection& c, qint64 ordem, qint64 tabelaDesconto) {
    c.execute(bloco(c, kInsereCopia), {{"ID_ORDEM_COMPRA_GADO", ordem}, {"ID_TABELA_DESCONTO", tabelaDesconto}});
}

int CopiaTabelaDesconto(Connection& c, qint64 empresa, qint64 ordem, const FiltroTabelaDesconto& f,
                        const std::function<void(int, int)>& progresso) {
    // The list is fixed before the question, so the number the user confirms is the number of rows
    // the loop goes through.
    const auto linhas = LinhasACopiar(c, empresa, ordem, f);
    if (linhas.empty()) {
        korva::ui::warning(QStringLiteral("Não existem registros a serem gerado(s)."));
        return 0;
    }
    const int total = static_cast<int>(linhas.size());
    if (!korva::ui::confirm(QStringLiteral("Existem ") + QString::number(total) +
                            QStringLiteral(" registro(s) a ser(em) gerados. Deseja continuar?")))
        return 0;
    int feitos = 0;
    // Outside a transaction each row is committed on its own. If the third of five fails, the
    // first two stay, and a new run lists only the rest.
    for (qint64 l : linhas) {
        CopiaLinhaTabelaDesconto(c, ordem, l);
        if (progresso) progresso(++feitos, total);
    }
    // feitos advances only when there is a callback, so it can't serve as the result.
    return total;
}

// The row is found by the key of the order's copy, so the company's table and other orders keep
// their percentages.
const char* SqlAlteraPercentualDesconto() {
    return "UPDATE /*PRG# 3362*/ KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO SET PERCENTUAL_DESCONTO = "
           ":PERCENTUAL_DESCONTO, "
           "DATA_ALTERACAO = SYSDATE, USUARIO_ALTERACAO = USER WHERE ID_OC_TABELA_DESCONTO = "
           ":OLD_ID_OC_TABELA_DESCONTO";
}

// Runs the plain statement rather than a block from bloco, so no COMMIT is added here. A
// percentage stored as NULL is read as 0 by the look-ups below.
void AlteraPercentualDesconto(Connection& c, qint64 idOcTabelaDesconto, const Value& percentual) {
    c.execute(SqlAlteraPercentualDesconto(),
              {{"PERCENTUAL_DESCONTO", percentual}, {"OLD_ID_OC_TABELA_DESCONTO", idOcTabelaDesconto}});
}

// The percentage shown is the order's, not the company's. Only the join to TABELA_DESCONTO is
// required; the left joins keep a row on the grid when its class, typification or quality is
// absent.
const char* SqlTabelaDescontoOrdem() {
    return "SELECT /*PRG# 3362*/ O.ID_OC_TABELA_DESCONTO, O.ID_TABELA_DESCONTO, O.ID_ORDEM_COMPRA_GADO, "
           "O.PERCENTUAL_DESCONTO, O.DATA_CRIACAO, O.USUARIO_CRIACAO, O.DATA_ALTERACAO, O.USUARIO_ALTERACAO, "
           "T.CODIGO_EMPRESA, TO_CHAR(T.CODIGO_EMPRESA, '09') || ' - ' || EMP.RAZAO_SOCIAL DESC_EMPRESA, "
           "T.ID_CLASSIFICACAO_PESAGEM, C.DESCRICAO DESC_CLASSIFICACAO_PESAGEM, C.PESO_INICIAL, C.PESO_FINAL, "
           "C.ID_ESPECIE_GADO, E.DESCRICAO DESC_ESPECIE_GADO, T.ID_TIPIFICACAO_GADO, TG.DESCRICAO "
           "DESC_TIPIFICACAO_GADO, T.ID_QUALIDADE_CARCACA, Q.DESCRICAO DESC_QUALIDADE_CARCACA "
           "FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O "
           "JOIN KORVA_PEC.TABELA_DESCONTO T ON T.ID_TABELA_DESCONTO = O.ID_TABELA_DESCONTO "
           "LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
           "LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM "
           "LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO "
           "LEFT JOIN KORVA_PEC.TIPIFICACAO_GADO TG ON TG.ID_TIPIFICACAO_GADO = T.ID_TIPIFICACAO_GADO "
           "LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = T.ID_QUALIDADE_CARCACA "
           "WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO "
           "ORDER BY E.DESCRICAO, C.DESCRICAO, T.ID_TIPIFICACAO_GADO, T.ID_QUALIDADE_CARCACA";
}

// Rows come in the order of their keys. The class is left-joined, so a row without one is still
// returned.
std::vector<DescontoDaOrdem> TabelaDescontoDaOrdem(Connection& c, qint64 ordem) {
    db::Cursor cur = c.query(
        "SELECT O.ID_OC_TABELA_DESCONTO, T.ID_TABELA_DESCONTO, C.ID_ESPECIE_GADO, T.ID_CLASSIFICACAO_PESAGEM, "
        "T.ID_TIPIFICACAO_GADO, T.ID_QUALIDADE_CARCACA, NVL(O.PERCENTUAL_DESCONTO, 0) FROM "
        "KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O JOIN KORVA_PEC.TABELA_DESCONTO T ON T.ID_TABELA_DESCONTO = "
        "O.ID_TABELA_DESCONTO LEFT JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = "
        "T.ID_CLASSIFICACAO_PESAGEM WHERE O.ID_ORDEM_COMPRA_GADO = :O ORDER BY O.ID_OC_TABELA_DESCONTO",
        {{"O", ordem}});
    std::vector<DescontoDaOrdem> lista;
    while (cur.next()) {
        DescontoDaOrdem d;
        d.id = cur.value(0).toInt();
        d.tabelaDesconto = cur.value(1).toInt();
        d.especie = cur.value(2).toInt();
        d.classificacao = cur.value(3).toInt();
        // A null typification or quality leaves the optional empty, which keeps "not specified"
        // apart from any real key.
        if (!cur.value(4).isNull()) d.tipificacao = cur.value(4).toInt();
        if (!cur.value(5).isNull()) d.qualidade = cur.value(5).toInt();
        d.percentual = cur.value(6).toDouble();
        lista.push_back(d);
    }
    return lista;
}

// Null keys are compared as -1, because in SQL NULL = NULL is not true. An empty typification with
// quality 3 finds the row whose typification is null and quality is 3, but not one with
// typification 2 and quality 3; there is no fallback to a more general row.
std::optional<double> PercentualDescontoDaOrdem(Connection& c, qint64 ordem, qint64 classificacao,
                                                std::optional<qint64> tipificacao, std::optional<qint64> qualidade) {
    db::Cursor cur = c.query(
        "SELECT NVL(O.PERCENTUAL_DESCONTO, 0) FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO O JOIN "
        "KORVA_PEC.TABELA_DESCONTO T ON T.ID_TABELA_DESCONTO = O.ID_TABELA_DESCONTO WHERE O.ID_ORDEM_COMPRA_GADO = "
        ":O AND T.ID_CLASSIFICACAO_PESAGEM = :C AND NVL(T.ID_TIPIFICACAO_GADO, -1) = NVL(:T, -1) AND "
        "NVL(T.ID_QUALIDADE_CARCACA, -1) = NVL(:Q, -1) ORDER BY O.ID_OC_TABELA_DESCONTO",
        {{"O", ordem}, {"C", classificacao}, {"T", opcional(tipificacao)}, {"Q", opcional(qualidade)}});
    // If several rows match, the one with the lowest key wins. Nullopt means no row, while a row
    // with a NULL percentage gives 0, so callers can tell the two apart.
    if (!cur.next()) return std::nullopt;
    return cur.value(0).toDouble();
}

}  // namespace korva::purchase
