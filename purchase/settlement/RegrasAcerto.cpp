/*
 * Holds the SQL and the small calculations behind an order's settlements and their payment forms.
 * PreparaFormaPagamento turns a bare dataset into an editable list by giving it the joined query,
 * the statements that write its cached changes and the defaults of a new row; the caller still
 * binds ID_ACERTO and opens it. The other functions share no state: they work from their arguments
 * or run one query on the connection passed in.
 */
#include "purchase/settlement/RegrasAcerto.h"

#include "db/Connection.h"
#include "db/Dataset.h"
#include "shared/RotinasBanco.h"

namespace korva::purchase {

using korva::db::Value;

QString SqlAcertos() {
    // DEVOLUCAO is 1 for a settlement with no row in ACERTO_LOTE and 0 otherwise. NFP takes its
    // text from the lowest lot key alone, cut to 70 characters. The two tax sums use NVL, so a
    // settlement without an entry note or tax rows shows 0.
    return QStringLiteral(
        "SELECT /*PRG# 3362*/ A.ID_ACERTO, A.ID_ORDEM_COMPRA_GADO, A.DATA, A.USUARIO,\n"
        "       E.CODIGO_ENTIDADE, E.NOME PROPRIETARIO,\n"
        "       PR.ID_PROPRIEDADE_RURAL, PR.INSCRICAO_PRODUTOR, PR.DESCRICAO,\n"
        "       A.SEQUENCIAL_NOTA_ENTRADA, NE.NUMERO_NOTA NOTA_ENTRADA, NE.SITUACAO,\n"
        "       A.VALOR_BRUTO, A.ICMS_ORIGEM, A.ALIQUOTA_FUNRURAL, A.VALOR_ADIANTAMENTO, A.VALOR_FUNRURAL,\n"
        "       A.VALOR_LIQUIDO, A.VALOR_DESPESAS, A.ENCERRADO, A.SITUACAO_ACERTO, A.CANCELADO,\n"
        "       O.COMPRA_TRANSFERENCIA, O.CODIGO_EMPRESA \"Empresa\",\n"
        "       SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS((SELECT MIN(AL.ID_LOTE_ABATE)\n"
        "                                                  FROM KORVA_PEC.ACERTO_LOTE AL\n"
        "                                                 WHERE AL.ID_ACERTO = A.ID_ACERTO)), 1, 70) \"NFP\",\n"
        "       A.VALOR_LIQUIDO \"Valor Total\",\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO)\n"
        "            THEN 0 ELSE 1 END DEVOLUCAO,\n"
        "       A.DATA_ICMS, A.CIDADE_ICMS, A.ESPECIE_ICMS, SUBSTR(A.DOCUMENTO_ICMS, 1, 400) DOCUMENTO_ICMS,\n"
        "       A.SERIE_ICMS, CI.UF,\n"
        "       NVL((SELECT SUM(T.IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
        "             WHERE T.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA\n"
        "               AND T.CODIGO_TIPO_TRIBUTACAO = 1 AND T.CODIGO_TIPO_IMPOSTO = 5), 0) VALOR_IRRF,\n"
        "       NVL((SELECT SUM(T.IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
        "             WHERE T.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA\n"
        "               AND T.CODIGO_TIPO_TRIBUTACAO = 1 AND T.CODIGO_TIPO_IMPOSTO = 11), 0) VALOR_CSLL\n"
        "  FROM KORVA_PEC.ACERTO A\n"
        "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO\n"
        "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE\n"
        "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA\n"
        "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n"
        " WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
        "   AND A.SITUACAO_ACERTO = 'C'\n"
        " ORDER BY A.ID_ACERTO");
}

QString SqlFormaPagamento() {
    return QStringLiteral(
        "SELECT /*PRG# 7346*/ F.ID_ACERTO_FORMA_PAGAMENTO, F.ID_ACERTO, F.CODIGO_FORMA_PAGAMENTO,\n"
        "       FP.DESCRICAO \"Forma Pagamento\", FP.DIAS, F.SEQUENCIAL_ESPECIE_TITULO,\n"
        "       ET.CODIGO_ESPECIE \"Especie Titulo\", ET.DESCRICAO \"Descrição Espécie Titulo\",\n"
        "       F.DATA, F.PERCENTAGEM, F.VALOR, F.SEQUENCIAL_TITULO_PAGAR, F.CODIGO_EMPENHO,\n"
        "       EM.DESCRICAO \"Empenho\", F.SITUACAO_PAGAMENTO\n"
        "  FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO F\n"
        "  LEFT JOIN KORVA_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = F.CODIGO_FORMA_PAGAMENTO\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = F.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = F.CODIGO_EMPENHO\n"
        " WHERE F.ID_ACERTO = :ID_ACERTO\n"
        "   AND F.SITUACAO_PAGAMENTO = 'C'\n"
        " ORDER BY F.DATA, F.ID_ACERTO_FORMA_PAGAMENTO");
}

void PreparaFormaPagamento(korva::db::Dataset& q, std::function<Value()> idAcerto) {
    q.SetDatabaseName("Data_Base");
    q.SQL().setText(SqlFormaPagamento().toStdString());
    // The list joins four tables, so edits stay in the cache and are written by the three
    // statements below, which touch ACERTO_FORMA_PAGAMENTO alone.
    q.SetCachedUpdates(true);
    auto& u = q.UpdateObject();
    // The row is found by the key it had before the edit. ID_ACERTO, SITUACAO_PAGAMENTO and
    // SEQUENCIAL_TITULO_PAGAR are not in the set list, so an edit leaves them as stored.
    u.ModifySQL().setText(
        "update /*PRG# 7346*/ KORVA_PEC.ACERTO_FORMA_PAGAMENTO\n"
        "   set CODIGO_FORMA_PAGAMENTO = :CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO = "
        ":SEQUENCIAL_ESPECIE_TITULO,\n"
        "       DATA = :DATA, PERCENTAGEM = :PERCENTAGEM, VALOR = :VALOR, CODIGO_EMPENHO = :CODIGO_EMPENHO\n"
        " where ID_ACERTO_FORMA_PAGAMENTO = :OLD_ID_ACERTO_FORMA_PAGAMENTO");
    u.InsertSQL().setText(
        "insert into /*PRG# 7346*/ KORVA_PEC.ACERTO_FORMA_PAGAMENTO\n"
        "  (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA,\n"
        "   PERCENTAGEM, VALOR, CODIGO_EMPENHO, SITUACAO_PAGAMENTO)\n"
        "values\n"
        "  (:ID_ACERTO_FORMA_PAGAMENTO, :ID_ACERTO, :CODIGO_FORMA_PAGAMENTO, :SEQUENCIAL_ESPECIE_TITULO, :DATA,\n"
        "   :PERCENTAGEM, :VALOR, :CODIGO_EMPENHO, :SITUACAO_PAGAMENTO)");
    u.DeleteSQL().setText(
        "delete from /*PRG# 7346*/ KORVA_PEC.ACERTO_FORMA_PAGAMENTO\n"
        " where ID_ACERTO_FORMA_PAGAMENTO = :OLD_ID_ACERTO_FORMA_PAGAMENTO");
    // idAcerto is called for each new row, not once here, so a row gets the settlement current at
    // that moment; whatever it captures must outlive the dataset's use. Without 'C' the query's
    // own filter would hide the row at the next opening.
    q.OnNewRecord = [idAcerto = std::move(idAcerto)](korva::db::Dataset& d) {
        d.FieldByName("ID_ACERTO_FORMA_PAGAMENTO")
            .SetValue(Value(korva::frame::ProximoSequencial(QStringLiteral("KORVA_PEC.SQ_ACERTO_FORMA_PAGAMENTO"))));
        d.FieldByName("ID_ACERTO").SetValue(idAcerto());
        d.FieldByName("SITUACAO_PAGAMENTO").SetValue(Value("C"));
    };
}

korva::Money ValorDaPorcentagem(double porcentagem, korva::Money liquido) {
    // Multiplied first and rounded once at the end. 12.5 percent of 100.20 is 1252.5 / 100 =
    // 12.525, a tie that goes to 12.52; 12.5 percent of 100.60 is 12.575 and goes to 12.58.
    return liquido.mul(korva::Money::fromDouble(porcentagem)).div(korva::Money::fromUnits(100)).roundHalfEven(2);
}

Value EmpenhoDaCondicao(bool compraTransferencia, const Value& dias, const Value& empenhoTransferencia,
                        const Value& aVista, const Value& aPrazo) {
    if (compraTransferencia) return empenhoTransferencia;
    // 10 days stay on aVista, 11 go to aPrazo. The transfer test above comes first and ignores the
    // days.
    return !dias.isNull() && dias.toDouble() > 10 ? aPrazo : aVista;
}

std::optional<CondicaoPagamento> LeCondicao(korva::db::Connection& c, const Value& codigo) {
    if (codigo.isNull()) return std::nullopt;
    auto cur = c.query(
        "SELECT DESCRICAO, DIAS, TRUNC(SYSDATE) + NVL(DIAS, 0) VENCIMENTO FROM KORVA_MAT.FORMA_PAGAMENTO\n"
        " WHERE CODIGO_FORMA_PAGAMENTO = :CODIGO",
        {{"CODIGO", codigo}});
    if (!cur.next()) return std::nullopt;
    CondicaoPagamento r;
    r.descricao = cur.value(0);
    r.dias = cur.value(1);
    // Condition 99 leaves vencimento unset, so a caller can keep the date on the row. For the
    // others, 30 in DIAS gives today plus 30 and a null gives today, by the database clock with
    // the time cut off.
    if (codigo.toDouble() != 99) r.vencimento = cur.value(2);
    return r;
}

QString RecusaEmpenho(korva::db::Connection& c, const Value& codigo) {
    // Blank codes and codes without an EMPENHO row both return an empty text, the same as an
    // accepted one. The code is trimmed before the lookup. ATIVO is tested first, so an account
    // that fails both checks is reported as inactive.
    if (codigo.isNull() || codigo.toQString().trimmed().isEmpty()) return {};
    auto cur = c.query("SELECT ATIVO, TIPO_EMPENHO_FINANCEIRO FROM KORVA_GER.EMPENHO WHERE CODIGO_EMPENHO = :C",
                       {{"C", Value(codigo.toQString().trimmed())}});
    if (!cur.next()) return {};
    if (cur.value(0).toDouble() != 1) return QStringLiteral("Empenho Desativado!!");
    if (cur.value(1).toDouble() != 1) return QStringLiteral("Empenho não ativado para Financeiro!!");
    return {};
}

// Null, which the sum gives for an order without complete weights, is read as 0. With one carcass
// of 120 + 118 and another of 115 and an empty half, 238 counts: 238 / 15 = 15.87, returned as
// 15.9.
double pesoAbateArroba(korva::db::Connection& c, double idOrdemCompraGado) {
    const Value v = c.queryValue(
        // A carcass counts as one value: with a half weight empty it adds nothing.
        "SELECT /*PRG# 3362*/ ROUND(SUM(C.PESO1 + C.PESO2) / 15, 1)\n"
        "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
        "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE\n"
        " WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
        {{"ID_ORDEM_COMPRA_GADO", idOrdemCompraGado}});
    return v.isNull() ? 0 : v.toDouble();
}

}  // namespace korva::purchase
