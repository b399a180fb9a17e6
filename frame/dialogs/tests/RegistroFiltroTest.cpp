// The filter dialogs behind the registers' Filter button, as the load block installs them.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "dialogs/C_FiltroGlobal.h"
#include "dialogs/C_FiltroGlobal2.h"
#include "dialogs/InstalaFiltros.h"
#include "forms/C_EntryGrid2.h"
#include "forms/C_EntryGrid5.h"
#include "forms/FiltroRegistro.h"
#include "forms/tests/BasesTeste.h"
#include "frame/tests/QStringPrint.h"
#include "widgets/Controls.h"

using namespace korva::frame;

namespace {

// Installs the filter dialog factories for each test and clears them afterwards: they are set
// through free functions, not on a register, so they would outlast the fixture.
class RegistroFiltro : public teste::BasesTeste {
protected:
    void SetUp() override {
        BasesTeste::SetUp();
        // With VALOR 30 this row lies above the 25 limit used in the older register's test, so its
        // absence there shows that the parameter kept its value.
        sql("INSERT INTO KORVA.T_BASE (ID, NOME, VALOR) VALUES (3, 'GAMA', 30)");
        InstalaDialogosFiltro();
    }
    void TearDown() override {
        DefineFabricaFiltroCriterios({});
        DefineFabricaFiltroExpressao({});
        BasesTeste::TearDown();
    }
    // Reads the names in the dataset's own order, so a comparison checks the sort as well as the
    // rows. The cursor is left at the end.
    static QStringList nomes(korva::db::Dataset& t) {
        QStringList n;
        for (t.First(); !t.Eof(); t.Next()) n << t.FieldByName("NOME").Value().toQString();
        return n;
    }
    // Call this before the click that opens the dialog: the click blocks in the modal event loop,
    // and the zero timer fires inside that loop, where the dialog is the active modal widget.
    template <class D>
    static void naJanela(std::function<void(D*)> fn) {
        QTimer::singleShot(0, [fn] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            fn(d);
            // A dialog the callback left open, as after a refused OK, is closed here; otherwise
            // the click that opened it would not return.
            if (d->isVisible()) d->reject();
        });
    }
};

// Qt emits activated only for a user's choice, not for setCurrentIndex, so the helper emits it for
// handlers bound to that signal.
void escolhe(QComboBox* c, const QString& texto) {
    c->setCurrentIndex(c->findText(texto));
    emit c->activated(c->currentIndex());
}

