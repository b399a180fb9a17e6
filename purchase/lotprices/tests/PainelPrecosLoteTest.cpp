#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <utility>
#include <vector>

#include "core/DecimalRounding.h"
#include "db/DatasetModel.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/U_LoginFaturamento.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Modulo.h"
#include "frame/tests/Modal.h"
#include "hostdb/tests/HostDbFixture.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/lotprices/PainelPrecosLote.h"
#include "purchase/lotprices/U_OrdemCompraDetalheJustificativa.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// Answers the relogin request without a dialog: it succeeds as user ANA or fails with an empty
// name, as chosen at construction. The object is handed over to InstalaRelogin, so a test can no
// longer reach it; the call counter is static for that reason and has to be reset between tests.
class Login : public Relogin {
public:
    explicit Login(bool conecta) : conecta_(conecta) {}
    ResultadoLogin Entra(QWidget*) override {
        ++vezes;
        return {conecta_, conecta_ ? QStringLiteral("ANA") : QString()};
    }
    static inline int vezes = 0;

private:
    bool conecta_;
};

// Fixture for the order window tests. It initialises the lots tab and the price panel on top of
// the base window fixture, and offers helpers that act on the price grid as a user would or read
// the stored row straight from the database.
class PainelPrecosTeste : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        InicializaAbaLotesAbate();
        InicializaPrecosLote();
        // The counter outlives each test, so it goes back to zero here; otherwise an expected
        // count of 1 would depend on which tests ran before.
        Login::vezes = 0;
    }
    void TearDown() override {
        JanelaDetalheTeste::TearDown();
        RegistraProvedorAba(QStringLiteral("TabSheet4"), {});
        RegistraProvedorAba(QStringLiteral("TabSheetPrecosNegociados"), {});
        RegistraProvedorAba(QStringLiteral("TabPesoVivoLote"), {});
        RegistraPainelLote({});
        InstalaRelogin(nullptr);
    }
    // Each call installs a fresh relogin answer before the click, because the click is what asks
    // for it. The same panel can therefore go through a failed and then a successful login within
    // one test.
    static void entra(PainelPrecosLote* p, bool conecta) {
        InstalaRelogin(std::make_unique<Login>(conecta));
        p->SpeedButton1->click();
    }
    // The cell of a field on a row of the price grid.
    static QModelIndex celula(PainelPrecosLote* p, int linha, const char* campo) {
        // The cast holds only while the grid shows the DatasetModel directly; a proxy model in
        // between would make it invalid. Columns are found by field name, so the tests do not
        // depend on the column order.
        auto* m = static_cast<db::DatasetModel*>(p->cxGrid1->model());
        return m->index(linha, m->columnOf(campo));
    }
    // Looks at row 0 only, whichever row is current, and needs the grid to have at least one row.
    static bool editavel(PainelPrecosLote* p, const char* campo) {
        return p->cxGrid1->model()->flags(celula(p, 0, campo)) & Qt::ItemIsEditable;
    }
    // Types into a cell, as the grid's editor would commit it.
    static void digita(PainelPrecosLote* p, int linha, const char* campo, const QVariant& valor) {
        // The row is made current first, because the edit belongs to the dataset's current row. A
        // failed ASSERT leaves this helper only, and the calling test goes on.
        p->cxGrid1->setCurrentIndex(celula(p, linha, campo));
        ASSERT_TRUE(p->cxGrid1->model()->setData(celula(p, linha, campo), valor)) << campo;
    }
    // Leaves the row for another one.
    static void sai(PainelPrecosLote* p, int para) { p->cxGrid1->setCurrentIndex(celula(p, para, "PESO")); }

    // Reads the stored row, not the dataset, which is how the tests tell a typed value from a
    // saved one. The field text goes into the statement as it is, so an expression such as
    // NVL(QUANTIDADE_ACERTO, QUANTIDADE) works too; the key is bound.
    Value valor(const char* campo, const Value& chave) {
        return one(std::string("SELECT ") + campo + " FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :P",
                   {{"P", chave}});
    }
    // The received order of four days ago: a weighed carcass-weight lot.
    qint64 ordemRecebida() { return ordem("RE", -4); }
    // Picks the lowest order id that is not settled by carcass weight (PESO_MORTO = 0) and has at
    // least one slaughter lot. Without a lot the price grid and the negotiation tab would have no
    // row to work on.
    qint64 ordemPesoVivo() {
        return one("SELECT MIN(O.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.PESO_MORTO = 0 "
                   "AND EXISTS (SELECT 1 FROM KORVA_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = "
                   "O.ID_ORDEM_COMPRA_GADO)")
            .toInt();
    }
};

// Walks one window through the states of the edit mode: before any login, after a refused login,
// after a login without the price right, after one with it, and after the tab is shown again. The
// order matters, as each step starts from the flags the previous one left.
TEST_F(PainelPrecosTeste, EditModeOpensOnlyAfterTheReloginAndFollowsTheUsersRight) {
    naJanela(static_cast<long long>(ordemRecebida()), [&](TF_OrdemCompraDetalhe* d) {
        auto* p = d->findChild<PainelPrecosLote*>();
        // A fatal assertion inside the lambda ends the lambda only, and the test function
        // continues after naJanela. Inside it, the assertion keeps the following lines from using
        // a null panel.
        ASSERT_TRUE(p);
        // Two rows are the minimum, because the test later leaves row 0 for row 1.
        ASSERT_GT(p->Q_LoteAbatePreco->RecordCount(), 1);
        EXPECT_FALSE(p->PageControlPrecosLote->isTabVisible(1));  // a carcass-weight order
        ASSERT_TRUE(p->SpeedButton1->isEnabled());
        // Before any login only the tax-reference species may be typed.
        EXPECT_TRUE(editavel(p, "ESPECIE_PAUTA"));
        EXPECT_FALSE(editavel(p, "VALOR_UNITARIO"));
        EXPECT_FALSE(editavel(p, "QUANTIDADE_ACERTO"));

        entra(p, false);
        EXPECT_EQ(Login::vezes, 1);
        EXPECT_FALSE(p->login_alteracao_LoteAbatePreco);
        EXPECT_FALSE(editavel(p, "QUANTIDADE_ACERTO"));

        // The right is changed while the window is open and takes effect with the next login, so
        // it is read at login and not when the window opens.
        db->execute("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_ALTERAR_PRECOS_LOTE = 0 WHERE USERNAME = 'ANA'");
        entra(p, true);
        // The two flags are separate: the login alone opens the settled heads and the invoice
        // species, while the unit price also needs the user's own right.
        EXPECT_TRUE(p->login_alteracao_LoteAbatePreco);
        EXPECT_FALSE(p->permite_alterar_precos_lote);
        EXPECT_FALSE(editavel(p, "VALOR_UNITARIO"));
        EXPECT_TRUE(editavel(p, "QUANTIDADE_ACERTO"));
        EXPECT_TRUE(editavel(p, "ID_ESPECIE_GADO_NOTA"));
        // These stay closed on a carcass-weight row even after a successful login. On a
        // live-weight row PESO and QUANTIDADE do open, as the live row test shows.
        for (const char* fechado : {"QUANTIDADE", "PESO", "CLASSIFICACAO", "PESO_LIQUIDO", "TOTAL", "ESPECIE PESAGEM"})
            EXPECT_FALSE(editavel(p, fechado)) << fechado;

        db->execute("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_ALTERAR_PRECOS_LOTE = 1 WHERE USERNAME = 'ANA'");
        entra(p, true);
        EXPECT_TRUE(p->permite_alterar_precos_lote);
        EXPECT_TRUE(editavel(p, "VALOR_UNITARIO"));
        // Moving to another row keeps the price open through the window's flag.
        sai(p, 1);
        EXPECT_TRUE(editavel(p, "VALOR_UNITARIO"));
        // Showing the lots tab again ends the edit mode.
        d->PageControl2->setCurrentWidget(d->Aba("TabSheet12"));
        EXPECT_FALSE(p->login_alteracao_LoteAbatePreco);
        EXPECT_FALSE(editavel(p, "VALOR_UNITARIO"));
        EXPECT_TRUE(editavel(p, "ESPECIE_PAUTA"));
    });
}

