#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "grid/Grid.h"
#include "modalities/U_Banco.h"
#include "modalities/tests/TituloTeste.h"
#include "tests/Modal.h"

namespace korva::payables {
namespace {

using korva::db::Value;
using korva::frame::teste::QuandoModal;

using BancoJanelaTest = teste::TituloTeste;

TEST_F(BancoJanelaTest, ANewBankKeepsZerosItsOwnAccountAndACheckedLayoutRow) {
    sql("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (70, 70, '7')");
    sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME) "
        "VALUES (70, 70, '45001-2', 'Conta do setenta')");
    const int ordem = static_cast<int>(one("SELECT MAX(ORDEM) + 1 FROM KORVA_FIN.CONFIG_BOLETO").toInt());
    TF_Banco r;
    r.show();
    ASSERT_TRUE(r.MainTable->Active());
    EXPECT_EQ(r.DBGrid1->column(0).caption, QStringLiteral("Código"));
    QuandoModal([&](QWidget*) {
        auto* d = r.F_BancoDetalhe;
        auto& b = *r.MainTable;
        b.FieldByName("CODIGO_BANCO").SetValue(70);
        b.FieldByName("NOME").SetValue(Value(QStringLiteral("Banco setenta")));
        // The same number exists at bank 001: the account is the one of bank 70's agency.
        b.FieldByName("NUMERO_CONTA").SetValue(Value(QStringLiteral("45001-2")));
        d->edtContaExit();
        EXPECT_EQ(b.FieldByName("NOME_CONTA_CORRENTE").AsString(), "Conta do setenta");
        QuandoModal([&](QWidget* w) {
            auto* e = static_cast<TF_BancoConfigBoleto*>(w);
            auto& q = *d->Q_ConfigBoleto;
            EXPECT_EQ(q.FieldByName("ORDEM").AsInteger(), ordem);
            for (const char* nome : {"XYZ", "", "MOEDA FROM DUAL --"}) {
                q.FieldByName("NOME_CAMPO").SetValue(Value(QString::fromUtf8(nome)));
                ui.calls.clear();
                EXPECT_THROW(e->edtCampoExit(), korva::Abort) << nome;
                EXPECT_EQ(ui.lastMessage(), QStringLiteral("Nome de Campo Inválido!"));
            }
            q.FieldByName("NOME_CAMPO").SetValue(Value(QStringLiteral("moeda")));
            e->edtCampoExit();
            q.FieldByName("POSICAO").SetValue(4);
            q.FieldByName("TAMANHO").SetValue(1);
            q.FieldByName("DESCRICAO").SetValue(Value(QStringLiteral("Moeda")));
            e->B_GravaClick();
        });
        d->findChild<QToolButton*>(QStringLiteral("B_Adiciona"))->click();
        EXPECT_EQ(d->Q_ConfigBoleto->RecordCount(), 1);
        d->B_GravaClick();
    });
    r.B_NovoClick();
    EXPECT_EQ(one("SELECT NOME || '/' || QUANTIDADE_CHEQUES || '/' || LINHA_VALOR || '/' || COLUNA_ANO_CHEQUE3 || '/' "
                  "|| SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 70")
                  .toText(),
              "BANCO SETENTA/1/0/0/70");
    EXPECT_EQ(one("SELECT C.NOME_CAMPO || '/' || C.DESCRICAO || '/' || C.ORDEM || '/' || C.TIPO FROM "
                  "KORVA_FIN.CONFIG_BOLETO C, KORVA_FIN.TIPO_CODBAR T WHERE T.ID_TIPO_CODBAR = C.ID_TIPO_CODBAR AND "
                  "T.CODIGO_BANCO = 70")
                  .toText(),
              "MOEDA/MOEDA/" + std::to_string(ordem) + "/0");
}

}  // namespace
}  // namespace korva::payables
