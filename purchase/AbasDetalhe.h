#pragma once
// The tabs of the detail window are filled by providers, one per subject,
// each in its own file: a provider registers itself under the tab's name and
// builds the tab's content when a window is made. A tab without a provider
// stays an empty page until its subject is built.
#include <QString>
#include <functional>

class QWidget;

namespace korva::purchase {

class TF_OrdemCompraDetalhe;

using ProvedorAba = std::function<void(TF_OrdemCompraDetalhe& janela, QWidget* pagina)>;

// Registers (or with an empty function removes) the provider of a tab by its objectName.
void RegistraProvedorAba(const QString& aba, ProvedorAba provedor);
const ProvedorAba* ProvedorDaAba(const QString& aba);

}  // namespace korva::purchase