// Opens a new window for each parameter value and looks at whether the age column is hidden.
TEST_F(PainelPrecosTeste, TheAgeColumnShowsOnlyWhenTheCompanySettlesByAge) {
    const qint64 id = ordemRecebida();
    const Value empresa = one("SELECT CODIGO_EMPRESA FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                              {{"O", static_cast<long long>(id)}});
    // The company must already have exactly one parameter row: the UPDATE below would change
    // nothing without one, and each case would then see the same setting.
    ASSERT_EQ(
        one("SELECT COUNT(*) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :E", {{"E", empresa}})
            .toInt(),
        1);
    // Opens the order in a window of its own and returns whether the column is hidden. The result
    // is carried out through a captured variable, since the lambda given to naJanela returns
    // nothing; it stays false if an assertion ends that lambda early.
    const auto idadeOculta = [&] {
        bool oculta = false;
        registro.reset();
        naJanela(static_cast<long long>(id), [&](TF_OrdemCompraDetalhe* d) {
            d->PageControl2->setCurrentWidget(d->Aba("TabSheet12"));
            auto* p = d->findChild<PainelPrecosLote*>();
            ASSERT_TRUE(p);
            auto* m = static_cast<db::DatasetModel*>(p->cxGrid1->model());
            // Makes sure the column exists at all. Asking the view about a negative column index
            // would answer "not hidden" and look like a visible column.
            ASSERT_GE(m->columnOf("DESC_IDADE"), 0);
            oculta = p->cxGrid1->isColumnHidden(m->columnOf("DESC_IDADE"));
        });
        return oculta;
    };
    // Null, 0 and any value but 1 keep it hidden.
    for (const auto& [valor, oculta] :
         std::vector<std::pair<Value, bool>>{{Value(), true}, {Value(0), true}, {Value(2), true}, {Value(1), false}}) {
        db->execute(
            "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACERTO_POR_IDADE_ANIMAL = :V WHERE "
            "CODIGO_EMPRESA = :E",
            {{"V", valor}, {"E", empresa}});
        EXPECT_EQ(idadeOculta(), oculta) << valor.toText();
    }
}

// Follows one price change through two attempts to leave the row: the first has its reason dialog
// cancelled, the second goes through.
TEST_F(PainelPrecosTeste, AChangedUnitPriceIsStoredOnlyWithItsReason) {
    naJanela(static_cast<long long>(ordemRecebida()), [&](TF_OrdemCompraDetalhe* d) {
        auto* p = d->findChild<PainelPrecosLote*>();
        ASSERT_TRUE(p);
        entra(p, true);
        // The key is kept now because the current row changes later, and the stored values have to
        // be read for this same row.
        const Value chave = p->Q_LoteAbatePreco->FieldByName("ID_LOTE_ABATE_PRECO").Value();
        const double antes = valor("VALOR_UNITARIO", chave).toDouble();
        digita(p, 0, "VALOR_UNITARIO", antes + 5);

        // Cancelled: refused with its message, nothing stored, the row still edited.
        korva::frame::teste::QuandoModal([](QWidget* w) {
            auto* j = qobject_cast<TF_OrdemCompraDetalheJustificativa*>(w);
            ASSERT_TRUE(j);
            EXPECT_EQ(j->windowTitle(), "Justificativa");
            j->SpeedButton1->click();
        });
        sai(p, 1);
        EXPECT_EQ(ui.lastMessage(), "Para alterar o Valor unitário, é necessário informar a Justificativa! ");
        // A refusal keeps three things together: the old price in the table, the dataset in Edit,
        // and row 0 as the current row although the grid was told to go to row 1. The second
        // attempt below relies on this and does not type the price again.
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO", chave).toDouble(), antes);
        EXPECT_EQ(p->Q_LoteAbatePreco->State(), db::DatasetState::Edit);
        EXPECT_EQ(p->Q_LoteAbatePreco->currentRow(), 0);

        // OK without a reason is refused; with one the reason and the price are stored.
        const Value motivo = one("SELECT MIN(ID_MOTIVO_RECLASSIFICACAO) FROM KORVA_PEC.MOTIVO_RECLASSIFICACAO");
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* j = qobject_cast<TF_OrdemCompraDetalheJustificativa*>(w);
            ASSERT_TRUE(j);
            // The first OK comes with no reason chosen, so the dialog warns and stays open; the
            // choice and the second OK then happen in the same dialog.
            j->SpeedButton2->click();
            EXPECT_EQ(ui.lastMessage(), "É necessário informar a Justificativa! ");
            EXPECT_TRUE(j->isVisible());
            // The combo box is searched by description, because it shows texts while the stored
            // value is the id. The id is compared after the post.
            const int i = j->DBLookupComboBox1->findText(
                QString::fromStdString(one("SELECT DESCRICAO FROM KORVA_PEC.MOTIVO_RECLASSIFICACAO WHERE "
                                           "ID_MOTIVO_RECLASSIFICACAO = :M",
                                           {{"M", motivo}})
                                           .toText()));
            ASSERT_GE(i, 0);
            j->DBLookupComboBox1->setCurrentIndex(i);
            j->SpeedButton2->click();
        });
        // This second move posts the price that was still pending from the first attempt, so the
        // stored price is the old one plus 5 and the reason id is saved in the same row.
        sai(p, 1);
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO", chave).toDouble(), antes + 5);
        EXPECT_EQ(valor("ID_MOTIVO_RECLASSIFICACAO", chave).toInt(), motivo.toInt());
        EXPECT_EQ(p->Q_LoteAbatePreco->State(), db::DatasetState::Browse);
    });
}

