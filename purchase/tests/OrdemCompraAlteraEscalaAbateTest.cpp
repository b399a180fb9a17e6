// The slaughter schedule window on the demo data: the day of the register's
// order with its lots in sequence, new lots numbered per line and company,
// deletes refused for allocated lots, moves that keep the selection, and the
// rules that lock a day (weighed carcasses, exported schedule).
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QToolButton>

#include "db/Users.h"
#include "purchase/U_OrdemCompraAlteraEscalaAbate.h"
#include "purchase/tests/RegistroAbertoTeste.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase::teste {
namespace {

// The detail window as the schedule sees it: a chosen lot day, a price answer, the reopened lists.
struct LotesFalsos : LotesDetalhe {
    QDate dataLote;
    bool aceita = true;
    int reaberturas = 0;
    bool LancarLoteAbatePreco(double) override { return aceita; }
    QDate DataLoteAtual() const override { return dataLote; }
    void ReabreLotes() override { ++reaberturas; }
};

class Escala : public RegistroAbertoTeste {
protected:
    void SetUp() override {
        RegistroAbertoTeste::SetUp();
        atual(ordem("AP", 5));
    }
    void TearDown() override {
        j.reset();  // before the register that owns it
        RegistroAbertoTeste::TearDown();
    }
    void abre() {
        j = std::make_unique<TF_OrdemCompraAlteraEscalaAbate>(registro.get(), &lotes);
        j->show();
    }
    // Lot id -> sequence, in the grid's order.
    std::vector<std::pair<long long, long long>> escala() {
        std::vector<std::pair<long long, long long>> v;
        auto& t = *j->MainTable;
        for (t.First(); !t.Eof(); t.Next())
            v.emplace_back(t.FieldByName("ID_LOTE_ABATE").AsInteger(), t.FieldByName("SEQUENCIA").AsInteger());
        return v;
    }
    void seleciona(long long lote) { ASSERT_TRUE(j->MainTable->Locate("ID_LOTE_ABATE", {db::Value(lote)})); }
    long long atualLote() { return j->MainTable->FieldByName("ID_LOTE_ABATE").AsInteger(); }
    // A lot of another order on a day, for another line or company.
    void loteDe(long long id, long long ordemId, int dias, int sequencia) {
        db->execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, SEQUENCIA, DATA) VALUES (:ID, :O, "
            ":S, :D)",
            {{"ID", id}, {"O", ordemId}, {"S", sequencia}, {"D", dia(dias)}});
    }
    void pesaCarcaca(long long lote) {
        db->execute("INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE) VALUES (99001, :L)",
                    {{"L", lote}});
    }

    LotesFalsos lotes;
    std::unique_ptr<TF_OrdemCompraAlteraEscalaAbate> j;
};

TEST_F(Escala, ShowsTheOrdersDayAndLineInSlaughterOrder) {
    abre();
    EXPECT_EQ(j->windowTitle(), "Altera Escala de Abate");
    EXPECT_EQ(j->cxDataAbate->date(), hoje.addDays(5));
    EXPECT_EQ(j->DBLookupComboBox1->currentText(), "Abate Bovinos");
    EXPECT_FALSE(j->DBLookupComboBox1->isEnabled());
    EXPECT_FALSE(j->cxDataAbate->isEnabled());
    EXPECT_TRUE(j->B_Altera->isHidden());
    EXPECT_EQ(escala(), (std::vector<std::pair<long long, long long>>{{4001, 1}, {4002, 2}, {4004, 3}}));
    seleciona(4001);
    EXPECT_EQ(j->MainTable->FieldByName("CURRAL").Value(), db::Value("C02"));
    EXPECT_TRUE(j->SpeedButton1->isEnabled());

    // The detail window's chosen lot decides the day.
    lotes.dataLote = hoje.addDays(-4);
    abre();
    EXPECT_EQ(j->cxDataAbate->date(), hoje.addDays(-4));
}

TEST_F(Escala, NewLotsAreNumberedAfterTheDaysHighestOfTheLineAndCompany) {
    // Higher sequences of another line of the company and of another company's line do not count.
    loteDe(7001, ordem("AP", 3, 2), 5, 30);
    loteDe(7002, ordem("FE", 4, 3), 5, 50);
    abre();
    const auto id = ordem("AP", 5);
    j->B_Novo->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
    EXPECT_EQ(one("SELECT MAX(SEQUENCIA) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O",
                  {{"O", static_cast<long long>(id)}}),
              db::Value(4));
    EXPECT_EQ(escala().size(), 4u);

    // An empty day starts at 1.
    lotes.dataLote = hoje.addDays(20);
    abre();
    EXPECT_TRUE(escala().empty());
    EXPECT_FALSE(j->SpeedButton3->isEnabled());
    j->B_Novo->click();
    ASSERT_EQ(escala().size(), 1u);
    EXPECT_EQ(escala()[0].second, 1);
    EXPECT_EQ(one("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE WHERE DATA = :D", {{"D", dia(20)}}),
              db::Value(static_cast<long long>(id)));
}

