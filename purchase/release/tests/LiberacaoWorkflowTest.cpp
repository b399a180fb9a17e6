// A lot released for invoicing through the approval workflow (only
// DATA_LIBERACAO_FAT_WF set) is released as well: its prices stay locked and
// the button offers to undo, not to release again.
#include <gtest/gtest.h>

#include "purchase/release/LiberacaoFaturamento.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

class LiberacaoWorkflow : public OrdemCompraTeste {};

TEST_F(LiberacaoWorkflow, EitherReleaseDateCountsAsReleased) {
    const qint64 ordemRecebida = ordem("RE", -4);
    const Value lote = one(
        "SELECT MIN(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O AND DATA_ENCERRAMENTO IS "
        "NOT NULL",
        {{"O", ordemRecebida}});
    ASSERT_FALSE(lote.isNull());
    struct Caso {
        const char* direta;
        const char* workflow;
        bool liberado;
    };
    for (const Caso c : {Caso{"N", "N", false}, Caso{"S", "N", true}, Caso{"N", "S", true}}) {
        SCOPED_TRACE(std::string(c.direta) + c.workflow);
        db->execute(
            "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = CASE WHEN :D = 'S' THEN SYSDATE END, "
            "DATA_LIBERACAO_FAT_WF = CASE WHEN :W = 'S' THEN SYSDATE END WHERE ID_LOTE_ABATE = :L",
            {{"D", c.direta}, {"W", c.workflow}, {"L", lote}});
        const auto l = LeLoteLiberacao(*db, lote.toInt());
        ASSERT_TRUE(l);
        EXPECT_EQ(l->liberado, c.liberado);
        const auto e = EstadoLiberacao(*l, 1);
        EXPECT_EQ(e.alteraPrecos, !c.liberado);
        EXPECT_EQ(e.glifo, c.liberado ? "ImageRetorna" : "ImageAvanca");
    }
}

}  // namespace
}  // namespace korva::purchase::teste