// Covers two refusals with different outcomes: too many heads keeps the row in Edit for
// correction, while a lot released in the meantime throws the typed change away.
TEST_F(PainelPrecosTeste, SettledHeadsAboveTheLotAndARowOfAReleasedLotAreRefused) {
    naJanela(static_cast<long long>(ordemRecebida()), [&](TF_OrdemCompraDetalhe* d) {
        auto* p = d->findChild<PainelPrecosLote*>();
        ASSERT_TRUE(p);
        entra(p, true);
        const Value chave = p->Q_LoteAbatePreco->FieldByName("ID_LOTE_ABATE_PRECO").Value();
        // A row without settled heads counts with its own quantity, hence the NVL both here and in
        // the later comparisons.
        const double acerto = valor("NVL(QUANTIDADE_ACERTO, QUANTIDADE)", chave).toDouble();
        // The limit is the sum over the lot's carcass rows (TIPO_PESO 'M'), not the quantity of
        // the one row. With rows of 10 and 15 heads in a lot, quantidade_inicial would be 25.
        const double lote = one("SELECT SUM(QUANTIDADE) FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = "
                                "(SELECT ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :P) "
                                "AND TIPO_PESO = 'M'",
                                {{"P", chave}})
                                .toDouble();
        EXPECT_DOUBLE_EQ(p->quantidade_inicial, lote);
        // One head more than the lot holds.
        digita(p, 0, "QUANTIDADE_ACERTO", acerto + 1);
        sai(p, 1);
        EXPECT_EQ(ui.lastMessage(), "Quantidade maior que a permitida! ");
        EXPECT_DOUBLE_EQ(valor("NVL(QUANTIDADE_ACERTO, QUANTIDADE)", chave).toDouble(), acerto);
        EXPECT_EQ(p->Q_LoteAbatePreco->State(), db::DatasetState::Edit);

        // Meanwhile the lot was released for invoicing: the typed change is dropped.
        db->execute(
            "UPDATE KORVA_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = SYSDATE WHERE ID_LOTE_ABATE = (SELECT "
            "ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :P)",
            {{"P", chave}});
        // Row 0 is still in Edit after the refusal above, so this overwrites the pending number.
        // The value is now within the limit, which leaves the release as the one reason to refuse
        // it.
        digita(p, 0, "QUANTIDADE_ACERTO", acerto - 1);
        sai(p, 1);
        EXPECT_EQ(ui.lastMessage(),
                  "Atenção! Não é possivel alterar as informações pois o lote ja foi liberado para "
                  "o Faturamento. Por favor, verifique.");
        EXPECT_EQ(p->Q_LoteAbatePreco->State(), db::DatasetState::Browse);
        // Reads row 0 by its index, so the check does not depend on which row is current after the
        // move. The shown value must be back to the stored one, not just the table unchanged.
        EXPECT_DOUBLE_EQ(
            p->Q_LoteAbatePreco->valueAt(0, p->Q_LoteAbatePreco->FieldByName("QUANTIDADE_ACERTO").Index()).toDouble(),
            acerto);
        EXPECT_DOUBLE_EQ(valor("NVL(QUANTIDADE_ACERTO, QUANTIDADE)", chave).toDouble(), acerto);
    });
}

// With the quota checked by the second method none of the store checks runs.
TEST_F(PainelPrecosTeste, QuotaMethodTwoStoresPriceAndHeadsWithoutTheChecks) {
    // Set before the window opens, and for company 1 only, so the order used below has to belong
    // to that company.
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 2 WHERE CODIGO_EMPRESA = 1");
    naJanela(static_cast<long long>(ordemRecebida()), [&](TF_OrdemCompraDetalhe* d) {
        auto* p = d->findChild<PainelPrecosLote*>();
        ASSERT_TRUE(p);
        entra(p, true);
        ASSERT_TRUE(editavel(p, "VALOR_UNITARIO"));
        const Value chave = p->Q_LoteAbatePreco->FieldByName("ID_LOTE_ABATE_PRECO").Value();
        const double preco = valor("VALOR_UNITARIO", chave).toDouble();
        const double acerto = valor("NVL(QUANTIDADE_ACERTO, QUANTIDADE)", chave).toDouble();
        digita(p, 0, "VALOR_UNITARIO", preco + 7);
        // A hundred heads over the settled number would be refused under the other quota method;
        // here it has to reach the table.
        digita(p, 0, "QUANTIDADE_ACERTO", acerto + 100);
        // The messages are counted before the move, because comparing the last text alone would
        // not show whether a new message had been added. No modal handler is armed either, since
        // no reason dialog is expected.
        const int mensagens = ui.messages().size();
        sai(p, 1);
        EXPECT_EQ(ui.messages().size(), mensagens);  // neither the reason nor the heads warning
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO", chave).toDouble(), preco + 7);
        EXPECT_DOUBLE_EQ(valor("QUANTIDADE_ACERTO", chave).toDouble(), acerto + 100);
        EXPECT_TRUE(valor("ID_MOTIVO_RECLASSIFICACAO", chave).isNull());
    });
}

