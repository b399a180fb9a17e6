#pragma once
// How the detail window's lot tools open the weighing windows: the entry
// functions, and the hook (purchase/Ganchos.h) the module installs at load.
#include <QtGlobal>

class QWidget;

namespace korva::purchase::weighings {

// The generator for the lot, owned by `dono`, shown modally and released.
void AbreGeraPesagemCarcaca(QWidget* dono, qint64 idLote);
// The reclassification for the lot; refused with "Atenção! Acerto liberado!"
// when the order's settlement is released.
void AbreReclassificacaoPesagens(QWidget* dono, qint64 idLote);

// Installs both as the lot tools' hook.
void InicializaPesagens();

}  // namespace korva::purchase::weighings
