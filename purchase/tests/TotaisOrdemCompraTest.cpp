// The order totals read from the stored items and their tax groups and
// written into the register row, then stored with the row.
#include <gtest/gtest.h>

#include "purchase/TotaisOrdemCompra.h"
#include "purchase/U_OrdemCompraRelatorio.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "report/Layout.h"

namespace korva::purchase::teste {
namespace {

using Totais = OrdemCompraTeste;

TEST_F(Totais, TaxGroupsAreWrittenIntoTheOrderRowAndStored) {
    busca();
    tabela->First();
    const db::Value id = tabela->FieldByName("Número Ordem Compra").Value();
    const db::Params pid{{"ID", id}};
    // The order's property lies in MS (postal code of city 2) with a 1,5% funrural rate.
    db->execute(
        "UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET CEP = '79600-000', ALIQUOTA_FUNRURAL = 1.5 "
        " WHERE ID_PROPRIEDADE_RURAL = (SELECT ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_GADO "
        " WHERE ID_ORDEM_COMPRA_GADO = :ID)",
        pid);
    db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", pid);
    db->execute("DELETE FROM KORVA_PEC.PAUTA_COMPRA_GADO");
    db->execute("DELETE FROM KORVA_MAT.ESTADO");
    db->execute(
        "INSERT INTO KORVA_MAT.ESTADO (UF, DESCRICAO, ALIQUOTA_ICMS_GADO) VALUES ('MS', 'Mato Grosso do Sul', 12)");
    // Species 1 not reduced (discount 0), species 2 reduced by half, species 3 without a tax row.
    db->execute(
        "INSERT INTO KORVA_PEC.PAUTA_COMPRA_GADO (ID_ESPECIE_GADO, UF, VALOR, DESCONTO_ICMS) VALUES (1, 'MS', 2500, "
        "0)");
    db->execute(
        "INSERT INTO KORVA_PEC.PAUTA_COMPRA_GADO (ID_ESPECIE_GADO, UF, VALOR, DESCONTO_ICMS) VALUES (2, 'MS', 1000, "
        "50)");
    const char* itens[] = {
        "(9001, :ID, 1, 10, 18, 300, NULL)",
        "(9002, :ID, 2, 2, 10, 250.5, 999)",
        "(9003, :ID, 3, 4, 16.5, 290, 1800.55)",
    };
    for (const char* item : itens)
        db->execute(
            std::string("INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, "
                        "ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, VALOR_PAUTA) "
                        "VALUES ") +
                item,
            pid);

    struct Caso {
        const char* nome;
        const char* antes;  // SQL run first, or nullptr
        const char *total, *pauta, *icms, *funrural;
    };
    const Caso casos[] = {
        // ICMS 3000 + 120 + 0; funrural 375 + 30 + 108,03 (7202,20 × 1,5%).
        {"com estado", nullptr, "78150", "34202,2", "3120", "513,03"},
        // No state row: no tax table, each item's own pauta (or 0), no ICMS.
        {"sem estado", "DELETE FROM KORVA_MAT.ESTADO", "78150", "9200,2", "0", "138,00"},
    };
    tabela->Edit();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.antes) db->execute(c.antes);
        tabela->FieldByName("ALIQUOTA_ICMS").SetValue(Money::fromUnits(7));  // stale values from before
        const TotaisOrdem t = CalculaTotais(*tabela);
        EXPECT_EQ(t.valorTotal, *Money::parse(c.total));
        EXPECT_EQ(tabela->FieldByName("Valor Total").AsMoney(), *Money::parse(c.total));
        EXPECT_EQ(tabela->FieldByName("TOTAL_PAUTA").AsMoney(), *Money::parse(c.pauta));
        EXPECT_EQ(tabela->FieldByName("VALOR_ICMS").AsMoney(), *Money::parse(c.icms));
        EXPECT_EQ(tabela->FieldByName("VALOR_FUNRURAL").AsMoney(), *Money::parse(c.funrural));
        EXPECT_EQ(tabela->FieldByName("CABECA").AsMoney(), Money::fromUnits(16));
        EXPECT_EQ(tabela->FieldByName("ALIQUOTA_ICMS").AsMoney(), Money());
    }
    sessao->v_atualizando_situacao = true;
    tabela->Post();
    tabela->ApplyUpdates();
    EXPECT_EQ(
        one("SELECT VALOR_TOTAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", pid).toMoney(),
        Money::fromUnits(78150));
    const std::pair<const char*, const char*> gravados[] = {
        {"TOTAL_PAUTA", "9200,2"}, {"CABECA", "16"}, {"VALOR_FUNRURAL", "138"}, {"VALOR_ICMS", "0"}};
    for (const auto& [coluna, valor] : gravados)
        EXPECT_EQ(
            one(std::string("SELECT ") + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                pid)
                .toMoney(),
            *Money::parse(valor))
            << coluna;
}

// With every total on screen whole, "Valor Total" must still be a decimal
// field: the next total is written, stored and read again with its decimals
// (the field once took an integer type from the first value it read).
TEST_F(Totais, AWholeTotalOnScreenDoesNotTruncateTheNextOne) {
    db->execute("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET QUANTIDADE = 10, PESO_MEDIO = 18, VALOR_ARROBA = 300");
    busca();
    ASSERT_FALSE(tabela->IsEmpty());
    tabela->First();
    EXPECT_EQ(tabela->FieldByName("Valor Total").DataType(), FieldType::BCD);
    const db::Value id = tabela->FieldByName("Número Ordem Compra").Value();
    const db::Params pid{{"ID", id}};
    db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", pid);
    db->execute(
        "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA) VALUES (9001, :ID, 1, 3, 17.1234, 301.37)",
        pid);
    const Money esperado = *Money::parse("15481,44");  // 3 × 17,1234 × 301,37 = 15481,437...
    tabela->Edit();
    EXPECT_EQ(CalculaTotais(*tabela).valorTotal, *Money::parse("15481,4372"));
    EXPECT_EQ(tabela->FieldByName("Valor Total").AsMoney(), esperado);  // as its NUMBER(15,2) column keeps it
    sessao->v_atualizando_situacao = true;
    tabela->Post();
    tabela->ApplyUpdates();
    tabela->CommitUpdates();
    EXPECT_EQ(
        one("SELECT VALOR_TOTAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", pid).toMoney(),
        esperado);
    busca();
    vaiPara(id.toInt());
    EXPECT_EQ(tabela->FieldByName("Valor Total").AsMoney(), esperado);

    // Printed: the order's report shows the same figure.
    RelatorioOrdemCompra r;
    r.Abre(id.toDouble());
    ASSERT_FALSE(r.Q_Relatorio->IsEmpty());
    EXPECT_EQ(r.Q_Relatorio->FieldByName("VALOR_TOTAL").AsMoney().roundHalfAway(2), esperado);
    QStringList textos;
    for (const auto& pagina : korva::report::layout(r.ppReport1()).pages)
        for (const auto& op : pagina.ops)
            if (op.kind == korva::report::DrawOp::Text) textos << op.text;
    EXPECT_GE(textos.count(QStringLiteral("15.481,44")), 2) << textos.join('|').toStdString();  // item and total
}

}  // namespace
}  // namespace korva::purchase::teste