// Checks the weight and price arithmetic of a live row while typing and after saving, then the
// rounding of the net weight, and last a carcass row of the same order, which follows a simpler
// rule.
TEST_F(PainelPrecosTeste, ALiveRowIsStoredWithItsYieldNetWeightAndTotal) {
    const qint64 id = ordemPesoVivo();
    ASSERT_GT(id, 0);
    naJanela(static_cast<long long>(id), [&](TF_OrdemCompraDetalhe* d) {
        auto* p = d->findChild<PainelPrecosLote*>();
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->PageControlPrecosLote->isTabVisible(1));
        // The carcass page comes first even on a live-weight order; it is the login that moves the
        // panel to the live page.
        EXPECT_EQ(p->PageControlPrecosLote->currentIndex(), 0);
        entra(p, true);
        // The edit mode works on the live rows.
        EXPECT_EQ(p->PageControlPrecosLote->currentIndex(), 1);
        ASSERT_GT(p->Q_LoteAbatePreco->RecordCount(), 0);
        EXPECT_EQ(p->Q_LoteAbatePreco->FieldByName("TIPO_PESO").AsString(), "Vivo");
        EXPECT_TRUE(editavel(p, "PESO"));
        EXPECT_TRUE(editavel(p, "QUANTIDADE"));
        const Value chave = p->Q_LoteAbatePreco->FieldByName("ID_LOTE_ABATE_PRECO").Value();
        // The price is written straight to the table, so the open dataset does not know it yet.
        // Without the reread below, the total would be worked out from the old price.
        db->execute("UPDATE KORVA_PEC.LOTE_ABATE_PRECO SET VALOR_UNITARIO = 300 WHERE ID_LOTE_ABATE_PRECO = :P",
                    {{"P", chave}});
        p->PageControlPrecosLoteChange();  // reread with the price

        // 2 % off, 52 % yield, 3 kg: while typing the net weight is the discounted gross.
        digita(p, 0, "PESO", 500);
        // 500 less 2 % is 490, and less 3 kg is 487. The yield does not enter until the row is
        // saved.
        EXPECT_DOUBLE_EQ(p->Q_LoteAbatePreco->FieldByName("PESO_LIQUIDO").AsFloat(), 487);
        d->B_Grava->click();  // the window's save writes the row too
        EXPECT_EQ(p->Q_LoteAbatePreco->State(), db::DatasetState::Browse);
        // The save applies the yield before the fixed kilos: 490 × 0.52 = 254.8, less 3 is 251.8.
        // Taking 52 % of the 487 shown while typing would give 253.24 instead.
        EXPECT_DOUBLE_EQ(valor("PESO_LIQUIDO", chave).toDouble(), 251.8);
        EXPECT_DOUBLE_EQ(valor("PESO", chave).toDouble(), 500);
        // The price counts per 15 kg: 251.8 / 15 × 300 = 5036.
        EXPECT_DOUBLE_EQ(p->Q_LoteAbatePreco->FieldByName("TOTAL").AsFloat(), 5036);

        // 10 kg less 0,0505 % and 3 kg is 6,99495 kg: rounded once to the column's
        // two places it is 6,99 (first to four places, then to two, it was 7,00).
        digita(p, 0, "PESO", QStringLiteral("10"));
        // Typed as text with a decimal comma, as a user would enter it, so that the exact decimal
        // reaches the calculation and not a nearby double.
        digita(p, 0, "DESCONTO EFETUADO", QStringLiteral("0,0505"));
        EXPECT_EQ(p->Q_LoteAbatePreco->FieldByName("PESO_LIQUIDO").AsMoney(), *korva::Money::parse("6,99"));
        // Drops the 10 kg trial before the page changes, so that it is not written to the live
        // row.
        p->Q_LoteAbatePreco->Cancel();

        // A carcass row of the same order has no yield: its net weight is the discounted gross, not wiped.
        p->PageControlPrecosLote->setCurrentIndex(0);
        ASSERT_GT(p->Q_LoteAbatePreco->RecordCount(), 0);
        ASSERT_EQ(p->Q_LoteAbatePreco->FieldByName("TIPO_PESO").AsString(), "Morto");
        const Value carcaca = p->Q_LoteAbatePreco->FieldByName("ID_LOTE_ABATE_PRECO").Value();
        const double bruto = valor("PESO", carcaca).toDouble();
        ASSERT_TRUE(editavel(p, "DESCONTO EFETUADO"));
        digita(p, 0, "DESCONTO EFETUADO", 10);
        // Posts directly, without leaving the row. The expected value takes just the 10 % off the
        // gross weight: neither a yield nor the 3 kg of the live rows applies here.
        p->Q_LoteAbatePreco->Post();
        EXPECT_DOUBLE_EQ(valor("PESO_LIQUIDO", carcaca).toDouble(), korva::roundHalfAway(bruto * 0.9, 2));
    });
}

// On a live row the typification is chosen through its search, which brings its discount along.
TEST_F(PainelPrecosTeste, ALiveRowsTypificationComesFromItsSearch) {
    db->execute("UPDATE KORVA_PEC.TIPIFICACAO_GADO SET DESCONTO = 4 WHERE ID_TIPIFICACAO_GADO = 2");
    // The test owns the search window and the global pointer merely refers to it, so the window
    // has to live until the pointer is cleared at the end of the test.
    auto pesquisa = std::make_unique<korva::frame::TF_PesquisaGlobal5>();
    korva::frame::F_PesquisaGlobal5 = pesquisa.get();
    naJanela(static_cast<long long>(ordemPesoVivo()), [&](TF_OrdemCompraDetalhe* d) {
        auto* p = d->findChild<PainelPrecosLote*>();
        ASSERT_TRUE(p);
        entra(p, true);
        ASSERT_TRUE(editavel(p, "TIPIFICACAO"));
        const Value chave = p->Q_LoteAbatePreco->FieldByName("ID_LOTE_ABATE_PRECO").Value();
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* busca = qobject_cast<korva::frame::TF_PesquisaGlobal5*>(w);
            ASSERT_TRUE(busca);
            ASSERT_TRUE(busca->Query->Locate("Código", {Value(2)}));
            // RecNo counts from one and the grid's rows from zero, hence the minus one. The
            // dataset and the grid selection are both moved to the typification before OK takes
            // it.
            busca->DBGrid1->setCurrentRow(busca->Query->RecNo() - 1);
            busca->B_OK->click();
        });
        // Opening the cell's editor is what starts the search. The events are then processed so
        // that work queued by it is done before the row is checked.
        p->cxGrid1->edit(celula(p, 0, "TIPIFICACAO"));
        QCoreApplication::processEvents();
        auto& q = *p->Q_LoteAbatePreco;
        ASSERT_EQ(q.State(), db::DatasetState::Edit);
        EXPECT_EQ(q.FieldByName("ID_TIPIFICACAO_GADO").AsInteger(), 2);
        // The grid's field holds the first three characters of the description. The comparison
        // goes through QString so that three characters are cut, not three bytes of UTF-8.
        EXPECT_EQ(QString::fromStdString(q.FieldByName("TIPIFICACAO").AsString()),
                  QString::fromStdString(
                      one("SELECT DESCRICAO FROM KORVA_PEC.TIPIFICACAO_GADO WHERE ID_TIPIFICACAO_GADO = 2").toText())
                      .left(3));
        EXPECT_DOUBLE_EQ(q.FieldByName("DESCONTO").AsFloat(), 4);
        // The typed discount (2 %) still wins over the typification's.
        const double peso = q.FieldByName("PESO").AsFloat();
        // For 500 kg this gives 500 × 0.98 - 3 = 487; using the typification's 4 % would give 477.
        EXPECT_DOUBLE_EQ(q.FieldByName("PESO_LIQUIDO").AsFloat(), korva::roundHalfAway(peso * 0.98 - 3, 2));
        q.Post();
        EXPECT_EQ(valor("ID_TIPIFICACAO_GADO", chave).toInt(), 2);
    });
    // Cleared before the unique_ptr above destroys the window, so that the global does not point
    // to a deleted object.
    korva::frame::F_PesquisaGlobal5 = nullptr;
}

