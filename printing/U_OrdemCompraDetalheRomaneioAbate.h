#pragma once
// The slaughter-list report of a lot (LAYOUT_N): one line per registered
// carcass, the farm, plant and carcass weights with losses and yields, the
// occurrences with weight discounts, the slaughter summary of the lot's price
// rows and the negotiation values, shown in the report preview.
#include <memory>

#include "forms/C_Print_Form5.h"
#include "report/Report.h"

namespace korva::db {
class Dataset;
}
namespace korva::report {
class DatasetRowSource;
}

namespace korva::printing {

class TF_OrdemCompraDetalheRomaneioAbate : public korva::frame::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheRomaneioAbate(QWidget* parent = nullptr);
    ~TF_OrdemCompraDetalheRomaneioAbate() override;

    korva::db::Dataset* QRelatorio;
    korva::db::Dataset* Q_Ocorrencias;
    korva::db::Dataset* Q_ResumoAbate;
    korva::db::Dataset* Q_Negociacao;
    korva::report::Report ppReport;

    // Opens the four queries for the lot and shows the report in the preview
    // (modal); a failing query ends it before the preview.
    void visualizarRomaneio(double id_lote_abate);
    // The two steps of visualizarRomaneio before the preview.
    void AbreConsultas(double id_lote_abate);
    void MontaRelatorio();

private:
    std::unique_ptr<korva::report::DatasetRowSource> fonte_;
};

}  // namespace korva::printing
