/*
 * Drives the advance editor as a user would, over the advances object that the fixture provides,
 * and checks the outcome in the messages and the tables. A test first hands durante a function to
 * run while the editor is on screen, then calls NovoRegistro or AlteraRegistro, which returns once
 * the editor has closed. The order matters, since nothing could be queued during that call. Test
 * and editor share the dataset Q_Adiantamento, so fields are often set there and the control's
 * exit handler called by hand. The statements behind the searches are tested without a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "frame/widgets/DataControls.h"
#include "purchase/advances/U_OrdemCompraAdiantamento.h"
#include "purchase/advances/tests/AdiantamentosTeste.h"
#include "report/Layout.h"
#include "report/Render.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

class Editor : public AdiantamentosTeste {
protected:
    // Runs `fn` once the editor is shown; closes it if `fn` left it open.
    void durante(TF_OrdemCompraAdiantamento& ed, std::function<void()> fn) {
        // fn is captured by value because it runs after durante has returned, while ed must
        // outlive the call that shows it. With ed as context, the timer is dropped if the editor
        // is destroyed first.
        QTimer::singleShot(0, &ed, [this, &ed, fn] {
            // Set before fn, so it tells that the editor was reached even when fn stops early.
            viu = true;
            fn();
            // A failed ASSERT inside fn leaves only fn, so this still runs. Without it the editor
            // would stay open and the test would hang in its event loop.
            if (ed.isVisible()) ed.done(0);
        });
    }
    static void retrato(QWidget& w, const QString& nome) {
        // Pictures are written only when KORVA_TELAS names a folder; an ordinary run saves
        // nothing.
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        if (!pasta.isEmpty()) w.grab().save(QDir(pasta).filePath(nome + ".png"));
    }
    // The supplier's bank data as bank/agency/account, to tell whether a save reached that row.
    std::string fornecedor() {
        return one("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR FROM "
                   "KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 101")
            .toText();
    }
    // Checked after each editor call. The expectations live in the function given to durante, so
    // without this flag a test whose editor never opened would pass having checked nothing.
    bool viu = false;
};

TEST_F(Editor, NewAdvanceProposesTheRegisteredAccountAndSavesWithTheSupplier) {
    // TIPO holds the kind of advance the account is meant for; it is what lets the choice of FRETE
    // below find this account.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, NOME, ATIVA, TIPO) VALUES (1, 101, 341, '0123', '777', 'TRANSPORTES "
        "RODOBOI', 1, 'FRETE')");
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        auto& t = a->Q_Adiantamento;
        EXPECT_FALSE(ed.B_Imprimir->isEnabled());  // new advance: no voucher
        EXPECT_TRUE(ed.DBEdit7->isEnabled());
        EXPECT_EQ(ed.lblEmpenho->text(), "Empenho");
        // Payee typed: choosing a kind proposes nothing.
        t.FieldByName("Tipo").SetValue("FRETE");
        // Setting the field through the dataset does not leave the combo box, so its exit handler
        // is called directly.
        ed.DBComboBox1Exit();
        EXPECT_EQ(t.FieldByName("Banco").IsNull(), true);
        // Empty payee fields: the rancher's FRETE account comes, the agency with its zero.
        t.FieldByName("Favorecido").Clear();
        // The same handler with the same kind; only the emptied payee makes the difference.
        ed.DBComboBox1Exit();
        EXPECT_EQ(t.FieldByName("Favorecido").AsString(), "TRANSPORTES RODOBOI");
        EXPECT_EQ(t.FieldByName("Agência").AsString(), "0123");
        EXPECT_TRUE(ed.DBText2->text().startsWith("Itaú")) << ed.DBText2->text().toStdString();
        // In cents: 99000 is 990.00, the value the query after the save looks for.
        t.FieldByName("Valor").SetValue(Money::fromCents(99000));
        ed.DBLookupComboBox1->setCurrentIndex(0);
        // Asks for the bank data to be written to the supplier too, which the last check on that
        // row depends on.
        ed.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
        retrato(ed, "adiantamento_novo");
        ed.B_Grava->click();
        // On a failure the messages are printed, as they hold the reason why the editor refused to
        // close.
        EXPECT_FALSE(ed.isVisible()) << ui.messages().join('|').toStdString();
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE TIPO = 'FRETE' AND VALOR = 990"), 1);
    EXPECT_FALSE(one("SELECT SEQUENCIAL_ESPECIE_TITULO FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO").isNull());
    EXPECT_EQ(fornecedor(), "341/0123/777");
    // The save must have closed its transaction; one left open would hold back later work on the
    // same connection.
    EXPECT_FALSE(db->inTransaction());
}

// Letters pasted into the bank code: one message naming the field (no raw
// database error, no second box from the code's exit), and the focus stays.
TEST_F(Editor, LettersInTheBankCodeGiveOneMessageNamingTheField) {
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        ed.activateWindow();
        // A widget gets keyboard focus only in an active window, and activation is asynchronous.
        // Without the wait the exit handling under test might never run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
        ed.DBEdit3->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(ed.DBEdit3->hasFocus());
        // With everything selected, insert replaces the current code instead of adding to it.
        ed.DBEdit3->selectAll();
        ed.DBEdit3->insert(QStringLiteral("abc"));
        // Cleared so that the count below takes in only what leaving the field produces.
        ui.calls.clear();
        // Moving the focus is what makes the bank field validate its text. The focus events are
        // handled within this call, so the messages can be read on the next line.
        ed.DBEdit2->setFocus(Qt::TabFocusReason);
        const QStringList vistas = ui.messages();
        ASSERT_EQ(vistas.size(), 1) << vistas.join('|').toStdString();
        EXPECT_TRUE(vistas[0].contains(QStringLiteral("\"Banco\""))) << vistas[0].toStdString();
        EXPECT_FALSE(vistas[0].contains(QStringLiteral("ORA-"))) << vistas[0].toStdString();
        EXPECT_TRUE(ed.DBEdit3->hasFocus());
        // Removes the letters before durante closes the editor, so that closing does not meet the
        // invalid text again.
        ed.DBEdit3->setText(QString());
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
}

// The supplier's bank data are written with the advance: a refused advance leaves them.
TEST_F(Editor, RefusedAdvanceLeavesTheSupplierAsItWas) {
    // A settlement of this order that is not cancelled and has already used advance money, which
    // is the ground for the refusal below.
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_ADIANTAMENTO) "
        "VALUES (9001, :O, 0, 10)",
        {{"O", idOrdem}});
    const std::string antes = fornecedor();
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        preenche("COMPRA", 5000);
        // A bank code together with the ticked box asks for a change to the supplier, so finding
        // the row unchanged proves that the refusal stopped that write as well.
        a->Q_Adiantamento.FieldByName("Banco").SetValue(341);
        ed.ChkBxIncluirContaCorrenteEntidade->setChecked(true);
        ed.B_Grava->click();
        EXPECT_TRUE(ed.isVisible());  // stays open with the entered values
        EXPECT_TRUE(ui.lastMessage().startsWith("ATENÇÃO: É necessário desfazer os acertos"));
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
    EXPECT_EQ(fornecedor(), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO"), 0);
}

TEST_F(Editor, InactiveAccountIsRefusedBeforeAnyOtherCheck) {
    novo("COMPRA", 1000);
    // The same bank, agency and number that novo gives the advance, here registered as inactive.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA) VALUES (1, 101, 237, '0456', '123456', 0)");
    // Opened again so that the dataset holds the advance just stored, ready to be changed.
    a->Abre(o);
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        // The reverse of a new advance: the voucher can be printed, and the field DBEdit7 is
        // closed.
        EXPECT_TRUE(ed.B_Imprimir->isEnabled());
        EXPECT_FALSE(ed.DBEdit7->isEnabled());
        a->Q_Adiantamento.FieldByName("Favorecido").Clear();  // would fail later checks too
        ui.calls.clear();
        ed.B_Grava->click();
        // The whole list is compared, not just the last message, so a second complaint about the
        // emptied payee would fail the test.
        EXPECT_EQ(ui.messages(),
                  QStringList{"Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! Não "
                              "pode ser utilizada, por favor verifique."});
        EXPECT_TRUE(ed.isVisible());
    });
    ed.AlteraRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
    // The payee was cleared only in the dataset; the refused save must leave the stored name
    // alone.
    EXPECT_FALSE(one("SELECT FAVORECIDO FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO").isNull());
}

TEST_F(Editor, IcmsKindFillsTheValueAndCostAccountFromTheDatabase) {
    // Both amounts are distinctive, so neither can be mistaken for a default: 1234.56 must come
    // back as 123456 cents, and 4321 as the cost account.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET VALOR_ICMS = 1234.56 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", idOrdem}});
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET EMPENHO_ADIANTAMENTO_ICMS = 4321 WHERE CODIGO_EMPRESA = 1");
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        auto& t = a->Q_Adiantamento;
        t.FieldByName("Tipo").SetValue("ICMS COMPRA");
        ed.DBComboBox1Exit();
        EXPECT_EQ(t.FieldByName("Valor").AsMoney(), Money::fromCents(123456));
        EXPECT_EQ(t.FieldByName("CODIGO_EMPENHO").AsInteger(), 4321);
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
}

TEST_F(Editor, VoucherOfAnExistingAdvanceShowsItsOrderPayeeAndAccount) {
    // The amount is in cents, so 123456 must be printed as 1.234,56.
    novo("FRETE", 123456);
    // No WHERE is needed, as the advance just made is the only one. The dataset is opened again
    // afterwards because it does not see changes made by direct SQL.
    db->execute(
        "UPDATE KORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET CODIGO_EMPENHO = '4102', DIGITO_AGENCIA = '7', "
        "TIPO_CONTA = 2, CNPJ_CPF_FAVORECIDO = '12.345.678/0001-90'");
    a->Abre(o);
    TF_OrdemCompraAdiantamento ed(*a);
    QStringList textos;
    // Takes the place of showing the report: it is laid out here and each piece of text collected,
    // so the test needs no preview window. A PDF is written as well when KORVA_TELAS is set.
    ed.mostraRelatorio = [&](report::Report& r) {
        const auto doc = report::layout(r);
        for (const auto& pg : doc.pages)
            for (const auto& op : pg.ops) textos << op.text;
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        if (!pasta.isEmpty()) report::writePdf(doc, QDir(pasta).filePath("comprovante_adiantamento.pdf"));
    };
    bool editando = false;
    durante(ed, [&] {
        ASSERT_TRUE(ed.B_Imprimir->isEnabled());
        ed.B_Imprimir->click();
        // Printing must not end the edit in progress, so the state is read after the click and
        // while the editor is still open.
        editando = a->Q_Adiantamento.State() == db::DatasetState::Edit;
    });
    ed.AlteraRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(editando);
    const QString tudo = textos.join('|');
    // Looks for the texts anywhere on the pages, so the layout may move without breaking the test.
    // Some are derived: account type 2 prints as "Conta Poupança", and code 4102 is followed by
    // its description.
    for (const QString& e : {QStringLiteral("Adiantamento Ordem Compra Matéria-Prima"),
                             QStringLiteral("Data Pagamentoto:"), QString::number(idOrdem), QStringLiteral("FRETE"),
                             QStringLiteral("1.234,56"), QStringLiteral("4102 - COMPRA DE GADO A PRAZO"),
                             QStringLiteral("237 - "), QStringLiteral("0456"), QStringLiteral("12.345.678/0001-90"),
                             QStringLiteral("Conta Poupança"), QStringLiteral("KORVA - Sistemas Corporativos")})
        EXPECT_TRUE(tudo.contains(e)) << e.toStdString() << "\n" << tudo.toStdString();
}

TEST_F(Editor, CostAccountSearchFollowsTheChartAndCompanySearchListsCompanies) {
    // Ledger accounts: a leaf of company 1, its parent, a leaf of a branch of company 1 and one of company 2.
    for (
        const char* sql :
        {"INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
         "VALUES ('5001', 'FOLHA', 70, 1, 1)",
         "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
         "VALUES ('5000', 'PAI', 70, 1, 1)",
         "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
         "VALUES ('5002', 'FILIAL', 70, 1, 1)",
         "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
         "VALUES ('5003', 'OUTRA', 70, 1, 1)",
         "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (900, 1, '5000')",
         "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CODIGO_CONTA_PAI) VALUES "
         "(901, 1, '5001', 900)",
         "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (902, 77, '5002')",
         "INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (77, 1)",
         "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (903, 2, '5003')",
         // Cost objects: ANA's for company 1 gives 4101, another employee's gives 4102.
         "INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO) VALUES ('4101', 1, "
         "81)",
         "INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO) VALUES ('4102', 1, "
         "82)",
         "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) SELECT 81, "
         "CODIGO_FUNCIONARIO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = 'ANA'",
         "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) SELECT 82, "
         "CODIGO_FUNCIONARIO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = 'BRUNO'"})
        db->execute(sql);
    // Sorted, so the comparison does not depend on the order in which the statement returns its
    // rows.
    auto codigos = [&](const QString& sql, int coluna) {
        QStringList r;
        auto c = db->query(sql.toStdString());
        while (c.next()) r << c.value(coluna).toQString();
        r.sort();
        return r.join(',').toStdString();
    };
    // Searching by the chart for company 1: 5001 is its own leaf, and 5002 comes in through the
    // FILIAL row that ties company 77 to company 1. 5000 drops out because account 901 names it as
    // parent, and 5003 because it belongs to company 2.
    EXPECT_EQ(codigos(SqlPesquisaEmpenho(true, Value(1), "ana"), 1), "5001,5002");
    // Searching by cost object instead: 4101 belongs to object 81, linked to ANA, while 4102 hangs
    // on BRUNO's object 82. The user name is given in lower case and must still match.
    EXPECT_EQ(codigos(SqlPesquisaEmpenho(false, Value(1), "ana"), 1), "4101");
    EXPECT_EQ(codigos(SqlPesquisaEmpenho(false, Value(1), "o'brien"), 1), "");  // a quote stays inside the literal
    EXPECT_TRUE(codigos(SqlPesquisaEmpresa(), 0).find('1') != std::string::npos);
}

TEST_F(Editor, F3SearchesAndTheTaxpayerMaskFollowsThePayeeType) {
    TF_OrdemCompraAdiantamento ed(*a);
    durante(ed, [&] {
        // The spies count clicks on the search buttons, so F3 has to go through the same button a
        // mouse user presses. The local conta hides the fixture's helper of that name.
        QSignalSpy banco(ed.SpeedButton12, &QToolButton::clicked), conta(ed.SpeedButton1, &QToolButton::clicked),
            empresa(ed.SpeedButton2, &QToolButton::clicked);
        QTest::keyClick(ed.DBEdit3, Qt::Key_F3);
        QTest::keyClick(ed.DBEdit6, Qt::Key_F3);
        QTest::keyClick(ed.DBEdit7, Qt::Key_F3);
        EXPECT_EQ(banco.count(), 1);
        EXPECT_EQ(conta.count(), 1);
        EXPECT_EQ(empresa.count(), 1);
        // A new advance's payee is a legal entity; choosing a natural person switches the mask.
        EXPECT_EQ(ed.edtCnpjCpf->inputMask(), "99.999.999/9999-99;_");
        a->Q_Adiantamento.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue("F");
        // The type was set in the dataset, so the handler that changes label and mask is called by
        // hand.
        ed.rdgTipoFavorecidoClick();
        EXPECT_EQ(ed.lblCnpjCpf->text(), "CPF");
        EXPECT_EQ(ed.edtCnpjCpf->inputMask(), "999.999.999-99;_");
        a->Q_Adiantamento.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue("J");
        ed.rdgTipoFavorecidoClick();
        EXPECT_EQ(ed.lblCnpjCpf->text(), "CNPJ");
        EXPECT_EQ(ed.edtCnpjCpf->inputMask(), "99.999.999/9999-99;_");
    });
    ed.NovoRegistro(a->Q_Adiantamento);
    EXPECT_TRUE(viu);
    // The configured mask has three parts, and Qt's input mask takes only the mask and the blank
    // character. The middle part is dropped and the last one kept.
    EXPECT_EQ(MascaraEdicao("99.999.999/9999-99;1;_"), "99.999.999/9999-99;_");
    EXPECT_EQ(MascaraEdicao(""), "");
}

}  // namespace
}  // namespace korva::purchase::teste