// The price table's items of the species the order buys, loaded while the order is being edited.
TEST_F(PainelPrecosTeste, NegotiatedPricesComeFromThePriceTableOnlyWhileTheOrderIsEdited) {
    const qint64 id = ordem("PE", 2);
    // The table is active, not closed, and valid from 30 days ago to 30 days ahead, so the order's
    // date falls inside its period.
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO (ID_PRECO_ORIGINACAO, CODIGO_EMPRESA, SITUACAO, ENCERRADA, "
        "DATA_INICIO, DATA_FIM) VALUES (1, 1, 'A', 0, :I, :F)",
        {{"I", dia(-30)}, {"F", dia(30)}});
    // Creates an item for each species there is, using the species id as the item id. A count
    // equal to the order's own species then shows that the others were filtered out.
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM (ID_PRECO_ORIGINACAO_ITEM, ID_PRECO_ORIGINACAO, "
        "ID_ESPECIE_GADO, VALOR_ARROBA, VALOR_MARGEM_NEGOCIACAO) SELECT ID_ESPECIE_GADO, 1, ID_ESPECIE_GADO, 300, 5 "
        "FROM KORVA_PEC.ESPECIE_GADO");
    // Counts species, not order items: an order with two items of one species is expected to give
    // a single negotiated price.
    const qint64 especies = one("SELECT COUNT(DISTINCT ID_ESPECIE_GADO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO "
                                "WHERE ID_ORDEM_COMPRA_GADO = :O",
                                {{"O", id}})
                                .toInt();
    ASSERT_GT(especies, 0);
    naJanela(static_cast<long long>(id), [&](TF_OrdemCompraDetalhe* d) {
        auto* q = d->findChild<db::Dataset*>("QNegociacaoEspecie");
        auto* botao = d->findChild<QToolButton*>("cxButtonAlteraPrecoNegociado");
        ASSERT_TRUE(q && botao);
        EXPECT_EQ(q->RecordCount(), 0);
        auto& linha = *d->Sessao.MainTable;
        // The window may open with the order already in Edit. It is brought back to Browse so that
        // the first click meets an order that is not being edited.
        if (linha.State() != db::DatasetState::Browse) linha.Cancel();
        botao->click();  // the order is not being edited: nothing happens
        EXPECT_EQ(q->RecordCount(), 0);
        linha.Edit();
        botao->click();
        EXPECT_EQ(q->RecordCount(), especies);
        EXPECT_EQ(linha.State(), db::DatasetState::Edit);
        EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TABELA").AsFloat(), 300);
        // Loading again adds nothing and keeps the chosen species current.
        q->Last();
        const qint64 escolhida = q->FieldByName("ID_PRECO_ORIGINACAO_ITEM_OC").AsInteger();
        botao->click();
        EXPECT_EQ(q->RecordCount(), especies);
        EXPECT_EQ(q->FieldByName("ID_PRECO_ORIGINACAO_ITEM_OC").AsInteger(), escolhida);
    });
}

// The yield a post computes (ties to the even neighbour) is what the row
// shows once posted, not the query's rule (ties away from zero).
TEST_F(PainelPrecosTeste, LiveWeightYieldShowsWhatThePostComputed) {
    const qint64 id = ordemPesoVivo();
    // Gives each carcass two halves of 250 kg, so the slaughter weight is a round number and the
    // yield below falls exactly on a tie.
    db->execute(
        "UPDATE KORVA_PEC.CARCACA_PESAGEM SET PESO1 = 250, PESO2 = 250 WHERE ID_LOTE_ABATE IN (SELECT ID_LOTE_ABATE "
        "FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O)",
        {{"O", id}});
    naJanela(static_cast<long long>(id), [&](TF_OrdemCompraDetalhe* d) {
        auto* q = d->findChild<db::Dataset*>("Q_LoteAbateNegociacao");
        auto* botao = d->findChild<QToolButton*>("bNegociacaoPesoVivoLote");
        ASSERT_TRUE(q && botao);
        ASSERT_EQ(q->RecordCount(), 1);
        const double abate = q->FieldByName("PESO_ABATE").AsFloat();
        const double desconto = q->FieldByName("DESCONTO_QUILOS").AsFloat();
        ASSERT_GT(abate, 0);
        // A farm weight whose net weight gives a yield of exactly 78,125 %.
        botao->click();
        // The farm weight includes the discount in kilos, which the net weight takes off again.
        // For 500 kg slaughtered the net is 640, and 500 / 640 is 78.125 %: a tie goes to 78.12
        // with the even rule and to 78.13 away from zero.
        q->FieldByName("PESO_FAZENDA").SetValue(abate * 1.28 + desconto);
        q->Post();
        EXPECT_EQ(q->FieldByName("RENDIMENTO").AsMoney(), korva::Money::parse("78,12").value());
        EXPECT_EQ(q->FieldByName("PESO_FAZENDA_LIQUIDO").AsMoney(), korva::Money::fromDouble(abate * 1.28));
    });
}

