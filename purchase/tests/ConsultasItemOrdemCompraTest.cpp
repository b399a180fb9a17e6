// The item checks against the demo database: breeds, species, a species
// repeated on the order, weighing classes per company, and the negotiated
// prices locked once the order has items.
#include <gtest/gtest.h>

#include "purchase/ConsultasItemOrdemCompra.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using ConsultasItemBase = OrdemCompraTeste;

// The steps build on each other: an order without items, the same order with item 9001 of species
// 1, then candidate items checked against that stored state.
TEST_F(ConsultasItemBase, ChecksReadTheOrderAndTheCompany) {
    const qint64 ordem = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt();
    const db::Params p{{"ID", static_cast<long long>(ordem)}};
    // Clears whatever items the demo order holds, so the first BloqueioNegociacao call starts from
    // zero items and must find no lock.
    db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", p);
    EXPECT_FALSE(BloqueioNegociacao(*db, ordem));
    db->execute(
        "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (9001, :ID, 1, 10)",
        p);
    EXPECT_EQ(BloqueioNegociacao(*db, ordem),
              QString::fromUtf8("Atenção! Não é possível alterar a negociação existem itens lançados!"));
    // Species 4 loses its weighing classes in company 1 but not in company 2, which lets the last
    // two checks differ by company alone.
    db->execute("DELETE FROM KORVA_PEC.CLASSIFICACAO_PESAGEM WHERE ID_ESPECIE_GADO = 4 AND CODIGO_EMPRESA = 1");

    const auto c = ConsultasItemNaBase(*db, ordem, 1);
    // Builds an otherwise valid item, so a message can come only from the species, the breed or
    // the edit state that a check varies.
    auto item = [](bool inserindo, const char* especie, std::optional<int> anterior, qint64 id) {
        ItemEmEdicao i;
        i.inserindo = inserindo;
        i.codigoRaca = "NEL";
        i.especie = especie;
        i.quantidade = i.pesoMedio = i.valorArroba = "1";
        i.especieAnterior = anterior;
        i.idItem = id;
        return i;
    };
    const QString repetida =
        QString::fromUtf8("Atenção: A espécie informada já foi cadastrada para esta ordem de compra.");
    EXPECT_EQ(VerificaCamposItem(item(true, "1", {}, 9002), c)->mensagem, repetida);
    EXPECT_FALSE(VerificaCamposItem(item(false, "1", 1, 9001), c));  // the item itself, saved again
    // Editing item 9001 from species 1 to species 2 passes because the order has no other item of
    // species 2.
    EXPECT_FALSE(VerificaCamposItem(item(false, "2", 1, 9001), c));
    ItemEmEdicao semRaca = item(true, "2", {}, 9002);
    semRaca.codigoRaca = "ZZZ";
    EXPECT_EQ(VerificaCamposItem(semRaca, c)->mensagem, QString::fromUtf8("Atenção: Raça não cadastrada!"));
    EXPECT_EQ(VerificaCamposItem(item(true, "77", {}, 9002), c)->mensagem,
              QString::fromUtf8("Atenção: Espécie não cadastrada!"));
    // Species 3 has its classes in company 1, so the final check returns no message; species 4
    // below is the counterpart.
    EXPECT_FALSE(VerificaFinalItem(item(true, "3", {}, 9002), c));
    EXPECT_EQ(VerificaFinalItem(item(true, "4", {}, 9002), c)->mensagem,
              QString::fromUtf8("Atenção! Não existe classificação pesagem para a Espécie Informada!"));
    EXPECT_FALSE(VerificaFinalItem(item(true, "4", {}, 9002), ConsultasItemNaBase(*db, ordem, 2)));
}

}  // namespace
}  // namespace korva::purchase::teste
