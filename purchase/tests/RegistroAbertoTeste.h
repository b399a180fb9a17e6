#pragma once
// The demo database with the register open on line 1 around today, for the
// windows that work on the register's current order.
#include <QApplication>
#include <QTimer>

#include "purchase/U_OrdemCompra.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {

class RegistroAbertoTeste : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        registro = std::make_unique<TF_OrdemCompra>();
        registro->show();
    }
    void TearDown() override {
        registro.reset();
        OrdemCompraTeste::TearDown();
    }
    // Makes an order the register's current row.
    void atual(qint64 id) {
        ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {db::Value(static_cast<long long>(id))})) << id;
    }
    // Runs `fn` on the modal window of type D that the next action opens.
    // (The window may still be building when the first timer fires: it waits for it.)
    template <class D>
    static void naJanela(std::function<void(D*)> fn, int tentativas = 200) {
        QTimer::singleShot(0, [fn, tentativas] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d && tentativas > 0) return naJanela<D>(fn, tentativas - 1);
            ASSERT_TRUE(d);
            fn(d);
            if (d->isVisible()) d->reject();
        });
    }

    std::unique_ptr<TF_OrdemCompra> registro;
};

}  // namespace korva::purchase::teste
