/*
 * Saves a payee's bank account against a purchase order, first through ContasFavorecidoOrdem
 * directly and at the end through the dialog built on it. The fixture opens the order for entity
 * 101 and fills a complete DadosConta; a test passes that to Grava, as it is or altered, and reads
 * the outcome back with SQL. A save that goes through reaches three places, the account register,
 * the order's links and the supplier row, so they are checked against one another. The order has
 * to be opened before Grava or Exclui, as both work on the links of the open order.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "purchase/advances/ContaFavorecido.h"
#include "purchase/advances/U_OrdemCompraContaFavorecido.h"
#include "purchase/advances/tests/AdiantamentosTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

class Contas : public AdiantamentosTeste {
protected:
    void SetUp() override {
        // The base goes first, so that the database and the order exist by the time Abre asks for
        // them.
        AdiantamentosTeste::SetUp();
        c.Abre(idOrdem, 101);
        // A complete, valid account that is not in the register yet. Agency, account and digits
        // are text, so the leading zero of 0123 can be checked after a save.
        d.banco = 341;
        d.agencia = "0123";
        d.digitoAgencia = "4";
        d.conta = "55555";
        d.digitoConta = "6";
        d.favorecido = "JOAO BATISTA MOREIRA";
        d.cnpjCpf = "529.982.247-25";
        d.tipoPessoa = "F";
        d.tipoConta = 2;
    }
    // Everything a save writes, to compare before and after.
    std::string foto() {
        // The counts and the sum of ids are joined into one string, so a single comparison covers
        // the three tables. The sum notices a row replaced by one with another id, which the count
        // alone would miss. NVL turns the null sum of an empty table into 0; with only account 500
        // registered the string starts with "1/500;".
        std::string s;
        for (const char* q : {"SELECT COUNT(*) || '/' || NVL(SUM(ID_CONTA_CORRENTE_ENTIDADE), 0) FROM "
                              "KORVA_FIN.CONTA_CORRENTE_ENTIDADE",
                              "SELECT COUNT(*) FROM KORVA_PEC.ACERTO_CONTA_BANCARIA",
                              "SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR FROM "
                              "KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 101"})
            s += one(q).toText() + ";";
        return s;
    }
    ContasFavorecidoOrdem c;
    DadosConta d;
};

TEST_F(Contas, RefusalsWriteNothing) {
    // Inserted before the snapshot below, so that it belongs to the state that must not change.
    // ATIVA = 0 is what the first case depends on; the other cases keep conta 55555 or clear it,
    // so they do not point at this row.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA) VALUES (500, 101, 1, '1234', '98765', 0)");
    // One refusal: a label for the failure trace, the change that spoils valid data, and the exact
    // message expected.
    struct Caso {
        const char* nome;
        std::function<void(DadosConta&)> muda;
        QString mensagem;
    };
    // The first case points bank, agency and number at the inactive account 500. Each of the
    // others spoils one field only, so its message can come from no other bad field. A bank code
    // outside the register and a null one share a message, and a name made of spaces counts as
    // missing.
    const Caso casos[] = {
        {"conta inativa", [](DadosConta& x) { x.banco = 1, x.agencia = "1234", x.conta = "98765"; },
         "Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! Não pode ser utilizada, por "
         "favor verifique."},
        {"banco inexistente", [](DadosConta& x) { x.banco = 999; }, "ATENÇÃO: Banco Inexistente ou não informado! "},
        {"sem banco", [](DadosConta& x) { x.banco = Value(); }, "ATENÇÃO: Banco Inexistente ou não informado! "},
        {"sem nome", [](DadosConta& x) { x.favorecido = "  "; }, "ATENÇÃO: Nome do Favorecido não informado! "},
        {"sem agencia", [](DadosConta& x) { x.agencia.clear(); }, "ATENÇÃO: Agência do Favorecido não informada! "},
        {"sem conta", [](DadosConta& x) { x.conta.clear(); }, "ATENÇÃO: Conta Corrente do Favorecido não informada! "},
    };
    const std::string antes = foto();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh copy for each case; otherwise the changes would pile up and a later case could
        // be refused for an earlier one's reason.
        DadosConta x = d;
        caso.muda(x);
        EXPECT_FALSE(c.Grava(x));
        EXPECT_EQ(ui.lastMessage(), caso.mensagem);
        // Compared inside the loop, so a refusal that did write is reported under its own case
        // name.
        EXPECT_EQ(foto(), antes);
    }
}

TEST_F(Contas, ANewAccountIsRegisteredLinkedAndWrittenToTheSupplier) {
    ASSERT_TRUE(c.Grava(d));
    // Looked up by entity and number, since the id is only given during the save. It is read as
    // the last column, to be compared with the link below.
    auto r = db->query(
        "SELECT NOME, ATIVA, AGENCIA, DIGITO_AGENCIA, DIGITO_CONTA, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, "
        "ID_CONTA_CORRENTE_ENTIDADE FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE ID_ENTIDADE = 101 AND CONTA = "
        "'55555'");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toText(), "JOAO BATISTA MOREIRA");
    EXPECT_EQ(r.value(1).toInt(), 1);
    EXPECT_EQ(r.value(2).toText(), "0123");
    EXPECT_EQ(r.value(3).toText(), "4");
    EXPECT_EQ(r.value(4).toText(), "6");
    EXPECT_EQ(r.value(5).toText(), "F");
    EXPECT_EQ(r.value(6).toText(), "529.982.247-25");
    // The dataset is not reopened here: Grava itself must leave the new link loaded.
    EXPECT_EQ(c.Q_AcertoContasBancarias.RecordCount(), 1);
    EXPECT_EQ(c.Q_AcertoContasBancarias.FieldByName("id_conta_corrente_entidade").AsInteger(), r.value(7).toInt());
    // Type 2 from the fixture is shown as text in the link list, while the supplier row checked
    // below keeps the number.
    EXPECT_EQ(c.Q_AcertoContasBancarias.FieldByName("tipo_conta").AsString(), "Poupança");
    // Concatenated as bank/agency-digit/account-digit/type, so one comparison covers six columns
    // and a digit stored in the wrong column would show.
    EXPECT_EQ(one("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '-' || DIGITO_AGENCIA || '/' || "
                  "CONTA_CORRENTE_FORNECEDOR || '-' || DIGITO_CONTA_CORRENTE || '/' || TIPO_CONTA FROM "
                  "KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 101")
                  .toText(),
              "341/0123-4/55555-6/2");
}

// The payee type chosen goes to every registered account of the rancher, not
// only the one used; another entity's accounts keep theirs.
TEST_F(Contas, EveryAccountOfTheRancherTakesThePayeeType) {
    // Same entity, bank, agency and number as the fixture's account. It has no check digits, while
    // the fixture gives 4 and 6, and it must still be recognised as the same account. The old
    // payee type and document are there to be overwritten.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO) VALUES "
        "(600, 101, 341, '0123', '55555', 1, 'J', 'antigo')");
    // Same rancher but another bank: not the account being saved, yet its payee type must change
    // from J to F.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA, TIPO_PESSOA_FAVORECIDO) VALUES "
        "(601, 101, 1, '1234', '98765', 1, 'J')");
    // Repeats the bank, agency and number of 601 under entity 102. It must stay J, which shows
    // that the update is limited by entity and not by account data.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, ATIVA, TIPO_PESSOA_FAVORECIDO) VALUES "
        "(602, 102, 1, '1234', '98765', 1, 'J')");
    ASSERT_TRUE(c.Grava(d));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE"), 3);  // found, not added
    EXPECT_EQ(one("SELECT TIPO_PESSOA_FAVORECIDO || '/' || CNPJ_CPF_FAVORECIDO FROM "
                  "KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE ID_CONTA_CORRENTE_ENTIDADE = 600")
                  .toText(),
              "F/529.982.247-25");
    EXPECT_EQ(one("SELECT TIPO_PESSOA_FAVORECIDO FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE "
                  "ID_CONTA_CORRENTE_ENTIDADE = 601")
                  .toText(),
              "F");
    EXPECT_EQ(one("SELECT TIPO_PESSOA_FAVORECIDO FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE "
                  "ID_CONTA_CORRENTE_ENTIDADE = 602")
                  .toText(),
              "J");
    // The link points at the account already registered, not at a new id.
    EXPECT_EQ(c.Q_AcertoContasBancarias.FieldByName("id_conta_corrente_entidade").AsInteger(), 600);
}

TEST_F(Contas, DeletingALinkAsksAndKeepsTheAccount) {
    ASSERT_TRUE(c.Grava(d));
    // The answer is set before the call, because Exclui asks its question and acts on the reply
    // before it returns.
    ui.answer(ui::Button::No);
    c.Exclui();
    EXPECT_EQ(ui.lastMessage(), "Deseja reamlmente excluir a conta bancária do favorecido selecionada?");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ACERTO_CONTA_BANCARIA"), 1);
    ui.answer(ui::Button::Yes);
    c.Exclui();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_PEC.ACERTO_CONTA_BANCARIA"), 0);
    EXPECT_EQ(c.Q_AcertoContasBancarias.RecordCount(), 0);
    // Only the link to the order goes; the account stays registered for the rancher.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE CONTA = '55555'"), 1);
}

// The supplier row's bank data are offered only while no registered account has them.
TEST_F(Contas, AccountListOffersTheSupplierDataUntilRegistered) {
    // Bank data that no registered account has yet, so the list must offer them as an entry of
    // their own.
    db->execute(
        "UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 1, CODIGO_AGENCIA = '0123', DIGITO_AGENCIA = '5', "
        "CONTA_CORRENTE_FORNECEDOR = '98765', DIGITO_CONTA_CORRENTE = '0', TIPO_CONTA = '1' WHERE "
        "ID_ENTIDADE = 101");
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, NOME, ATIVA, TIPO_CONTA, TIPO_PESSOA_FAVORECIDO) VALUES "
        "(1, 101, 237, '0456', '123456', 'CONTA FRETE', 1, 2, 'F')");
    // An inactive account, which must not appear in any of the lists below.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, CONTA, NOME, ATIVA) VALUES (2, 101, 341, '1', '2', 'INATIVA', 0)");
    // Gives each entry as name@account#number. The number in column 11 is what ContaDaLista takes
    // to pick an entry. The query runs again at each call, so the second use sees the account
    // inserted in between.
    auto lista = [&] {
        QStringList out;
        auto q = db->query(SqlContasFavorecido().toStdString(), {{"ID_ENTIDADE", 101}});
        while (q.next()) out << q.value(6).toQString() + "@" + q.value(4).toQString() + "#" + q.value(11).toQString();
        return out.join(',');
    };
    const QString fornecedor = one("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = 101").toQString();
    EXPECT_EQ(lista(), "CONTA FRETE@123456#1," + fornecedor + "@98765#2");
    // Entry 2 is the supplier's own row, which has no account record behind it. This d hides the
    // fixture's member.
    auto d = ContaDaLista(101, 2);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->agencia, "0123");  // the leading zero stays
    EXPECT_EQ(d->tipoPessoa, "J");
    d = ContaDaLista(101, 1);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->tipoConta.toInt(), 2);
    EXPECT_EQ(d->tipoPessoa, "F");
    // Registered now (same bank, agency, digits and account): offered once, as the account.
    db->execute(
        "INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, NOME, ATIVA) VALUES "
        "(3, 101, 1, '0123', '5', '98765', '0', 'REGISTRADA', 1)");
    // The new account has id 3 but list number 2: the number is a position in the list, not a key,
    // and is only good for the list it was read from.
    EXPECT_EQ(lista(), "CONTA FRETE@123456#1,REGISTRADA@98765#2");
}

// The window as a user fills it: a person payee, a new account, saved and closed.
TEST_F(Contas, WindowSavesANewAccountAndClosesOrStaysOpenOnARefusal) {
    // This mask must reach the window, where it is read back as the tooltip of the taxpayer field.
    db->execute("UPDATE KORVA.CONFIG_KORVA SET MASCARA_CPF = '999.999.999-99'");
    TF_OrdemCompraContaFavorecido w(c, o);
    EXPECT_EQ(w.DBEdit2->text(), o.pecuarista.toQString());
    EXPECT_TRUE(w.rbJuridica->isChecked());
    EXPECT_EQ(w.lblCnpjCpf->text(), "CNPJ");
    w.rbFisica->click();
    EXPECT_EQ(w.lblCnpjCpf->text(), "CPF");
    EXPECT_EQ(w.edtCnpjCpf->toolTip(), "999.999.999-99");
    // Neither Rejected (0) nor Accepted (1), so the check after exec cannot pass on the starting
    // value.
    int resultado = -1;
    // Has to be queued before exec, which blocks until the window closes; the function then runs
    // inside the window's own event loop.
    QTimer::singleShot(0, &w, [&] {
        w.DBEdit3->setText("999");
        // setText moves no focus, so the exit handler that looks up the bank name is called by
        // hand.
        w.DBEdit3Exit();
        EXPECT_TRUE(w.DBText2->text().isEmpty());  // not in the bank register: no name
        w.DBEdit4->setText("0123");
        w.DBEdit5->setText("55555");
        w.B_Grava->click();
        EXPECT_EQ(ui.lastMessage().toStdString(), "ATENÇÃO: Banco Inexistente ou não informado! ");
        EXPECT_TRUE(w.isVisible());
        // Only the bank is corrected. The second save relies on the refused window having kept the
        // agency and account typed earlier.
        w.DBEdit3->setText("341");
        w.DBEdit3Exit();
        EXPECT_FALSE(w.DBText2->text().isEmpty());
        w.B_Grava->click();
    });
    resultado = w.exec();
    EXPECT_EQ(resultado, QDialog::Accepted);
    // The F comes from the radio button clicked before exec, and the agency arrives with its
    // leading zero.
    EXPECT_EQ(one("SELECT TIPO_PESSOA_FAVORECIDO || '/' || AGENCIA FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE "
                  "CONTA = '55555'")
                  .toText(),
              "F/0123");
    EXPECT_EQ(c.Q_AcertoContasBancarias.RecordCount(), 1);
}

}  // namespace
}  // namespace korva::purchase::teste