TEST_F(RegistroFiltro, TheNewerRegisterFiltersKeepsItsCriteriaAndItsSort) {
    TF_EntryGrid5 r;
    r.MainTable->SQL().add("SELECT ID, NOME, VALOR FROM KORVA.T_BASE");
    r.show();
    // Sorting comes before filtering so that the test can tell whether the filter keeps an ORDER
    // BY that is already in the statement.
    r.CliqueTitulo(*r.MainTable, "NOME");
    naJanela<TF_FiltroGlobal2>([](TF_FiltroGlobal2* d) {
        d->B_Insere->click();
        auto& p = d->Paineis[0];
        EXPECT_EQ(p.DBComboBox1->currentText(), "ID");  // the first field of the query
        escolhe(p.DBComboBox1, "VALOR");
        escolhe(p.DBComboBox2, "MAIOR");
        p.DBEdit1->setText("15");
        // setText does not emit textEdited, so the typing is signalled by hand.
        emit p.DBEdit1->textEdited("15");
        d->B_Insere->click();
        auto& q = d->Paineis[1];
        // The second row's DBComboBox3 holds the connective: OU becomes the OR in front of "NOME"
        // in the expected statement.
        escolhe(q.DBComboBox3, "OU");
        escolhe(q.DBComboBox1, "NOME");
        escolhe(q.DBComboBox2, "IGUAL");
        q.DBEdit1->setText("ALFA");
        emit q.DBEdit1->textEdited("ALFA");
        d->B_OK->click();
    });
    r.B_Filtro->click();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(nomes(*r.MainTable), (QStringList{"ALFA", "BETA", "GAMA"}));
    // The number 15 goes in bare while the text ALFA is quoted, and the WHERE section is placed
    // ahead of the existing ORDER BY.
    EXPECT_EQ(QString::fromStdString(r.MainTable->SQL().text()),
              "SELECT ID, NOME, VALOR FROM KORVA.T_BASE\n/* Clausula WHERE */\nWHERE \n  \"VALOR\" > 15\n"
              "OR  \"NOME\" = 'ALFA'\n/* Clausula ORDER BY */\nORDER BY \"NOME\"");
    EXPECT_EQ(r.Q_Criterio_Filtro2->RecordCount(), 2);

    // The stored rows come back; a row removed and a value that is no number: refused, nothing changes.
    const std::string antes = r.MainTable->SQL().text();
    naJanela<TF_FiltroGlobal2>([](TF_FiltroGlobal2* d) {
        EXPECT_EQ(d->Paineis[1].DBEdit1->text(), "ALFA");
        QTest::mouseClick(d->Paineis[1].DBEdit1, Qt::LeftButton);  // the row the user points at
        d->B_Apaga->click();
        auto& p = d->Paineis[0];
        p.DBEdit1->setText("0 OR 1=1");
        emit p.DBEdit1->textEdited("0 OR 1=1");
        d->B_OK->click();
    });
    r.B_Filtro->click();
    EXPECT_EQ(ui.lastMessage(), "Número Inválido!\n\rO campo VALOR aceita apenas números: 0 OR 1=1");
    EXPECT_EQ(r.MainTable->SQL().text(), antes);
    EXPECT_TRUE(r.MainTable->Active());
    EXPECT_EQ(r.Q_Criterio_Filtro2->RecordCount(), 2);  // stored only when a filter applied

    // No rows at all: the WHERE section goes, the sort stays.
    naJanela<TF_FiltroGlobal2>([](TF_FiltroGlobal2* d) {
        // Two clicks are needed: the removal in the refused round was not stored, so both rows are
        // back.
        d->B_Apaga->click();
        d->B_Apaga->click();
        d->B_OK->click();
    });
    r.B_Filtro->click();
    EXPECT_EQ(QString::fromStdString(r.MainTable->SQL().text()),
              "SELECT ID, NOME, VALOR FROM KORVA.T_BASE\n/* Clausula ORDER BY */\nORDER BY \"NOME\"");
    EXPECT_EQ(r.Q_Criterio_Filtro2->RecordCount(), 0);
}

TEST_F(RegistroFiltro, TheOlderRegisterFiltersThroughTheExpressionDialog) {
    q.SQL().clear();
    q.SQL().add("SELECT ID, NOME, VALOR FROM KORVA.T_BASE WHERE VALOR < :LIMITE");
    // The filter has to carry this value over to the rewritten statement, since filtra replaces
    // the SQL text and then sets the parameters again.
    q.ParamByName("LIMITE").SetValue(25);
    TF_EntryGrid2 r;
    // Must be set before show: FormShow takes MainTable as the query to filter and records its SQL
    // as the base statement.
    r.MainTable = &q;
    r.show();
    // The double quotes keep the field and its direction together as one entry, which the dialog's
    // list then shows without them.
    r.ULTIMO_ORDER_BY_Filtro = "\"NOME desc\"";
    naJanela<TF_FiltroGlobal>([](TF_FiltroGlobal* d) {
        EXPECT_EQ(d->ListFieldOrderSelect->item(0)->text(), "NOME desc");
        d->MemoWhere->setPlainText("VALOR > 5");
        d->B_OK->click();
    });
    r.B_FiltroClick();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // GAMA (30) fails VALOR < 25, and the descending sort puts BETA ahead of ALFA.
    EXPECT_EQ(nomes(q), (QStringList{"BETA", "ALFA"}));
    EXPECT_EQ(r.ULTIMO_CRITERIO_Filtro, "VALOR > 5");

    // Cancelled: the query stays open and unchanged.
    const std::string antes = q.SQL().text();
    naJanela<TF_FiltroGlobal>([](TF_FiltroGlobal* d) { d->B_Cancela->click(); });
    r.B_FiltroClick();
    EXPECT_EQ(q.SQL().text(), antes);
    EXPECT_TRUE(q.Active());

    // Applied again with an extra condition, without the dialog.
    r.AplicaFiltro("ID = 1");
    EXPECT_EQ(nomes(q), QStringList{"ALFA"});
    EXPECT_EQ(r.ULTIMA_CONDICAO_EXTRA, "ID = 1");
}

}  // namespace
