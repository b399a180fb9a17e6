// The rescheduling window on the demo data: the checks that read the order,
// the move through the database, a failing procedure and the register's
// button that opens the window and searches afterwards.
#include <gtest/gtest.h>

#include <QToolButton>

#include "purchase/U_OrdemCompraReprogramar.h"
#include "purchase/tests/RegistroAbertoTeste.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase::teste {
namespace {

// Cases share the open register `registro`, the demo database and the scripted UI. Results are
// read back with SQL, so a check passes on what was stored and not on what the window displays.
class Reprogramar : public RegistroAbertoTeste {
protected:
    // The column name is pasted into the SQL because a bind variable can stand for a value but not
    // for a column; pass literals from the test.
    db::Value campo(const char* coluna, qint64 id) {
        return one(
            std::string("SELECT ") + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", static_cast<long long>(id)}});
    }
    // Fills the window and clicks; true when it closed with OK.
    bool reprograma(TF_OrdemCompraReprogramar& j, int diasAbate, int diasEmbarque) {
        // Both dates count in days from `hoje`, so 7 and 6 mean slaughter in a week and loading
        // the day before.
        j.edtDataAbate->setDate(hoje.addDays(diasAbate));
        j.edtDataEmbarque->setDate(hoje.addDays(diasEmbarque));
        j.btnReprogramar->click();
        return j.result() == QDialog::Accepted;
    }
};

TEST_F(Reprogramar, MovesTheOrderItsOpenLotsAndItsTermsAfterTheQuestion) {
    const qint64 id = ordem("AP", 5);
    // The term falls on day 35, 30 days after the order's slaughter on day 5, so a shift of the
    // order can be told from a fixed date.
    db->execute(
        "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMENTO_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO, "
        "DATA, PORCENTAGEM) VALUES (900, :ID, :D, 100)",
        {{"ID", static_cast<long long>(id)}, {"D", dia(35)}});
    TF_OrdemCompraReprogramar j(registro.get(), static_cast<double>(id));
    j.show();
    EXPECT_EQ(j.windowTitle(), "Reprogramar para Nova Data de Abate");
    EXPECT_TRUE(j.edtDataAbate->isEmpty());

    // Answering No must leave the stored date at day 5 and the window open, which lets the same
    // window be clicked again with Yes.
    ui.answer(korva::ui::Button::No);
    EXPECT_FALSE(reprograma(j, 7, 6));
    EXPECT_EQ(ui.lastMessage(), "Deseja mover a ordem de compra para nova data informada?");
    EXPECT_EQ(campo("DATA_ABATE", id), dia(5));
    EXPECT_TRUE(j.isVisible());

    ui.answer(korva::ui::Button::Yes);
    EXPECT_TRUE(reprograma(j, 7, 6));
    EXPECT_EQ(campo("DATA_ABATE", id), dia(7));
    EXPECT_EQ(campo("DATA_EMBARQUE", id), dia(6));
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :ID AND DATA = :D",
                  {{"ID", static_cast<long long>(id)}, {"D", dia(7)}}),
              db::Value(2));
    // The term moves by the same distance as the slaughter: day 5 to day 7 is two days, so 35
    // becomes 37.
    EXPECT_EQ(
        one("SELECT DATA FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_FORMA_PAGAMENTO_ORDEM_COMPRA = 900"),
        dia(37));
}

TEST_F(Reprogramar, OrderChecksRefuseWithoutTouchingTheOrder) {
    // An order whose lot has its carcasses in the slaughter register.
    const qint64 iniciada =
        one("SELECT MIN(L.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.CARCACA_PESAGEM CP ON "
            "CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_CARCACA_PESAGEM = "
            "CP.ID_CARCACA_PESAGEM")
            .toInt();
    // Today's closed order was accepted on the futures market.
    const qint64 futuro = ordem("FE", 0);
    db->execute(
        "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACEITE_NEGOCIACAO_FUTURA = 1 WHERE CODIGO_EMPRESA = 1");
    struct Caso {
        qint64 id;
        const char* mensagem;
    } casos[] = {{iniciada, "Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"},
                 {futuro, "Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"}};
    for (const auto& c : casos) {
        const auto antes = campo("DATA_ABATE", c.id);
        TF_OrdemCompraReprogramar j(registro.get(), static_cast<double>(c.id));
        j.show();
        // Day 1 differs from the closed order's current day 0, so an unchanged date there really
        // shows that nothing was written.
        EXPECT_FALSE(reprograma(j, 1, 0));
        EXPECT_EQ(ui.lastMessage(), c.mensagem);
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Error);
        EXPECT_EQ(campo("DATA_ABATE", c.id), antes);
    }
    // One message per case gives two; a confirmation question would have raised the count.
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 2);  // no question asked
}

TEST_F(Reprogramar, AProcedureFailureKeepsTheWindowOpenWithItsMessage) {
    // No order has this key, so the order checks find nothing to refuse and the failure comes from
    // the procedure, after the question is answered Yes.
    TF_OrdemCompraReprogramar j(registro.get(), 987654);
    j.show();
    ui.answer(korva::ui::Button::Yes);
    EXPECT_FALSE(reprograma(j, 0, 0));
    EXPECT_TRUE(j.isVisible());
    // The window puts its own prefix, with a carriage return, before the database's text, so the
    // two parts are checked separately.
    EXPECT_TRUE(ui.lastMessage().startsWith("Falha ao Reprogramar a Ordem de Compra!\rErro: "))
        << ui.lastMessage().toStdString();
    EXPECT_TRUE(ui.lastMessage().contains("987654 não encontrada")) << ui.lastMessage().toStdString();
}

TEST_F(Reprogramar, TheRegistersButtonSearchesAgainAfterTheWindow) {
    const qint64 id = ordem("PE", 2);
    atual(id);
    // The callback is handed over before the button is clicked, because the click opens the window
    // and the callback has to act inside it.
    naJanela<TF_OrdemCompraReprogramar>([&](TF_OrdemCompraReprogramar* j) {
        EXPECT_EQ(j->FIDOrdemCompraGado, static_cast<double>(id));
        ui.answer(korva::ui::Button::Yes);
        j->edtDataAbate->setDate(hoje.addDays(9));
        j->edtDataEmbarque->setDate(hoje.addDays(8));
        j->btnReprogramar->click();
    });
    registro->btnReprogramar->click();
    // Without this row the field read below would belong to another order, hence the assert.
    ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {db::Value(static_cast<long long>(id))}));
    // The order was on day 2 when the register loaded it; day 9 in the register's own table shows
    // that the search ran again.
    EXPECT_EQ(registro->MainTable->FieldByName("Data Abate").Value(), dia(9));
}

}  // namespace
}  // namespace korva::purchase::teste
