/*
 * Checks the dataset behind a title's payment rows: what it shows on opening, what a new row
 * starts with, what a post refuses and how a slip's barcode fills the row. Tests that need
 * existing rows add them with linha(), then m.Abre opens a title and its fields are read by name.
 * Changes go through Append, SetValue, Post and ApplyUpdates in that order, and reopening the
 * title shows what was really stored.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "db/Dataset.h"
#include "frame/Excecoes.h"
#include "hostdb/tests/HostDbFixture.h"
#include "modalities/DadosModalidade.h"
#include "modalities/tests/TituloTeste.h"
#include "tests/QStringPrint.h"
#include "ui/ScriptedUi.h"

namespace korva::payables {
namespace {

using korva::db::DatasetState;
using korva::db::Value;

using DadosModalidadeTest = teste::TituloTeste;

TEST_F(DadosModalidadeTest, AccountFallbacksAreShownButNotStored) {
    linha(1, 9001, 100);
    linha(2, 9002, 100);
    linha(3, 9003, 100);
    // Row 2 alone gets a branch, so title 9002 mixes its own 42 with a bank, digits and account
    // that come from elsewhere.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_AGENCIA_FORNECEDOR = 42 WHERE ID_TITULO_PAGAR_MODALIDADE "
        "= 2");
    struct Caso {
        int titulo;
        QStringList conta;  // bank, branch, digit, account, digit, person type, key type
    } casos[] = {
        {9001, {"341", "0123", "4", "0045678", "9", "J", "03"}},  // the supplier's own account
        {9002, {"237", "42", "X", "0002222", "2", "F", ""}},      // the row's branch, then the entity's account
        {9003, {"", "", "", "", "", "", ""}},
    };
    for (const auto& c : casos) {
        m.Abre(c.titulo);
        ASSERT_EQ(m.Q_Titulo_Modalidade->RecordCount(), 1);
        QStringList lida;
        for (const char* f :
             {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
              "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_PESSOA_FAVORECIDO", "TIPO_CHAVE"})
            lida << campo(f);
        EXPECT_EQ(lida, c.conta) << c.titulo;
    }
    m.Abre(9001);
    EXPECT_EQ(campo("BANCO_CREDITO"),
              QString::fromStdString(one("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 341").toText()));
    // The bank was shown for row 1 but is still null in the table: the fallback is applied in
    // reading, not saved.
    EXPECT_TRUE(one("SELECT CODIGO_BANCO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE "
                    "ID_TITULO_PAGAR_MODALIDADE = 1")
                    .isNull());
}

TEST_F(DadosModalidadeTest, TotalsPlacedRejectedLiquidatedAndPaid) {
    linha(1, 9001, 100);
    linha(2, 9001, 200, "R");
    linha(3, 9001, 300, "O", true);
    // Title 9001 has 100 + 200 + 300 placed, 600 in all. The total of 400 leaves the rejected 200
    // out, and the paid 300 is this row. The 999 of title 9002 must not count.
    linha(4, 9002, 999);
    m.Abre(9001);
    EXPECT_EQ(campo("VALOR_TOTAL_LANCADO"), QStringLiteral("600"));
    EXPECT_EQ(campo("VALOR_TOTAL_REJEITADO"), QStringLiteral("200"));
    EXPECT_EQ(campo("VALOR_TOTAL_LIQUIDADO"), QStringLiteral("300"));
    EXPECT_EQ(m.Q_Total_Modalidade->FieldByName("VALOR_TOTAL").AsMoney(), korva::Money::fromUnits(400));
    EXPECT_EQ(m.Q_Total_Modalidade->FieldByName("VALOR_MODALIDADE_BAIXADA").AsMoney(), korva::Money::fromUnits(300));

    // A new row gets what is left: 1000 - (400 - 300).
    m.Q_Titulo_Modalidade->Append();
    EXPECT_EQ(m.Q_Titulo_Modalidade->FieldByName("VALOR").AsMoney(), korva::Money::fromUnits(900));
    EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
    EXPECT_EQ(campo("TIPO_CONTA"), QStringLiteral("2"));  // the supplier's account type
    EXPECT_EQ(campo("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("9001"));
    EXPECT_FALSE(m.Q_Titulo_Modalidade->FieldByName("ID_TITULO_PAGAR_MODALIDADE").IsNull());
}

TEST_F(DadosModalidadeTest, EveryColumnMakesTheRoundTripWithItsLeadingZeros) {
    m.Abre(9003);
    titulo = 9003;
    auto& q = *m.Q_Titulo_Modalidade;
    q.Append();
    const double id = q.FieldByName("ID_TITULO_PAGAR_MODALIDADE").AsFloat();
    // Text columns get "01" or a text of their own; numbers, dates as fits.
    std::map<QString, Value> escrito;
    int n = 0;
    for (const QString& c : ColunasModalidade()) {
        // Append has filled these two; overwriting them would detach the row from its title or
        // from the id it is looked up by.
        if (c == "ID_TITULO_PAGAR_MODALIDADE" || c == "SEQUENCIAL_TITULO_PAGAR") continue;
        const auto tipo = q.FieldByName(c.toStdString()).DataType();
        Value v;
        if (c == "VALOR")
            v = 10.0;
        else if (c.startsWith("DATA_") || c.startsWith("HORA_"))
            v = korva::db::DateTime::fromParts(2026, 3, 1 + n % 20, c.startsWith("HORA_") ? 13 : 0, 0);
        else if (korva::isNumeric(tipo) || c == "CODIGO_AGENCIA_FORNECEDOR" || c == "CONTA_CORRENTE_FORNECEDOR") {
            // A one- or two-digit column (a flag) holds no three-digit number.
            const auto& f = q.FieldByName(c.toStdString());
            // A precision of 1 with scale 0 leaves one digit, under 3, so the value is 1 to 9. A
            // precision of 0 counts as not limited and gives 100 + n.
            const bool curta = f.Precision() > 0 && f.Precision() - std::max(f.Scale(), 0) < 3;
            v = Value(static_cast<double>(curta ? 1 + n % 9 : 100 + n));
        } else {
            const int tamanho = q.FieldByName(c.toStdString()).Size();
            // "01" would come back as "1" from a column read as a number, which is the loss looked
            // for here. One-letter columns get "X", and other texts are cut to the column's size.
            const QString t = tamanho == 1 ? QStringLiteral("X")
                              : n % 2      ? QStringLiteral("01")
                                           : QStringLiteral("T%1").arg(n);
            v = Value(t.left(tamanho > 0 ? tamanho : t.size()).toStdString());
        }
        ++n;
        if (c == "CODIGO_BANCO_MODALIDADE") v = 745.0;  // a bank whose save rules change nothing
        if (c == "VALOR_DOCUMENTO") v = 1000.0;
        q.FieldByName(c.toStdString()).SetValue(v);
        // The field's own value is kept, not `v`, since the field may convert or round it on the
        // way in.
        escrito[c] = q.FieldByName(c.toStdString()).Value();
    }
    // Post closes the row in the dataset, ApplyUpdates sends it to the database and CommitUpdates
    // drops the pending change, so the reopened title is compared on stored data.
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    m.Abre(9003);
    ASSERT_TRUE(q.Locate("ID_TITULO_PAGAR_MODALIDADE", {Value(id)}));
    for (const auto& [c, v] : escrito) {
        const Value lido = q.FieldByName(c.toStdString()).Value();
        if (v.isNumber())
            EXPECT_DOUBLE_EQ(lido.toDouble(), v.toDouble()) << c.toStdString();
        else
            EXPECT_EQ(lido.toQString(), v.toQString()) << c.toStdString();
    }
    EXPECT_EQ(campo("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
}

TEST_F(DadosModalidadeTest, APostRefusedByTheRulesStaysInInsertState) {
    m.Abre(9001);
    auto& q = *m.Q_Titulo_Modalidade;
    q.Append();
    q.FieldByName("VALOR").SetValue(1000.01);
    q.FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(1.0);
    QString foco;
    m.foca = [&](const QString& f) { foco = f; };
    // One cent over the title's 1000 is refused. The row stays in insert state, so it can be
    // corrected and posted again without a second Append.
    EXPECT_THROW(q.Post(), korva::Abort);
    EXPECT_EQ(q.State(), DatasetState::Insert);
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
    EXPECT_EQ(foco, QStringLiteral("DBEdit1"));
    q.FieldByName("VALOR").SetValue(1000.0);
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(contaLinhas(), 1);
}

TEST_F(DadosModalidadeTest, SlipCodesSplitByTheBankLayout) {
    sql("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES "
        "(901, 888, 'Padrão', 1)");
    // The columns are order, field, start position, size and description. Two fields are split
    // over two rows each, which are joined in layout order.
    const char* layout[][5] = {
        {"1", "CODIGO_BANCO", "1", "3", "Banco"},         {"2", "MOEDA", "4", "1", "Moeda"},
        {"3", "VALOR_DOCUMENTO", "10", "8", "Valor"},     {"4", "VALOR_DOCUMENTO", "18", "2", "Valor"},
        {"5", "NOSSO_NUMERO", "20", "5", "Nosso número"}, {"6", "NOSSO_NUMERO", "40", "5", "Nosso número"}};
    for (const auto& l : layout)
        sql("INSERT INTO KORVA_FIN.CONFIG_BOLETO (ID_CONFIG_BOLETO, ID_TIPO_CODBAR, TIPO, ORDEM, NOME_CAMPO, POSICAO, "
            "TAMANHO, DESCRICAO) VALUES (9000 + :O, 901, 0, :O, :N, :P, :T, :D)",
            {{"O", std::stoi(l[0])}, {"N", l[1]}, {"P", std::stoi(l[2])}, {"T", std::stoi(l[3])}, {"D", l[4]}});
    EXPECT_EQ(TipoCodBarPadrao(888), 901);
    EXPECT_EQ(TipoCodBarPadrao(889), 0);

    m.Abre(9001);
    auto& q = *m.Q_Titulo_Modalidade;
    q.Append();
    q.FieldByName("ID_TIPO_CODBAR").SetValue(901.0);
    // The old text shows both that a refusal leaves the row alone and that a split field starts
    // afresh instead of growing on it.
    q.FieldByName("NOSSO_NUMERO").SetValue("velho");
    const QString codigo = QStringLiteral("00199100000000123450000001234567890123456717");
    // Too short for a layout that reaches position 44: refused, row unchanged.
    EXPECT_THROW(SetarCodBarraBoleto(q, codigo.left(43), 0), korva::Abort);
    EXPECT_TRUE(ui.lastMessage().contains("vão até a posição 44 e o código de barras informado possui apenas 43"));
    EXPECT_EQ(campo("NOSSO_NUMERO"), QStringLiteral("velho"));

    // Positions 1 to 3, 001, become bank 1 and position 4 is the 9. Positions 20 to 24 and 40 to
    // 44, 00000 and 56717, are joined to 0000056717.
    SetarCodBarraBoleto(q, codigo, 0);
    EXPECT_EQ(campo("CODIGO_BANCO"), QStringLiteral("1"));
    EXPECT_EQ(campo("MOEDA"), QStringLiteral("9"));
    EXPECT_EQ(campo("NOSSO_NUMERO"), QStringLiteral("0000056717"));
    // 00000123 read as cents, then "45" appended to "1.23": 1,2345, kept as its NUMBER(15,2) column keeps it.
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_DOCUMENTO").AsFloat(), 1.23);
}

}  // namespace
}  // namespace korva::payables
