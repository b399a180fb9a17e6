#include "purchase/U_OrdemCompra.h"

#include <QCoreApplication>

#include "frame/Modulo.h"

namespace korva::purchase {

QPointer<TF_OrdemCompra> F_OrdemCompra;

TF_OrdemCompra::TF_OrdemCompra(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName("F_OrdemCompra");
    resize(1000, 640);
    Traduz();
}

void TF_OrdemCompra::Traduz() {
    TF_Single_Form5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_OrdemCompra", "Ordens de Compra de Matéria Prima"));
}

void InicializaU_OrdemCompra() {
    korva::frame::RegistraOrdemCompra([]() -> QDialog* {
        F_OrdemCompra = new TF_OrdemCompra;
        return F_OrdemCompra.data();
    });
}

}  // namespace korva::purchase
