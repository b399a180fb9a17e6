// The large database the window benchmarks run on, made small: every copied
// row keeps its relations, the big order has its lots and weighings, and the
// program can go on recording (sequences above every key).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/Error.h"
#include "db/Users.h"
#include "hostdb/BaseGrande.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/tests/HostDbFixture.h"

namespace korva::hostdb {
namespace {

TEST(BaseGrande, CopiesKeepTheirRelationsAndTheBigOrderItsSize) {
    db::Users::setIterationsForTests(db::Users::kMinIterations);
    QTemporaryDir dir;
    const std::string path = dir.filePath("grande.db").toStdString();
    TamanhoBaseGrande t;
    t.ordens = 2600;
    t.lotes = 5200;
    t.pesagens = 60000;
    t.titulos = 2000;
    const BaseGrande b = criaBaseGrande(path, test::kDemoPassword, t);
    EXPECT_GE(b.ordens, 2600);
    EXPECT_NEAR(double(b.lotes), 5200, 600);
    EXPECT_NEAR(double(b.pesagens), 60000, 12000);
    EXPECT_GE(b.titulos, 2000);
    EXPECT_EQ(b.modalidades, b.titulos);
    EXPECT_GE(b.contas, t.pecuaristas);

    auto c = login(path, "ANA", test::kDemoPassword, 1);
    const auto um = [&](const std::string& sql) { return c->queryValue(sql).toInt(); };
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE L WHERE NOT EXISTS (SELECT 1 FROM "
                 "KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO)"),
              0);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM C WHERE NOT EXISTS (SELECT 1 FROM "
                 "KORVA_PEC.LOTE_ABATE L WHERE L.ID_LOTE_ABATE = C.ID_LOTE_ABATE)"),
              0);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_TITULO P WHERE NOT EXISTS (SELECT 1 FROM "
                 "KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR)"),
              0);
    const db::Params grande{{"O", b.ordemGrande}};
    EXPECT_EQ(
        c->queryValue("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O", grande).toInt(),
        t.lotesOrdemGrande);
    EXPECT_GE(c->queryValue("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM C, KORVA_PEC.LOTE_ABATE L WHERE "
                            "L.ID_LOTE_ABATE = C.ID_LOTE_ABATE AND L.ID_ORDEM_COMPRA_GADO = :O",
                            grande)
                  .toInt(),
              t.pesagensOrdemGrande);
    // The number columns' checks, dropped for the copies, are back.
    EXPECT_THROW(c->execute("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET QUANTIDADE = 99999999999"), db::DbError);
    // A new order's key comes after every copied one.
    const long long maior = um("SELECT MAX(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO");
    EXPECT_GT(um("SELECT KORVA_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL FROM DUAL"), maior);
}

}  // namespace
}  // namespace korva::hostdb
