/*
 * Turns demo purchase orders whose slaughter date has passed into slaughter lots with a receipt, a
 * pen, carcass weighings and prices, and settles some of them. loteRecebido builds one lot from
 * the order's own rows and returns its key. fillDemoLotesOrdem prepares payment forms and terms,
 * picks the orders that have no lot, calls loteRecebido for each and then carries the lot as far
 * as the order's situation allows. Orders and their items must already be stored, since species,
 * heads, weights and dates are read from them.
 */
#include "hostdb/DemoLotes.h"

#include "db/Connection.h"

namespace korva::hostdb {

using db::Connection;
using db::DateTime;
using db::Params;
using db::Value;

namespace {

// Next free key of a table as its highest key plus one; NVL makes an empty table start at 1. Table
// and column names are joined into the text because SQL cannot bind identifiers.
std::int64_t proximo(Connection& c, const char* tabela, const char* chave) {
    return c.queryValue(std::string("SELECT NVL(MAX(") + chave + "), 0) + 1 FROM " + tabela).toInt();
}

}  // namespace

// One received, penned and weighed lot of an order; its price rows come from
// the lot-price generation.
std::int64_t loteRecebido(Connection& c, const Value& ordem, int sequencia, int curral) {
    // One species stands for the whole lot: the lowest among the order's items. MIN over no rows
    // still returns a row, so an order without items gives a null here.
    const Value especie = c.queryValue(
        "SELECT MIN(ID_ESPECIE_GADO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    // An order without items gives 0 heads, and the weighing loop below then writes nothing.
    const std::int64_t cabecas = c.queryValue(
                                      "SELECT NVL(SUM(QUANTIDADE), 0) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO "
                                      "WHERE ID_ORDEM_COMPRA_GADO = :O",
                                      {{"O", ordem}})
                                     .toInt();
    // Live kilograms per head: the items' arrobas are of carcass (15 kg) at about half the live weight.
    const double pesoMedio = c.queryValue(
                                  "SELECT NVL(MAX(PESO_MEDIO) * 30, 500) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO "
                                  "WHERE ID_ORDEM_COMPRA_GADO = :O",
                                  {{"O", ordem}})
                                 .toDouble();
    // The keys are read before any insert because later rows refer to earlier ones: the receipt
    // item to the receipt, the pen row to the lot and the item.
    const std::int64_t recebimento = proximo(c, "KORVA_PEC.RECEBIMENTO_GADO", "ID_RECEBIMENTO_GADO");
    const std::int64_t item = proximo(c, "KORVA_PEC.ITEM_RECEBIMENTO_GADO", "ID_ITEM_RECEBIMENTO_GADO");
    const std::int64_t pen = proximo(c, "KORVA_PEC.LOTE_ABATE_CURRAL", "ID_LOTE_ABATE_CURRAL");
    const std::int64_t lote = c.queryValue("SELECT KORVA_PEC.SQ_LOTE_ABATE.NEXTVAL FROM DUAL").toInt();
    const Params o{{"ORDEM", ordem}, {"R", recebimento}};
    // Property and owner are copied from the order, and the cattle arrive one day before
    // slaughter. As an INSERT ... SELECT, it adds no row and raises no error when the order does
    // not exist.
    c.execute(
        "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
        "ID_ENTIDADE_PROPRIETARIO, PECUARISTA_PRINCIPAL, DATA_RECEBIMENTO) SELECT :R, ID_ORDEM_COMPRA_GADO, "
        "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, 1, DATA_ABATE - 1 FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
        "ID_ORDEM_COMPRA_GADO = :ORDEM",
        o);
    // One head of every fifteen went to the rendering plant.
    c.execute(
        "INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE, QUANTIDADE_GRAXARIA) VALUES (:I, :R, :E, :N, :G)",
        {{"I", item}, {"R", recebimento}, {"E", especie}, {"N", cabecas}, {"G", cabecas / 15}});
    // The lot number is the lot's own key, hence :L twice. Oracle counts dates in days, so 7 / 24
    // and 11 / 24 put start and end seven and eleven hours after DATA_ABATE.
    c.execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, NUMERO_LOTE, "
        "SEQUENCIA, DATA, DATA_ABATE, DATA_INICIO, DATA_FIM, ID_DESTINO_ABATE, HABILITADO_UE, SITUACAO) SELECT "
        ":L, ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, :L, :S, DATA_ABATE, DATA_ABATE, DATA_ABATE + 7 / 24, "
        "DATA_ABATE + 11 / 24, 1, 0, 'A' FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"L", lote}, {"S", sequencia}, {"O", ordem}});
    // The pen itself (receiving pens R01, R02, ... above the schedule's keys) and the lot's heads in it.
    const std::string codigo = (curral < 10 ? "R0" : "R") + std::to_string(curral);
    // Pen 1 becomes code R01 with key 101, pen 80 becomes R80 with key 180. Each call inserts its
    // own pen, so a caller must pass a number not used before.
    const Value idCurral = 100 + curral;
    c.execute("INSERT INTO KORVA_PEC.CURRAL (ID_CURRAL, CODIGO, OBSERVACAO) VALUES (:K, :C, 'Curral de recebimento')",
              {{"K", idCurral}, {"C", codigo}});
    // Ties the lot to the receipt item and the pen, so it has to follow all three inserts. All
    // heads go into this single pen.
    c.execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, "
        "QUANTIDADE, NUMERO_CURRAL, ID_CURRAL) VALUES (:P, :L, :I, :N, :C, :K)",
        {{"P", pen}, {"L", lote}, {"I", item}, {"N", cabecas}, {"C", codigo}, {"K", idCurral}});
    // For items of 17.5 arrobas the live weight is 525 kg, so a half weighs 525 * 0.53 / 2 =
    // 139.125 kg.
    const double meia = pesoMedio * 0.53 / 2;  // half of a carcass of that live weight
    for (std::int64_t i = 0; i < cabecas; ++i) {
        // Spreads the weights in a repeatable way: 0 to 10.8 kg extra in a cycle of five, and 18
        // kg less on every seventh head. With the 139.125 kg half, i = 6 gives 139.125 + 2.7 - 18
        // = 123.825 kg, and its second half weighs 1.1 kg less.
        const double peso = meia + static_cast<double>(i % 5) * 2.7 - (i % 7 == 6 ? 18 : 0);
        // Halves are numbered in pairs through the lot: head 0 gets 1 and 2, head 1 gets 3 and 4.
        // The light seventh heads also take weighing class 2, and the typification alternates
        // between 2 and 1.
        c.execute(
            "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, CARCACA1, CARCACA2, "
            "PESO1, PESO2, ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, "
            "ORIGEM, MODIFICADO, CODIGO_EMPRESA) SELECT KORVA_PEC.SQ_CARCACA_PESAGEM.NEXTVAL, :L, :N1, :N2, :P1, "
            ":P2, :E, :C, 1, :T, 'B', 0, CODIGO_EMPRESA FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
            "ID_ORDEM_COMPRA_GADO = :O",
            {{"L", lote},
             {"N1", 2 * i + 1},
             {"N2", 2 * i + 2},
             {"P1", peso},
             {"P2", peso - 1.1},
             {"E", especie},
             {"C", i % 7 == 6 ? 2 : 1},
             {"T", i % 2 ? 1 : 2},
             {"O", ordem}});
    }
    // Runs after the lot, its pen and its carcasses are stored.
    c.execute("BEGIN korva_pec.pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(:L); END;", {{"L", lote}});
    // Farm weight is the live weight of the whole lot: 20 heads of 525 kg give 10500 kg.
    c.execute("UPDATE KORVA_PEC.LOTE_ABATE SET PESO_FAZENDA = :F WHERE ID_LOTE_ABATE = :L",
              {{"F", static_cast<double>(cabecas) * pesoMedio}, {"L", lote}});
    return lote;
}

void fillDemoLotesOrdem(Connection& c, const DateTime& hoje) {
    // Payment forms and the terms' forms, species and keys.
    const struct {
        // Codes 1 and 2 are assigned to the payment terms further down, so they must keep their
        // meaning of cash and 30 days.
        int codigo;
        const char* descricao;
        int dias;
        const char* tipo;
    } formas[] = {{1, "À vista no abate", 0, "VI"}, {2, "30 dias", 30, "PR"}, {3, "15 dias", 15, "PR"}};
    for (const auto& f : formas)
        c.execute(
            "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS, TIPO) VALUES (:C, :D, "
            ":N, :T)",
            {{"C", f.codigo}, {"D", f.descricao}, {"N", f.dias}, {"T", f.tipo}});
    // A term dated after the slaughter becomes form 2, any other form 1. A missing date makes the
    // comparison unknown and so falls to form 1 as well.
    c.execute(
        "UPDATE KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F SET ID_FORMA_PAGAMEN_ORDEM_COMPRA = "
        "ID_FORMA_PAGAMENTO_ORDEM_COMPRA, SEQUENCIAL_ESPECIE_TITULO = NVL(SEQUENCIAL_ESPECIE_TITULO, 1), "
        "CODIGO_FORMA_PAGAMENTO = CASE WHEN F.DATA > (SELECT O.DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE "
        "O.ID_ORDEM_COMPRA_GADO = F.ID_ORDEM_COMPRA_GADO) THEN 2 ELSE 1 END");
    // A separate statement because it reads the code just stored: within one UPDATE, Oracle
    // evaluates the right-hand sides on the old values.
    c.execute(
        "UPDATE KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA SET FORMA_PAGAMENTO = CASE WHEN CODIGO_FORMA_PAGAMENTO = 1 "
        "THEN 'VI' ELSE 'PR' END");

    c.execute(
        "UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET HABILITADO_UE = CASE WHEN MOD(ID_PROPRIEDADE_RURAL, 2) = 1 THEN 1 "
        "ELSE 0 END");

    // The weighed lots of the list program read DATA; they had their slaughter date only.
    c.execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA = DATA_ABATE WHERE DATA IS NULL");

    // Every approved, received or calculated order slaughtered before today
    // without a lot gets one: closed at the slaughter once received, released
    // for invoicing and settled once calculated.
    db::Cursor cur = c.query(
        "SELECT O.ID_ORDEM_COMPRA_GADO, O.SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.SITUACAO IN ('AP', "
        "'RE', 'AC') AND O.DATA_ABATE < :HOJE AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.LOTE_ABATE L WHERE "
        "L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) ORDER BY O.ID_ORDEM_COMPRA_GADO",
        {{"HOJE", hoje.date()}});
    // The orders are copied out and the cursor closed before the loop, which adds rows to the very
    // lot table that the query's NOT EXISTS looks at.
    std::vector<std::pair<Value, std::string>> ordens;
    while (cur.next()) ordens.emplace_back(cur.value(0), cur.value(1).toText());
    cur.close();
    // Every order gets a pen of its own, counted from R01.
    int curral = 1;
    for (const auto& [ordem, situacao] : ordens) {
        const std::int64_t lote = loteRecebido(c, ordem, 1, curral);
        ++curral;
        // An approved order stops here, its lot weighed but the weighing still open.
        if (situacao == "AP") continue;
        c.execute("BEGIN korva_pec.pkg_lote_abate.encerrar_pesagem(:L, 1); END;", {{"L", lote}});
        if (situacao != "AC") continue;
        c.execute("BEGIN korva_pec.pkg_lote_abate.liberar_faturamento(:L); END;", {{"L", lote}});
        // Fetched on its own because both the settlement and its link to the lot need the key.
        const std::int64_t acerto = c.queryValue("SELECT KORVA_PEC.SQ_ACERTO.NEXTVAL FROM DUAL").toInt();
        // With no advance, gross and net are both the order's total. The settlement is dated two
        // days after the slaughter.
        c.execute(
            "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, SITUACAO_ACERTO, "
            "VALOR_BRUTO, VALOR_ADIANTAMENTO, VALOR_LIQUIDO, CANCELADO, ENCERRADO) SELECT :A, ID_ORDEM_COMPRA_GADO, "
            "CODIGO_EMPRESA, DATA_ABATE + 2, 'C', VALOR_TOTAL, 0, VALOR_TOTAL, 0, 1 FROM "
            "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"A", acerto}, {"O", ordem}});
        c.execute("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (:A, :L)",
                  {{"A", acerto}, {"L", lote}});
    }
    // A second lot, cancelled for invoicing before any cattle arrived, on the
    // first received order.
    if (const Value re = c.queryValue("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
                                      "SITUACAO = 'RE' AND DATA_ABATE < :HOJE",
                                      {{"HOJE", hoje.date()}});
        !re.isNull())
        c.execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, NUMERO_LOTE, "
            "SEQUENCIA, DATA, DATA_ABATE, HABILITADO_UE, SITUACAO) SELECT KORVA_PEC.SQ_LOTE_ABATE.NEXTVAL, "
            "ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, KORVA_PEC.SQ_LOTE_ABATE.CURRVAL, 2, DATA_ABATE, "
            "DATA_ABATE, 0, 'C' FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", re}});

    // Holidays the business-day function skips.
    c.execute("INSERT INTO KORVA_FIN.FERIADO (DATA, DESCRICAO) VALUES (:D, 'Confraternização Universal')",
              {{"D", DateTime::fromParts(hoje.year() + 1, 1, 1)}});
    // Christmas is taken from the current year and New Year's Day from the next, so the latter
    // lies ahead of hoje on any day.
    c.execute("INSERT INTO KORVA_FIN.FERIADO (DATA, DESCRICAO) VALUES (:D, 'Natal')",
              {{"D", DateTime::fromParts(hoje.year(), 12, 25)}});
}

}  // namespace korva::hostdb
