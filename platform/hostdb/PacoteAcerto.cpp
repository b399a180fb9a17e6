/*
 * Answers which producer invoices belong to a slaughter lot and completes the demo settlements
 * with figures and payment forms. The lookup runs when SQL calls the registered function, while
 * the filling works in one pass over a database that already has its settlements. That pass
 * depends on its order: cost accounts first, then the net value of each settlement in state 'C',
 * and last the payment forms, which are percentages of that net value.
 */
#include "hostdb/PacoteAcerto.h"

#include <span>
#include <vector>

#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::Value;

// NOTAS_FISCAIS(lot): the producer invoice numbers of the lot, in number
// order, joined by ", "; Null without any. An invoice recorded without a lot
// counts for every lot of its order.
Value notasFiscais(db::CallContext& ctx, std::span<const Value> a) {
    if (a[0].isNull()) return {};
    // The lot leads to its order and the order to its invoices; NVL then lets an invoice without a
    // lot match the lot asked for. If an order has lots 1 and 2, invoice 500 on lot 1 and invoice
    // 501 on none, lot 1 yields "500, 501" and lot 2 yields "501".
    auto cur = ctx.connection().query(
        "SELECT N.NUMERO_NOTA FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N JOIN KORVA_PEC.LOTE_ABATE L ON "
        "L.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO WHERE L.ID_LOTE_ABATE = :L AND N.NUMERO_NOTA IS NOT NULL "
        "AND NVL(N.ID_LOTE_ABATE, L.ID_LOTE_ABATE) = L.ID_LOTE_ABATE ORDER BY N.NUMERO_NOTA",
        {{"L", a[0]}});
    std::string r;
    while (cur.next()) r += (r.empty() ? "" : ", ") + cur.value(0).toText();
    return r.empty() ? Value() : Value(r);
}

}  // namespace

void registerAcertoPackage() {
    db::Routines::registerFunction("KORVA_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS", notasFiscais, 1, 1);
}

void fillDemoAcertos(db::Connection& c, const db::DateTime& hoje) {
    // Cost accounts of one financial group: cash, term and transfer purchases.
    c.execute(
        "INSERT INTO KORVA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (70, 'COMPRA DE GADO', 'F')");
    const struct {
        const char* codigo;
        const char* descricao;
    } contas[] = {{"4101", "COMPRA DE GADO A VISTA"},
                  {"4102", "COMPRA DE GADO A PRAZO"},
                  {"4103", "COMPRA DE GADO TRANSFERENCIA"}};
    // Group 70 is inserted before the accounts that refer to it.
    for (const auto& e : contas)
        c.execute(
            "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, "
            "TIPO_EMPENHO_FINANCEIRO) "
            "VALUES (:C, :D, 70, 1, 1)",
            {{"C", e.codigo}, {"D", e.descricao}});
    // NVL fills only empty settings, so an account or group already configured is kept.
    c.execute(
        "UPDATE KORVA.CONFIG_KORVA SET EMPENHO_A_VISTA = NVL(EMPENHO_A_VISTA, '4101'), EMPENHO_A_PRAZO = "
        "NVL(EMPENHO_A_PRAZO, '4102'), GRUPO_EMPENHO = NVL(GRUPO_EMPENHO, 70)");
    c.execute("UPDATE KORVA_PEC.PARAMETROS SET EMPENHO_TRANSFERENCIA = NVL(EMPENHO_TRANSFERENCIA, '4103')");

    // The settlement procedure's figures: 1.5 % funrural off the gross value,
    // the deducted advances, and the ICMS statement of the slaughter.
    c.execute(
        "UPDATE KORVA_PEC.ACERTO SET USUARIO = NVL(USUARIO, 'ANA'), ICMS_ORIGEM = 0, ALIQUOTA_FUNRURAL = 1.5, "
        "VALOR_FUNRURAL = ROUND(VALOR_BRUTO * 1.5 / 100, 2), VALOR_DESPESAS = 0, "
        "VALOR_LIQUIDO = VALOR_BRUTO - ROUND(VALOR_BRUTO * 1.5 / 100, 2) - NVL(VALOR_ADIANTAMENTO, 0), "
        "DATA_ICMS = DATA, CIDADE_ICMS = 'CAMPO GRANDE', ESPECIE_ICMS = 'NFP', SERIE_ICMS = '1', "
        "DOCUMENTO_ICMS = 'Nota fiscal de produtor do lote' WHERE SITUACAO_ACERTO = 'C'");
    // The settlements are read into memory and the cursor is closed before the loop below starts
    // writing on the same connection.
    std::vector<std::pair<Value, Value>> acertos;
    {
        auto cur =
            c.query("SELECT ID_ACERTO, DATA FROM KORVA_PEC.ACERTO WHERE SITUACAO_ACERTO = 'C' ORDER BY ID_ACERTO");
        while (cur.next()) acertos.emplace_back(cur.value(0), cur.value(1));
    }
    // The condition whose due date the user types.
    c.execute(
        "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS, TIPO) SELECT 99, "
        "'Data a combinar', NULL, 'PR' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.FORMA_PAGAMENTO WHERE "
        "CODIGO_FORMA_PAGAMENTO = 99)");
    // Each settlement is paid 60 % in cash and 40 % at 30 days.
    const struct {
        int forma;
        // Days added to the settlement's date, or to `hoje` when it has none.
        int dias;
        int porcento;
        const char* empenho;
    } formas[] = {{1, 0, 60, "4101"}, {2, 30, 40, "4102"}};
    // Uses the VALOR_LIQUIDO computed above. A gross value of 100000.00 with 10000.00 advanced
    // loses 1500.00 funrural and nets 88500.00, paid as 53100.00 at once and 35400.00 after 30
    // days. Each part is rounded separately: 100.01 splits into 60.01 and 40.00.
    for (const auto& [acerto, data] : acertos)
        for (const auto& f : formas)
            c.execute(
                "INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                "CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, PERCENTAGEM, VALOR, CODIGO_EMPENHO, "
                "SITUACAO_PAGAMENTO) SELECT KORVA_PEC.SQ_ACERTO_FORMA_PAGAMENTO.NEXTVAL, ID_ACERTO, :F, 1, :D, :P, "
                "ROUND(VALOR_LIQUIDO * :P / 100, 2), :E, 'C' FROM KORVA_PEC.ACERTO WHERE ID_ACERTO = :A",
                {{"F", f.forma},
                 {"D", (data.isNull() ? hoje : data.toDateTime()).addDays(f.dias)},
                 {"P", f.porcento},
                 {"E", f.empenho},
                 {"A", acerto}});
}

}  // namespace korva::hostdb
