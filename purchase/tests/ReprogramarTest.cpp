// Rescheduling an order: the checks of the new dates and of the order, the
// confirmation, and the dates the database stores.
#include <gtest/gtest.h>

#include "frame/Excecoes.h"
#include "purchase/U_OrdemCompraReprogramar.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase::teste {
namespace {

// Runs the rescheduling window on a pending order and on one whose futures deal is accepted. The
// first part sets dates and calls only the validation, comparing its result and the messages
// shown. The second part presses the button with a queued answer and reads the dates back from the
// order's row. Each window is built for one order id, and a company parameter changed between them
// decides whether accepted futures block the move.
class ReprogramarJanela : public OrdemCompraTeste {};

TEST_F(ReprogramarJanela, ChecksThenMovesTheOrderWhenConfirmed) {
    const qint64 pendente = ordem("PE", 8), futuraAceita = ordem("FE", 0);
    struct Caso {
        qint64 id;
        int abate, embarque;  // days from today; 99 leaves the edit empty
        const char* mensagem;
    };
    // Zero for both dates passes, so today is still allowed. The accepted futures order passes
    // here too, and is tried again below with the same dates once the parameter is on.
    const Caso casos[] = {
        {pendente, 99, 0, "É obrigatório informar a Nova Data de Abate!"},
        {pendente, -1, 0, "A Nova Data de Abate não pode ser menor que HOJE!"},
        {pendente, 0, 99, "É obrigatório informar a Data Embarque!"},
        {pendente, 0, -1, "A Data Embarque não pode ser menor que HOJE!"},
        {futuraAceita, 3, 2, nullptr},  // accepted futures: refused only when the company takes answers
        {pendente, 0, 0, nullptr},
    };
    for (const auto& c : casos) {
        TF_OrdemCompraReprogramar janela(nullptr, static_cast<double>(c.id));
        if (c.abate != 99) janela.edtDataAbate->setDate(hoje.addDays(c.abate));
        if (c.embarque != 99) janela.edtDataEmbarque->setDate(hoje.addDays(c.embarque));
        // Forgets the calls of the previous case, so the list below must hold exactly this case's
        // message, or nothing when the dates are accepted.
        ui.calls.clear();
        EXPECT_EQ(janela.ValidaReprogramacao(), c.mensagem == nullptr) << c.abate << " " << c.embarque;
        EXPECT_EQ(ui.messages(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    }

    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACEITE_NEGOCIACAO_FUTURA = 1");
    // Built after the parameter was switched on. Order and dates equal those accepted in the
    // table, so the parameter alone causes the refusal.
    TF_OrdemCompraReprogramar aceita(nullptr, static_cast<double>(futuraAceita));
    aceita.edtDataAbate->setDate(hoje.addDays(3));
    aceita.edtDataEmbarque->setDate(hoje.addDays(2));
    EXPECT_FALSE(aceita.ValidaReprogramacao());
    EXPECT_EQ(ui.lastMessage().toStdString(),
              "Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!");

    TF_OrdemCompraReprogramar janela(nullptr, static_cast<double>(pendente));
    janela.edtDataAbate->setDate(hoje.addDays(3));
    janela.edtDataEmbarque->setDate(hoje.addDays(2));
    // A No must leave the order on day +8, where ordem() found it.
    ui.answer(korva::ui::Button::No);
    janela.btnReprogramarClick();
    EXPECT_EQ(one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(pendente)}}),
              dia(8));
    // The same window is pressed again with its dates unchanged, so the Yes alone makes the
    // difference: slaughter moves to day +3 and shipping to day +2.
    ui.answer(korva::ui::Button::Yes);
    janela.btnReprogramarClick();
    EXPECT_EQ(one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(pendente)}}),
              dia(3));
    EXPECT_EQ(one("SELECT DATA_EMBARQUE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", static_cast<long long>(pendente)}}),
              dia(2));
}

}  // namespace
}  // namespace korva::purchase::teste
