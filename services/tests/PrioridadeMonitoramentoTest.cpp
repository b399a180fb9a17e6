/*
 * Drives the monitoring-priority dialog through its own widgets and checks what a caller can read
 * from it after it closes. The candidate farm ids go in through in-clause list 26, then the dialog
 * opens modally while a queued callback plays the user. One dialog object serves all three runs,
 * so the checks also cover which state survives from one showing to the next.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "db/Dataset.h"
#include "hostdb/Schema.h"
#include "services/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "services/tests/ServicosTeste.h"
#include "shared/RotinasBanco.h"
#include "widgets/Controls.h"

using namespace korva::services;

namespace {

class Prioridade : public teste::ServicosTeste {
protected:
    void SetUp() override {
        ServicosTeste::SetUp();
        korva::hostdb::openSession(*db);
        sql("insert into korva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, endereco, "
            "numero) values (30, 8, 'Fazenda Sol', 'Estrada', '5')");
        sql("insert into korva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) "
            "values (31, 8, 'Retiro Lua')");
    }

    // Shows the dialog modally; `acao` runs once it is open, as the user would act.
    void mostra(TF_OrdemCompraDetalhePrioridadeMonitoramento& f, std::function<void()> acao) {
        // Queued before exec(), which blocks: the zero timer fires from the dialog's own event
        // loop. The close() ends that loop when `acao` left the dialog open; without it exec()
        // would not return.
        QTimer::singleShot(0, &f, [&f, acao] {
            acao();
            if (f.isVisible()) f.close();
        });
        f.exec();
    }

    // Clears the list first, so ids from an earlier call do not stay candidates.
    static void candidatas(std::initializer_list<int> ids) {
        korva::frame::LimpaClausulaIn(26);
        for (int id : ids) korva::frame::InsereClausulaIn(26, id);
    }
};

TEST_F(Prioridade, OneCandidateHidesThePanelAndRequestConfirms) {
    TF_OrdemCompraDetalhePrioridadeMonitoramento f;
    candidatas({31});
    bool painelVisivel = true;
    mostra(f, [&] {
        // Read while the dialog is open, since a child of a closed window is never visible.
        painelVisivel = f.findChild<QWidget*>("pnlPropriedade")->isVisible();
        f.findChild<korva::widgets::RadioGroup*>("rdgPrioridade")->button(1)->click();
        f.findChild<QWidget*>("edtObservacao")->setProperty("plainText", "urgente, carga amanhã");
        f.findChild<QToolButton*>("btnSolicitar")->click();
    });
    EXPECT_FALSE(painelVisivel);
    EXPECT_TRUE(f.vConfirmaSolicitacao);
    EXPECT_EQ(f.IdPropriedadeRural(), 31);
    EXPECT_EQ(f.Prioridade(), 1);
    EXPECT_EQ(f.Observacao(), "urgente, carga amanhã");
    EXPECT_EQ(f.windowTitle(), "Prioridade Solicitação Monitoramento");
    // The tool bar in tag order: request first, then cancel.
    EXPECT_LT(f.btnSolicitar->x(), f.B_Sair->x());

    // Shown again with two candidates: the user picks one; Cancel leaves it unconfirmed
    // and clears the observation, but the priority stays.
    candidatas({30, 31});
    mostra(f, [&] {
        painelVisivel = f.pnlPropriedade->isVisible();
        if (const QString pasta = qEnvironmentVariable("KORVA_TELAS"); !pasta.isEmpty())
            f.grab().save(pasta + "/prioridade_monitoramento.png");
        EXPECT_EQ(f.Observacao(), "");
        EXPECT_EQ(f.Prioridade(), 1);
        // Qt emits activated() only for a user's choice, so it is emitted by hand; index 1 is the
        // second name, id 31.
        emit f.cmbPropriedade->activated(1);
        f.findChild<QToolButton*>("B_Sair")->click();
    });
    EXPECT_TRUE(painelVisivel);
    EXPECT_FALSE(f.vConfirmaSolicitacao);
    EXPECT_EQ(f.IdPropriedadeRural(), 31);  // ordered by name: Fazenda Sol, Retiro Lua
    EXPECT_EQ(f.Q_Propriedade->FieldByName("Endereço").AsString(), " ");

    mostra(f, [&] {});  // the close box
    EXPECT_FALSE(f.vConfirmaSolicitacao);
    // Both candidates are still listed, and the selection is back on the first name, id 30, not
    // the 31 picked before.
    EXPECT_EQ(f.IdPropriedadeRural(), 30);
}

}  // namespace
