// The statement window driven as a user would, and the lots the entry from
// the lot tab or the settlement windows hands it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QToolButton>

#include "forms/SaidasFormulario.h"
#include "purchase/statement/ImpressaoAcerto.h"
#include "purchase/statement/U_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase/statement/tests/AcertoTeste.h"
#include "report/Layout.h"
#include "widgets/NumEdit.h"

namespace korva::purchase::teste {
namespace {

using acerto::TF_OrdemCompraDetalheRelAdiantamento;

class JanelaAcerto : public AcertoTeste {};

TEST_F(JanelaAcerto, TheAdvanceBoxStartsWithTheSettlementsAdvanceAndThePreviewShowsTheStatement) {
    std::vector<int> paginas;
    std::vector<QString> titulos;
    korva::frame::SaidasFormulario saidas;
    saidas.visualiza = [&](korva::report::Report& r) {
        titulos.push_back(r.title);
        paginas.push_back(korva::report::layout(r).pageCount());
    };
    korva::frame::DefineSaidasFormulario(saidas);
    acerto::ListaLotes({9101, 9102});
    TF_OrdemCompraDetalheRelAdiantamento j;
    j.vORDEM_COMPRA = static_cast<double>(idOrdem);
    j.vIMPRIME_RECIBO_UNICO = 0;
    j.show();
    EXPECT_TRUE(j.CheckBoxAdiantamento->isChecked());
    EXPECT_DOUBLE_EQ(j.EditAdiantamento->Value(), 10000);
    EXPECT_EQ(j.vINFORMA_ADTO, 1);
    if (qEnvironmentVariableIsSet("KORVA_KEEP_PDF")) {
        QCoreApplication::processEvents();
        j.grab().save(qEnvironmentVariable("KORVA_KEEP_PDF") + QStringLiteral("/janela_acerto.png"));
    }

    // Unticked: no typed advance, read only; the settlements' advance is deducted.
    j.CheckBoxAdiantamento->setChecked(false);
    EXPECT_DOUBLE_EQ(j.EditAdiantamento->Value(), 0);
    EXPECT_TRUE(j.EditAdiantamento->isReadOnly());
    EXPECT_EQ(j.vINFORMA_ADTO, 0);
    // Ticked again with 0: the statement deducts no advance.
    j.CheckBoxAdiantamento->setChecked(true);
    EXPECT_FALSE(j.EditAdiantamento->isReadOnly());
    const auto p = j.Pedido();
    EXPECT_TRUE(p.informaAdiantamento);
    EXPECT_EQ(acerto::PreparaRelatorioAcerto(*db, p).b.grupos.at(9101).adiantamento, Money());

    j.B_Visualiza->click();
    ASSERT_EQ(paginas.size(), 1u) << ui.lastMessage().toStdString();
    // One statement per lot, each on its own page.
    EXPECT_EQ(paginas[0], 2);
    EXPECT_EQ(titulos[0], QStringLiteral("Acerto da Ordem de Compra %1").arg(idOrdem));

    // An unknown company layout says so instead of showing nothing.
    layout("X");
    j.B_Visualiza->click();
    EXPECT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(ui.lastMessage().startsWith("Não há layout de acerto")) << ui.lastMessage().toStdString();

    ui.answer(ui::Button::No);
    j.B_Envia->click();
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.NOTIFICACAO").toInt(), 0);
}

TEST_F(JanelaAcerto, TheLotsToPrintFollowTheCurrentLotOrTheChosenOnes) {
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) VALUES "
        "(9103, :O, 43, 3)",
        {{"O", idOrdem}});
    // Settlement 9500 (lots 9101 and 9102) open, so its lots go together.
    db->execute("UPDATE KORVA_PEC.ACERTO SET SITUACAO_ACERTO = 'A' WHERE ID_ACERTO = 9500");
    struct Caso {
        bool unico;
        double atual;
        std::vector<double> escolhidos;
        std::vector<double> esperado;
    } casos[] = {
        {false, 9102, {}, {9101, 9102}},
        {false, 9103, {9101, 9103}, {9103}},
        {true, 9103, {9103}, {9101, 9102, 9103}},  // at most one chosen: every lot of the order
        {true, 9101, {9103, 9101}, {9101, 9102, 9103}},
        {true, 9103, {9103, 9103}, {9103}},
    };
    for (const auto& c : casos) {
        PedidoImpressaoAcerto p;
        p.idOrdemCompra = static_cast<double>(idOrdem);
        p.idLoteAtual = c.atual;
        p.lotesSelecionados = c.escolhidos;
        p.reciboUnico = c.unico;
        EXPECT_EQ(acerto::LotesParaImprimir(p), c.esperado) << c.unico << " " << c.atual;
    }
}

}  // namespace
}  // namespace korva::purchase::teste
