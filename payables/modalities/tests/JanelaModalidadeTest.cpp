/*
 * Drives the payment-form window against a test database, from opening a title's row to reading
 * back what was saved. A test stores rows by SQL, opens the window on one of them, and acts as the
 * user would through selectors, keys, clicks and exit handlers, then looks at the dataset fields,
 * the widgets and the messages. The window is modal, so the test body has to be queued before the
 * call that opens it, and runs while it is shown. Answers to questions are queued the same way,
 * ahead of the step that asks. Database checks come after the window has closed.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <cstring>

#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "modalities/CadastroBanco.h"
#include "modalities/PaginaModalidades.h"
#include "modalities/U_ConfiguraLeitor.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "modalities/tests/TituloTeste.h"
#include "shared/RotinasBanco.h"
#include "tests/Modal.h"
#include "widgets/Controls.h"

namespace korva::payables {
namespace {

using korva::db::Value;
using korva::frame::teste::QuandoModal;
using korva::widgets::RadioGroupBase;

// Gives each test a fresh window over the base fixture's data, plus helpers to store a row, open
// it and find widgets by object name. Those names are the contract with the window: a renamed
// widget fails here at run time, not when compiling.
class JanelaModalidadeTest : public teste::TituloTeste {
protected:
    void SetUp() override {
        // The base must be set up first, as the window is built on what it prepares.
        TituloTeste::SetUp();
        janela = std::make_unique<TF_Titulo_Pagar_Detalhe_Modalidade>(m);
        // The window asks for the title's data through this callback, so a test can replace it
        // before opening a row. The default is a company ("J") with a valid CNPJ, and its
        // favoured-party code is left at its default.
        janela->titulo = [] {
            TituloJanela t;
            t.codigoFornecedor = 901;
            t.favorecido.razaoFornecedor = "FAZENDA BOA VISTA LTDA";
            t.favorecido.tipoPessoaFornecedor = "J";
            t.favorecido.cgcFornecedor = "11222333000181";
            return t;
        };
        // Reads the window's current layout on each call instead of a copy taken here, so the
        // answer follows the bank of the row being shown.
        m.leiauteCnab240 = [this] { return Cnab240(janela->leiaute_pagfor); };
    }
    // A stored row of title 9001 with the bank and form given.
    void linhaBanco(int id, int banco, const char* codigo) {
        // The row is created first and the bank and form are then written over it, leaving the
        // other columns as created. The form goes in as text, which keeps the zero of "01".
        linha(id, 9001, 100);
        sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = :B, MODALIDADE_PAGAMENTO = :C "
            "WHERE ID_TITULO_PAGAR_MODALIDADE = :I",
            {{"B", banco}, {"C", codigo}, {"I", id}});
    }
    // Opens the window on row `id` and runs `fn` while it is shown.
    void altera(int id, std::function<void()> fn) {
        // Loading comes after the test's SQL, so the dataset sees those changes. If the row is not
        // found, ASSERT leaves only this helper: the body never runs and the test carries on,
        // which is why some tests start from a value that would fail.
        m.Abre(9001);
        ASSERT_TRUE(m.Q_Titulo_Modalidade->Locate("ID_TITULO_PAGAR_MODALIDADE", {Value(id)}));
        // Must be queued before AlteraRegistro, which does not return until the window closes.
        // That blocking also lets bodies capture the test's locals by reference, and lets the test
        // read them on the next line.
        QuandoModal([fn](QWidget*) { fn(); });
        janela->AlteraRegistro(*m.Q_Titulo_Modalidade);
    }
    // Unused bank tabs are hidden, not removed, so the count includes them and each one has to be
    // asked. Names come out in tab order.
    QStringList abasVisiveis() const {
        QStringList r;
        for (int i = 0; i < janela->PageControl1->count(); ++i)
            if (janela->PageControl1->isTabVisible(i)) r << janela->PageControl1->widget(i)->objectName();
        return r;
    }
    // Searches the whole widget tree below the window. EXPECT is used because the fatal ASSERT
    // forms need a function returning void; a missing name or a wrong type is reported and gives
    // null.
    template <class T = QWidget>
    T* w(const char* nome) {
        auto* c = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }

    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Modalidade> janela;
};

TEST_F(JanelaModalidadeTest, TheTabShownIsTheRowsBankAndItsLayout) {
    linhaBanco(1, 237, "01");
    linhaBanco(2, 341, "01");
    linhaBanco(3, 104, "01");
    // Bank 104 has no tab of its own, so its row must open with none showing instead of keeping
    // the one from the row before: the same window is reused for all three.
    struct Caso {
        int id;
        QStringList abas;
    } casos[] = {{1, {"TabBradescoCNAB240"}}, {2, {"TabItau"}}, {3, {}}};
    for (const auto& c : casos) {
        QStringList vistas;
        altera(c.id, [&] { vistas = abasVisiveis(); });
        EXPECT_EQ(vistas, c.abas) << c.id;
    }
    // Any other layout of bank 237 is PagFor.
    sql("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237");
    QStringList vistas;
    altera(1, [&] { vistas = abasVisiveis(); });
    EXPECT_EQ(vistas, QStringList{"TabBradesco"});

    // A new row has no bank and shows no tab until one is typed.
    m.Abre(9001);
    // The list is taken before the bank is entered and checked after the window closes. Setting
    // the field moves no focus, so the exit handler that picks the tab is called by hand.
    QuandoModal([&](QWidget*) {
        vistas = abasVisiveis();
        m.Q_Titulo_Modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(1.0);
        korva::frame::OnExitDe(w("DBEdit2"))();
        EXPECT_EQ(abasVisiveis(), QStringList{"TabBrasil"});
        // Drops the unsaved row, so closing the window has no changes to ask about. Bodies that
        // keep their edits queue a "No" instead.
        m.Q_Titulo_Modalidade->Cancel();
    });
    janela->NovoRegistro(*m.Q_Titulo_Modalidade);
    EXPECT_TRUE(vistas.isEmpty());
}

TEST_F(JanelaModalidadeTest, ChoosingATaxOnBancoDoBrasilShowsItsSubTab) {
    linhaBanco(1, 1, "01");
    altera(1, [&] {
        auto* pg = w<QTabWidget>("pgcBB");
        EXPECT_EQ(pg->currentWidget()->objectName(), QStringLiteral("tabCreditoBB"));
        EXPECT_TRUE(w("pnlFavorecidoBB")->isVisibleTo(janela.get()));
        auto* combo = w<QComboBox>("dbFormaLancamento");
        combo->setCurrentIndex(9);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sends
        // it. Both calls are needed: one moves the selection, the other runs the window's
        // reaction.
        emit combo->activated(9);
        // Entry 9 is stored as the code "16": the position in the list and the code are unrelated,
        // so reordering the list breaks the numbers used in these tests.
        EXPECT_EQ(m.Q_Titulo_Modalidade->FieldByName("MODALIDADE_PAGAMENTO").AsString(), "16");
        EXPECT_EQ(pg->currentWidget()->objectName(), QStringLiteral("tabTributoBB"));
        EXPECT_FALSE(pg->isTabVisible(pg->indexOf(w("tabCreditoBB"))));
        // Tax payments have no favoured party, so the panel goes together with the credit sub-tab.
        // isVisibleTo asks whether the widget would show along with the window, whatever the
        // window's own state.
        EXPECT_FALSE(w("pnlFavorecidoBB")->isVisibleTo(janela.get()));
        EXPECT_EQ(w<QLabel>("lblExercicioBB")->text(), QStringLiteral("Exercício (DDMMAAAA)"));
        ui.answer(korva::ui::Button::No);  // leave without saving
    });
    // The field held "16" while the window was open; refusing to save must leave the stored "01".
    EXPECT_EQ(one("SELECT MODALIDADE_PAGAMENTO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                  "ID_TITULO_PAGAR_MODALIDADE = 1")
                  .toText(),
              "01");
}

TEST_F(JanelaModalidadeTest, SantanderBringsTheSavedSupplierBankBack) {
    linhaBanco(1, 33, "01");
    // Stored before the window opens, because this is the saved value that choosing a form later
    // brings back.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 1 WHERE ID_TITULO_PAGAR_MODALIDADE = "
        "1");
    altera(1, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        // Puts Santander itself in as the supplier's bank, without saving. Choosing form 03 must
        // discard this 33 and return to the stored 1, with the bank's name and the clearing code
        // following it.
        q.FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(33.0);
        auto* combo = w<QComboBox>("dbFormaLancamentoSantander");
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        EXPECT_EQ(q.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "03");
        EXPECT_EQ(q.FieldByName("CODIGO_BANCO_FORNECEDOR").AsString(), "1");
        EXPECT_EQ(q.FieldByName("BANCO_CREDITO").AsString(), "Banco do Brasil S.A.");
        EXPECT_EQ(q.FieldByName("CODIGO_COMPENSACAO").AsString(), "700");
        ui.answer(korva::ui::Button::No);
    });
}

TEST_F(JanelaModalidadeTest, BanrisulRefusesPixWithoutItsFormAndItsKey) {
    const QString legenda = QStringLiteral(".:: Opção Não Disponível ::.");
    linhaBanco(1, 41, "01");
    altera(1, [&] {
        auto* camara = w<RadioGroupBase>("rgpBanrisulCamaraCompensacao");
        // click() does nothing on a disabled button, so the group is enabled by hand to make sure
        // the refusal comes from the handler.
        camara->setEnabled(true);
        camara->button(2)->click();  // PIX on a credit form: the click is refused
        EXPECT_EQ(
            ui.lastMessage(),
            QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""));
        EXPECT_EQ(ui.calls.back().caption, legenda);
        // Setting the index goes round the click handler, so saving has to repeat the check. The
        // two recorded calls are one from the click and one from Grava.
        camara->setItemIndex(2);
        EXPECT_THROW(janela->Grava(), korva::Abort);
        EXPECT_EQ(ui.calls.size(), 2u);

        // With the PIX form in place the remaining checks come in order: first the key type (-1 is
        // none chosen), then the key. Abort stops the save but leaves the window open, so one
        // session can go through each refusal in turn.
        m.Q_Titulo_Modalidade->FieldByName("MODALIDADE_PAGAMENTO").SetValue("45");
        auto* tipo = w<RadioGroupBase>("ckb_Banrisul_tipo_chave_pix");
        tipo->setItemIndex(-1);
        EXPECT_THROW(janela->Grava(), korva::Abort);
        EXPECT_TRUE(ui.lastMessage().contains("é obrigatório o campo \"Tipo PIX\" prenchido!"));
        tipo->setItemIndex(0);
        EXPECT_THROW(janela->Grava(), korva::Abort);
        EXPECT_TRUE(ui.lastMessage().contains("é obrigatório o campo \"CHAVE PIX\" prenchido!"));
        tipo->setItemIndex(4);  // paid by bank data: no key needed
        // No exception is expected: item 4 needs no key, and the form reaches the database.
        janela->Grava();
    });
    EXPECT_EQ(one("SELECT MODALIDADE_PAGAMENTO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                  "ID_TITULO_PAGAR_MODALIDADE = 1")
                  .toText(),
              "45");
}

TEST_F(JanelaModalidadeTest, ShowingARowNeverChangesIt) {
    linhaBanco(1, 41, "45");
    // Type '05' pays by bank data, the case in which a Banrisul PIX row keeps its account on being
    // shown. The distinct values 237, 7 and 2222 make an overwrite from the supplier noticeable.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '05', CODIGO_BANCO_FORNECEDOR = 237, "
        "CODIGO_AGENCIA_FORNECEDOR = 7, CONTA_CORRENTE_FORNECEDOR = 2222, CODIGO_COMPENSACAO = '009', "
        "MODALIDADE_PAGAMENTO = '45' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    linhaBanco(2, 1, "11");  // a bill of Banco do Brasil whose purpose the tab would default
    linhaBanco(3, 237, "31");
    for (int id : {1, 2, 3}) {
        // Starts as true so that a body that never ran is reported as a failure.
        bool alterada = true;
        altera(id, [&] { alterada = m.Q_Titulo_Modalidade->Modified(); });
        EXPECT_FALSE(alterada) << id;
    }
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 0);  // never "Dados alterados..."
    // Loaded again from the database, so the check is on what is stored and not on what the window
    // still holds.
    m.Abre(9001);
    ASSERT_TRUE(m.Q_Titulo_Modalidade->Locate("ID_TITULO_PAGAR_MODALIDADE", {Value(1)}));
    EXPECT_EQ(m.Q_Titulo_Modalidade->FieldByName("CODIGO_BANCO_FORNECEDOR").AsString(), "237");
    EXPECT_EQ(one("SELECT CONTA_CORRENTE_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                  "ID_TITULO_PAGAR_MODALIDADE = 1")
                  .toInt(),
              2222);
}

TEST_F(JanelaModalidadeTest, SlipCodesAreCheckedOnLeavingAndSplitOnEnter) {
    linhaBanco(1, 1, "30");
    // The id is looked up because the barcode type comes from the fixture's data, and the row has
    // to point to a type of its own bank.
    const int tipo =
        static_cast<int>(one("SELECT ID_TIPO_CODBAR FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 1").toInt());
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ID_TIPO_CODBAR = :T WHERE ID_TITULO_PAGAR_MODALIDADE = 1",
        {{"T", tipo}});
    altera(1, [&] {
        auto* edit = w<QLineEdit>("edtCodBarBB");
        // The last digit is 8 instead of 7. It belongs to the free field, yet the general check
        // digit covers the whole barcode, so the change is caught.
        edit->setText("00199100000000123450000001234567890123456718");  // one digit off
        EXPECT_THROW(korva::frame::OnExitDe(edit)(), korva::Abort);
        EXPECT_TRUE(ui.lastMessage().startsWith("Atenção! Código de Barra Incorreto!"));
        edit->setText("00199100000000123450000001234567890123456717");
        korva::frame::OnExitDe(edit)();
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the fields can be read on the next line.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        auto& q = *m.Q_Titulo_Modalidade;
        // The 44 digits are cut as 001, 9, the check digit 9, 1000, 0000012345 and 25 digits of
        // free field. The bank loses its zeros, and the ten value digits are cents, giving 123,45.
        EXPECT_EQ(q.FieldByName("CODIGO_BANCO").AsString(), "1");
        EXPECT_EQ(q.FieldByName("MOEDA").AsString(), "9");
        EXPECT_EQ(q.FieldByName("VALOR_DOCUMENTO").AsMoney(), korva::Money::fromCents(12345));
        EXPECT_EQ(q.FieldByName("CAMPO_LIVRE").AsString(), "0000001234567890123456717");

        // Leaving the barcode type names it, among the types of the slip's bank.
        korva::frame::OnExitDe(w("dbtTipoCodBarBB"))();
        // The slip's type belongs to bank 1, so it is not found among the types of 341 and the
        // label stays empty. Once the supplier's bank is 1, the same exit finds the name.
        EXPECT_EQ(w<QLabel>("lblTipoCodBarBB")->text(), QString());  // the supplier's bank is 341
        q.FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(1.0);
        korva::frame::OnExitDe(w("dbtTipoCodBarBB"))();
        EXPECT_EQ(w<QLabel>("lblTipoCodBarBB")->text(), QStringLiteral("Boleto padrão FEBRABAN"));

        // The layout grid lists the fields with the row's values; an edit there goes back into the row.
        auto* grade = w<QTableView>("grdCampoBoletoBB");
        auto* modelo = grade->model();
        ASSERT_EQ(modelo->rowCount(), 6);
        // Column 2 holds the field name and column 1 its value, in the order of the grid's SELECT.
        // Keying by name keeps the test free of the row order, which is also why the edit below
        // searches for MOEDA.
        QMap<QString, QString> valores;
        for (int i = 0; i < 6; ++i)
            valores[modelo->index(i, 2).data().toString()] = modelo->index(i, 1).data().toString();
        EXPECT_EQ(valores["VALOR_DOCUMENTO"], QStringLiteral("123.45"));
        EXPECT_EQ(valores["MOEDA"], QStringLiteral("9"));
        for (int i = 0; i < 6; ++i)
            if (modelo->index(i, 2).data().toString() == "MOEDA") modelo->setData(modelo->index(i, 1), "8");
        EXPECT_EQ(q.FieldByName("MOEDA").AsString(), "8");
        // The grid's rows come from the layout, one for each field, so adding one is stopped with
        // Abort and the six rows remain.
        EXPECT_THROW(janela->Q_Grid->Append(), korva::Abort);  // the grid never gets a row of its own
        EXPECT_EQ(janela->Q_Grid->RecordCount(), 6);
        w<QAbstractButton>("btnApagaCodBarBB")->click();
        EXPECT_TRUE(edit->text().isEmpty());
        ui.answer(korva::ui::Button::No);
    });
}

TEST_F(JanelaModalidadeTest, BillCodesFillBlocksValueAndDueDate) {
    linhaBanco(1, 237, "11");
    altera(1, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        auto* barra = w<QLineEdit>("edtCodBarraBradescoCtaTriComCodigoBarra");
        // Cut every 11 digits and given a check digit each, the barcode becomes the four blocks
        // expected below: 82820000001 gains 3, 23450001202 gains 1, and the last two gain 0.
        // Digits 5 to 15, 00000012345, are the value in cents, and the eight digits from position
        // 20, 20261231, give the due date.
        barra->setText("82820000001234500012026123100000000000000000");
        korva::frame::OnExitDe(barra)();
        EXPECT_EQ(q.FieldByName("LINHA_DIGITAVEL_BOLETO").AsString(),
                  "828200000013234500012021612310000000000000000000");
        EXPECT_EQ(q.FieldByName("VALOR").AsMoney(), korva::Money::fromCents(12345));
        EXPECT_EQ(q.FieldByName("DATA_VENCIMENTO_BOLETO").AsDateTime().toQDateTime().date(), QDate(2026, 12, 31));
        // A date taken from the code may not be edited apart from it.
        EXPECT_TRUE(w<QLineEdit>("edtDataVencimentoCtaTriComCodigoBarra")->isReadOnly());

        // Typed as blocks: a right block 2 before block 1 is refused.
        auto* layout = w<RadioGroupBase>("rgTipoLayoutBradescoCtaTriComCodigoBarra");
        // The second layout is the typed line, so the barcode edit is locked and the blocks take
        // over.
        layout->button(1)->click();
        EXPECT_TRUE(barra->isReadOnly());
        auto* b1 = w<QLineEdit>("edtLinDig1BradescoCtaTriComCodigoBarra");
        auto* b2 = w<QLineEdit>("edtLinDig2BradescoCtaTriComCodigoBarra");
        // Block 1 is emptied by hand. The block 2 entered next has a correct check digit, so its
        // refusal can come only from the missing block 1.
        b1->clear();
        b2->setText("234500012021");
        EXPECT_THROW(korva::frame::OnExitDe(b2)(), korva::Abort);
        EXPECT_TRUE(ui.lastMessage().startsWith("Atenção! O Bloco 1 deve ser preenchido"));
        ui.answer(korva::ui::Button::No);
    });
}

TEST_F(JanelaModalidadeTest, PhoneKeysGetTheCountryCodeOnEveryPixTab) {
    struct Caso {
        int banco;
        const char *grupo, *memo;
    } casos[] = {{341, "cxTipoChave", "memoChave"},
                 {237, "cxDBRG_tipo_chave_pix", "DBM_chave_pix"},
                 {637, "ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix"},
                 {41, "ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix"}};
    int id = 1;
    // Each bank has its own group and memo, but the same typing must give the same key. A new row
    // id is used each time because linhaBanco creates the row.
    for (const auto& c : casos) {
        linhaBanco(id, c.banco, "45");
        altera(id++, [&] {
            // Item 0 is the phone in all four groups. The key type is set before typing, since it
            // decides which keys are taken and where the text stops.
            w<RadioGroupBase>(c.grupo)->setItemIndex(0);
            auto* memo = w<QPlainTextEdit>(c.memo);
            memo->clear();
            for (QChar ch : QStringLiteral("67x999988889999")) {
                // The event carries only text and no key code, so the handler has to go by the
                // character. The "x" is dropped, the second digit brings in +55, and the last
                // three 9s no longer fit.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(memo, &press);
            }
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("+5567999988889")) << c.banco;  // 14 at most
            ui.answer(korva::ui::Button::No);
        });
    }
}

TEST_F(JanelaModalidadeTest, ATitleWithAFavouredPartyFixesItsNameDocumentAndAccount) {
    linhaBanco(1, 1, "01");
    // Code 0 means the title has no favoured party and the fields are open; any other code, here
    // 7, closes them. The callback is replaced before the row is opened, since the window takes
    // the title's data from it.
    for (double favorecido : {0.0, 7.0}) {
        janela->titulo = [favorecido] {
            TituloJanela t;
            t.favorecido.codigoFavorecido = favorecido;
            return t;
        };
        altera(1, [&] {
            const bool livre = favorecido == 0;
            EXPECT_EQ(janela->B_AtualizaCadForn->isEnabled(), livre);
            for (const char* e :
                 {"dbeRazaoFavorecidoBB", "dbeCnpjCpfFavorecidoBB", "edtBancoCreditoBB", "edtContaCreditoBB"})
                EXPECT_EQ(w<QLineEdit>(e)->isReadOnly(), !livre) << e;
            // The bank search is closed along with the edit; left open, it would be another way to
            // change a locked bank.
            EXPECT_EQ(w("psqBancoCreditoBB")->isEnabled(), livre);
            EXPECT_EQ(w<RadioGroupBase>("rgTipoPessoaFavorecidoBB")->isReadOnly(), !livre);
        });
    }
}

TEST_F(JanelaModalidadeTest, TheEditorsPageAddsUntilTheValueIsPlacedAndDeletes) {
    // The page works on the same data and window as the other tests, so its buttons open the very
    // window the queued body acts on.
    PaginaModalidades pagina(m, *janela);
    pagina.Abre();
    EXPECT_TRUE(pagina.SpeedButton1->isEnabled());
    EXPECT_FALSE(pagina.SpeedButton3->isEnabled());
    // Queued before the button is clicked below, since that click opens the window and returns
    // after it has closed.
    QuandoModal([&](QWidget*) {
        auto& q = *m.Q_Titulo_Modalidade;
        // With no rows yet, the amount left is the title's full 1000. Saving this one row leaves
        // nothing to place, and that is what turns the add button off.
        EXPECT_EQ(q.FieldByName("VALOR").AsMoney(), korva::Money::fromUnits(1000));  // what is left to place
        q.FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(33.0);
        janela->B_Grava->click();
    });
    pagina.SpeedButton1->click();
    EXPECT_EQ(
        one("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 9001").toInt(), 1);
    EXPECT_FALSE(pagina.SpeedButton1->isEnabled());  // the whole value is placed
    EXPECT_TRUE(pagina.SpeedButton3->isEnabled());

    // The answer must be waiting before the click, because the question is asked during it.
    ui.answer(korva::ui::Button::Yes);
    pagina.SpeedButton3->click();
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(
        one("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 9001").toInt(), 0);
    // Deleting the row frees its value, so adding becomes possible again without reopening the
    // page.
    EXPECT_TRUE(pagina.SpeedButton1->isEnabled());
}

TEST_F(JanelaModalidadeTest, ReaderPacketsFillTheCodeEditOfTheRowsBank) {
    linhaBanco(1, 341, "30");
    linhaBanco(2, 104, "30");
    altera(1, [&] {
        EXPECT_FALSE(janela->ComPortLeitor->isOpen());  // no settings for this workstation: no port, no message
        EXPECT_EQ(w<QLabel>("lblCodBarraItau")->text(), QStringLiteral("Leitor CodBar desativado"));
        // Calls the packet handler directly, with no port open, so filling the edit does not
        // depend on a device. The blanks around the code are removed, and the edit is found from
        // the row's bank and form.
        janela->ComDataPacketLeitorPacket("  00199100000000123450000001234567890123456717 ");
        EXPECT_EQ(w<QLineEdit>("edtCodBarItau")->text(),
                  QStringLiteral("00199100000000123450000001234567890123456717"));
    });
    // Checked before the second row is opened, as that one is expected to give a message.
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 0);
    altera(2, [&] { janela->ComDataPacketLeitorPacket("123"); });
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("Atenção!\nInforme o Banco da Modalidade para Ler o Codbar!"));

    // A port that cannot open is told once; the window stays usable.
    sql("INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR) "
        "VALUES (1, :E, '/dev/korva-nada', 9600)",
        {{"E", korva::frame::NomeEstacao().toUpper().toStdString()}});
    altera(1, [&] { EXPECT_FALSE(janela->ComPortLeitor->isOpen()); });
    EXPECT_TRUE(ui.lastMessage().startsWith("Problemas ao abrir conexão com o leitor de CodBar!"));
}

// Each bank's tab as a user sees it: its selector and page control shown
// inside the window. With KORVA_TELAS set to a folder, saved there as PNGs.
TEST_F(JanelaModalidadeTest, EachBankTabShowsItsSelectorInsideTheWindow) {
    // Bank 341 is listed twice because its forms 16 and 25 are both to be seen. Forms differ from
    // bank to bank, so each pair is one its tab offers.
    struct Caso {
        int banco;
        const char* codigo;
    } casos[] = {{1, "01"},  {41, "45"},  {237, "11"},  {341, "16"}, {756, "30"},
                 {33, "03"}, {399, "01"}, {422, "CAB"}, {341, "25"}};
    int id = 1;
    for (const auto& c : casos) {
        linhaBanco(id, c.banco, c.codigo);
        // The id is already stepped when the body runs, so the body goes by c and never by id.
        altera(id++, [&] {
            // Uses the CNAB 240 layout for each bank, which matters for 237, the bank with a
            // second tab for PagFor.
            const AbaBanco* a = AbaDoBanco(c.banco, QStringLiteral("CNAB 240"));
            ASSERT_TRUE(a);
            auto* seletor = w(a->seletor.toLatin1().constData());
            EXPECT_TRUE(seletor->isVisible()) << c.banco;
            // Maps the selector's top left corner into the window's coordinates, so a tab laid out
            // beyond the window's edge is caught; the corner is the one point tested.
            EXPECT_TRUE(janela->rect().contains(seletor->mapTo(janela.get(), QPoint(0, 0)))) << c.banco;
            // An unset variable reads as empty and no picture is taken. The names are built from
            // bank and form, for example modalidade_237_11.png.
            const QString pasta = qEnvironmentVariable("KORVA_TELAS");
            if (!pasta.isEmpty())
                janela->grab().save(
                    QDir(pasta).filePath(QStringLiteral("modalidade_%1_%2.png").arg(c.banco).arg(c.codigo)));
        });
    }
}

TEST_F(JanelaModalidadeTest, APayingBankWithoutRemittanceIsRefusedAndTheSupplierTakesTheAccount) {
    // Without the electronic remittance flag a bank cannot pay, so 341 is treated as not found
    // although its row exists.
    sql("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = NULL WHERE CODIGO_BANCO = 341");
    linhaBanco(1, 1, "01");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 33, CODIGO_AGENCIA_FORNECEDOR = 88, "
        "CONTA_CORRENTE_FORNECEDOR = 777 WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    altera(1, [&] {
        m.Q_Titulo_Modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(341.0);
        EXPECT_THROW(korva::frame::OnExitDe(w("DBEdit2"))(), korva::Abort);
        EXPECT_EQ(ui.lastMessage(), QStringLiteral("Banco não Localizado! Por favor, verifique!"));
        // A refused bank must leave no tab on screen, or the user could fill in fields for a bank
        // that cannot pay. Entering 1 afterwards recovers in the same session.
        EXPECT_TRUE(abasVisiveis().isEmpty());
        m.Q_Titulo_Modalidade->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(1.0);
        korva::frame::OnExitDe(w("DBEdit2"))();
        EXPECT_EQ(abasVisiveis(), QStringList{"TabBrasil"});

        ui.answer(korva::ui::Button::Yes);
        // Writes the row's bank, branch and account to the supplier's record at once. The Cancel
        // that follows undoes only the row, which is why the supplier still shows 33/88/777 at the
        // end.
        w<QToolButton>("B_AtualizaCadForn")->click();
        EXPECT_EQ(ui.lastMessage(), QStringLiteral("Dados atualizados!"));
        m.Q_Titulo_Modalidade->Cancel();
    });
    EXPECT_EQ(one("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR FROM "
                  "KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 901")
                  .toText(),
              "33/88/777");
}

TEST_F(JanelaModalidadeTest, ASlipBankTakesItsDefaultTypeOnlyWhenItChanges) {
    linhaBanco(1, 1, "31");
    // A second type for 341 that is not its default, so keeping the user's choice can be told
    // apart from taking the default again.
    sql("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (900, "
        "341, 'Outro tipo', 0)");
    const double padrao341 = TipoCodBarPadrao(341), padrao1 = TipoCodBarPadrao(1);
    altera(1, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        // Sets both the field and the edit's text before the exit handler is called, as they would
        // agree after real typing, and returns the type the row ends up with.
        const auto sai = [&](double banco) {
            q.FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(banco);
            w<QLineEdit>("dbtCodBancoFornBB")->setText(QString::number(banco));
            korva::frame::OnExitDe(w("dbtCodBancoFornBB"))();
            return q.FieldByName("ID_TIPO_CODBAR").AsFloat();
        };
        // Three steps: entering 341 gives its default type, leaving 341 again keeps the 900 chosen
        // meanwhile, and moving to bank 1 replaces it, since a type of 341 cannot describe a slip
        // of bank 1.
        EXPECT_EQ(sai(341), padrao341);
        EXPECT_EQ(w<QLabel>("lblBancoForn")->text(), QStringLiteral("Itaú Unibanco S.A."));
        q.FieldByName("ID_TIPO_CODBAR").SetValue(900);
        EXPECT_EQ(sai(341), 900);  // the same bank keeps the type chosen
        EXPECT_EQ(sai(1), padrao1);
        q.Cancel();
    });
}

TEST_F(JanelaModalidadeTest, ThePagForSelectorShowsItsSubTabAndTheDdaPanelFollowsTheBank) {
    sql("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237");
    linhaBanco(1, 237, "01");
    // The supplier's bank equals the paying bank at first, which is the state in which the DDA
    // choice hides the slip panel.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 237 WHERE ID_TITULO_PAGAR_MODALIDADE "
        "= 1");
    altera(1, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        auto* combo = w<QComboBox>("DBComboBox1");
        auto* pg = w<QTabWidget>("PageControl2");
        const auto escolhe = [&](int i) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
        };
        // The keyboard does not change the selector.
        const int antes = combo->currentIndex();
        // A combo box normally moves on the Down key. Here a stray key would change the payment
        // form, so both the index and the field must stay as they were.
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(combo, &baixo);
        EXPECT_EQ(combo->currentIndex(), antes);
        EXPECT_EQ(q.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "01");

        escolhe(4);  // TED CIP on a stored row leaves the holder field as it is
        EXPECT_EQ(q.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "07");
        EXPECT_TRUE(q.FieldByName("CAMPO_LIVRE").IsNull());
        EXPECT_EQ(pg->currentWidget()->objectName(), QStringLiteral("TabSheet_doc"));
        EXPECT_EQ(pg->tabText(pg->currentIndex()), QStringLiteral("TED CIP"));
        // Leaving this edit fills the empty holder field with "C", which the choice alone did not
        // do for a stored row.
        korva::frame::OnExitDe(w("edtHoraDocPagFor"))();
        EXPECT_EQ(q.FieldByName("CAMPO_LIVRE").AsString(), "C");

        escolhe(7);  // DDA: the slip panel is for another bank's slip
        EXPECT_EQ(pg->currentWidget()->objectName(), QStringLiteral("TabSheet_DDA"));
        EXPECT_FALSE(w("pnlDetalheBoletoPagFor")->isVisibleTo(janela.get()));
        // With 341 as the supplier's bank the slip belongs to another bank, so leaving the bank's
        // edit must bring the panel back and name the bank.
        q.FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(341.0);
        korva::frame::OnExitDe(w("DBEdit115"))();
        EXPECT_TRUE(w("pnlDetalheBoletoPagFor")->isVisibleTo(janela.get()));
        EXPECT_EQ(q.FieldByName("BANCO_CREDITO").AsString(), "Itaú Unibanco S.A.");
        q.Cancel();
    });
}

TEST_F(JanelaModalidadeTest, ReaderPacketsThroughAPseudoTerminalLandInTheBanksEdit) {
    // The test keeps the master end and gives the window the slave as its reader port, so bytes
    // written here arrive as if scanned. The slave can be opened only after grantpt and unlockpt,
    // hence the order of the calls.
    const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    // A bare root (a container or chroot without /dev/pts) has no pseudo-terminals.
    if (mestre < 0 || grantpt(mestre) != 0 || unlockpt(mestre) != 0 || !ptsname(mestre)) {
        // Copied before close, which may overwrite errno.
        const std::string motivo = std::strerror(errno);
        if (mestre >= 0) close(mestre);
        GTEST_SKIP() << "no pseudo-terminal on this machine (" << motivo << "; is /dev/pts mounted?)";
    }
    // ptsname returns a static buffer, so the name is copied into a string before anything else
    // can reuse it.
    const std::string escravo = ptsname(mestre);
    sql("INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, "
        "CONTROLE_FLUXO_LEITOR) VALUES (1, :E, :P, 9600, 'Nenhum')",
        {{"E", korva::frame::NomeEstacao().toUpper().toStdString()}, {"P", escravo}});
    linhaBanco(1, 1, "31");
    altera(1, [&] {
        ASSERT_TRUE(janela->ComPortLeitor->isOpen()) << janela->ComPortLeitor->errorString().toStdString();
        EXPECT_EQ(w<QLabel>("lblCodBarBrasil")->text(), QStringLiteral("Leitor CodBar ativado"));
        // One full packet ended by CR LF, then the start of another with no end. sizeof counts the
        // closing zero byte, which is left out of the write.
        const char pacotes[] = "  00191234\r\n0019";
        ASSERT_EQ(write(mestre, pacotes, sizeof pacotes - 1), static_cast<ssize_t>(sizeof pacotes - 1));
        auto* edit = w<QLineEdit>("edtCodBarBB");
        QElapsedTimer relogio;
        relogio.start();
        // The port delivers through the event loop, so events have to be processed while waiting.
        // The loop ends with the first text to arrive and gives up after 3 seconds, so a silent
        // port fails the test instead of hanging it.
        while (edit->text().isEmpty() && relogio.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(edit->text(), QStringLiteral("00191234"));  // trimmed; the unfinished packet waits

        // "&Leitor" starts from the workstation's settings and reopens the port with the ones chosen.
        QuandoModal([&](QWidget* dw) {
            auto* d = qobject_cast<TF_ConfiguraLeitor*>(dw);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->cbPorta->currentText(), QString::fromStdString(escravo));
            EXPECT_EQ(d->cbVelocidade->currentText(), QStringLiteral("9600"));
            EXPECT_EQ(d->cbControleFluxo->currentText(), QStringLiteral("Nenhum"));
            // A speed that is not a number makes Aplica return false after its message and leaves
            // the dialog open, so the same session can correct it and press OK.
            d->cbVelocidade->setCurrentText(QStringLiteral("x"));
            EXPECT_FALSE(d->Aplica());
            EXPECT_EQ(ui.lastMessage(), QStringLiteral("Velocidade inválida!"));
            d->cbVelocidade->setCurrentText(QStringLiteral("19200"));
            d->cbParidade->setCurrentIndex(1);
            d->findChild<QAbstractButton*>(QStringLiteral("B_Ok"))->click();
        });
        w<QToolButton>("B_Leitor")->click();
        EXPECT_TRUE(janela->ComPortLeitor->isOpen());
        // Read from the port itself, so this proves that it was reopened with the new values and
        // not merely that they were shown.
        EXPECT_EQ(janela->ComPortLeitor->baudRate(), 19200);
        EXPECT_EQ(janela->ComPortLeitor->parity(), QSerialPort::EvenParity);
        EXPECT_EQ(w<QLabel>("lblCodBarBrasil")->text(), QStringLiteral("Leitor CodBar ativado"));
        ui.answer(korva::ui::Button::No);
    });
    // The master has to stay open while the window uses the port, since closing it hangs up the
    // terminal at the other end.
    close(mestre);
}

TEST_F(JanelaModalidadeTest, CitiBankBranchAndHsbcPaymentCodeAreNamed) {
    linhaBanco(1, 745, "01");
    linhaBanco(2, 399, "01");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_FILIAL = '006' WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    altera(1, [&] {
        EXPECT_EQ(w<QLabel>("lblFilialCitiBank")->text(), QStringLiteral("RECIFE"));  // named as the row is shown
        // Going from a known branch to another and then to an unknown one shows that the label is
        // rewritten each time: 999 must clear it and not leave CAMPINAS standing.
        m.Q_Titulo_Modalidade->FieldByName("CODIGO_FILIAL").SetValue(Value(QStringLiteral("004")));
        korva::frame::OnExitDe(w("dbeFilialCitiBank"))();
        EXPECT_EQ(w<QLabel>("lblFilialCitiBank")->text(), QStringLiteral("CAMPINAS"));
        m.Q_Titulo_Modalidade->FieldByName("CODIGO_FILIAL").SetValue(Value(QStringLiteral("999")));
        korva::frame::OnExitDe(w("dbeFilialCitiBank"))();
        EXPECT_EQ(w<QLabel>("lblFilialCitiBank")->text(), QString());
        m.Q_Titulo_Modalidade->Cancel();
    });
    altera(2, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        // The user enters the code 2100, but the row also needs the parameter's id. Leaving the
        // edit fills id and description together; the expected id is read from the table because
        // it is not fixed by the code.
        q.FieldByName("CODIGO_PARAMETRO_PAG_INSS").SetValue(2100.0);
        korva::frame::OnExitDe(w("DBEdit11"))();
        EXPECT_EQ(q.FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").AsString(), "Empresas em Geral CNPJ");
        EXPECT_EQ(q.FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").AsFloat(),
                  one("SELECT ID_PARAMETRO_PAGAMENTO_INSS FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = 2100")
                      .toDouble());
        q.Cancel();
    });
}

TEST_F(JanelaModalidadeTest, PagForDocOfTheSameHolderAsksTheTitlesPurposeAndPayeesArePersons) {
    sql("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237");
    linhaBanco(1, 237, "01");
    linhaBanco(2, 399, "01");
    // The title is opened as a dataset of its own and handed to the window, as one of the purpose
    // groups writes to the title and not to the row.
    korva::db::Dataset titulo;
    titulo.SetDatabaseName("Data_Base");
    titulo.SQL().setText("SELECT * FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001");
    titulo.Open();
    janela->DefineTitulo(titulo);
    altera(1, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        auto* combo = w<QComboBox>("DBComboBox1");
        combo->setCurrentIndex(2);
        emit combo->activated(2);  // DOC
        auto* titular = w<RadioGroupBase>("rgTitularidadePagFor");
        // Two purpose groups share the sheet and the holder type picks which one shows: the full
        // one for another holder, the short one for the same holder.
        auto* cheia = w("rgFinalidadeDocPagFor");
        auto* curta = w<RadioGroupBase>("rgFinalidadeTituloPagFor");
        EXPECT_TRUE(cheia->isVisibleTo(janela.get()));
        EXPECT_FALSE(curta->isVisibleTo(janela.get()));
        titular->button(1)->click();  // "D (Mesma Titularidade)"
        EXPECT_FALSE(cheia->isVisibleTo(janela.get()));
        EXPECT_TRUE(curta->isVisibleTo(janela.get()));
        EXPECT_EQ(q.FieldByName("CAMPO_LIVRE").AsString(), "D");
        korva::frame::OnExitDe(titular)();
        // Leaving the holder group with "D" chosen gives the row its own purpose, "1", which the
        // later click in the short group must not disturb.
        EXPECT_EQ(q.FieldByName("FINALIDADE_DOC").AsString(), "1");
        // The short group writes the title's purpose, not the row's.
        curta->button(1)->click();
        EXPECT_EQ(titulo.FieldByName("FINALIDADE_DOC").AsString(), "12");
        EXPECT_EQ(q.FieldByName("FINALIDADE_DOC").AsString(), "1");
        titular->button(0)->click();
        EXPECT_TRUE(cheia->isVisibleTo(janela.get()));

        // A company type together with a person's name: leaving the edit puts the type back to
        // "F", since these payees are taken as persons.
        q.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue(Value("J"));
        q.FieldByName("RAZAO_SOCIAL_FAVORECIDO").SetValue(Value("JOSE DA SILVA"));
        korva::frame::OnExitDe(w("DBEdit32"))();
        EXPECT_EQ(q.FieldByName("TIPO_PESSOA_FAVORECIDO").AsString(), "F");
        q.Cancel();
    });
    // Drops the purpose written to the title, so nothing of the first row's session stays pending
    // when the second one opens.
    titulo.Cancel();
    altera(2, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        q.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue(Value("J"));
        q.FieldByName("RAZAO_SOCIAL_FAVORECIDO").SetValue(Value("MARIA"));
        korva::frame::OnExitDe(w("DBEdit4"))();
        EXPECT_EQ(q.FieldByName("TIPO_PESSOA_FAVORECIDO").AsString(), "F");
        korva::frame::OnExitDe(w("DBEdit5"))();
        // "20" is the default given to an empty purpose. The "05" set next shows that the default
        // fills a gap and does not replace a choice.
        EXPECT_EQ(q.FieldByName("FINALIDADE_DOC").AsString(), "20");
        q.FieldByName("FINALIDADE_DOC").SetValue(Value("05"));
        korva::frame::OnExitDe(w("rgTipoContaHSBC"))();  // a purpose chosen stays
        EXPECT_EQ(q.FieldByName("FINALIDADE_DOC").AsString(), "05");
        q.Cancel();
    });
}

TEST_F(JanelaModalidadeTest, LeavingThePayingBankBringsTheSavedSupplierBankBack) {
    linhaBanco(1, 1, "01");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 33 WHERE ID_TITULO_PAGAR_MODALIDADE "
        "= 1");
    altera(1, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        // Not saved, so it differs from the stored 33. Leaving the paying bank goes back to the
        // stored value, and the bank's name has to follow the number.
        q.FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(341.0);
        korva::frame::OnExitDe(w("DBEdit2"))();
        EXPECT_EQ(q.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 33);
        EXPECT_EQ(q.FieldByName("BANCO_CREDITO").AsString(), NomeBanco(33).toStdString());
        q.Cancel();
    });
}

// Shown, a PIX row loses the supplier's account the rows fall back on: a
// transfer always, a QR-code payment when it is edited; Banrisul paying by
// bank data keeps it, and other forms are not touched.
TEST_F(JanelaModalidadeTest, ShowingAPixRowDropsTheAccountItFallsBackOn) {
    // A transfer by key (45) loses the QR code, and a QR-code payment (47) loses the key, so a row
    // never keeps both ways of paying. The last two rows are the cases in which the account has to
    // stay.
    struct Caso {
        int banco;
        const char* codigo;
        const char* tipoChave;
        bool limpa;
        const char* tambem;  // also emptied
    } casos[] = {{237, "45", "03", true, "PIX_QRCODE"},
                 {341, "47", "03", true, "CHAVE_PIX"},
                 {41, "45", "05", false, nullptr},
                 {1, "01", "03", false, nullptr}};
    int id = 1;
    for (const auto& c : casos) {
        linhaBanco(id, c.banco, c.codigo);
        sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = :T, PIX_QRCODE = 'QR', TIPO_CONTA = '01', "
            "FINALIDADE_DOC = '20' WHERE ID_TITULO_PAGAR_MODALIDADE = :I",
            {{"T", c.tipoChave}, {"I", id}});
        altera(id, [&] {
            auto& q = *m.Q_Titulo_Modalidade;
            // The stored row has no account of its own; what the window shows comes from the
            // supplier. For the cases that keep it, these fields are therefore filled although the
            // table's column is null.
            for (const char* col :
                 {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"})
                EXPECT_EQ(q.FieldByName(col).IsNull(), c.limpa) << c.banco << " " << col;
            if (c.tambem) {
                EXPECT_TRUE(q.FieldByName(c.tambem).IsNull()) << c.banco;
            }
            // The rows that keep the account are not saved, so the count after the window holds
            // for them too: nothing was written.
            if (!c.limpa) return;
            korva::frame::OnExitDe(w("DBEdit2"))();  // nor does leaving the paying bank bring it back
            EXPECT_TRUE(q.FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull()) << c.banco;
            janela->Grava();
        });
        // What is saved is the row's own account (none), never the supplier's.
        EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :I "
                      "AND CODIGO_BANCO_FORNECEDOR IS NULL",
                      {{"I", id}})
                      .toInt(),
                  1)
            << c.banco;
        // Stepped at the end and not in the call, since the query above still needs the id of this
        // row.
        ++id;
    }
    // A new QR-code row keeps what it was given.
    m.Abre(9001);
    QuandoModal([&](QWidget*) {
        auto& q = *m.Q_Titulo_Modalidade;
        EXPECT_EQ(q.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);  // the supplier's
        q.Cancel();
    });
    janela->NovoRegistro(*m.Q_Titulo_Modalidade);
}

// HSBC's selector sets the sheet's edits as each entry needs them, defaults
// and names the bank, and does not react to the keyboard.
TEST_F(JanelaModalidadeTest, HsbcEntriesSetTheSheetAndTheBank) {
    linhaBanco(1, 399, "01");
    altera(1, [&] {
        auto& q = *m.Q_Titulo_Modalidade;
        auto* combo = w<QComboBox>("DBComboBox2");
        const auto escolhe = [&](int i) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
        };
        const int antes = combo->currentIndex();
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(combo, &baixo);
        EXPECT_EQ(combo->currentIndex(), antes);

        const auto editavel = [&](const char* nome) { return !w<QLineEdit>(nome)->isReadOnly(); };
        // Each flag covers the edits checked together below: agencia stands for DBEdit7 and
        // DBEdit9, conta for DBEdit8 and DBEdit10. The order goes from a narrow form to another
        // and ends on the one with all of them open, so a lock left behind by an earlier entry
        // would show.
        struct Caso {
            int entrada;
            const char* codigo;
            bool agencia, conta, finalidade, inss;
        } casos[] = {{3, "05", false, true, true, false},
                     {1, "02", true, false, true, false},
                     {5, "34", false, false, false, true},
                     {0, "01", true, true, true, false}};
        for (const auto& c : casos) {
            escolhe(c.entrada);
            EXPECT_EQ(q.FieldByName("MODALIDADE_PAGAMENTO").AsString(), c.codigo);
            EXPECT_EQ(editavel("DBEdit7"), c.agencia) << c.codigo;
            EXPECT_EQ(editavel("DBEdit9"), c.agencia) << c.codigo;
            EXPECT_EQ(editavel("DBEdit8"), c.conta) << c.codigo;
            EXPECT_EQ(editavel("DBEdit10"), c.conta) << c.codigo;
            EXPECT_EQ(w<RadioGroupBase>("rgFinalidadeHSBC")->isReadOnly(), !c.finalidade) << c.codigo;
            EXPECT_EQ(w("pnlCodigoPagamentoHSBC")->isVisibleTo(janela.get()), c.inss) << c.codigo;
        }
        // The supplier's bank stays and is named.
        EXPECT_EQ(q.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        EXPECT_EQ(q.FieldByName("BANCO_CREDITO").AsString(), NomeBanco(341).toStdString());
        // Another bank's slip drops HSBC as the slip's bank; HSBC's own slip takes it back.
        q.FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(399.0);
        escolhe(7);
        EXPECT_TRUE(q.FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
        escolhe(6);
        EXPECT_EQ(q.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 399);
        EXPECT_EQ(w<QTabWidget>("PageControl3")->currentWidget()->objectName(), QStringLiteral("TabSheet2"));
        q.Cancel();
    });
    // A stored slip is shown on its sheet with its bank named and its own barcode type kept.
    sql("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (900, "
        "399, 'Outro tipo', 0)");
    linhaBanco(2, 399, "30");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 399, ID_TIPO_CODBAR = 900 WHERE "
        "ID_TITULO_PAGAR_MODALIDADE = 2");
    altera(2, [&] {
        EXPECT_EQ(w<QTabWidget>("PageControl3")->currentWidget()->objectName(), QStringLiteral("TabSheet2"));
        EXPECT_EQ(w<QLabel>("Label21")->text(), NomeBanco(399));
        EXPECT_EQ(w<QLabel>("lblTipoCodBarHSBC")->text(), QStringLiteral("Outro tipo"));
        EXPECT_EQ(m.Q_Titulo_Modalidade->FieldByName("ID_TIPO_CODBAR").AsInteger(), 900);
        EXPECT_FALSE(m.Q_Titulo_Modalidade->Modified());
    });
}

// The clearing routine of a new Banrisul row: leaving a slip form for a
// credit form empties the typed code and the slip's labels and closes the
// layout grid; the clearing-house group follows the form.
TEST_F(JanelaModalidadeTest, BanrisulClearsTheSlipEntryWhenANewRowTurnsToCredit) {
    m.Abre(9001);
    QuandoModal([&](QWidget*) {
        auto& q = *m.Q_Titulo_Modalidade;
        q.FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(41.0);
        korva::frame::OnExitDe(w("DBEdit2"))();
        auto* combo = w<QComboBox>("cmbBanrisulModalidade");
        // Writes the code to the field and then emits the signal with the index as it stands, so
        // the test names forms by code and does not depend on their place in the list.
        const auto escolhe = [&](const char* codigo) {
            q.FieldByName("MODALIDADE_PAGAMENTO").SetValue(Value(codigo));
            emit combo->activated(combo->currentIndex());
        };
        escolhe("30");
        // Text left over from a slip, put in by hand. After the change to form 43 it would belong
        // to no slip, so edit and label must be empty and the grid closed.
        w<QLineEdit>("edtBanrisulCodBarraTT")->setText("123");
        w<QLabel>("LblTipoCodigoBarraBanrisul")->setText("Tipo");
        escolhe("43");
        EXPECT_TRUE(w<QLineEdit>("edtBanrisulCodBarraTT")->text().isEmpty());
        EXPECT_TRUE(w<QLabel>("LblTipoCodigoBarraBanrisul")->text().isEmpty());
        EXPECT_FALSE(janela->Q_Grid->Active());
        EXPECT_FALSE(w("rgpBanrisulCamaraCompensacao")->isEnabled());  // TED's house is fixed
        EXPECT_EQ(q.FieldByName("CODIGO_COMPENSACAO").AsString(), "018");
        // Credit leaves the clearing house to the user, so the group that was locked for form 43
        // has to open again.
        escolhe("01");
        EXPECT_TRUE(w("rgpBanrisulCamaraCompensacao")->isEnabled());
        q.Cancel();
    });
    janela->NovoRegistro(*m.Q_Titulo_Modalidade);
}

// Safra's slip keeps a document kind and occurrence chosen and gets "Outros"
// and "Inclusão" when none is.
TEST_F(JanelaModalidadeTest, SafraSlipsTakeTheirDocumentKindAndOccurrence) {
    linhaBanco(1, 422, "CAB");
    linhaBanco(2, 422, "CAB");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_DOCUMENTO = 'DUP', INDICATIVO_FORMA_PAGAMENTO = '03' "
        "WHERE ID_TITULO_PAGAR_MODALIDADE = 2");
    // Each list holds the expected kind and occurrence codes, then the captions their groups show.
    // Row 1 has neither and takes the defaults; row 2 has both and keeps them.
    const std::pair<int, QStringList> casos[] = {{1, {"OUT", "01", "Outros", "Inclusão"}},
                                                 {2, {"DUP", "03", "DUP", "Exclusão"}}};
    for (const auto& [id, esperado] : casos) {
        altera(id, [&] {
            auto& q = *m.Q_Titulo_Modalidade;
            auto* combo = w<QComboBox>("cmbSafraModalidade");
            // Emits the signal for the entry already selected: choosing the same form again runs
            // the defaulting without changing the form.
            emit combo->activated(combo->currentIndex());
            EXPECT_EQ(q.FieldByName("TIPO_DOCUMENTO").AsString(), esperado[0].toStdString());
            EXPECT_EQ(q.FieldByName("INDICATIVO_FORMA_PAGAMENTO").AsString(), esperado[1].toStdString());
            auto* tipo = w<RadioGroupBase>("rgpSafraTipoDocumento");
            auto* ocorrencia = w<RadioGroupBase>("rgpSafraOcorrencia");
            // value() returns an empty string when nothing is selected, so a group left without a
            // choice fails the comparison instead of reading outside the list.
            EXPECT_EQ(tipo->items().value(tipo->itemIndex()), esperado[2]);
            EXPECT_EQ(ocorrencia->items().value(ocorrencia->itemIndex()), esperado[3]);
            q.Cancel();
        });
    }
}

// "Pagamento de FGTS" on the bill sub-tabs of SICOOB, Sofisa and Banrisul:
// a new row pays it as a person; a stored row keeps its contributor.
TEST_F(JanelaModalidadeTest, TheFgtsBoxesOfTheBillSubTabsSetTheContributorOfANewRow) {
    const std::pair<int, const char*> casos[] = {
        {756, "CkBPgtoFGTSSicoob"}, {637, "cxDBCheckBox1"}, {41, "cxDBCheckBox2"}};
    int id = 1;
    for (const auto& [banco, caixa] : casos) {
        m.Abre(9001);
        QuandoModal([&](QWidget*) {
            auto& q = *m.Q_Titulo_Modalidade;
            q.FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(static_cast<double>(banco));
            korva::frame::OnExitDe(w("DBEdit2"))();
            q.FieldByName("MODALIDADE_PAGAMENTO").SetValue(Value("11"));
            // The contributor starts as "1", so the "2" after the click can come only from the
            // box.
            q.FieldByName("TIPO_CONTRIBUINTE").SetValue(Value("1"));
            auto* ck = janela->findChild<QCheckBox*>(QLatin1String(caixa));
            ASSERT_TRUE(ck) << caixa;
            ck->click();
            EXPECT_EQ(q.FieldByName("PAGAMENTO_FGTS").AsInteger(), 1) << caixa;
            EXPECT_EQ(q.FieldByName("TIPO_CONTRIBUINTE").AsString(), "2") << caixa;
            q.Cancel();
        });
        janela->NovoRegistro(*m.Q_Titulo_Modalidade);
        linhaBanco(id, banco, "11");
        sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CONTRIBUINTE = '1' WHERE ID_TITULO_PAGAR_MODALIDADE = "
            ":I",
            {{"I", id}});
        // The same click on a stored row must leave "1" in place, as its contributor may have been
        // chosen on purpose.
        altera(id, [&] {
            janela->findChild<QCheckBox*>(QLatin1String(caixa))->click();
            EXPECT_EQ(m.Q_Titulo_Modalidade->FieldByName("TIPO_CONTRIBUINTE").AsString(), "1") << caixa;
            m.Q_Titulo_Modalidade->Cancel();
        });
        ++id;
    }
}

// Small entries: the favoured name and the PIX QR code in upper case, the
// vehicle-tax instalment from its list, the reader's status on the bill
// sub-tabs.
TEST_F(JanelaModalidadeTest, NamesAndQrCodesAreUpperCaseAndTheInstalmentIsChosen) {
    linhaBanco(1, 1, "01");
    linhaBanco(2, 237, "47");
    linhaBanco(3, 341, "25");
    altera(1, [&] {
        auto* nome = w<QLineEdit>("dbeRazaoFavorecidoBB");
        nome->setFocus();
        // The existing name is selected so that the first key replaces it. The accented letters
        // matter: they must become upper case too, which plain ASCII conversion would not do.
        nome->selectAll();
        for (QChar ch : QStringLiteral("fazenda são josé")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(nome, &press);
        }
        // The typed text waits in the edit until it is written to the field. Without this call the
        // field would still hold the old name.
        EXPECT_TRUE(korva::frame::EscreveEntradaPendente(nome));
        EXPECT_EQ(m.Q_Titulo_Modalidade->FieldByName("RAZAO_SOCIAL_FAVORECIDO").Value().toQString(),
                  QStringLiteral("FAZENDA SÃO JOSÉ"));
        m.Q_Titulo_Modalidade->Cancel();
    });
    altera(2, [&] {
        auto* qr = w<QPlainTextEdit>("DBM_pix_qrcode");
        qr->setPlainText("00020126br.gov.bcb.pix");
        // Memo and field are given the same text, as after real typing, so the upper case can come
        // only from the exit handler.
        m.Q_Titulo_Modalidade->FieldByName("PIX_QRCODE").SetValue(Value("00020126br.gov.bcb.pix"));
        korva::frame::OnExitDe(qr)();
        EXPECT_EQ(m.Q_Titulo_Modalidade->FieldByName("PIX_QRCODE").AsString(), "00020126BR.GOV.BCB.PIX");
        for (const char* rotulo : {"Label269", "Label263", "LblCodBarCtoSicoob"})
            EXPECT_EQ(w<QLabel>(rotulo)->text(), QStringLiteral("Leitor CodBar desativado")) << rotulo;
        m.Q_Titulo_Modalidade->Cancel();
    });
    altera(3, [&] {
        auto* parcela = w<QComboBox>("cmbParcelaVeiculoItau");
        ASSERT_EQ(parcela->count(), 9);
        EXPECT_EQ(parcela->itemText(0), QStringLiteral("Pagamento de DPVAT"));
        EXPECT_EQ(parcela->itemText(8), QStringLiteral("Parcela Nº 6"));
        // Entry 5 is stored as "5", the position in the list and not the instalment in the
        // caption: entry 8, for example, reads "Parcela Nº 6". Adding or moving an entry would
        // change what the stored numbers mean.
        parcela->setCurrentIndex(5);
        emit parcela->activated(5);
        janela->Grava();
    });
    EXPECT_EQ(one("SELECT NUMERO_PARCELA_NOTIFICACAO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                  "ID_TITULO_PAGAR_MODALIDADE = 3")
                  .toText(),
              "5");
}

}  // namespace
}  // namespace korva::payables
