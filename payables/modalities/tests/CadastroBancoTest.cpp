/*
 * Checks the bank registration rules without a window: defaults for a new bank, layout order and
 * field names, the default account, copying a layout between banks, and the supplier data a
 * payment changes. Tests on the fixture work on a seeded database, take their rights from a map
 * and answer the rules' questions from a script; several compare text snapshots of the rows taken
 * before and after. The two BancoCredito tests need no database, since they pass an in-memory row
 * and a bank name lookup to the rules.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "db/EngineAccess.h"
#include "db/Routines.h"
#include "frame/Excecoes.h"
#include "modalities/CadastroBanco.h"
#include "modalities/tests/LinhaMapa.h"
#include "modalities/tests/TituloTeste.h"
#include "shared/RotinasBanco.h"
#include "ui/ScriptedUi.h"

namespace korva::payables {
namespace {

using korva::db::Value;
using korva::ui::Button;

// Replaces the three rights functions of the database package with lambdas that read `direitos` at
// call time, so a test grants or refuses a right by assigning to the map, even halfway through.
class CadastroBancoTest : public teste::TituloTeste {
protected:
    void SetUp() override {
        TituloTeste::SetUp();
        for (const char* f : {"GET_NO_INSERT", "GET_NO_UPDATE", "GET_NO_DELETE"}) {
            direitos[f] = 0;
            // The lambda keeps `this` and its own copy of the name, so it must be unregistered
            // before the fixture is destroyed; TearDown does that.
            korva::db::Routines::registerFunction(
                std::string("KORVA.PKG_KORVA.") + f,
                [this, k = std::string(f)](korva::db::CallContext&, auto) { return direitos[k]; }, 0, 0);
        }
    }
    void TearDown() override {
        for (const char* f : {"GET_NO_INSERT", "GET_NO_UPDATE", "GET_NO_DELETE"})
            korva::db::Routines::unregister(std::string("KORVA.PKG_KORVA.") + f);
    }

    int tipo(int banco) {
        return static_cast<int>(
            one("SELECT ID_TIPO_CODBAR FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :B AND CODIGO_BARRA_PADRAO = 1",
                {{"B", banco}})
                .toInt());
    }
    // The layout of a bank as "kind:order:field:position:size" entries.
    QStringList leiaute(int banco) {
        // Row ids are left out and the rows are sorted by kind and order, so two banks with the
        // same layout give equal lists. The field MOEDA at position 4 with size 1, order 7 of the
        // barcode, reads "0:7:MOEDA:4:1".
        QStringList r;
        auto c = db->query(
            "SELECT C.TIPO, C.ORDEM, C.NOME_CAMPO, C.POSICAO, C.TAMANHO FROM KORVA_FIN.CONFIG_BOLETO C, "
            "KORVA_FIN.TIPO_CODBAR T WHERE T.ID_TIPO_CODBAR = C.ID_TIPO_CODBAR AND T.CODIGO_BANCO = :B AND "
            "T.CODIGO_BARRA_PADRAO = 1 ORDER BY C.TIPO, C.ORDEM",
            {{"B", banco}});
        while (c.next()) {
            QStringList partes;
            for (int i = 0; i < 5; ++i) partes << QString::fromStdString(c.value(i).toText());
            r << partes.join(':');
        }
        return r;
    }
    QStringList doTipo(const QStringList& l, const QString& k) { return l.filter(QRegularExpression("^" + k + ":")); }

    // 0 allows the action and 1 refuses it; SetUp puts all three at 0 for each test.
    std::map<std::string, Value> direitos;
    korva::ui::ScriptedUi ui;
};

TEST_F(CadastroBancoTest, ANewBankStoresZerosAndOneCheque) {
    teste::LinhaMapa banco{{"CODIGO_BANCO", Value(999)}, {"LINHA_VALOR", Value(7)}};
    // LINHA_VALOR already holds 7 and must keep it, because the defaults fill the columns that
    // have no value; the other cheque columns become 0.
    AplicaPadroesNovoBanco(banco);
    for (const auto& c : ColunasChequeBanco())
        EXPECT_EQ(banco.numero(c), c == "LINHA_VALOR" ? 7 : 0) << c.toStdString();
    EXPECT_EQ(banco.numero("QUANTIDADE_CHEQUES"), 1);
    EXPECT_EQ(ColunasChequeBanco().size(), 27u);
}

TEST_F(CadastroBancoTest, LayoutOrderFollowsTheLargestOfEveryBank) {
    sql("DELETE FROM KORVA_FIN.CONFIG_BOLETO");
    EXPECT_EQ(ProximaOrdemLeiaute(), 0);
    sql("INSERT INTO KORVA_FIN.CONFIG_BOLETO (ID_CONFIG_BOLETO, ID_TIPO_CODBAR, TIPO, ORDEM, NOME_CAMPO, POSICAO, "
        "TAMANHO) VALUES (1, :T, 0, 7, 'MOEDA', 4, 1)",
        {{"T", tipo(1)}});
    EXPECT_EQ(ProximaOrdemLeiaute(), 8);  // a new row of bank 341 after bank 001's rows
}

TEST_F(CadastroBancoTest, LayoutFieldIsLookedUpAmongTheRowColumnsNeverRun) {
    struct Caso {
        const char* nome;
        bool valido;
    } casos[] = {
        {"VALOR", true},         {" campo_livre ", true},
        {"XYZ", false},          {"", false},
        {"VALOR + 1", false},    {"1 FROM DUAL; DELETE FROM KORVA_FIN.BANCO --", false},
        {"VALOR, MOEDA", false},
    };
    // The count is taken before and after because one of the names carries a DELETE on this table.
    // The entry " campo_livre " shows that outer spaces and letter case do not matter.
    const auto bancos = one("SELECT COUNT(*) FROM KORVA_FIN.BANCO").toInt();
    for (const auto& c : casos) EXPECT_EQ(CampoLeiauteValido(c.nome), c.valido) << c.nome;
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_FIN.BANCO").toInt(), bancos);
    EXPECT_TRUE(CamposLeiaute().contains("FATOR_VENCIMENTO"));
}

TEST_F(CadastroBancoTest, DefaultAccountIsMatchedWithinTheBanksAgencies) {
    // The number is trimmed, and the result is the account's sequence number, 2, not the typed
    // text. No match gives nullopt.
    EXPECT_EQ(ContaPadraoBanco(1, " 45002-0 "), std::optional<double>(2));
    EXPECT_EQ(NomeContaBanco(1, "45002-0"), "Garantida BB");
    EXPECT_EQ(ContaPadraoBanco(1, "12345-6"), std::nullopt);  // an account of bank 341
    EXPECT_EQ(ContaPadraoBanco(1, "00000"), std::nullopt);
    sql("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (9, 1, '9')");
    sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES "
        "(9, 9, '45002-0')");
    // Two agencies of bank 1 now hold 45002-0, and the lookup throws instead of picking one. Bank
    // 341 is not touched by that.
    EXPECT_THROW(ContaPadraoBanco(1, "45002-0"), korva::frame::Erro);
    EXPECT_EQ(ContaPadraoBanco(341, "12345-6"), std::optional<double>(3));
}

TEST_F(CadastroBancoTest, CopyRefusesTheSameBankAndReplacesTheKindsTicked) {
    const QStringList itau = leiaute(341);
    const QStringList bb = leiaute(1);
    ASSERT_FALSE(doTipo(bb, "0").isEmpty());

    EXPECT_THROW(CopiaLeiauteBanco({341, 341}), korva::Abort);
    EXPECT_EQ(ui.messages(), QStringList{"Não é permitido fazer a copia para o mesmo banco!"});

    // Typeable line only: bank 341's barcode rows stay.
    sql("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :T AND TIPO = 1 AND ORDEM > 2", {{"T", tipo(1)}});
    // Bank 1 has lost its typeable rows above order 2, so a higher row left behind in bank 341
    // would show in the comparison.
    ui.calls.clear();
    ui.answer(Button::Yes);
    // The third and fourth values choose the kinds, barcode and then typeable line. Here kind 0 of
    // bank 341 stays and kind 1 is replaced; left out, as in the copy to bank 70, both are copied.
    EXPECT_TRUE(CopiaLeiauteBanco({1, 341, false, true}));
    EXPECT_EQ(doTipo(leiaute(341), "0"), doTipo(itau, "0"));
    EXPECT_EQ(doTipo(leiaute(341), "1"), doTipo(leiaute(1), "1"));
    EXPECT_EQ(ui.messages(),
              (QStringList{"O Banco Destino já possui configurações! Deseja regravá-las?", "Copia Efetuada!"}));

    // Both kinds onto a bank without a layout type: asks nothing, creates the type.
    sql("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (70, 'BANCO NOVO')");
    ui.calls.clear();
    EXPECT_TRUE(CopiaLeiauteBanco({1, 70}));
    EXPECT_EQ(leiaute(70), leiaute(1));
    EXPECT_EQ(ui.messages(), QStringList{"Copia Efetuada!"});

    // Answering No to the rewrite changes nothing.
    ui.calls.clear();
    ui.answer(Button::No);
    // Declining returns false, while a copy onto the same bank throws Abort, so a caller meets two
    // ways of not copying.
    EXPECT_FALSE(CopiaLeiauteBanco({341, 70}));
    EXPECT_EQ(leiaute(70), leiaute(1));
}

TEST_F(CadastroBancoTest, CopyOfAMissingKindAsksAndSkipsIt) {
    sql("DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :T AND TIPO = 0", {{"T", tipo(1)}});
    const QStringList itau = leiaute(341);
    ui.answer(Button::No);
    EXPECT_FALSE(CopiaLeiauteBanco({1, 341}));
    EXPECT_EQ(ui.lastMessage(),
              "O Banco Origem não possui configurações para Código de Barras! Deseja continuar mesmo assim?");
    EXPECT_EQ(leiaute(341), itau);

    // The first Yes accepts that bank 1 has no barcode rows, the second accepts overwriting what
    // bank 341 has.
    ui.answer(Button::Yes).answer(Button::Yes);
    EXPECT_TRUE(CopiaLeiauteBanco({1, 341}));
    EXPECT_EQ(doTipo(leiaute(341), "0"), doTipo(itau, "0"));  // the barcode rows were not deleted
    EXPECT_EQ(doTipo(leiaute(341), "1"), doTipo(leiaute(1), "1"));
}

TEST_F(CadastroBancoTest, AFailedCopyLeavesTheDestinationAsItWas) {
    const QStringList itau = leiaute(341);
    // The third insert into bank 341's layout fails.
    korva::db::engine::execute(*db,
                               "CREATE TRIGGER FALHA_COPIA BEFORE INSERT ON \"KORVA_FIN$CONFIG_BOLETO\" WHEN "
                               "NEW.ORDEM = 3 AND NEW.TIPO = 0 AND NEW.ID_TIPO_CODBAR = " +
                                   std::to_string(tipo(341)) + " BEGIN SELECT RAISE(ABORT, 'falha'); END");
    ui.answer(Button::Yes);
    EXPECT_ANY_THROW(CopiaLeiauteBanco({1, 341}));
    EXPECT_EQ(leiaute(341), itau);
    EXPECT_FALSE(db->inTransaction());

    // Without the insert or delete right nothing is asked nor written.
    korva::db::engine::execute(*db, "DROP TRIGGER FALHA_COPIA");
    direitos["GET_NO_DELETE"] = 1;
    ui.calls.clear();
    // No answer is queued: the missing right is checked before the first question.
    EXPECT_THROW(CopiaLeiauteBanco({1, 341}), korva::Abort);
    EXPECT_EQ(ui.messages(), QStringList{"Usuário sem permissão para gravar a configuração do boleto!"});
    EXPECT_EQ(leiaute(341), itau);
}

TEST_F(CadastroBancoTest, PayingBankNeedsRemittanceAndALayout) {
    sql("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (70, 'SEM REMESSA', 'CNAB 240')");
    sql("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO) VALUES (71, 'SEM LEIAUTE', "
        "1)");
    EXPECT_EQ(LeiautePagamentoBanco(341), "CNAB 240");
    // Bank 70 has a layout but no remittance, 71 has remittance but no layout, and 5555 does not
    // exist; each gives an empty text and no error.
    for (int b : {70, 71, 5555}) EXPECT_EQ(LeiautePagamentoBanco(b), "") << b;
    EXPECT_EQ(NomeBanco(70), "SEM REMESSA");
    EXPECT_EQ(NomeBanco(5555), "");
}

TEST(BancoCredito, ExitVariantsNameTheBankOrRefuseIt) {
    using V = VarianteBancoCredito;
    EXPECT_EQ(VarianteCredito("BB"), V::B);
    EXPECT_EQ(VarianteCredito("Bradesco"), V::D);
    EXPECT_EQ(VarianteCredito("Safra"), V::E);
    EXPECT_EQ(VarianteCredito("PagFor"), V::A);
    EXPECT_EQ(VarianteCredito("Itau"), V::C);
    const auto nome = [](double b) {
        return b == 1 ? QStringLiteral("BB") : b == 341 ? QStringLiteral("ITAU") : QString();
    };
    const QString naoEncontrado = "Banco não encontrado. Verifique!";
    const QString naoLocalizado = "Banco do Fornecedor não Localizado! Por favor, verifique!";
    struct Caso {
        V v;
        Value banco;
        const char* texto;
        QString credito, compensacao, recusa;
    } casos[] = {
        {V::A, Value(341), "341", "ITAU", "018", ""},
        {V::A, Value(999), "999", "", "018", ""},
        {V::B, Value(1), "1", "BB", "", ""},  // same bank: no clearing house
        {V::B, Value(), "", "ANTIGO", "018", ""},
        {V::C, Value(), "", "", "018", ""},
        {V::C, Value(341), "341", "ITAU", "018", ""},
        {V::D, Value(999), "999", "", "018", naoEncontrado},
        {V::D, Value(341), "341", "ITAU", "018", ""},
        {V::E, Value(), "  ", "ANTIGO", "018", ""},
        {V::E, Value(999), "999", "", "018", naoLocalizado},
        {V::E, Value(1), "1", "BB", "018", ""},
    };
    // An unknown bank such as 999 empties the credit name in A, D and E, but of these D and E
    // alone return a refusal, each with its own text. With no bank typed, B and E keep the old
    // name and C clears it. The clearing code goes in a single case, B with bank 1.
    for (const auto& c : casos) {
        teste::LinhaMapa l{{"CODIGO_BANCO_FORNECEDOR", c.banco},
                           {"BANCO_CREDITO", Value(QStringLiteral("ANTIGO"))},
                           {"CODIGO_COMPENSACAO", Value(QStringLiteral("018"))}};
        const auto r = SaidaBancoCredito(c.v, l, c.texto, nome);
        const std::string caso = std::to_string(static_cast<int>(c.v)) + "/" + c.texto;
        EXPECT_EQ(l.texto("BANCO_CREDITO"), c.credito) << caso;
        EXPECT_EQ(l.texto("CODIGO_COMPENSACAO"), c.compensacao) << caso;
        EXPECT_EQ(r ? r->texto : QString(), c.recusa) << caso;
    }
}

TEST(BancoCredito, LeavingThePayingBankBringsTheSavedSupplierBankBack) {
    const auto nome = [](double b) { return b == 341 ? QStringLiteral("ITAU") : QString(); };
    struct Caso {
        bool insercao;
        Value atual;
        std::optional<double> salvo;
        const char* banco;
        const char* credito;
    } casos[] = {
        {false, Value(1), 341.0, "341", "ITAU"},  // a changed bank goes back to the saved one
        {false, Value(), 341.0, "341", "ITAU"},
        {true, Value(1), 341.0, "1", ""},  // a new row keeps the bank typed
        {true, Value(), 341.0, "341", "ITAU"},
        {false, Value(1), std::nullopt, "1", "ANTIGO"},  // nothing saved nor registered: nothing changes
    };
    // The saved bank 341 comes back on an existing row, and on a new row just when no bank was
    // typed. A new row with bank 1 keeps it, but its credit name turns empty since the lookup
    // knows 341 alone. Without a saved bank even ANTIGO stays.
    for (const auto& c : casos) {
        teste::LinhaMapa l{{"CODIGO_BANCO_FORNECEDOR", c.atual}, {"BANCO_CREDITO", Value(QStringLiteral("ANTIGO"))}};
        BancoFornecedorNaSaidaPagador(l, c.insercao, c.salvo, nome);
        EXPECT_EQ(l.texto("CODIGO_BANCO_FORNECEDOR"), c.banco) << c.insercao << "/" << c.atual.toText();
        EXPECT_EQ(l.texto("BANCO_CREDITO"), c.credito) << c.insercao << "/" << c.atual.toText();
    }
}

TEST_F(CadastroBancoTest, SupplierUpdateWritesTheAccountOrTheKeyAndNothingElse) {
    sql("UPDATE KORVA.CONFIG_KORVA SET ATIVA_LOG_AUDITORIA = 0");
    korva::frame::AtivaFlagAuditoria();
    // All seven columns are joined into one text, so a comparison also shows a column that should
    // not have changed.
    const auto fornecedor = [this] {
        auto c = db->query(
            "SELECT CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, "
            "TIPO_CHAVE, CHAVE_PIX FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 901");
        c.next();
        QStringList r;
        for (int i = 0; i < 7; ++i) r << QString::fromStdString(c.value(i).toText());
        return r.join('|');
    };
    const QString inicial = fornecedor();
    ASSERT_EQ(inicial, "341|0123|4|0045678|9|03|11222333000181");
    // The supplier's bank, agency and digits are fixed at values unlike the stored ones, so a
    // write is visible. The four arguments are what the cases vary.
    const auto linha = [](const char* banco, const char* forma, const char* conta, const char* chave) {
        return teste::LinhaMapa{{"CODIGO_BANCO_MODALIDADE", Value(QString(banco))},
                                {"MODALIDADE_PAGAMENTO", Value(QString(forma))},
                                {"CODIGO_BANCO_FORNECEDOR", Value(237)},
                                {"CODIGO_AGENCIA_FORNECEDOR", Value(QString("0077"))},
                                {"DIGITO_AGENCIA_FORNECEDOR", Value(QString("X"))},
                                {"CONTA_CORRENTE_FORNECEDOR", Value(QString(conta))},
                                {"DIGITO_CONTA_FORNECEDOR", Value(QString("5"))},
                                {"TIPO_CHAVE", Value(QString("02"))},
                                {"CHAVE_PIX", Value(QString(chave))}};
    };
    const QString falhou = "Não foi possível atualizar os dados no cad. do forncedor!";
    struct Caso {
        const char* nome;
        teste::LinhaMapa linha;
        bool semDireito;
        int perguntas;       // Yes answers queued
        const char* ultima;  // "": the failure warning; nullptr: written, the question was the last
        QString depois;
    } casos[] = {
        {"letter in the account", linha("1", "01", "12A45", "x@y"), false, 1, "", inicial},
        {"no update right", linha("1", "01", "12345", "x@y"), true, 1, "", inicial},
        {"PIX QR code", linha("341", "47", "12345", "x@y"), false, 0,
         "A modalidade PIX QR-CODE não possui chave PIX. O cadastro do fornecedor não foi alterado.", inicial},
        {"empty PIX key", linha("237", "45", "12345", "  "), false, 0,
         "A chave PIX está vazia. O cadastro do fornecedor não foi alterado.", inicial},
        {"invalid PIX key", linha("41", "45", "12345", "sem-arroba"), false, 1, "", inicial},
        {"PIX key", linha("637", "45", "12345", "x@y"), false, 1, nullptr, "341|0123|4|0045678|9|02|x@y"},
        {"account, PIX form of another bank", linha("1", "45", "0012345", "k@z"), false, 1, "Dados atualizados!",
         "237|0077|X|0012345|5|02|x@y"},
    };
    // The cases share one supplier row and must run in this order: the last one expects key type
    // 02 and x@y, which the PIX key case before it wrote.
    for (auto& c : casos) {
        direitos["GET_NO_UPDATE"] = c.semDireito ? 1 : 0;
        ui.calls.clear();
        for (int i = 0; i < c.perguntas; ++i) ui.answer(Button::Yes);
        // A null `ultima` becomes an empty text, an empty one the failure warning, and other texts
        // stand as they are. The empty text and "Dados atualizados!" are the outcomes that return
        // normally; the rest throw Abort.
        const QString ultima = !c.ultima ? QString() : *c.ultima ? QString::fromUtf8(c.ultima) : falhou;
        if (ultima.isEmpty() || ultima == "Dados atualizados!")
            AtualizaCadastroFornecedor(c.linha, 901);
        else
            EXPECT_THROW(AtualizaCadastroFornecedor(c.linha, 901), korva::Abort) << c.nome;
        if (ultima.isEmpty())
            EXPECT_TRUE(ui.lastMessage().startsWith("Confirma a atualização")) << c.nome;
        else
            EXPECT_EQ(ui.lastMessage(), ultima) << c.nome;
        // Bank 637 with form 45 writes the two key columns and leaves the account. Bank 1 with the
        // same form writes the bank, agency and account and leaves the key, so k@z is not stored.
        EXPECT_EQ(fornecedor(), c.depois) << c.nome;
    }
    // The question says what will be written; No writes nothing.
    ui.calls.clear();
    ui.answer(Button::No);
    AtualizaCadastroFornecedor(linha("1", "01", "999", ""), 901);
    EXPECT_TRUE(ui.lastMessage().endsWith("Banco: 237\rAgência: 0077-X\rConta: 999-5"))
        << ui.lastMessage().toStdString();
    EXPECT_EQ(fornecedor(), "237|0077|X|0012345|5|02|x@y");
    // Two rows for the two cases that wrote; refusals and the answer No log nothing.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'TF_Titulo_Pagar_Detalhe_Modalidade'").toInt(), 2);
}

}  // namespace
}  // namespace korva::payables
