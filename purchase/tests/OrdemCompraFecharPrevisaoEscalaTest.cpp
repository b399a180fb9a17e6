// Closing and reopening a day's slaughter forecast on the demo data, from the
// window and from the register's button that hands it the day and line.
#include <gtest/gtest.h>

#include <QToolButton>

#include "db/Error.h"
#include "db/Routines.h"
#include "hostdb/PacoteEscala.h"
#include "purchase/U_OrdemCompraFecharPrevisaoEscala.h"
#include "purchase/tests/RegistroAbertoTeste.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase::teste {
namespace {

// The caption decides what the window does: with this text its button reopens the day. The
// ampersand marks the shortcut key and belongs to the text, so it counts in the comparisons below.
const QString kReabrir = "&Reabrir Previsão Abate";

class FecharPrevisao : public RegistroAbertoTeste {
protected:
    // Opens the window for line 1 on a day, with the caption that chooses the action.
    std::unique_ptr<TF_OrdemCompraFecharPrevisaoEscala> janela(int dias, const QString& legenda = {}) {
        // Day, line and caption are set before show(), so whatever the window does on opening
        // already finds them. An empty caption leaves the button's own text, which closes the
        // forecast.
        auto j = std::make_unique<TF_OrdemCompraFecharPrevisaoEscala>(registro.get());
        j->vDataAbate = hoje.addDays(dias);
        j->vIdLinhaProducao = 1;
        if (!legenda.isEmpty()) j->btnFechar->setText(legenda);
        j->show();
        return j;
    }
    db::Value previsao(int dias) {
        return one(
            "SELECT SITUACAO FROM KORVA_PEC.ESCALA_PREVISAO_FECHAMENTO WHERE ID_LINHA_PRODUCAO = 1 AND "
            "DATA_ABATE = :D",
            {{"D", dia(dias)}});
    }
};

// Follows one day through its states: No leaves it null, Yes makes it 'F', and a second window
// with the reopening caption brings it back to null. The second window is needed because the first
// ended with Accepted.
TEST_F(FecharPrevisao, ClosesAndReopensTheDayOfTheLine) {
    auto j = janela(0);
    EXPECT_EQ(j->windowTitle(), "Fechar Previsão de Abate");
    EXPECT_EQ(j->edtDataAbate->date(), hoje);
    ui.answer(korva::ui::Button::No);
    j->btnFechar->click();
    EXPECT_TRUE(previsao(0).isNull());

    ui.answer(korva::ui::Button::Yes);
    j->btnFechar->click();
    EXPECT_EQ(ui.lastMessage(), "Deseja Fechar a Previsão da Escala de Abate?");
    EXPECT_EQ(previsao(0), db::Value("F"));
    EXPECT_EQ(j->result(), QDialog::Accepted);

    auto r = janela(0, kReabrir);
    ui.answer(korva::ui::Button::Yes);
    r->btnFechar->click();
    EXPECT_EQ(ui.lastMessage(), "Deseja Reabrir a Previsão da Escala de Abate?");
    EXPECT_TRUE(previsao(0).isNull());
}

TEST_F(FecharPrevisao, RefusalsLeaveTheForecastAsItWas) {
    // With the lot's closing date and the 'F' row, day 5 has both its schedule and its forecast
    // closed, which is the state that must refuse a reopening.
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_FECHAMENTO = :D WHERE ID_LOTE_ABATE = 4001", {{"D", dia(5)}});
    db->execute(
        "INSERT INTO KORVA_PEC.ESCALA_PREVISAO_FECHAMENTO (ID_LINHA_PRODUCAO, DATA_ABATE, SITUACAO) VALUES (1, :D, "
        "'F')",
        {{"D", dia(5)}});
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'AC' WHERE DATA_ABATE = :D", {{"D", dia(10)}});
    struct Caso {
        int dias;
        QString legenda;
        const char* mensagem;
    } casos[] = {
        {2, {}, "É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! "},   // PE
        {10, {}, "É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! "},  // AC
        {40, {}, "Não possui ordem de compra para esta data informada!"},
        {5, kReabrir, "Não é permitido reabrir a previsão de abate, pois a escala já está fechada! "},
        {40, kReabrir, "Não possui ordem de compra para esta data informada!"},
    };
    // Yes is prepared for each case, so a day left unchanged cannot be put down to the user's
    // answer. The refusal has to be the last message shown, with the window still open.
    for (const auto& c : casos) {
        auto j = janela(c.dias, c.legenda);
        ui.answer(korva::ui::Button::Yes);
        j->btnFechar->click();
        EXPECT_EQ(ui.lastMessage(), c.mensagem) << c.dias;
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Warning);
        EXPECT_TRUE(j->isVisible());
    }
    EXPECT_TRUE(previsao(2).isNull());
    EXPECT_EQ(previsao(5), db::Value("F"));

