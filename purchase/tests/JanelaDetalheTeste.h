#pragma once
// The demo database with the register made on first use, and the order's
// detail window opened from it by "Altera" as a user would.
#include <QToolButton>
#include <functional>
#include <memory>

#include "frame/tests/Modal.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {

class JanelaDetalheTeste : public OrdemCompraTeste {
protected:
    void TearDown() override {
        registro.reset();
        OrdemCompraTeste::TearDown();
    }
    // Opens order `id` in the detail window, runs `fn` on it, then closes it.
    // Reset `registro` first when the register must read the orders afresh.
    void naJanela(const db::Value& id, const std::function<void(TF_OrdemCompraDetalhe*)>& fn) {
        if (!registro) {
            registro = std::make_unique<TF_OrdemCompra>();
            registro->show();
        }
        ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {id}));
        bool visto = false;
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
            ASSERT_TRUE(d);
            visto = true;
            fn(d);
            d->close();
        });
        registro->findChild<QToolButton*>("B_Altera")->click();
        ASSERT_TRUE(visto);
    }

    std::unique_ptr<TF_OrdemCompra> registro;
};

}  // namespace korva::purchase::teste