// Goes through three posts of the negotiation row: one that changes just the negotiated yield and
// is dropped, one that changes the farm weight too and is stored, and one on a released lot that
// is refused.
TEST_F(PainelPrecosTeste, LiveWeightNegotiationStoresTheFarmWeightOnly) {
    const qint64 id = ordemPesoVivo();
    naJanela(static_cast<long long>(id), [&](TF_OrdemCompraDetalhe* d) {
        auto* q = d->findChild<db::Dataset*>("Q_LoteAbateNegociacao");
        auto* botao = d->findChild<QToolButton*>("bNegociacaoPesoVivoLote");
        ASSERT_TRUE(q && botao);
        ASSERT_EQ(q->RecordCount(), 1);
        const Value lote = q->FieldByName("ID_LOTE_ABATE").Value();
        const double fazenda = q->FieldByName("PESO_FAZENDA").AsFloat();
        const double abate = q->FieldByName("PESO_ABATE").AsFloat();
        EXPECT_DOUBLE_EQ(q->FieldByName("DESCONTO_QUILOS").AsFloat(), 45);
        // The yield is taken on the farm weight less its 45 kg discount: 500 kg slaughtered from
        // 1045 kg at the farm would be 50 %.
        EXPECT_DOUBLE_EQ(q->FieldByName("RENDIMENTO").AsFloat(), korva::roundHalfAway(abate / (fazenda - 45) * 100, 2));

        // Only the negotiated yield changed: the edit is dropped.
        botao->click();
        q->FieldByName("RENDIMENTO_NEGOCIADO").SetValue(55.0);
        // The post ends with Abort, yet the dataset is back in Browse with the old yield of 52, so
        // no Cancel is needed before the next edit.
        EXPECT_THROW(q->Post(), korva::Abort);  // silently
        EXPECT_EQ(q->State(), db::DatasetState::Browse);
        EXPECT_DOUBLE_EQ(q->FieldByName("RENDIMENTO_NEGOCIADO").AsFloat(), 52);
        EXPECT_DOUBLE_EQ(
            one("SELECT RENDIMENTO_NEGOCIADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}})
                .toDouble(),
            52);

        botao->click();
        // With the farm weight changed as well, the negotiated yield is stored along with it: the
        // same field that was dropped above now goes from 52 to 51.
        q->FieldByName("PESO_FAZENDA").SetValue(fazenda + 1000);
        q->FieldByName("RENDIMENTO_NEGOCIADO").SetValue(51.0);
        // Calculated while typing, before the post: 1000 kg more less the 45 kg discount is 955
        // above the old gross weight.
        EXPECT_DOUBLE_EQ(q->FieldByName("PESO_FAZENDA_LIQUIDO").AsFloat(), fazenda + 955);
        q->Post();
        EXPECT_DOUBLE_EQ(
            one("SELECT PESO_FAZENDA FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}}).toDouble(),
            fazenda + 1000);
        EXPECT_DOUBLE_EQ(
            one("SELECT RENDIMENTO_NEGOCIADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}})
                .toDouble(),
            51);

        // Released for invoicing: refused with the warning.
        db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = SYSDATE WHERE ID_LOTE_ABATE = :L",
                    {{"L", lote}});
        botao->click();
        q->FieldByName("PESO_FAZENDA").SetValue(fazenda);
        EXPECT_THROW(q->Post(), korva::Abort);
        EXPECT_EQ(ui.lastMessage(),
                  "Atenção! Operção não permitida, os dados da negociação não podem ser alterados "
                  "com o Lote Liberado para Faturamento!");
        q->Cancel();
    });
}

// Checks what the negotiated prices tab shows and that its value can be changed only while the
// order has no items.
TEST_F(PainelPrecosTeste, NegotiatedPricesShowTheTableAndLockOnceTheOrderHasItems) {
    const qint64 id = ordem("PE", 2);
    const Value ordemId = static_cast<long long>(id);
    // Item 501 belongs to table 1, while the order is linked to table 77 further down. The tab's
    // heading follows the order's link, and the grid row comes from the order's own negotiated
    // item 71.
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM (ID_PRECO_ORIGINACAO_ITEM, ID_PRECO_ORIGINACAO, ID_ESPECIE_GADO, "
        "VALOR_BASE, VALOR_MARGEM_NEGOCIACAO) VALUES (501, 1, 3, 300, 10)");
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC (ID_PRECO_ORIGINACAO_ITEM_OC, ID_ORDEM_COMPRA_GADO, "
        "ID_PRECO_ORIGINACAO_ITEM, VALOR_TABELA, VALOR_NEGOCIADO) VALUES (71, :ID, 501, 300, 305)",
        {{"ID", ordemId}});
    // DATA_INICIO and DATA_FIM are today, unlike the validity dates, so the expected heading can
    // only come from VIGENCIA_INICIAL and VIGENCIA_FINAL.
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO (ID_PRECO_ORIGINACAO, CODIGO_EMPRESA, DATA_INICIO, DATA_FIM, "
        "DESCRICAO, VIGENCIA_INICIAL, VIGENCIA_FINAL) VALUES (77, 1, SYSDATE, SYSDATE, 'Tabela Maio', "
        "TO_DATE('01/05/2026', 'DD/MM/YYYY'), TO_DATE('31/05/2026', 'DD/MM/YYYY'))");
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_PRECO_ORIGINACAO = 77 WHERE ID_ORDEM_COMPRA_GADO = :ID",
                {{"ID", ordemId}});
    // The refusal below depends on the order having items; without them the first post would be
    // stored.
    ASSERT_GT(
        one("SELECT COUNT(*) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", ordemId}})
            .toInt(),
        0);
    // Reads the stored value afresh at each call, so it can be compared after the refused post and
    // again after the accepted one.
    const auto negociado = [&] {
        return one("SELECT VALOR_NEGOCIADO FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC WHERE "
                   "ID_PRECO_ORIGINACAO_ITEM_OC = 71")
            .toDouble();
    };
    naJanela(ordemId, [&](TF_OrdemCompraDetalhe* d) {
        auto* q = d->findChild<db::Dataset*>("QNegociacaoEspecie");
        auto* grade = d->findChild<QTableView*>("cxGridDBTableView1");
        ASSERT_TRUE(q && grade);
        ASSERT_EQ(q->RecordCount(), 1);
        // The order's price table and its validity head the tab.
        EXPECT_EQ(d->findChild<QLabel*>("DBTextTabelaPreco")->text(), "Tabela Maio");
        EXPECT_EQ(d->findChild<QLabel*>("DBTextVigencia")->text(), "01/05/2026 à 31/05/2026");
        // Its prices do not depend on the payment term: no term in days.
        EXPECT_TRUE(d->findChild<QWidget*>("pnlPrecoNegociadoDiasPrazo")->isHidden());
        auto* m = static_cast<db::DatasetModel*>(grade->model());
        const auto celula = [&](const char* campo) { return m->index(0, m->columnOf(campo)); };
        // Only the negotiated value is typed in the grid.
        for (const char* campo : {"ID_ESPECIE_GADO", "DESCRICAO", "VALOR_TABELA", "VALOR_MARGEM_NEGOCIACAO"})
            EXPECT_FALSE(m->flags(celula(campo)) & Qt::ItemIsEditable) << campo;

        // The order's items were priced from it: refused, nothing stored.
        ASSERT_TRUE(m->setData(celula("VALOR_NEGOCIADO"), 320.0));
        EXPECT_THROW(q->Post(), korva::Abort);
        EXPECT_EQ(ui.lastMessage(), "Atenção! Não é possível alterar a negociação existem itens lançados!");
        q->Cancel();
        // The old 305 has to be in the table still, not just back on the screen.
        EXPECT_DOUBLE_EQ(negociado(), 305);

        // Without items the new value is stored at once.
        db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", ordemId}});
        ASSERT_TRUE(m->setData(celula("VALOR_NEGOCIADO"), 320.0));
        q->Post();
        EXPECT_DOUBLE_EQ(negociado(), 320);
        // The negotiated value changes from 305 to 320 while the table's own price of 300 in the
        // same row stays as it was.
        EXPECT_DOUBLE_EQ(one("SELECT VALOR_TABELA FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC WHERE "
                             "ID_PRECO_ORIGINACAO_ITEM_OC = 71")
                             .toDouble(),
                         300);
    });
}