    // The date is emptied after show(), because opening fills it with the day handed over. {}
    // makes an invalid QDate, which stands for no date.
    auto vazio = janela(0);
    vazio->edtDataAbate->setDate({});
    vazio->btnFechar->click();
    EXPECT_EQ(ui.lastMessage(), "É Necessário informar a Data do Abate!");
}

// The window is opened for day 0 and moved to day 13 before the click. The row appears for 13 and
// not for 0, so the date in the edit counts, not the one first handed over.
TEST_F(FecharPrevisao, ADayWithOnlyCancelledOrdersClosesAndTheDateMayBeChanged) {
    auto j = janela(0);
    j->edtDataAbate->setDate(hoje.addDays(13));  // the cancelled order's day
    ui.answer(korva::ui::Button::Yes);
    j->btnFechar->click();
    EXPECT_EQ(previsao(13), db::Value("F"));
    EXPECT_TRUE(previsao(0).isNull());
}

TEST_F(FecharPrevisao, AProcedureErrorIsShownAndTheWindowStays) {
    // Replaces the closing procedure with one that throws, to bring the window into its error path
    // without touching the data.
    db::Routines::registerProcedure(
        "KORVA_PEC.PKG_ESCALA_ORDEM_COMPRA.FECHAR_PREVISAO_ESCALA",
        [](db::CallContext&, std::span<const db::Value>) -> db::Value { throw db::DbError(20001, "Escala bloqueada"); },
        2, 2);
    auto j = janela(0);
    ui.answer(korva::ui::Button::Yes);
    j->btnFechar->click();
    // Puts the real procedures back straight after the click. The replacement was registered
    // through a static call and would otherwise still be there for later tests in the same
    // process.
    korva::hostdb::registerEscalaPackages();
    EXPECT_TRUE(ui.lastMessage().startsWith("Erro ao Fechar Escala: ")) << ui.lastMessage().toStdString();
    EXPECT_TRUE(ui.lastMessage().contains("Escala bloqueada"));
    EXPECT_TRUE(j->isVisible());
    EXPECT_TRUE(previsao(0).isNull());
}

TEST_F(FecharPrevisao, TheRegistersButtonFollowsTheDayAndSearchesAfterwards) {
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_FECHAMENTO_PREVISAO = 1");
    // The search runs again after the parameter changes, since the register was already open
    // before the update.
    registro->B_LocalizaClick();
    ASSERT_FALSE(registro->btnFecharPrevisao->isHidden());
    atual(ordem("FE", 0));
    ASSERT_EQ(registro->btnFecharPrevisao->text(), "&Fechar Previsão Abate");
    // Set up before the button is clicked, as the window opens during that click. The line is
    // compared with 1.0 because the field is a floating-point number.
    naJanela<TF_OrdemCompraFecharPrevisaoEscala>([&](TF_OrdemCompraFecharPrevisaoEscala* j) {
        EXPECT_EQ(j->edtDataAbate->date(), hoje);
        EXPECT_EQ(j->vIdLinhaProducao, 1.0);
        EXPECT_EQ(j->btnFechar->text(), "&Fechar Previsão Abate");
        ui.answer(korva::ui::Button::Yes);
        j->btnFechar->click();
    });
    registro->btnFecharPrevisao->click();
    EXPECT_EQ(previsao(0), db::Value("F"));
    // Closing is followed by a new search, so the order is selected again before its row is read.
    // Its 'F' is what turns the button's caption into the reopening one.
    atual(ordem("FE", 0));
    EXPECT_EQ(registro->MainTable->FieldByName("SITUACAO_ESCALA_OC").Value(), db::Value("F"));
    EXPECT_EQ(registro->btnFecharPrevisao->text(), kReabrir);
}

}  // namespace
}  // namespace korva::purchase::teste
