#pragma once
// A copy of the demo database per test with "Data_Base" registered, a
// scripted UI, and a weighed lot of an approved order of company 1 beside
// an empty lot of the same order. The demo's classes are switched off; the
// fixture's own classes of species 1 split the weights at 200 kg, and a
// class of company 2 covers every weight under a lower key.
#include <deque>
#include <stdexcept>

#include "db/Error.h"
#include "hostdb/tests/HostDbFixture.h"
#include "purchase/weighings/GeradorPesagens.h"
#include "ui/ScriptedUi.h"

namespace korva::purchase::weighings::teste {

// Answers the draws given, then fails like the database would (or throws
// a logic error when no failure was asked for).
class FonteRoteirizada : public FonteAleatoria {
public:
    FonteRoteirizada(std::initializer_list<int> valores = {}) : valores_(valores) {}
    int Sorteia(int n) override {
        pedidos.push_back(n);
        if (falhaApos >= 0 && static_cast<int>(pedidos.size()) > falhaApos)
            throw db::DbError(3113, "fim de arquivo no canal de comunicação");
        if (valores_.empty()) return n / 2;
        const int v = valores_.front();
        valores_.pop_front();
        return v;
    }
    std::vector<int> pedidos;
    int falhaApos = -1;

private:
    std::deque<int> valores_;
};

class PesagensTeste : public korva::hostdb::test::HostDbFixture {
protected:
    void SetUp() override {
        HostDbFixture::SetUp();
        db::Connection::registerName("Data_Base", db.get());
        loteBalanca =
            one("SELECT MIN(L.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
                "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE O.SITUACAO = 'AP' AND "
                "O.CODIGO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM KORVA_PEC.CARCACA_PESAGEM C WHERE "
                "C.ID_LOTE_ABATE = L.ID_LOTE_ABATE)")
                .toInt();
        ASSERT_GT(loteBalanca, 0);
        ordem = one("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L",
                    {{"L", id(loteBalanca)}})
                    .toInt();
        db->execute(
            "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) VALUES "
            "(9001, :O, 9001, 2)",
            {{"O", id(ordem)}});
        // The scale's weighings are species 1 in the demo's first lots.
        db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_ESPECIE_GADO = 1 WHERE ID_LOTE_ABATE = :L",
                    {{"L", id(loteBalanca)}});
        db->execute("UPDATE KORVA_PEC.CLASSIFICACAO_PESAGEM SET ATIVO = 0");
        for (const char* c : {"(9101, 'LEVE', 0, 199.99, 1, 1)", "(9102, 'PESADO', 200, 400, 1, 1)",
                              "(9001, 'OUTRA EMPRESA', 0, 9999, 2, 1)"})
            db->execute(std::string("INSERT INTO KORVA_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, "
                                    "DESCRICAO, PESO_INICIAL, PESO_FINAL, CODIGO_EMPRESA, ID_ESPECIE_GADO) VALUES ") +
                        c);
    }
    void TearDown() override { db::Connection::unregisterName("Data_Base"); }

    static db::Value id(qint64 v) { return db::Value(static_cast<double>(v)); }
    // The expected heads of the order become `n`.
    void previstas(int n) {
        db->execute("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET QUANTIDADE = 0 WHERE ID_ORDEM_COMPRA_GADO = :O",
                    {{"O", id(ordem)}});
        db->execute(
            "UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET QUANTIDADE = :N WHERE ID_ITEM_ORDEM_COMPRA_GADO = (SELECT "
            "MIN(ID_ITEM_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O)",
            {{"N", static_cast<double>(n)}, {"O", id(ordem)}});
    }
    qint64 conta(qint64 lote, const std::string& filtro = "1 = 1") {
        return one("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L AND " + filtro,
                   {{"L", id(lote)}})
            .toInt();
    }
    bool temInicio(qint64 lote) {
        return !one("SELECT DATA_INICIO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", id(lote)}})
                    .isNull();
    }

    korva::ui::ScriptedUi ui;
    qint64 loteBalanca = 0;
    qint64 ordem = 0;
    const qint64 loteVazio = 9001;
};

}  // namespace korva::purchase::weighings::teste