TEST_F(Escala, NoLotWhenTheSequenceCannotBeReadOrThePricesRefuse) {
    abre();
    const auto antes = one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE");
    lotes.aceita = false;
    j->B_Novo->click();
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE"), antes);

    lotes.aceita = true;
    j->Q_Sequencia->SQL().setText("SELECT MAX(SEQUENCIA) SEQUENCIA FROM KORVA_PEC.TABELA_QUE_NAO_EXISTE");
    j->B_Novo->click();
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 1);  // the failure is reported
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE"), antes);
    EXPECT_EQ(escala().size(), 3u);
}

TEST_F(Escala, DeleteIsRefusedForAllocatedLotsAndImmediateForOthers) {
    abre();
    seleciona(4001);
    j->B_Exclui->click();
    EXPECT_EQ(ui.lastMessage(), "O Lote não pode ser excluído.\r\nVerifique na Escala do Abate a Alocação de Currais");
    EXPECT_EQ(ui.calls.back().caption, "Atenção");
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 4001"), db::Value(1));

    seleciona(4002);
    j->B_Exclui->click();
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 1);  // no question
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 4002"), db::Value(0));
    EXPECT_EQ(escala().size(), 2u);
    EXPECT_EQ(lotes.reaberturas, 1);
}

TEST_F(Escala, EarlierAndLaterSwapWithTheNeighbourAndKeepTheSelection) {
    abre();
    // The selection is read before the list is walked (walking it moves the current row).
    seleciona(4002);
    j->SpeedButton3->click();
    EXPECT_EQ(atualLote(), 4002);
    EXPECT_EQ(escala(), (std::vector<std::pair<long long, long long>>{{4002, 1}, {4001, 2}, {4004, 3}}));
    seleciona(4002);
    j->SpeedButton3->click();  // already first: stays
    EXPECT_EQ(atualLote(), 4002);
    EXPECT_EQ(escala()[0].first, 4002);
    seleciona(4002);
    j->SpeedButton1->click();
    j->SpeedButton1->click();
    EXPECT_EQ(atualLote(), 4002);
    EXPECT_EQ(escala(), (std::vector<std::pair<long long, long long>>{{4001, 1}, {4004, 2}, {4002, 3}}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('\n').toStdString();
}

TEST_F(Escala, AWeighedCarcassUnderTheClosingRuleOrAnExportedDayLocksTheMoves) {
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET FECHAMENTO_ESCALA_ABATE = 1 WHERE CODIGO_EMPRESA = 1");
    abre();
    EXPECT_TRUE(j->SpeedButton1->isEnabled());
    pesaCarcaca(4002);
    j->B_Localiza->click();
    EXPECT_FALSE(j->SpeedButton1->isEnabled());
    EXPECT_FALSE(j->SpeedButton3->isEnabled());
    EXPECT_TRUE(j->B_Novo->isEnabled());

    // The outside schedule took the day over: nothing may change.
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET FECHAMENTO_ESCALA_ABATE = 0");
    db::Users::create(*db, "ZEDI", "zedi-teste-1");
    j->B_Localiza->click();
    EXPECT_TRUE(j->SpeedButton1->isEnabled());  // known user, day not exported
    db->execute("INSERT INTO ZEDI.HISTORICO_EXPORTACAO_ESCALA (DATA_ABATE, CODIGO_EMPRESA) VALUES (:D, 1)",
                {{"D", dia(5)}});
    j->B_Localiza->click();
    for (QToolButton* b : {j->B_Novo, j->B_Exclui, j->SpeedButton1, j->SpeedButton3}) EXPECT_FALSE(b->isEnabled());
    for (QAction* a : {j->Novo1, j->Altera1, j->Exclui1}) EXPECT_FALSE(a->isEnabled());
}

TEST_F(Escala, TheClosingRuleIsTheShownCompanysNotTheFirstListedLines) {
    // Line 3 belongs to company 2; the first listed line is company 1's, whose rule is off.
    db->execute(
        "UPDATE KORVA_PEC.PARAMETROS SET FECHAMENTO_ESCALA_ABATE = CASE CODIGO_EMPRESA WHEN 2 THEN 1 ELSE 0 END");
    const auto id = ordem("FE", 4, 3);
    loteDe(7101, id, 4, 1);
    loteDe(7102, id, 4, 2);
    pesaCarcaca(7101);
    ASSERT_TRUE(registro->Sessao->SelecionaLinha(3));
    registro->B_LocalizaClick();
    atual(id);
    abre();
    EXPECT_EQ(j->DBLookupComboBox1->currentText().toStdString(),
              one("SELECT DESCRICAO FROM KORVA_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = 3").toText());
    EXPECT_EQ(escala().size(), 2u);
    EXPECT_FALSE(j->SpeedButton1->isEnabled());
    EXPECT_FALSE(j->SpeedButton3->isEnabled());
}

}  // namespace
}  // namespace korva::purchase::teste