// Leaving the field stores the term at once, without the window's save. An invalid term is emptied
// in the edited order while the table keeps the last valid one.
TEST_F(PainelPrecosTeste, TheNegotiatedTermInDaysIsAtLeastOneDayAndIsStoredOnLeaving) {
    const Value ordemId = static_cast<long long>(ordem("PE", 2));
    // UTILIZA_PRECO_DIAS_PRAZO = 1 is what makes the panel with the term visible; the table of the
    // previous test leaves it unset and the panel is hidden.
    db->execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO (ID_PRECO_ORIGINACAO, CODIGO_EMPRESA, DATA_INICIO, DATA_FIM, "
        "DESCRICAO, UTILIZA_PRECO_DIAS_PRAZO) VALUES (78, 1, SYSDATE, SYSDATE, 'Tabela a Prazo', 1)");
    // The 10 days are the known starting value against which the refused terms are compared.
    db->execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_PRECO_ORIGINACAO = 78, DIAS_PRAZO_NEGOCIADO = 10 WHERE "
        "ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", ordemId}});
    const auto dias = [&] {
        return one("SELECT DIAS_PRAZO_NEGOCIADO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                   {{"ID", ordemId}});
    };
    naJanela(ordemId, [&](TF_OrdemCompraDetalhe* d) {
        ASSERT_FALSE(d->findChild<QWidget*>("pnlPrecoNegociadoDiasPrazo")->isHidden());
        auto* prazo = d->Aba("TabSheetPrecosNegociados")->findChild<korva::widgets::DBEdit*>("DBEdit5");
        ASSERT_TRUE(prazo);
        ASSERT_EQ(d->Sessao.MainTable->State(), db::DatasetState::Edit);
        // Does by hand what leaving the field would do: the keys are typed, the text is committed
        // to the dataset, and then the exit handler runs. The commit comes first because the
        // handler checks the field's value.
        const auto digita = [&](const QString& texto) {
            prazo->clear();
            QTest::keyClicks(prazo, texto);
            ASSERT_TRUE(prazo->link()->commit());
            korva::frame::OnExitDe(prazo)();
        };
        for (const char* invalido : {"0", "-3"}) {
            digita(invalido);
            EXPECT_EQ(ui.lastMessage(), "Atenção! Prazo de pagamento precisa ser maior ou igual a 1 dia ") << invalido;
            // After a refusal the edited field is null, but the stored 10 is untouched, so the
            // refused entry did not reach the table.
            EXPECT_TRUE(d->Sessao.MainTable->FieldByName("DIAS_PRAZO_NEGOCIADO").Value().isNull()) << invalido;
            EXPECT_EQ(dias().toInt(), 10) << invalido;
        }
        digita("30");
        EXPECT_EQ(dias().toInt(), 30);
        EXPECT_EQ(d->Sessao.MainTable->State(), db::DatasetState::Edit);  // saved and still being edited
    });
}

// Records the generator runs instead of opening its window.
class GeradorDuble : public FerramentasLote {
public:
    // Reports each tool as available, so that whether the button shows and runs depends on the
    // panel's own conditions.
    bool Disponivel(FerramentaLote) const override { return true; }
    void Executa(FerramentaLote f, QWidget*, qint64, qint64 lote) override {
        if (f == FerramentaLote::GeraPesagens) lotes.push_back(lote);
    }
    // Static, because the object is handed over to InstalaFerramentasLote and the test reads the
    // list without it. It survives between tests and has to be cleared before use.
    static inline std::vector<qint64> lotes;
};

// Surrounding blanks are ignored. An empty text, words that are no key, and modifiers without a
// key such as "Ctrl+" each give an empty sequence, which means no shortcut.
TEST(AtalhoVisualizarTudo, TakesTheCompanysTextOrNone) {
    const std::pair<const char*, QKeySequence> casos[] = {
        {"Ctrl+Shift+F12", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12)},
        {" Alt+F9 ", QKeySequence(Qt::ALT | Qt::Key_F9)},
        {"", QKeySequence()},
        {"nenhum atalho", QKeySequence()},
        {"Ctrl+", QKeySequence()},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(AtalhoVisualizarTudo(texto), esperado) << texto;
}

