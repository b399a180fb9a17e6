/*
 * Test fixture that seeds the database and gives the modalities object m a callback for the title
 * it works on. A test picks a title through the member titulo, adds stored modality rows with
 * linha, runs m, and then looks at the outcome with campo and contaLinhas. Rows added by linha go
 * straight in through SQL, so no save rule sees them.
 */
#pragma once
// A demo database with three titles of 1000,00 and their suppliers, for the
// tests of the modality rows and window: 9001 (supplier 901 with an account
// of bank 341), 9002 (supplier 902 without one, whose entity has an inactive
// and two active accounts) and 9003 (no supplier row).
#include <gtest/gtest.h>

#include "db/Dataset.h"
#include "hostdb/tests/HostDbFixture.h"
#include "modalities/DadosModalidade.h"
#include "tests/QStringPrint.h"
#include "ui/ScriptedUi.h"

namespace korva::payables::teste {

using korva::db::Value;

class TituloTeste : public korva::hostdb::test::HostDbFixture {
protected:
    void SetUp() override {
        HostDbFixture::SetUp();
        // Registers the connection under the name that payables datasets use for their database;
        // this has to happen before any of them is opened.
        korva::db::Connection::registerName("Data_Base", db.get());
        sql("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE, TIPO_PESSOA, "
            "CODIGO_BANCO, "
            "CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, TIPO_CONTA, TIPO_CHAVE, "
            "CHAVE_PIX) VALUES (901, 'Fornecedor J', NULL, 'J', 341, '0123', '4', '0045678', '9', '2', '03', "
            "'11222333000181')");
        sql("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE, TIPO_PESSOA) VALUES (902, "
            "'Fornecedor F', 77, 'F')");
        sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
            "AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, ATIVA) VALUES (50, 77, 1, '9999', '0', '1111', '1', 0)");
        sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
            "AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, ATIVA) VALUES (51, 77, 237, '0007', 'X', '0002222', '2', "
            "1)");
        sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
            "AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, ATIVA) VALUES (52, 77, 33, '0008', '8', '3333', '3', 1)");
        int fornecedor = 901;
        // The supplier number advances with the title: 9001 gets 901, 9002 gets 902 and 9003 gets
        // 903.
        for (int t : {9001, 9002, 9003})
            sql("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR) "
                "VALUES (:T, :F, 1000)",
                {{"T", t}, {"F", fornecedor++}});
        // The lambda reads titulo at each call, so a test may change the member at any time and m
        // sees the new title when it next asks.
        m.titulo = [this] {
            TituloModalidade t;
            t.sequencial = titulo;
            // Repeats the pairing made by the inserts above, for example 9002 - 8100 = 902.
            t.codigoFornecedor = titulo - 8100;
            t.valor = t.valorAberto = t.valorAtualizado = t.valorLiquido = korva::Money::fromUnits(1000);
            return t;
        };
    }
    void sql(const std::string& s, const korva::db::Params& p = {}) { db->execute(s, p); }
    // A non-null retorno adds an electronic payment item, even for an empty text, and paga adds a
    // payment of 10, whatever valor is. Both take 900000 + id as their key, so id 5 gives 900005
    // and an id can be used once per test.
    void linha(int id, int titulo, double valor, const char* retorno = nullptr, bool paga = false) {
        sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
            "VALOR, MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE) VALUES (:I, :T, :V, '01', 1)",
            {{"I", id}, {"T", titulo}, {"V", valor}});
        if (retorno)
            sql("INSERT INTO KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, "
                "ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, RETORNO) VALUES (900000 + :I, :I, :T, :R)",
                {{"I", id}, {"T", titulo}, {"R", retorno}});
        if (paga)
            sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
                "ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO) VALUES (900000 + :I, :T, :I, 10)",
                {{"I", id}, {"T", titulo}});
    }
    QString campo(const char* nome) { return m.Q_Titulo_Modalidade->FieldByName(nome).Value().toQString(); }
    // Counts the rows of all titles, not just those of the current one.
    int contaLinhas() {
        return static_cast<int>(one("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE").toInt());
    }

    korva::ui::ScriptedUi ui;
    ModalidadesTitulo m;
    int titulo = 9001;
};

}  // namespace korva::payables::teste
