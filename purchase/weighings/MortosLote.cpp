/*
 * A single query brings the company's two destination codes, the weighings of the lot under each,
 * and the heads received. A fixed chain of comparisons then turns that row into the first refusal
 * text, or an empty optional when nothing is refused.
 */
#include "purchase/weighings/MortosLote.h"

#include <string>

#include "db/Connection.h"

namespace korva::purchase::weighings {

std::optional<QString> ValidaMortos(db::Connection& c, const MortosLote& m) {
    const char* tipMortos =
        "(SELECT TIPIFICACAO_MORTOS FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";
    const char* tipSequestro =
        "(SELECT TIPIFICACAO_SEQUESTRO FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";
    const std::string contagem =
        "(SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM CP WHERE CP.ID_LOTE_ABATE = :ID_LOTE_ABATE AND "
        "CP.ID_TIPIFICACAO_GADO = ";
    // The code subqueries are spliced in twice, as columns and inside the counts, where the
    // parenthesis opened by contagem is closed.
    db::Cursor cur = c.query(
        std::string("SELECT ") + tipMortos + " TIPIFICACAO_MORTOS, " + tipSequestro + " TIPIFICACAO_SEQUESTRO, " +
            contagem + tipSequestro + ") QTDE_MORTOS_SEQUESTRO, " + contagem + tipMortos +
            ") QTDE_MORTOS_VIAGEM, (SELECT NVL(SUM(NVL(LC.QUANTIDADE_MORTO, 0) + NVL(LC.QUANTIDADE, 0)), 0) FROM "
            "KORVA_PEC.LOTE_ABATE_CURRAL LC WHERE LC.ID_LOTE_ABATE = :ID_LOTE_ABATE) QTDE_RECEBIDA FROM DUAL",
        {{"ID_LOTE_ABATE", static_cast<double>(m.lote)}, {"CODIGO_EMPRESA", static_cast<double>(m.codigoEmpresa)}});
    cur.next();
    // A code of zero counts as not configured, just like null.
    const auto vazio = [](const db::Value& v) { return v.isNull() || v.toInt() == 0; };
    if (vazio(cur.value(0)))
        return QStringLiteral(
            "Atenção! Não existe Destino parametrizado para Animais Mortos em Viagem nos Parametros de Compra Gado! "
            "Verifique!");
    if (vazio(cur.value(1)))
        return QStringLiteral(
            "Atenção! Não existe Destino parametrizado para Animais Mortos em Sequestro nos Parametros de Compra "
            "Gado! Verifique!");
    // The codes have to be checked first: a missing code matches no weighing, so its count would
    // be zero and a stated zero would pass.
    if (m.qtdeMortosSequestro != cur.value(2).toInt())
        return QStringLiteral(
            "\"Atenção! A quantidade de animais mortos em sequestro não confere com as pesagens cadastradas para "
            "este Lote! Verifique!");
    if (m.qtdeMortosViagem != cur.value(3).toInt())
        return QStringLiteral(
            "\"Atenção! A quantidade de animais mortos em Viagem não confere com as pesagens cadastradas para este "
            "Lote! Verifique!");
    // Received heads are dead plus live over the lot's pens: 2 dead and 38 live give 40, so 40
    // weighed pass and 41 are refused.
    const qint64 recebida = cur.value(4).toInt();
    if (m.qtdePesadas > recebida)
        return QStringLiteral("\"Operação não permitida! Quantidade de animais Pesadas(") +
               QString::number(m.qtdePesadas) + QStringLiteral(") ultrapassou a quantidade Recebida(") +
               QString::number(recebida) + QStringLiteral(")!");
    return std::nullopt;
}

}  // namespace korva::purchase::weighings
