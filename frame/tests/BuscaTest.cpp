/*
 * Drives a line edit and its tool button with real clicks and F3 presses, and checks which value
 * the search hands to its callback. A test that expects the dialog first queues the answer for it
 * and only then triggers the search, since the click does not return until the dialog closes. The
 * answer either selects a row by its code or cancels. The last test leaves the widgets aside and
 * runs the fixed-row SQL straight through a dataset.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Busca.h"
#include "frame/Modulo.h"
#include "frame/tests/BancoTeste.h"
#include "frame/tests/Modal.h"

using namespace korva::frame;
using korva::db::Value;

namespace {

class Busca : public teste::BancoTeste {
protected:
    void SetUp() override {
        // The base comes first: it registers the "Data_Base" connection, so the name already
        // resolves when CarregaModulo runs.
        BancoTeste::SetUp();
        CarregaModulo();
        auto* l = new QVBoxLayout(&janela);
        edit = new QLineEdit(&janela);
        botao = new QToolButton(&janela);
        l->addWidget(edit);
        l->addWidget(botao);
        // A child widget counts as visible only while its window is shown, and the F3 cases depend
        // on that.
        janela.show();
    }
    void TearDown() override { DescarregaModulo(); }

    // The fixed list of the tests: a quote in a value must survive as text.
    Pesquisa lista() const {
        Pesquisa p;
        // The third row gives one value for two columns; its description reads back as empty text.
        p.sql = SqlLinhasFixas({"Código", "Descrição"}, {{"01", "Um"}, {"02", "D'água"}, {"10"}});
        p.style = pgSingle;
        return p;
    }
    // Picks the row with `codigo` in the open search dialog, or cancels.
    static void escolheNaBusca(const QString& codigo) {
        // Call this before the action that opens the dialog, because the queued code runs inside
        // the dialog's own event loop. An empty code means cancel.
        teste::QuandoModal([codigo](QWidget* w) {
            auto* d = qobject_cast<TF_PesquisaGlobal5*>(w);
            ASSERT_NE(d, nullptr);
            if (codigo.isEmpty()) {
                d->B_CancelaClick();
                return;
            }
            ASSERT_TRUE(d->Query->Locate("Código", {Value(codigo.toStdString())}));
            // RecNo counts from 1 and grid rows from 0, so "02", the second record, is grid row 1.
            d->DBGrid1->setCurrentRow(d->Query->RecNo() - 1);
            d->B_OKClick();
        });
    }

    QWidget janela;
    QLineEdit* edit;
    QToolButton* botao;
};

TEST_F(Busca, ButtonAndF3OpenTheSearchAndHandOverTheChosenCodeText) {
    QStringList escolhidos;
    LigaBusca(
        edit, botao, [this] { return std::optional(lista()); }, [&](const Value& v) { escolhidos << v.toQString(); });
    escolheNaBusca("02");
    botao->click();
    escolheNaBusca("01");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F3);
    // The code stays text ("01", not 1).
    EXPECT_EQ(escolhidos, QStringList({"02", "01"}));
    EXPECT_TRUE(edit->text().isEmpty());  // F3 never reaches the edit
}

TEST_F(Busca, CancelledOrRefusedSearchChangesNothing) {
    int chamadas = 0, pesquisas = 0;
    bool recusa = false;
    LigaBusca(
        edit, botao,
        [&]() -> std::optional<Pesquisa> {
            ++pesquisas;
            if (recusa) return std::nullopt;
            return lista();
        },
        [&](const Value&) { ++chamadas; });
    escolheNaBusca(QString());
    botao->click();
    recusa = true;
    // Nothing is queued for this click, so a dialog opening here would block the test.
    botao->click();  // no dialog opens
    EXPECT_EQ(pesquisas, 2);
    EXPECT_EQ(chamadas, 0);
}

TEST_F(Busca, F3ClicksOnlyAnEnabledShownButton) {
    int cliques = 0;
    LigaF3(edit, botao);
    QObject::connect(botao, &QToolButton::clicked, [&] { ++cliques; });
    struct Caso {
        bool habilitado, visivel;
        int esperado;
    };
    for (const Caso& c : {Caso{true, true, 1}, Caso{false, true, 0}, Caso{true, false, 0}}) {
        cliques = 0;
        // The button keeps its state between rounds, so both flags are set each time: the third
        // case has to enable again what the second disabled.
        botao->setEnabled(c.habilitado);
        botao->setVisible(c.visivel);
        QTest::keyClick(edit, Qt::Key_F3);
        EXPECT_EQ(cliques, c.esperado) << c.habilitado << c.visivel;
    }
}

TEST_F(Busca, FixedRowsKeepTheirTextAndNameTheColumnsOnce) {
    korva::db::Dataset q;
    q.SetDatabaseName("Data_Base");
    q.SQL().add(SqlLinhasFixas({"Código", "Descrição"}, {{"01", "Um"}, {"02", "D'água"}, {"10"}}).toStdString());
    q.Open();
    std::vector<QString> linhas;
    for (q.First(); !q.Eof(); q.Next())
        linhas.push_back(q.FieldByName("Código").Value().toQString() + "|" +
                         q.FieldByName("Descrição").Value().toQString());
    EXPECT_EQ(linhas, (std::vector<QString>{"01|Um", "02|D'água", "10|"}));
}

}  // namespace
