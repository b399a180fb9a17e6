// The detail window driven as a user does on the demo database: the header's
// property change, the save's questions, the "Geral" check boxes and the
// locks the window applies from its rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QTest>
#include <QToolButton>

#include "forms/SaidaControle.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// Enters a data edit, types over its text and leaves it, as a user does.
void digita(korva::widgets::DBEdit* e, const QString& texto) {
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e, &entra);
    e->clear();
    QTest::keyClicks(e, texto);
    ASSERT_TRUE(e->link()->commit());
    if (auto saida = korva::frame::OnExitDe(e)) saida();
}

class DetalheJanela : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        id = static_cast<long long>(ordem("PE", 8));  // rancher 101, property 1 (MS)
        // A second property of the same rancher, in Pará.
        db->execute(
            "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, NUMERO_CAR) "
            "VALUES (61, 101, 'Fazenda Beira Rio', '68500-000', 'PA-1504208-0011223344556677889900AABBCCDDEEFF')");
    }
    Value coluna(const char* c) {
        return one(std::string("SELECT ") + c + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                   {{"ID", id}});
    }
    Value id;
};

TEST_F(DetalheJanela, PropertyChangeWithReceiptsAsksAndNoKeepsEverything) {
    db->execute(
        "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
        "ID_ENTIDADE_PROPRIETARIO, PECUARISTA_PRINCIPAL) VALUES (9901, :ID, 1, 101, 0)",
        {{"ID", id}});
    const auto recebimento = [&] {
        return one("SELECT ID_PROPRIEDADE_RURAL FROM KORVA_PEC.RECEBIMENTO_GADO WHERE ID_RECEBIMENTO_GADO = 9901");
    };
    const QString pergunta = QStringLiteral(
        "Será necessário atualizar o Pecuarista e/ou Propriedade em todos os Recebimentos e Notas Fiscais desta "
        "Ordem de Compra. Deseja continuar?");
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
        digita(d->DBEdit3, "61");
        ui.answer(korva::ui::Button::No);
        d->B_Grava->click();
        EXPECT_EQ(ui.messages().count(pergunta), 1);
        EXPECT_EQ(d->Sessao.MainTable->State(), db::DatasetState::Edit) << "the row keeps the user's values";
        EXPECT_EQ(d->Sessao.MainTable->FieldByName("ID_PROPRIEDADE_RURAL").Value(), Value(61));
        EXPECT_EQ(coluna("ID_PROPRIEDADE_RURAL"), Value(1));
        EXPECT_EQ(recebimento(), Value(1));

        ui.answer(korva::ui::Button::Yes);
        d->B_Grava->click();
        EXPECT_EQ(ui.messages().count(pergunta), 2);
        EXPECT_EQ(coluna("ID_PROPRIEDADE_RURAL"), Value(61));
        EXPECT_EQ(recebimento(), Value(61));
    });
}

}  // namespace
}  // namespace korva::purchase::teste
