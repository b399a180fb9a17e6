/*
 * Checks the settlement's payment forms at three levels: the arithmetic and the choice of account
 * as plain functions, the look-ups of conditions and accounts against the fixture's database, and
 * the windows on top of both. The window tests go from the settlement list to its detail and on to
 * the payment form. Those windows block their opener, so the steps for one are queued with a zero
 * timer before the call that opens it and run inside its event loop. Stored rows and messages are
 * checked once the outermost call has returned.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "db/Dataset.h"
#include "grid/Grid.h"
#include "printing/tests/LoteFixture.h"
#include "purchase/settlement/RegrasAcerto.h"
#include "purchase/settlement/U_Acerto.h"
#include "purchase/settlement/U_AcertoDetalhe.h"
#include "purchase/settlement/U_AcertoDetalheItem.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using korva::Money;
using korva::db::Value;

// Saves a picture of the window when KORVA_TELAS names a folder.
void retrato(QWidget* w, const QString& nome) {
    // The result of save is ignored, so a folder that does not exist costs the picture but does
    // not fail the test.
    const QString pasta = qEnvironmentVariable("KORVA_TELAS");
    if (!pasta.isEmpty()) w->grab().save(QDir(pasta).filePath(nome + ".png"));
}

TEST(RegrasAcerto, ValueFromShareIsRoundedToTheEvenCent) {
    // The two ties work as a pair: 0.025 to 0,02 rules out rounding halves up, which would give
    // 0,03, and 0.035 to 0,04 rules out plain cutting, which would also give 0,03.
    const struct {
        double porcentagem;
        const char* liquido;
        const char* valor;
    } casos[] = {{25, "10000.00", "2500,00"},
                 {33.3333, "10000.00", "3333,33"},
                 {50, "0.05", "0,02"},  // 0.025: the tie goes to the even cent
                 {50, "0.07", "0,04"},  // 0.035
                 {0, "10000.00", "0,00"}};
    for (const auto& c : casos)
        EXPECT_EQ(ValorDaPorcentagem(c.porcentagem, *Money::parse(c.liquido)).format(2), c.valor)
            << c.porcentagem << "% of " << c.liquido;
}

TEST(RegrasAcerto, CostAccountOfTheConditionByTransferAndDays) {
    const Value transf("T"), vista("V"), prazo("P");
    // A transfer takes account T whatever the days. Otherwise 10 days is still cash and 11 is
    // term, and a condition without days counts as cash.
    const struct {
        bool transferencia;
        Value dias;
        const char* conta;
    } casos[] = {{false, Value(10), "V"}, {false, Value(11), "P"}, {false, Value(), "V"},
                 {false, Value(0), "V"},  {true, Value(30), "T"},  {true, Value(), "T"}};
    for (const auto& c : casos)
        EXPECT_EQ(EmpenhoDaCondicao(c.transferencia, c.dias, transf, vista, prazo).toQString(), c.conta)
            << c.transferencia << " " << c.dias.toQString().toStdString();
}

// Order 9001 of the lot fixture with a live settlement of 10,000.00 net at
// 1.2 % funrural, a cancelled one and the demo's cost accounts.
class Acertos : public korva::printing::test::LoteFixture {
protected:
    void SetUp() override {
        LoteFixture::SetUp();
        // The figures agree with one another: 1.2 % of 10121.46 rounds to 121.46, which leaves
        // 10000 net, the base for the shares of the payment forms.
        run("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA, SITUACAO_ACERTO, VALOR_BRUTO, "
            "ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, VALOR_ADIANTAMENTO, VALOR_LIQUIDO, CANCELADO, ENCERRADO) VALUES "
            "(9001, 9001, TO_DATE('08/03/2026', 'DD/MM/YYYY'), 'C', 10121.46, 1.2, 121.46, 0, 10000, 0, 1)");
        run("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (9001, 9001)");
        run("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SITUACAO_ACERTO, VALOR_LIQUIDO, "
            "CANCELADO, ENCERRADO) VALUES (9002, 9001, 'X', 500, 1, 0)");
        // The live form takes 75 % of the net, leaving 25 % for the test that adds one. The form
        // after it is in state X and has to stay out of the detail's list and total although it is
        // stored.
        run("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
            "CODIGO_FORMA_PAGAMENTO, DATA, PERCENTAGEM, VALOR, SITUACAO_PAGAMENTO) VALUES (1, 9001, 1, "
            "TO_DATE('08/03/2026', 'DD/MM/YYYY'), 75, 7500, 'C')");
        run("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
            "CODIGO_FORMA_PAGAMENTO, PERCENTAGEM, VALOR, SITUACAO_PAGAMENTO) VALUES (2, 9001, 1, 10, 1000, 'X')");
        // This account and the next fail on one flag each, so the refusal text tells which flag
        // was read.
        run("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, "
            "TIPO_EMPENHO_FINANCEIRO) VALUES ('4199', 'DESATIVADO', 70, 0, 1)");
        run("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, "
            "TIPO_EMPENHO_FINANCEIRO) VALUES ('4198', 'SO CONTABIL', 70, 1, 0)");
    }
};

TEST_F(Acertos, ConditionDueDateAndCostAccountRefusals) {
    const auto trinta = LeCondicao(*db, Value(2));
    ASSERT_TRUE(trinta);
    EXPECT_EQ(trinta->dias.toDouble(), 30);
    ASSERT_TRUE(trinta->vencimento);
    // The expected date presumes a server day of 10 June 2025, fixed by the test data and not
    // taken from the machine's clock.
    EXPECT_EQ(trinta->vencimento->toDateTime(), db::DateTime::fromParts(2025, 7, 10));  // server day + 30
    // Condition 99 exists but sets no due date, while 555 does not exist at all: an empty date and
    // an empty result mean different things.
    const auto combinar = LeCondicao(*db, Value(99));
    ASSERT_TRUE(combinar);
    EXPECT_FALSE(combinar->vencimento);  // the user's date
    EXPECT_FALSE(LeCondicao(*db, Value(555)));

    EXPECT_EQ(RecusaEmpenho(*db, Value("4199")), "Empenho Desativado!!");
    EXPECT_EQ(RecusaEmpenho(*db, Value("4198")), "Empenho não ativado para Financeiro!!");
    EXPECT_EQ(RecusaEmpenho(*db, Value("4102")), "");
    EXPECT_EQ(RecusaEmpenho(*db, Value("9999")), "");  // unknown: no description, no refusal
}

// The list reads the taxes credited on the settlement's note from the column
// the lot prices and the statement read.
TEST_F(Acertos, TheListShowsTheTaxesCreditedOnTheSettlementsNote) {
    // Tax type 5 is expected under VALOR_IRRF and type 11 under VALOR_CSLL; the unequal amounts
    // would reveal the two columns swapped.
    run("UPDATE KORVA_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = 7701 WHERE ID_ACERTO = 9001");
    run("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (1, 7701, 1, 5, 15.5)");
    run("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (2, 7701, 1, 11, 4.25)");
    TF_Acerto lista;
    // The order is set before show, after which the list is already filled without a further call.
    lista.FIdOrdemCompraGado = korva::printing::test::kOrdem;
    lista.show();
    ASSERT_EQ(lista.MainTable->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(lista.MainTable->FieldByName("VALOR_IRRF").AsFloat(), 15.5);
    EXPECT_DOUBLE_EQ(lista.MainTable->FieldByName("VALOR_CSLL").AsFloat(), 4.25);
}

TEST_F(Acertos, APaymentFormAddedInTheWindowIsStoredWithItsSettlementAndListed) {
    TF_Acerto lista;
    lista.FIdOrdemCompraGado = korva::printing::test::kOrdem;
    lista.show();
    ASSERT_EQ(lista.MainTable->RecordCount(), 1);  // the cancelled settlement is not listed
    EXPECT_EQ(lista.MainTable->FieldByName("ID_ACERTO").AsInteger(), 9001);
    EXPECT_EQ(lista.Q_Parametros.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);

    TF_AcertoDetalhe* detalhe = lista.F_AcertoDetalhe;
    bool viuDetalhe = false, viuItem = false;
    QStringList icmsEditavel;
    int formasAntes = -1, formasDepois = -1;
    QString total;
    // Queued now, run inside the detail's event loop once B_AlteraClick opens it. The locals
    // captured by reference stay alive because that call returns after the detail is closed.
    QTimer::singleShot(0, [&] {
        viuDetalhe = detalhe->isVisible();
        EXPECT_EQ(detalhe->lblAliquotaFunrural->text(), "2.3");  // a fixed caption, not the settlement's 1,2 %
        for (const char* n : {"DBEdit14", "DBEdit15", "DBEdit16", "DBEdit17", "DBEdit18"})
            if (!detalhe->findChild<QLineEdit*>(n)->isReadOnly()) icmsEditavel << n;
        formasAntes = detalhe->Q_FormaPagamento.RecordCount();
        EXPECT_EQ(detalhe->findChild<QLineEdit*>("DBEdit6")->text(), "10.121,46");
        retrato(detalhe, "acerto_detalhe");
        QTimer::singleShot(0, [&] {
            auto* item = detalhe->findChild<TF_AcertoDetalheItem*>();
            ASSERT_NE(item, nullptr);
            viuItem = item->isVisible();
            auto& q = detalhe->Q_FormaPagamento;
            q.FieldByName("CODIGO_FORMA_PAGAMENTO").SetValue(2);
            // Setting the dataset field moves no focus, so the exit handler is called by hand. The
            // due date and cost account checked in the stored row are not entered here; they
            // derive from condition 2.
            item->edtFormaPagamentoExit();
            EXPECT_FALSE(item->edtVencimento->isEnabled());
            q.FieldByName("PERCENTAGEM").SetValue(25);
            // VALOR is not set by the test: 25 % of the net 10,000.00 gives the 2,500.00 expected
            // in the stored row.
            item->edtPorcentagemExit();
            q.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(1);
            retrato(item, "acerto_forma_pagamento");
            item->B_Grava->click();
            // A refused save would leave the window open and the test waiting in its event loop,
            // so it is closed by force and the later checks report the failure.
            if (item->isVisible()) item->done(0);
        });
        detalhe->btnIncluiFormaPagamento->click();
        formasDepois = detalhe->Q_FormaPagamento.RecordCount();
        // 7,500 of the live form plus the new 2,500; counting the 1,000 of the form in state X
        // would give 11.000,00.
        total = detalhe->lblValorTotal->text();
        detalhe->done(0);
    });
    lista.B_AlteraClick();
    EXPECT_TRUE(viuDetalhe);
    EXPECT_TRUE(viuItem);
    EXPECT_TRUE(icmsEditavel.isEmpty()) << icmsEditavel.join(',').toStdString();
    EXPECT_EQ(formasAntes, 1);
    EXPECT_EQ(formasDepois, 2);
    EXPECT_EQ(total, "Total: 10.000,00");
    // Both fixture forms use condition 1, so this finds the new row alone; the second next() shows
    // that it was stored once.
    auto c = db->query(
        "SELECT ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, SITUACAO_PAGAMENTO, VALOR, DATA, CODIGO_EMPENHO FROM "
        "KORVA_PEC.ACERTO_FORMA_PAGAMENTO WHERE CODIGO_FORMA_PAGAMENTO = 2 AND ID_ACERTO = 9001");
    ASSERT_TRUE(c.next());
    EXPECT_GE(c.value(0).toDouble(), 1000);  // from the sequence
    EXPECT_EQ(c.value(1).toDouble(), 9001);
    EXPECT_EQ(c.value(2).toQString(), "C");
    EXPECT_EQ(c.value(3).toDouble(), 2500);
    EXPECT_EQ(c.value(4).toDateTime(), db::DateTime::fromParts(2025, 7, 10));
    EXPECT_EQ(c.value(5).toQString(), "4102");  // more than 10 days: the term account
    EXPECT_FALSE(c.next());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
}

TEST_F(Acertos, AnInactiveCostAccountKeepsTheFormOpenAndUnsaved) {
    TF_Acerto lista;
    lista.FIdOrdemCompraGado = korva::printing::test::kOrdem;
    lista.show();
    TF_AcertoDetalhe* detalhe = lista.F_AcertoDetalhe;
    bool ficouAberto = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            auto* item = detalhe->findChild<TF_AcertoDetalheItem*>();
            ASSERT_NE(item, nullptr);
            auto& q = detalhe->Q_FormaPagamento;
            q.FieldByName("VALOR").SetValue(10);
            q.FieldByName("CODIGO_EMPENHO").SetValue("4199");
            item->edtEmpenho->setFocus();
            item->B_Grava->click();
            // Read before the forced close, which would otherwise hide that the refusal kept the
            // window open.
            ficouAberto = item->isVisible();
            if (item->isVisible()) item->done(0);
        });
        detalhe->btnIncluiFormaPagamento->click();
        detalhe->done(0);
    });
    // Queued ahead of B_AlteraClick because the question comes up within that call.
    ui.answer(ui::Button::No);  // closing the unsaved form: do not save
    lista.B_AlteraClick();
    EXPECT_TRUE(ficouAberto);
    EXPECT_TRUE(ui.messages().contains("Empenho Desativado!!")) << ui.messages().join('|').toStdString();
    // Two is the number of fixture rows, the one in state X included; a saved form would make
    // three.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 9001").toInt(), 2);
}

}  // namespace
}  // namespace korva::purchase::teste
