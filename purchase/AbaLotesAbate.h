#pragma once
// The order's slaughter lots on the detail window's tab "Acerto" (TabSheet4
// inside "Lotes Abate"): the lot grid cxGrid2, cancelling and returning a lot
// for invoicing (shown under the daily purchase limit) and the settlement note.
#include <QWidget>
#include <functional>
#include <optional>

namespace korva::purchase {

class TF_OrdemCompraDetalhe;

// Registers the tab's provider (the module's load and tests call it).
void InicializaAbaLotesAbate();

// What the tab shows under the lot grid for the focused lot (the lot prices).
class PainelLote : public QWidget {
public:
    using QWidget::QWidget;
    // The focused lot changed (empty: no lot).
    virtual void MudouLote(std::optional<qint64> lote) = 0;
    // The lots tab is shown again.
    virtual void AbaMostrada() {}
    // Stores the row being edited (before a print or the statement reads the lot).
    virtual void GravaPendente() {}
};
// Registers (empty: removes) the maker of that panel; the panel is the page's child.
void RegistraPainelLote(std::function<PainelLote*(TF_OrdemCompraDetalhe&, QWidget* pagina)> fabrica);

}  // namespace korva::purchase