// Tries the hidden menu item with a wrong password, another user's name and a read-only user, and
// expects the generator button to stay hidden each time. The buyer's own login then shows it, and
// a further login hides it.
TEST_F(PainelPrecosTeste, GeneratorShowsOnlyAfterTheBillingLoginOfAUserWhoMayInsert) {
    GeradorDuble::lotes.clear();
    InstalaFerramentasLote(std::make_unique<GeradorDuble>());
    // The hidden item behind the billing login: the typed user and password, then Enter.
    auto visualizaTudo = [](TF_OrdemCompraDetalhe* d, const QString& usuario, const QString& senha) {
        // Armed before the trigger below, which opens the login dialog and does not return until
        // it is closed.
        korva::frame::teste::QuandoModal([=](QWidget* w) {
            auto* l = qobject_cast<korva::frame::TF_LoginFaturamento*>(w);
            ASSERT_TRUE(l);
            l->Edit1->setText(usuario);
            l->Edit2->setText(senha);
            l->B_Ok->click();
        });
        d->findChild<QAction*>("Visualizar1")->trigger();
    };
    naJanela(static_cast<long long>(ordemRecebida()), [&](TF_OrdemCompraDetalhe* d) {
        auto* p = d->findChild<PainelPrecosLote*>();
        ASSERT_TRUE(p);
        // Enabled although hidden: a disabled button would ignore click(), and the check further
        // down that a hidden button runs nothing would then prove nothing.
        ASSERT_TRUE(p->SpeedButton2->isEnabled());
        auto* item = d->findChild<QAction*>("Visualizar1");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), "Visualizar Tudo");
        EXPECT_FALSE(item->isVisible());
        EXPECT_TRUE(d->PopupMenu1->actions().contains(item));
        auto* atalho = d->findChild<QShortcut*>("Visualizar1Atalho");
        ASSERT_TRUE(atalho);
        EXPECT_EQ(atalho->key(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));

        // Hidden at first; a click that reaches it anyway runs nothing.
        EXPECT_TRUE(p->SpeedButton2->isHidden());
        p->SpeedButton2->click();
        EXPECT_TRUE(GeradorDuble::lotes.empty());

        // A buyer without the billing login (wrong password, or another user's name) leaves it hidden.
        visualizaTudo(d, "ANA", "errada");
        EXPECT_TRUE(p->SpeedButton2->isHidden());
        visualizaTudo(d, "BRUNO", korva::hostdb::test::kDemoPassword);
        EXPECT_TRUE(p->SpeedButton2->isHidden());
        // A read-only user's own correct login leaves it hidden too.
        {
            // Another user's connection takes the name for this block only. The fixture's
            // connection has to be registered again before the block ends, because carla is
            // destroyed there and the name would be left pointing to it.
            auto carla = connect("CARLA");
            db::Connection::registerName("Data_Base", carla.get());
            visualizaTudo(d, "CARLA", korva::hostdb::test::kDemoPassword);
            db::Connection::registerName("Data_Base", db.get());
        }
        EXPECT_TRUE(p->SpeedButton2->isHidden());
        // The refused attempts leave no message at all; the button staying hidden is the one
        // visible result.
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.lastMessage().toStdString();

        // The buyer's own billing login shows it, and it runs on the focused lot; the next login hides it again.
        visualizaTudo(d, "ANA", korva::hostdb::test::kDemoPassword);
        EXPECT_FALSE(p->SpeedButton2->isHidden());
        p->SpeedButton2->click();
        // Exactly one run also confirms that the click on the hidden button earlier added nothing.
        EXPECT_EQ(GeradorDuble::lotes.size(), 1u);
        visualizaTudo(d, "ANA", korva::hostdb::test::kDemoPassword);
        EXPECT_TRUE(p->SpeedButton2->isHidden());
    });
    // Removes the recording tools, which would otherwise stay installed for later tests.
    InstalaFerramentasLote(nullptr);
}

// The company's bonus programme decides the lots' European-Union column, the species column's width,
// the bonus totals and the gross value's caption; the discount shows with the programme or the INSS print.
TEST_F(PainelPrecosTeste, TheBonusProgrammeShapesTheLotColumnsAndTotals) {
    // One combination of the two settings with what it should show: desconto is true as soon as
    // either setting is on, while the caption follows the bonus alone.
    struct Caso {
        int bonus, inss;
        bool desconto;
        const char* rotulo;
    };
    for (const Caso& k : {Caso{0, 0, false, "Valor Total"}, Caso{0, 1, true, "Valor Total"},
                          Caso{1, 0, true, "Valor Bruto"}, Caso{1, 1, true, "Valor Bruto"}}) {
        SCOPED_TRACE(testing::Message() << "bonus " << k.bonus << " inss " << k.inss);
        // Neither UPDATE has a WHERE, so the settings hold for whichever company the order belongs
        // to. The window is opened after them, a new one for each case.
        db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET PROGRAMA_BONUS = :B", {{"B", k.bonus}});
        db->execute("UPDATE KORVA_PEC.PARAMETROS SET IMPRIME_INSS = :I", {{"I", k.inss}});
        naJanela(static_cast<long long>(ordemRecebida()), [&](TF_OrdemCompraDetalhe* d) {
            QWidget* aba = d->Aba("TabSheet4");
            auto* grade = aba->findChild<korva::widgets::CxGrid*>("cxGrid2");
            ASSERT_TRUE(grade);
            auto* m = static_cast<db::DatasetModel*>(grade->model());
            ASSERT_GT(m->rowCount(), 0);
            EXPECT_EQ(grade->isColumnHidden(m->columnOf("HABILITADO_UE")), k.bonus != 1);
            // The species column gives up 100 pixels, from 154 to 54, in the cases where the
            // European-Union column is shown.
            EXPECT_EQ(grade->columnWidth(m->columnOf("ESPECIE")), k.bonus == 1 ? 54 : 154);
            for (const char* nome : {"Panel3", "Label21", "Label24", "Label28", "Label29", "DBText21", "DBText22",
                                     "DBText16", "DBText17"}) {
                auto* w = aba->findChild<QWidget*>(nome);
                ASSERT_TRUE(w) << nome;
                EXPECT_EQ(w->isHidden(), k.bonus != 1) << nome;
            }
            // These two follow the discount and not the bonus alone: with bonus 0 and INSS 1 they
            // are visible while the bonus totals above stay hidden.
            for (const char* nome : {"Label26", "DBText19"}) {
                auto* w = aba->findChild<QWidget*>(nome);
                ASSERT_TRUE(w) << nome;
                EXPECT_EQ(w->isHidden(), !k.desconto) << nome;
            }
            auto* total = aba->findChild<QLabel*>("Label75");
            ASSERT_TRUE(total);
            EXPECT_EQ(total->text(), QString::fromUtf8(k.rotulo));
            EXPECT_EQ(d->findChild<QWidget*>("DBCheckBox5")->isHidden(), k.bonus != 1);
            // Shown again, the tab keeps the company's shape.
            d->PageControl2->setCurrentWidget(d->Aba("TabSheet12"));
            // The column state is checked a second time because showing the tab runs its code
            // again, which must not bring back a default width or visibility.
            EXPECT_EQ(grade->isColumnHidden(m->columnOf("HABILITADO_UE")), k.bonus != 1);
            EXPECT_EQ(grade->columnWidth(m->columnOf("ESPECIE")), k.bonus == 1 ? 54 : 154);
        });
    }
}

}  // namespace
}  // namespace korva::purchase::teste
