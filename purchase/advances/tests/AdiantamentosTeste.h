#pragma once
// The demo database with one pending order of the rancher 101 (who has a
// supplier row with bank data) and its advances' rules opened on it.
#include <QDir>
#include <memory>

#include "purchase/advances/RegrasAdiantamento.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {

class AdiantamentosTeste : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        // The demo's own advances, accounts and cards stay out of the counts.
        for (const char* t : {"KORVA_PEC.ADIANTAMENTO_COMPRA_GADO", "KORVA_FIN.CONTA_CORRENTE_ENTIDADE",
                              "KORVA_PEC.PECUARISTA_ASSINATURA"})
            db->execute(std::string("DELETE FROM ") + t);
        idOrdem = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt();
        db->execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'PE', ID_ENTIDADE_PROPRIETARIO = 101, "
            "CODIGO_EMPRESA = 1 WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", idOrdem}});
        o.numero = idOrdem;
        o.empresa = 1;
        o.situacao = "PE";
        o.pecuarista = one("SELECT NOME FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 101");
        o.codigoPecuarista = one("SELECT CODIGO_ENTIDADE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 101");
        o.idEntidadeProprietario = 101;
        a = std::make_unique<Adiantamentos>();
        a->Abre(o);
    }
    void TearDown() override {
        a.reset();
        OrdemCompraTeste::TearDown();
    }

    // A new advance filled with a complete payee account, stored.
    void novo(const char* tipo, long long centavos, bool deduz = true, long long especie = 3) {
        auto& t = a->Q_Adiantamento;
        t.Insert();
        preenche(tipo, centavos, deduz, especie);
        ui.answer(ui::Button::No);  // not registering the account
        a->Grava();
    }
    void preenche(const char* tipo, long long centavos, bool deduz = true, long long especie = 3) {
        auto& t = a->Q_Adiantamento;
        t.FieldByName("Tipo").SetValue(tipo);
        t.FieldByName("Valor").SetValue(korva::Money::fromCents(centavos));
        t.FieldByName("Banco").SetValue(237);
        t.FieldByName("Agência").SetValue("0456");
        t.FieldByName("Conta Corrente").SetValue("123456");
        t.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(especie);
        t.FieldByName("Deduzir").SetValue(deduz ? "Sim" : "Não");
        t.FieldByName("DEDUZ_ACERTO_FINAL").SetValue(deduz ? 1 : 0);
    }
    long long conta(const std::string& sql, const db::Params& p = {}) { return one(sql, p).toInt(); }

    long long idOrdem = 0;
    OrdemAdiantamentos o;
    std::unique_ptr<Adiantamentos> a;
};

}  // namespace korva::purchase::teste
