#pragma once
// What the window tests of the whole module share: the demo database with the
// module's units loaded as the host loads them, the register made on first
// use, an order of each status around today, and an order opened from the
// register with "Altera" as a user would.
#include <gtest/gtest.h>

#include <QToolButton>
#include <functional>
#include <memory>

#include "frame/Modulo.h"
#include "module/Unidades.h"
#include "module/tests/Telas.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::modulo::teste {

// The tab widget a widget sits in, if any.
inline QTabWidget* AbasAcima(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p)) return t;
    return nullptr;
}

class JanelasModulo : public korva::purchase::teste::OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        korva::modulo::InicializaUnidades();
        korva::frame::CarregaModulo();
    }
    void TearDown() override {
        registro.reset();
        OrdemCompraTeste::TearDown();
    }

    // The statuses an order goes through, each shown by the detail window.
    static constexpr const char* kSituacoes[] = {"PE", "FE", "AP", "RE", "AC", "CA"};
    // The first order of line 1 with this status within two weeks of today.
    db::Value ordemDaSituacao(const char* situacao) {
        return one(
            "SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = :S AND "
            "ID_LINHA_PRODUCAO = 1 AND DATA_ABATE BETWEEN :A AND :B",
            {{"S", situacao}, {"A", dia(-14)}, {"B", dia(14)}});
    }
    // Opens the order from the register with "Altera" and runs `fn` on it.
    void abre(const db::Value& id, const std::function<void(korva::purchase::TF_OrdemCompraDetalhe*)>& fn) {
        if (!registro) {
            registro = std::make_unique<korva::purchase::TF_OrdemCompra>();
            registro->show();
        }
        ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {id})) << id.toText();
        ASSERT_TRUE(NaJanela<korva::purchase::TF_OrdemCompraDetalhe>(
            [&] { registro->findChild<QToolButton*>("B_Altera")->click(); }, fn));
    }

    std::unique_ptr<korva::purchase::TF_OrdemCompra> registro;
};

}  // namespace korva::modulo::teste
